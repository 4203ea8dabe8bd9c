// What the queue tests share: an operation that traces everything it does (its
// start, its two steps, its completion and its handle's callback) in a common
// journal, counts each, and notes the operation's state at each of them, so a
// test can tell that nothing ran twice and that the state only moved forward.
// Hooks let a test act from inside the start, the first step or the callback.
// FTraceBook keeps a test's traces.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Future.h"
#include "Core/SharedPointer.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineAsyncOpQueue.h"
#include "Online/OnlineEvent.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineServicesCommon.h"
#include "OnlineServicesCommon/ChainTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QzTest
{
class FTracedOp
{
public:
    // Makes the operation: two GameThread steps, the second completes it with
    // ChainResult(2); with bFailInFirstStep the first completes it with
    // Errors::RequestFailure() instead. Journal lines: "<Tag>.started", ".1",
    // ".2", ".completed" and ".callback".
    static std::unique_ptr<FTracedOp> Make(QZ::Online::FOnlineServicesCommon& Services, std::string Tag,
                                           FRunJournal& Journal, bool bFailInFirstStep = false)
    {
        std::unique_ptr<FTracedOp> Trace(new FTracedOp(Services, std::move(Tag), Journal));
        FTracedOp* Self = Trace.get();
        Trace->Op
            ->Then(
                [Self, bFailInFirstStep](FChainAsyncOp& Operation)
                {
                    Self->Note(".1", Self->StepRuns[0]);
                    Self->Run(Self->InFirstStep);
                    if (bFailInFirstStep)
                    {
                        Operation.SetError(QZ::Online::Errors::RequestFailure());
                    }
                },
                EOnlineAsyncExecutionPolicy::GameThread)
            .Then(
                [Self](FChainAsyncOp& Operation)
                {
                    Self->Note(".2", Self->StepRuns[1]);
                    Operation.SetResult(ChainResult(2));
                },
                EOnlineAsyncExecutionPolicy::GameThread);
        return Trace;
    }

    FTracedOp(const FTracedOp&) = delete;
    FTracedOp& operator=(const FTracedOp&) = delete;

    QZ::Online::EAsyncOpState State() const { return SharedState->State; }
    bool IsFinished() const { return QZ::Online::IsFinished(State()); }
    // Whether every state noted so far is at least the one noted before it.
    bool StatesMovedForwardOnly() const
    {
        for (size_t Index = 1; Index < States.size(); ++Index)
        {
            if (States[Index] < States[Index - 1])
            {
                return false;
            }
        }
        return true;
    }
    // The position of "<Tag><Suffix>" in the journal, or -1.
    int32 Position(const char* Suffix) const
    {
        for (size_t Index = 0; Index < Journal.size(); ++Index)
        {
            if (Journal[Index] == Tag + Suffix)
            {
                return static_cast<int32>(Index);
            }
        }
        return -1;
    }
    void NoteState() { States.push_back(static_cast<uint8>(State())); }

    // The caller's reference; tests may release it.
    TSharedPtr<FChainAsyncOp> Op;
    QZ::Online::TOnlineAsyncOpHandle<FChainOp> Handle;
    const std::string Tag;
    int32 Starts = 0;
    int32 StepRuns[2] = {0, 0};
    int32 Completions = 0;
    int32 Callbacks = 0;
    std::string CallbackError;
    // Run inside the started event, the first step and the handle's callback.
    std::function<void(FTracedOp&)> InStart;
    std::function<void(FTracedOp&)> InFirstStep;
    std::function<void(FTracedOp&)> InCallback;

private:
    FTracedOp(QZ::Online::FOnlineServicesCommon& Services, std::string InTag, FRunJournal& InJournal)
        : Op(MakeChainOp(Services)), Handle(Op->GetHandle()), Tag(std::move(InTag)), Journal(InJournal),
          SharedState(Op->SharedState)
    {
        Started = Op->OnStarted().Add(
            [this](FChainAsyncOp&)
            {
                Note(".started", Starts);
                Run(InStart);
            });
        Completed = Op->OnCompleted().Add([this](FChainAsyncOp&, const QZ::Online::TOnlineResult<FChainOp>&)
                                          { Note(".completed", Completions); });
        Handle.OnComplete(
            [this](const QZ::Online::TOnlineResult<FChainOp>& Result)
            {
                Note(".callback", Callbacks);
                CallbackError =
                    Result.IsOk() ? std::string("ok") : Result.GetErrorValue().GetErrorId().ToUtf8();
                Run(InCallback);
            });
        NoteState();
    }

    void Run(const std::function<void(FTracedOp&)>& Hook)
    {
        if (Hook)
        {
            Hook(*this);
        }
    }

    void Note(const char* Suffix, int32& Count)
    {
        ++Count;
        Journal.push_back(Tag + Suffix);
        NoteState();
    }

    FRunJournal& Journal;
    const TSharedRef<QZ::Online::TOnlineAsyncOpSharedState<FChainOp>> SharedState;
    std::vector<uint8> States;
    QZ::Online::FOnlineEventSubscription Started;
    QZ::Online::FOnlineEventSubscription Completed;
};

// A journal and the traced operations that write to it. Declare it before the
// service object, so that the operations the service object cancels as it goes
// still find their traces.
struct FTraceBook
{
    FTracedOp& Add(QZ::Online::FOnlineServicesCommon& Services, std::string Tag,
                   bool bFailInFirstStep = false)
    {
        Traces.push_back(FTracedOp::Make(Services, std::move(Tag), Journal, bFailInFirstStep));
        return *Traces.back();
    }

    FRunJournal Journal;
    std::vector<std::unique_ptr<FTracedOp>> Traces;
};

// Where a test's hook runs inside a traced operation.
struct FHookPlace
{
    const char* Name;
    std::function<void(FTracedOp&)> FTracedOp::*Hook;
};
inline const FHookPlace HookPlaces[] = {
    {"start", &FTracedOp::InStart},
    {"first step", &FTracedOp::InFirstStep},
    {"completion callback", &FTracedOp::InCallback},
};

// The account of the per-account queue below.
inline const QZ::Online::FAccountIdHandle QueueAccount(QZ::Online::EOnlineServices::Null, 1);

// The queues of a service object an operation can wait in.
struct FQueueKind
{
    const char* Name;
    QZ::Online::FOnlineAsyncOpQueue& (*Queue)(QZ::Online::FOnlineServicesCommon&);
    // Whether it runs one operation at a time.
    bool bOneAtATime;
};
inline const FQueueKind QueueKinds[] = {
    {"serial queue",
     [](QZ::Online::FOnlineServicesCommon& S) -> QZ::Online::FOnlineAsyncOpQueue&
     { return S.GetSerialQueue(); },
     true},
    {"per-account queue",
     [](QZ::Online::FOnlineServicesCommon& S) -> QZ::Online::FOnlineAsyncOpQueue&
     { return S.GetSerialQueue(QueueAccount); },
     true},
    {"parallel queue",
     [](QZ::Online::FOnlineServicesCommon& S) -> QZ::Online::FOnlineAsyncOpQueue&
     { return S.GetParallelQueue(); },
     false},
};

// An operation whose first step waits for Future; the second completes it with
// ChainResult(Value).
inline TSharedRef<FChainAsyncOp> MakeOpWaitingFor(QZ::Online::FOnlineServicesCommon& Services,
                                                  TAsyncFuture<void>&& Future, int32 Value = 0)
{
    TSharedRef<FChainAsyncOp> Op = MakeChainOp(Services);
    Op->Then([Future = std::move(Future)](FChainAsyncOp&) mutable { return std::move(Future); },
             EOnlineAsyncExecutionPolicy::GameThread)
        .Then([Value](FChainAsyncOp& Self) { Self.SetResult(ChainResult(Value)); },
              EOnlineAsyncExecutionPolicy::GameThread);
    return Op;
}
} // namespace QzTest
