// Lobby schemas: the named set of attributes a lobby uses, and the translation
// of attribute change sets between the names the client uses and the names the
// service uses.
//
// FLobbySchema carries its name and translates one to one: keys and values pass
// through unchanged, whatever the name. It is made from an FLobbySchemaConfig
// (Create) and shared through TSharedRef/TSharedPtr; every translation returns
// a new change set that the caller owns. FLobbySchemaRegistry keeps the schemas
// of a back end by name.
//
// Failures: a config without a name makes no schema (Create gives null, the
// registry answers false). Plain data otherwise; game thread only.
#pragma once

#include "Core/Array.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/Optional.h"
#include "Core/SharedPointer.h"
#include "Online/ClientLobbyRecords.h"
#include "Online/LobbyTypes.h"
#include "Online/LobbyVariant.h"

namespace QZ::Online
{
// One attribute a schema declares.
struct FLobbySchemaAttributeConfig
{
    FName AttributeId;
    // The value the attribute starts with, if any.
    TOptional<FLobbyVariant> DefaultValue;
};

// The configuration record of one schema.
struct FLobbySchemaConfig
{
    // The schema's name; None makes no schema.
    FName SchemaId;
    // The schema this one extends, None for none.
    FName BaseSchemaId;
    TArray<FLobbySchemaAttributeConfig> LobbyAttributes;
    TArray<FLobbySchemaAttributeConfig> MemberAttributes;
};

class FLobbySchema
{
public:
    FLobbySchema() = default;

    // A new schema named after Config.SchemaId; null when that name is None.
    static TSharedPtr<FLobbySchema> Create(FLobbySchemaConfig Config);

    FName GetSchemaId() const { return SchemaId; }

    // Service names to client names.
    TSharedRef<FLobbyClientAttributeChanges>
    TranslateLobbyAttributes(const FLobbyServiceAttributeChanges& ServiceChanges) const;
    // Client names to service names; the lobby's current attributes are given for
    // schemas that need them and are not consulted here.
    TSharedRef<FLobbyServiceAttributeChanges>
    TranslateLobbyAttributes(const FLobbyAttributes& CurrentAttributes,
                             const FLobbyClientAttributeChanges& ClientChanges) const;

    TSharedRef<FLobbyClientAttributeChanges>
    TranslateLobbyMemberAttributes(const FLobbyServiceAttributeChanges& ServiceChanges) const;
    TSharedRef<FLobbyServiceAttributeChanges>
    TranslateLobbyMemberAttributes(const FLobbyAttributes& CurrentAttributes,
                                   const FLobbyClientAttributeChanges& ClientChanges) const;

private:
    FName SchemaId;
};

// The schemas of a back end, by name.
struct FLobbySchemaRegistry
{
    // Makes a schema from Config and keeps it under its name, replacing one kept
    // earlier under the same name. False (and nothing kept) when the config has
    // no name.
    bool RegisterSchemaConfig(FLobbySchemaConfig Config);
    // Registers every config in order, each moved out of the array; true only if
    // all of them registered. A failure does not stop the later ones.
    bool RegisterSchemaConfigs(TArray<FLobbySchemaConfig>&& Configs);

    TMap<FName, TSharedRef<FLobbySchema>> Schemas;
};
} // namespace QZ::Online
