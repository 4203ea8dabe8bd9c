// TDelegateSingle keeps what runs alive for the length of the call: a callable
// may drop its own binding, and a weak binding pins its object.
#include "Core/Delegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Heap-held on purpose: AddressSanitizer reports any read after it is freed.
const std::string LongText = "a captured text long enough to live on the heap";

// The delegate is held through a pointer so that a callable can destroy the delegate itself, and
// not just its binding, while it runs.
struct FHolder
{
    TUniquePtr<TDelegateSingle<std::string()>> Delegate = MakeUnique<TDelegateSingle<std::string()>>();
};

TEST(DelegateLifetimeTest, CallableDropsItsOwnBindingWhileRunning)
{
    struct FCase
    {
        const char* Name;
        void (*Drop)(FHolder&);
        // Unbinding and rebinding leave the delegate object in place; the reset leaves a null
        // pointer.
        bool bDelegateRemains;
    };
    const FCase Cases[] = {
        {"unbinds its delegate", [](FHolder& H) { H.Delegate->Unbind(); }, true},
        {"binds its delegate anew",
         [](FHolder& H)
         { *H.Delegate = TDelegateSingle<std::string()>::CreateCallable([] { return std::string(); }); },
         true},
        {"destroys its delegate", [](FHolder& H) { H.Delegate.reset(); }, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FHolder Holder;
        auto Sentinel = std::make_shared<int32>(0);
        // Taken before Sentinel is moved into the callable. From then on the capture holds the
        // only strong reference, so Watch expires exactly when the callable is destroyed.
        const std::weak_ptr<int32> Watch = Sentinel;
        *Holder.Delegate = TDelegateSingle<std::string()>::CreateCallable(
            [&Holder, &Case, Text = LongText, Pinned = std::move(Sentinel)]
            {
                Case.Drop(Holder);
                // Still ours to read: the call keeps the binding alive.
                return Text + std::to_string(*Pinned);
            });

        // In the last case the delegate behind this reference is gone before Execute returns.
        // Execute therefore has to finish from something it holds itself, not from the delegate's
        // members.
        const TDelegateSingle<std::string()>& Running = *Holder.Delegate;
        EXPECT_EQ(Running.Execute(), LongText + "0");
        // The other half of the rule: whatever kept the callable alive must be released by the end
        // of the call.
        EXPECT_TRUE(Watch.expired()) << "the dropped binding outlived its call";
        EXPECT_EQ(Holder.Delegate != nullptr, Case.bDelegateRemains);
    }
}

TEST(DelegateLifetimeTest, WeakBindingPinsItsObjectForTheCall)
{
    struct FObject
    {
        std::string Text = LongText;
    };
    TSharedPtr<FObject> Owner = MakeShared<FObject>();
    const TWeakPtr<FObject> Watch(Owner);
    // The text is copied out here because the object does not outlive the call.
    std::string ReadAfterRelease;
    const TDelegateSingle<void()> Delegate =
        TDelegateSingle<void()>::CreateWeak(Owner.ToSharedRef(),
                                            [&](FObject& Object)
                                            {
                                                // Drops the only owner outside the call. The object
                                                // survives to the next lines because the running
                                                // delegate holds a reference of its own.
                                                Owner.Reset();
                                                EXPECT_TRUE(Watch.IsValid());
                                                ReadAfterRelease = Object.Text;
                                            });

    EXPECT_TRUE(Delegate.ExecuteIfBound());
    EXPECT_EQ(ReadAfterRelease, LongText);
    EXPECT_FALSE(Watch.IsValid());
    // With the object destroyed the binding can no longer run, so the second ExecuteIfBound
    // reports false instead of calling the lambda.
    EXPECT_FALSE(Delegate.IsSafeToExecute());
    EXPECT_FALSE(Delegate.ExecuteIfBound());
}
} // namespace
