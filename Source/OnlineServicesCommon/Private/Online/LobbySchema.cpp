/*
 * Makes lobby schemas from configs, keeps them by id, and translates attribute changes between the
 * client form and the service form. Registration passes each config through FLobbySchema::Create,
 * and only a config with an id yields a schema to store. Translation is one to one in both
 * directions: mutated and cleared attributes are copied without renaming or filtering.
 */
#include "Online/LobbySchema.h"

#include <utility>

namespace QZ::Online
{
namespace
{
template <typename To, typename From>
TSharedRef<To> CopyAttributeChanges(const From& Changes)
{
    const TSharedRef<To> Translated = MakeShared<To>();
    Translated->MutatedAttributes = Changes.MutatedAttributes;
    Translated->ClearedAttributes = Changes.ClearedAttributes;
    return Translated;
}
} // namespace

TSharedPtr<FLobbySchema> FLobbySchema::Create(FLobbySchemaConfig Config)
{
    // A config without an id gives null, which RegisterSchemaConfig turns into false.
    if (Config.SchemaId.IsNone())
    {
        return nullptr;
    }
    const TSharedRef<FLobbySchema> Schema = MakeShared<FLobbySchema>();
    Schema->SchemaId = Config.SchemaId;
    return Schema;
}

TSharedRef<FLobbyClientAttributeChanges>
FLobbySchema::TranslateLobbyAttributes(const FLobbyServiceAttributeChanges& ServiceChanges) const
{
    return CopyAttributeChanges<FLobbyClientAttributeChanges>(ServiceChanges);
}

// The current attributes have no effect on the result, so a change that sets an attribute to the
// value it already has is still passed on.
TSharedRef<FLobbyServiceAttributeChanges>
FLobbySchema::TranslateLobbyAttributes(const FLobbyAttributes& /*CurrentAttributes*/,
                                       const FLobbyClientAttributeChanges& ClientChanges) const
{
    return CopyAttributeChanges<FLobbyServiceAttributeChanges>(ClientChanges);
}

TSharedRef<FLobbyClientAttributeChanges>
FLobbySchema::TranslateLobbyMemberAttributes(const FLobbyServiceAttributeChanges& ServiceChanges) const
{
    return CopyAttributeChanges<FLobbyClientAttributeChanges>(ServiceChanges);
}

TSharedRef<FLobbyServiceAttributeChanges>
FLobbySchema::TranslateLobbyMemberAttributes(const FLobbyAttributes& /*CurrentAttributes*/,
                                             const FLobbyClientAttributeChanges& ClientChanges) const
{
    return CopyAttributeChanges<FLobbyServiceAttributeChanges>(ClientChanges);
}

bool FLobbySchemaRegistry::RegisterSchemaConfig(FLobbySchemaConfig Config)
{
    // Taken before the move below, after which Config may no longer hold its id.
    const FName SchemaId = Config.SchemaId;
    const TSharedPtr<FLobbySchema> Schema = FLobbySchema::Create(std::move(Config));
    if (!Schema)
    {
        return false;
    }
    Schemas.Add(SchemaId, Schema.ToSharedRef());
    return true;
}

bool FLobbySchemaRegistry::RegisterSchemaConfigs(TArray<FLobbySchemaConfig>&& Configs)
{
    bool bAllRegistered = true;
    for (FLobbySchemaConfig& Config : Configs)
    {
        // The call stands left of && so that an earlier failure does not skip it: for the ids A,
        // None, B the result is false, yet A and B are both registered.
        bAllRegistered = RegisterSchemaConfig(std::move(Config)) && bAllRegistered;
    }
    return bAllRegistered;
}
} // namespace QZ::Online
