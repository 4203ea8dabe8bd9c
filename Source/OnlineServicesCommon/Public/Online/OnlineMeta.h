// Field tables: the static, ordered list of a record's members with their names.
//
// One kind of table serves settings records (loading by key), console parsing
// (one token per field, in table order), record printing and console help. A
// record gets its table by specialising TOnlineFieldTable, usually through the
// QZ_ONLINE_FIELDS macro, next to the record's other console or settings code:
//
//     QZ_ONLINE_FIELDS(FQueryUserPrivilege::Params, LocalUserId, Privilege);
//
// The table is a tuple of TOnlineField entries, built once on first use
// (a function-local static, so construction is thread-safe) and never changed.
// Each entry keeps the member's real type, so visitors are resolved at compile
// time: VisitFields(Record, Visitor) calls Visitor(const FOnlineFieldInfo&,
// Member&) once per entry, in table order.
//
// A record without a specialisation has no table (THasOnlineFieldTable is false).
#pragma once

#include "Core/CoreTypes.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace QZ::Online
{
// What every table entry carries, whatever its member's type.
struct FOnlineFieldInfo
{
    const TCHAR* Name;
};

template <typename StructType, typename MemberType>
struct TOnlineField : FOnlineFieldInfo
{
    using FMember = MemberType;
    MemberType StructType::*Member;
};

template <typename StructType, typename MemberType>
constexpr TOnlineField<StructType, MemberType> MakeOnlineField(const TCHAR* Name,
                                                               MemberType StructType::*Member)
{
    return TOnlineField<StructType, MemberType>{{Name}, Member};
}

// Specialise with `static const auto& Get()` returning the tuple of entries.
template <typename StructType>
struct TOnlineFieldTable;

template <typename StructType, typename = void>
struct THasOnlineFieldTable : std::false_type
{
};
template <typename StructType>
struct THasOnlineFieldTable<StructType, std::void_t<decltype(TOnlineFieldTable<StructType>::Get())>>
    : std::true_type
{
};
template <typename StructType>
inline constexpr bool THasOnlineFieldTable_v = THasOnlineFieldTable<std::remove_cv_t<StructType>>::value;

// Calls Visitor(const FOnlineFieldInfo&, Member&) for each entry, in table order.
// A record without a table visits nothing.
template <typename StructType, typename VisitorType>
void VisitFields(StructType& Struct, VisitorType&& Visitor)
{
    if constexpr (THasOnlineFieldTable_v<StructType>)
    {
        const auto& Fields = TOnlineFieldTable<std::remove_cv_t<StructType>>::Get();
        std::apply([&](const auto&... Field)
                   { (Visitor(static_cast<const FOnlineFieldInfo&>(Field), Struct.*(Field.Member)), ...); },
                   Fields);
    }
}

// Calls Visitor(const FOnlineFieldInfo&) for each entry, in table order.
template <typename StructType, typename VisitorType>
void VisitFieldInfos(VisitorType&& Visitor)
{
    if constexpr (THasOnlineFieldTable_v<StructType>)
    {
        const auto& Fields = TOnlineFieldTable<std::remove_cv_t<StructType>>::Get();
        std::apply([&](const auto&... Field) { (Visitor(static_cast<const FOnlineFieldInfo&>(Field)), ...); },
                   Fields);
    }
}
} // namespace QZ::Online

#define QZ_ONLINE_FIELD_ENTRY_(StructType, Member)                                                           \
    ::QZ::Online::MakeOnlineField(TEXT(#Member), &StructType::Member)

#define QZ_ONLINE_FIELDS_1_(S, A) QZ_ONLINE_FIELD_ENTRY_(S, A)
#define QZ_ONLINE_FIELDS_2_(S, A, ...) QZ_ONLINE_FIELD_ENTRY_(S, A), QZ_ONLINE_FIELDS_1_(S, __VA_ARGS__)
#define QZ_ONLINE_FIELDS_3_(S, A, ...) QZ_ONLINE_FIELD_ENTRY_(S, A), QZ_ONLINE_FIELDS_2_(S, __VA_ARGS__)
#define QZ_ONLINE_FIELDS_4_(S, A, ...) QZ_ONLINE_FIELD_ENTRY_(S, A), QZ_ONLINE_FIELDS_3_(S, __VA_ARGS__)
#define QZ_ONLINE_FIELDS_5_(S, A, ...) QZ_ONLINE_FIELD_ENTRY_(S, A), QZ_ONLINE_FIELDS_4_(S, __VA_ARGS__)
#define QZ_ONLINE_FIELDS_6_(S, A, ...) QZ_ONLINE_FIELD_ENTRY_(S, A), QZ_ONLINE_FIELDS_5_(S, __VA_ARGS__)
#define QZ_ONLINE_FIELDS_7_(S, A, ...) QZ_ONLINE_FIELD_ENTRY_(S, A), QZ_ONLINE_FIELDS_6_(S, __VA_ARGS__)
#define QZ_ONLINE_FIELDS_8_(S, A, ...) QZ_ONLINE_FIELD_ENTRY_(S, A), QZ_ONLINE_FIELDS_7_(S, __VA_ARGS__)
#define QZ_ONLINE_FIELDS_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, Name, ...) Name

// Declares the field table of StructType: its members, in order, each named
// after itself. Use at namespace scope (outside any namespace or inside QZ::Online).
#define QZ_ONLINE_FIELDS(StructType, ...)                                                                    \
    template <>                                                                                              \
    struct QZ::Online::TOnlineFieldTable<StructType>                                                         \
    {                                                                                                        \
        static const auto& Get()                                                                             \
        {                                                                                                    \
            static const auto Fields = std::make_tuple(QZ_ONLINE_FIELDS_PICK_(                               \
                __VA_ARGS__, QZ_ONLINE_FIELDS_8_, QZ_ONLINE_FIELDS_7_, QZ_ONLINE_FIELDS_6_,                  \
                QZ_ONLINE_FIELDS_5_, QZ_ONLINE_FIELDS_4_, QZ_ONLINE_FIELDS_3_, QZ_ONLINE_FIELDS_2_,          \
                QZ_ONLINE_FIELDS_1_)(StructType, __VA_ARGS__));                                              \
            return Fields;                                                                                   \
        }                                                                                                    \
    }
