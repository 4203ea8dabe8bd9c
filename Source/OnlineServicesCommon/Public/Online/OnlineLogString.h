// ToLogString: the text of a result or record as the log shows it.
//
// The console writes one line per finished command, "<operation> result:
// <text>", and the text comes from here. The forms are fixed down to the
// blanks:
//   - a record with a field table (Online/OnlineFieldTables.h): "{ ", then
//     "<name>: <value>" for each field in table order, separated by ", ", then
//     " }"; a record held in another prints in full in its field's place;
//   - a record without a table: "{  }";
//   - TOnlineResult<Op>: its Result record, or its error's ToLogString(true);
//   - arrays: "[ ", the elements separated by ", ", " ]" ("[  ]" when empty);
//     bytes print as unsigned numbers;
//   - shared references: the record they point at; shared pointers likewise,
//     or "null" when empty;
//   - optionals: the value, or "unset";
//   - FString: the text itself; int32 and FPlatformUserId: the number ("%i");
//     FName: its text; account and lobby ids: their own ToLogString ("Null:1");
//     enumerations: their LexToString; the credential variant: the text or the
//     bytes it holds.
//
// Credentials never reach the log: a record prints "<redacted>" as the value
// of each field that TOnlineCredentialFields lists for it (the tokens and
// codes of the authentication results). A back end whose own result record
// carries a secret specialises the trait for it.
//
// Printing never fails and keeps no state; any thread may print its own values.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Core/Optional.h"
#include "Core/Platform.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/Auth.h"
#include "Online/OnlineFieldTables.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineMeta.h"
#include "Online/OnlineResult.h"

#include <tuple>
#include <type_traits>

namespace QZ::Online
{
// The fields of RecordType, as member pointers, whose values a record print
// replaces by "<redacted>". None by default.
template <typename RecordType>
struct TOnlineCredentialFields
{
    static constexpr std::tuple<> Members{};
};

template <>
struct TOnlineCredentialFields<FAuthGenerateAuthToken::Result>
{
    static constexpr std::tuple Members{&FAuthGenerateAuthToken::Result::Token};
};
template <>
struct TOnlineCredentialFields<FAuthGetAuthToken::Result>
{
    static constexpr std::tuple Members{&FAuthGetAuthToken::Result::Token};
};
template <>
struct TOnlineCredentialFields<FAuthGenerateAuthCode::Result>
{
    static constexpr std::tuple Members{&FAuthGenerateAuthCode::Result::Code};
};
template <>
struct TOnlineCredentialFields<FAuthLogin::Params>
{
    static constexpr std::tuple Members{&FAuthLogin::Params::CredentialsToken};
};

namespace Private
{
// Whether Field is one of Record's credential fields.
template <typename RecordType, typename FieldType>
bool IsCredentialField(const RecordType& Record, const FieldType& Field)
{
    return std::apply(
        [&](auto... Members) {
            return ((static_cast<const void*>(&(Record.*Members)) == static_cast<const void*>(&Field)) ||
                    ...);
        },
        TOnlineCredentialFields<std::remove_cv_t<RecordType>>::Members);
}
} // namespace Private

FString ToLogString(const FString& Value);
FString ToLogString(int32 Value);
FString ToLogString(FPlatformUserId Value);
FString ToLogString(FName Value);
FString ToLogString(const TArray<uint8>& Bytes);
FString ToLogString(const FCredentialVariant& Credential);

template <typename EnumType>
requires std::is_enum_v<EnumType> FString ToLogString(EnumType Value);
template <typename ElementType>
FString ToLogString(const TArray<ElementType>& Elements);
template <typename RecordType>
FString ToLogString(const TSharedRef<RecordType>& Record);
template <typename RecordType>
FString ToLogString(const TSharedPtr<RecordType>& Record);
template <typename ValueType>
FString ToLogString(const TOptional<ValueType>& Value);
template <typename RecordType>
requires THasOnlineFieldTable_v<RecordType> FString ToLogString(const RecordType& Record);
template <typename RecordType>
requires(std::is_aggregate_v<RecordType> && !THasOnlineFieldTable_v<RecordType>) FString
    ToLogString(const RecordType& Record);
template <typename Op>
FString ToLogString(const TOnlineResult<Op>& Result);

template <typename EnumType>
requires std::is_enum_v<EnumType> FString ToLogString(EnumType Value)
{
    return LexToString(Value);
}

template <typename ElementType>
FString ToLogString(const TArray<ElementType>& Elements)
{
    FString Text(TEXT("[ "));
    bool bFirst = true;
    for (const ElementType& Element : Elements)
    {
        if (!bFirst)
        {
            Text += TEXT(", ");
        }
        bFirst = false;
        Text += ToLogString(Element);
    }
    Text += TEXT(" ]");
    return Text;
}

template <typename RecordType>
FString ToLogString(const TSharedRef<RecordType>& Record)
{
    return ToLogString(*Record);
}

template <typename RecordType>
FString ToLogString(const TSharedPtr<RecordType>& Record)
{
    return Record.IsValid() ? ToLogString(*Record) : FString(TEXT("null"));
}

template <typename ValueType>
FString ToLogString(const TOptional<ValueType>& Value)
{
    return Value.IsSet() ? ToLogString(Value.GetValue()) : FString(TEXT("unset"));
}

template <typename RecordType>
requires THasOnlineFieldTable_v<RecordType> FString ToLogString(const RecordType& Record)
{
    FString Text(TEXT("{ "));
    bool bFirst = true;
    VisitFields(Record,
                [&Record, &Text, &bFirst](const FOnlineFieldInfo& Info, const auto& Field)
                {
                    if (!bFirst)
                    {
                        Text += TEXT(", ");
                    }
                    bFirst = false;
                    Text += Info.Name;
                    Text += TEXT(": ");
                    Text += Private::IsCredentialField(Record, Field) ? FString(TEXT("<redacted>"))
                                                                      : ToLogString(Field);
                });
    Text += TEXT(" }");
    return Text;
}

template <typename RecordType>
requires(std::is_aggregate_v<RecordType> && !THasOnlineFieldTable_v<RecordType>) FString
    ToLogString(const RecordType& /*Record*/)
{
    return FString(TEXT("{  }"));
}

template <typename Op>
FString ToLogString(const TOnlineResult<Op>& Result)
{
    if (const typename Op::Result* Ok = Result.TryGetOkValue())
    {
        return ToLogString(*Ok);
    }
    return Result.GetErrorValue().ToLogString(true);
}
} // namespace QZ::Online
