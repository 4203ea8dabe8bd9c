// FLobbySchema and FLobbySchemaRegistry: a schema needs a name, translations
// copy change sets one to one, and registration goes on past a failure.
#include "Online/LobbySchema.h"

#include <gtest/gtest.h>

namespace
{
using namespace QZ::Online;

// Only the name varies between calls. Two configs made from the same name have equal content,
// which is why the registry test tells schemas apart by address.
FLobbySchemaConfig MakeConfig(const TCHAR* SchemaId)
{
    FLobbySchemaConfig Config;
    Config.SchemaId = FName(SchemaId);
    Config.BaseSchemaId = FName(TEXT("Base"));
    Config.LobbyAttributes.Add(FLobbySchemaAttributeConfig{FName(TEXT("Mode")), FLobbyVariant(TEXT("Duel"))});
    Config.MemberAttributes.Add(FLobbySchemaAttributeConfig{FName(TEXT("Team")), {}});
    return Config;
}

TEST(LobbySchemaTest, CreateNeedsAName)
{
    // Empty text and the literal None both count as having no name, so each must give a null
    // pointer rather than a schema called None.
    const struct
    {
        const TCHAR* SchemaId;
        bool bMakesSchema;
    } Cases[] = {
        {TEXT(""), false},
        {TEXT("None"), false},
        {TEXT("Ranked"), true},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.SchemaId).ToUtf8());
        const TSharedPtr<FLobbySchema> Schema = FLobbySchema::Create(MakeConfig(Case.SchemaId));
        // Stops the test on a mismatch, so the block below is skipped only for rows that expect no
        // schema.
        ASSERT_EQ(Schema.IsValid(), Case.bMakesSchema);
        if (Schema)
        {
            EXPECT_EQ(Schema->GetSchemaId(), FName(Case.SchemaId));
        }
    }
    // The name is demanded by Create, not by the type: a default-constructed schema exists and
    // reports no name. The translation test relies on this for its unnamed schema.
    EXPECT_TRUE(FLobbySchema().GetSchemaId().IsNone());
}

TEST(LobbySchemaTest, TranslationsCopyBothFieldsInBothDirections)
{
    // One text value and one integer, so the copy has to preserve values of different types. Map
    // is only cleared, so swapping the two fields would show.
    const FLobbyAttributes Mutated = {{FName(TEXT("Mode")), TEXT("Duel")}, {FName(TEXT("Level")), 7}};
    const TSet<FName> Cleared = {FName(TEXT("Map"))};
    FLobbyServiceAttributeChanges ServiceChanges;
    ServiceChanges.MutatedAttributes = Mutated;
    ServiceChanges.ClearedAttributes = Cleared;
    FLobbyClientAttributeChanges ClientChanges;
    ClientChanges.MutatedAttributes = Mutated;
    ClientChanges.ClearedAttributes = Cleared;
    // Neither the schema's name nor the current attributes matter.
    const FLobbyAttributes Current = {{FName(TEXT("Mode")), TEXT("Solo")},
                                      {FName(TEXT("Map")), TEXT("Dunes")}};
    const TSharedPtr<FLobbySchema> Schema = FLobbySchema::Create(MakeConfig(TEXT("Ranked")));
    ASSERT_TRUE(Schema);

    const FLobbySchema Unnamed;
    // The cast gives both list elements the same pointer type; a braced list in a range-based for
    // can't deduce one from a const and a non-const pointer.
    for (const FLobbySchema* Used : {static_cast<const FLobbySchema*>(Schema.Get()), &Unnamed})
    {
        SCOPED_TRACE(Used->GetSchemaId().ToString().ToUtf8());

        // The argument list picks the direction: service changes alone give client changes, while
        // current attributes plus client changes give service changes.
        const TSharedRef<FLobbyClientAttributeChanges> ToClient[] = {
            Used->TranslateLobbyAttributes(ServiceChanges),
            Used->TranslateLobbyMemberAttributes(ServiceChanges)};
        const TSharedRef<FLobbyServiceAttributeChanges> ToService[] = {
            Used->TranslateLobbyAttributes(Current, ClientChanges),
            Used->TranslateLobbyMemberAttributes(Current, ClientChanges)};
        for (const TSharedRef<FLobbyClientAttributeChanges>& Translated : ToClient)
        {
            EXPECT_TRUE(Translated->MutatedAttributes == Mutated);
            EXPECT_TRUE(Translated->ClearedAttributes == Cleared);
        }
        for (const TSharedRef<FLobbyServiceAttributeChanges>& Translated : ToService)
        {
            EXPECT_TRUE(Translated->MutatedAttributes == Mutated);
            EXPECT_TRUE(Translated->ClearedAttributes == Cleared);
        }
        // Each translation is a new change set.
        EXPECT_NE(ToClient[0].Get(), ToClient[1].Get());
    }
}

TEST(LobbySchemaTest, RegistryKeepsSchemasByNameAndGoesOnPastAFailure)
{
    FLobbySchemaRegistry Registry;
    EXPECT_TRUE(Registry.RegisterSchemaConfig(MakeConfig(TEXT("Casual"))));
    // Holding this reference keeps the first schema alive after it is replaced. Otherwise the new
    // schema could be allocated at the same address, and the later pointer comparison would fail
    // by chance.
    const TSharedRef<FLobbySchema> FirstCasual = Registry.Schemas.FindChecked(FName(TEXT("Casual")));
    EXPECT_FALSE(Registry.RegisterSchemaConfig(MakeConfig(TEXT(""))));
    // The refused config left no entry behind and did not disturb Casual.
    EXPECT_EQ(Registry.Schemas.Num(), 1);

    TArray<FLobbySchemaConfig> Configs;
    Configs.Add(MakeConfig(TEXT("Ranked")));
    // Placed between two valid configs, so stopping at the failure would leave casual
    // unregistered. The batch still returns false although two of its three configs succeed.
    Configs.Add(MakeConfig(TEXT("")));
    Configs.Add(MakeConfig(TEXT("casual")));
    EXPECT_FALSE(Registry.RegisterSchemaConfigs(std::move(Configs)));

    // Names compare without regard to case, so casual takes over the Casual entry: one existing
    // schema plus Ranked makes two, not three.
    ASSERT_EQ(Registry.Schemas.Num(), 2);
    EXPECT_EQ(Registry.Schemas.FindChecked(FName(TEXT("Ranked")))->GetSchemaId(), FName(TEXT("Ranked")));
    // A later schema of the same name replaces the earlier one.
    EXPECT_NE(Registry.Schemas.FindChecked(FName(TEXT("Casual"))).Get(), FirstCasual.Get());

    TArray<FLobbySchemaConfig> AllNamed;
    AllNamed.Add(MakeConfig(TEXT("Arena")));
    EXPECT_TRUE(Registry.RegisterSchemaConfigs(std::move(AllNamed)));
    // An empty batch has nothing that can fail, so it reports success.
    EXPECT_TRUE(Registry.RegisterSchemaConfigs(TArray<FLobbySchemaConfig>()));
}
} // namespace
