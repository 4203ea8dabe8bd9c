// TOnlineAsyncOpContinuation<Op, T>: where the next Then of a chain goes.
//
// Then on an operation appends its first step; Then on the continuation that a
// Then returns appends the step after it:
//
//     Op->Then([](TOnlineAsyncOp<FOp>& Op) { return MakeParams(); }, EOnlineAsyncExecutionPolicy::GameThread)
//         .Then([](TOnlineAsyncOp<FOp>& Op, FParams& Params) { ... },
//         EOnlineAsyncExecutionPolicy::GameThread);
//
// A continuation is a small value that owns nothing: the operation and, when
// the step just appended hands on a value (T is not void), the address of that
// step's value, which the next step's callable receives by reference (it may
// move from it). Then runs nothing; the chain starts when the operation's queue
// entry starts (TOnlineAsyncOp<Op>::Enqueue). Append every step before then.
#pragma once

#include "Core/SharedPointer.h"
#include "Online/OnlineAsyncOpStep.h"

#include <type_traits>
#include <utility>

namespace QZ::Online
{
template <typename OpType, typename T>
class TOnlineAsyncOpContinuation;

namespace Private
{
// Appends a step running Callable to Operation's chain, after the step whose
// value lies at PreviousResult (PrevT = void: no value to hand on), and returns
// the continuation over the new step.
template <typename OpType, typename PrevT, typename F>
auto AppendStep(TOnlineAsyncOp<OpType>& Operation, PrevT* PreviousResult, F&& Callable,
                EOnlineAsyncExecutionPolicy Policy)
{
    using FReturn = typename TStepCallResult<std::decay_t<F>, OpType, PrevT>::FType;
    using FValue = typename TStepReturn<FReturn>::FValue;

    TUniquePtr<TOnlineAsyncOpStep<FValue>> Step = MakeUnique<TOnlineAsyncOpStep<FValue>>(Policy);
    Step->SetExecFunction(std::forward<F>(Callable), Operation, PreviousResult);
    TOnlineAsyncOpStep<FValue>& Appended = *Step;
    Operation.Steps.Add(std::move(Step));
    if constexpr (std::is_void_v<FValue>)
    {
        (void)Appended;
        return TOnlineAsyncOpContinuation<OpType, void>(&Operation);
    }
    else
    {
        return TOnlineAsyncOpContinuation<OpType, FValue>(Appended.GetResultAddress(), &Operation);
    }
}
} // namespace Private

template <typename OpType, typename T>
class TOnlineAsyncOpContinuation
{
public:
    TOnlineAsyncOpContinuation(T* InPreviousResult, TOnlineAsyncOp<OpType>* InOp)
        : PreviousResult(InPreviousResult), Op(InOp)
    {
    }

    // Appends a step whose Callable takes (TOnlineAsyncOp<OpType>&, T&) and
    // returns nothing, a value, or a TAsyncFuture of a value or of nothing; it
    // runs where Policy says.
    template <typename F>
    auto Then(F&& Callable, EOnlineAsyncExecutionPolicy Policy)
    {
        return Private::AppendStep(*Op, PreviousResult, std::forward<F>(Callable), Policy);
    }

    T* PreviousResult;
    TOnlineAsyncOp<OpType>* Op;
};

template <typename OpType>
class TOnlineAsyncOpContinuation<OpType, void>
{
public:
    explicit TOnlineAsyncOpContinuation(TOnlineAsyncOp<OpType>* InOp) : Op(InOp) {}

    // Appends a step whose Callable takes (TOnlineAsyncOp<OpType>&); see above.
    template <typename F>
    auto Then(F&& Callable, EOnlineAsyncExecutionPolicy Policy)
    {
        return Private::AppendStep(*Op, static_cast<void*>(nullptr), std::forward<F>(Callable), Policy);
    }

    TOnlineAsyncOp<OpType>* Op;
};
} // namespace QZ::Online
