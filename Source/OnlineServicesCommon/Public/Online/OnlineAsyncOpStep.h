// The steps of an operation: one unit of a multi-step operation's work each.
//
// An operation owns its steps, in chain order, and deletes them in that order
// when it is destroyed; steps are never removed or reordered before then, so a
// step stays at one address for the operation's whole life.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/SharedPointer.h"

#include <utility>

namespace QZ::Online
{
class IOnlineAsyncOpStep
{
public:
    virtual ~IOnlineAsyncOpStep() = default;
};

// An operation's steps in chain order.
class FOnlineAsyncOpStepList
{
public:
    FOnlineAsyncOpStepList() = default;
    FOnlineAsyncOpStepList(const FOnlineAsyncOpStepList&) = delete;
    FOnlineAsyncOpStepList& operator=(const FOnlineAsyncOpStepList&) = delete;
    // Deletes the steps first to last, then frees the list.
    ~FOnlineAsyncOpStepList()
    {
        for (TUniquePtr<IOnlineAsyncOpStep>& Step : Steps)
        {
            Step.reset();
        }
    }

    void Add(TUniquePtr<IOnlineAsyncOpStep>&& Step) { Steps.Add(std::move(Step)); }
    int32 Num() const { return Steps.Num(); }
    bool IsEmpty() const { return Steps.IsEmpty(); }
    // The step at Index; the index must be in range (fatal check).
    IOnlineAsyncOpStep& operator[](int32 Index) const { return *Steps[Index]; }

private:
    TArray<TUniquePtr<IOnlineAsyncOpStep>> Steps;
};
} // namespace QZ::Online
