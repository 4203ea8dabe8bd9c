// TResult and TOnlineResult: exactly one of an ok value or an error.
//
// Reading the alternative that is not held is a broken invariant: GetOkValue on
// an error and GetErrorValue on an ok value stop the process (fatal check).
// Callers that do not know which one is held test IsOk/IsError first or use the
// TryGet forms, which answer null for the other alternative.
#pragma once

#include "Core/Check.h"
#include "Core/String.h"
#include "Online/OnlineError.h"

#include <type_traits>
#include <utility>
#include <variant>

namespace QZ::Online
{
template <typename OkType, typename ErrorType>
class TResult
{
    static_assert(!std::is_same_v<OkType, ErrorType>, "the two alternatives must differ");

public:
    TResult(const OkType& Value) : Storage(std::in_place_index<0>, Value) {}
    TResult(OkType&& Value) : Storage(std::in_place_index<0>, std::move(Value)) {}
    TResult(const ErrorType& Error) : Storage(std::in_place_index<1>, Error) {}
    TResult(ErrorType&& Error) : Storage(std::in_place_index<1>, std::move(Error)) {}

    TResult(const TResult&) = default;
    TResult(TResult&&) = default;
    TResult& operator=(const TResult&) = default;
    TResult& operator=(TResult&&) = default;
    virtual ~TResult() = default;

    bool IsOk() const { return Storage.index() == 0; }
    bool IsError() const { return Storage.index() == 1; }

    OkType& GetOkValue()
    {
        QZ_CHECK_MSG(IsOk(),
                     TEXT("It is an error to call GetOkValue() on a TResult that does not hold an ok value. "
                          "Please either check IsOk() or use TryGetOkValue"));
        return std::get<0>(Storage);
    }
    const OkType& GetOkValue() const { return const_cast<TResult*>(this)->GetOkValue(); }

    ErrorType& GetErrorValue()
    {
        QZ_CHECK_MSG(
            IsError(),
            TEXT("It is an error to call GetErrorValue() on a TResult that does not hold an error value. "
                 "Please either check IsError() or use TryGetErrorValue"));
        return std::get<1>(Storage);
    }
    const ErrorType& GetErrorValue() const { return const_cast<TResult*>(this)->GetErrorValue(); }

    OkType* TryGetOkValue() { return std::get_if<0>(&Storage); }
    const OkType* TryGetOkValue() const { return std::get_if<0>(&Storage); }
    ErrorType* TryGetErrorValue() { return std::get_if<1>(&Storage); }
    const ErrorType* TryGetErrorValue() const { return std::get_if<1>(&Storage); }

private:
    std::variant<OkType, ErrorType> Storage;
};

// The result of the operation described by the record Op: its Op::Result or an
// FOnlineError.
template <typename Op>
class TOnlineResult : public TResult<typename Op::Result, FOnlineError>
{
public:
    using TResult<typename Op::Result, FOnlineError>::TResult;
};
} // namespace QZ::Online
