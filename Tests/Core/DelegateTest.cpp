// TDelegateSingle: what each kind of binding reports and runs, return values,
// copies sharing one binding, and the fatal checks.
#include "Core/Delegate.h"

#include <gtest/gtest.h>

namespace
{
using FAddDelegate = TDelegateSingle<void(int32)>;

struct FTarget
{
    void Add(int32 Value) { *Sum += Value; }
    int32 Twice(int32 Value) const { return 2 * Value; }
    // Null unless a test supplies a counter. Add writes through it and needs one; Twice does not
    // touch it, so default-made targets are enough for the tests of return values.
    int32* Sum = nullptr;
};

// Both targets point at this object's Sum, so it is passed by reference and must not be copied: a
// copy's targets would still add to the first one's Sum. Shared is the only owner of its target,
// so resetting it destroys the object.
struct FBindingFixture
{
    int32 Sum = 0;
    FTarget RawTarget{&Sum};
    TSharedPtr<FTarget> Shared = MakeShared<FTarget>(FTarget{&Sum});
};

TEST(DelegateTest, BindingKinds)
{
    struct FCase
    {
        const char* Name;
        FAddDelegate (*Make)(FBindingFixture&);
        // Whether a binding is attached at all, which also decides if the handle is valid. It
        // stays true after a weakly bound object has gone.
        bool bBound;
        // Whether a call would run now. It differs from bBound in the cases whose object is gone.
        bool bSafe;
    };
    const FCase Cases[] = {
        {"unbound", [](FBindingFixture&) { return FAddDelegate(); }, false, false},
        {"callable",
         [](FBindingFixture& F) { return FAddDelegate::CreateCallable([&F](int32 V) { F.Sum += V; }); }, true,
         true},
        {"raw member",
         [](FBindingFixture& F) { return FAddDelegate::CreateRaw(&F.RawTarget, &FTarget::Add); }, true, true},
        {"weak callable, object alive",
         [](FBindingFixture& F)
         { return FAddDelegate::CreateWeak(F.Shared.ToSharedRef(), [&F](int32 V) { F.Sum += V; }); },
         true, true},
        {"weak callable taking the object, object alive",
         [](FBindingFixture& F)
         { return FAddDelegate::CreateWeak(F.Shared.ToSharedRef(), [](FTarget& T, int32 V) { T.Add(V); }); },
         true, true},
        {"weak callable, object gone",
         [](FBindingFixture& F)
         {
             FAddDelegate Delegate =
                 FAddDelegate::CreateWeak(F.Shared.ToSharedRef(), [&F](int32 V) { F.Sum += V; });
             // Comes after the binding is made, since ToSharedRef needs the object to be there
             // still.
             F.Shared.Reset();
             return Delegate;
         },
         true, false},
        {"weak pointer binding, object gone",
         [](FBindingFixture& F)
         {
             // Binds from a weak pointer where the case above passes a shared reference; both must
             // end up bound but not safe.
             FAddDelegate Delegate =
                 FAddDelegate::CreateWeak(TWeakPtr<FTarget>(F.Shared), [](FTarget& T, int32 V) { T.Add(V); });
             F.Shared.Reset();
             return Delegate;
         },
         true, false},
        {"weak method, object alive",
         [](FBindingFixture& F)
         { return FAddDelegate::CreateWeakMethod(F.Shared.ToSharedRef(), &FTarget::Add); },
         true, true},
        {"weak method, object gone",
         [](FBindingFixture& F)
         {
             FAddDelegate Delegate = FAddDelegate::CreateWeakMethod(F.Shared.ToSharedRef(), &FTarget::Add);
             F.Shared.Reset();
             return Delegate;
         },
         true, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Made anew for each case, so Sum starts at 0 and an earlier reset of Shared does not
        // carry over.
        FBindingFixture Fixture;
        const FAddDelegate Delegate = Case.Make(Fixture);
        EXPECT_EQ(Delegate.IsBound(), Case.bBound);
        EXPECT_EQ(Delegate.IsSafeToExecute(), Case.bSafe);
        EXPECT_EQ(Delegate.GetHandle().IsValid(), Case.bBound);
        EXPECT_EQ(Delegate.ExecuteIfBound(5), Case.bSafe);
        // A safe binding adds 5 here and 2 more below, making 7. Otherwise the call was skipped
        // and Sum is still 0.
        EXPECT_EQ(Fixture.Sum, Case.bSafe ? 5 : 0);
        // Execute stops the process when the binding cannot run, so it is tried in the safe cases
        // only.
        if (Case.bSafe)
        {
            Delegate.Execute(2);
            EXPECT_EQ(Fixture.Sum, 7);
        }
    }
}

TEST(DelegateTest, ExecuteReturnsTheResult)
{
    // Held for the whole test, because the weak binding below does not keep its object alive.
    const TSharedRef<FTarget> Shared = MakeShared<FTarget>();
    FTarget Raw;
    const TDelegateSingle<int32(int32)> Delegates[] = {
        TDelegateSingle<int32(int32)>::CreateCallable([](int32 V) { return 2 * V; }),
        TDelegateSingle<int32(int32)>::CreateRaw(&Raw, &FTarget::Twice),
        TDelegateSingle<int32(int32)>::CreateWeakMethod(Shared, &FTarget::Twice),
    };
    for (const TDelegateSingle<int32(int32)>& Delegate : Delegates)
    {
        EXPECT_EQ(Delegate.Execute(21), 42);
    }
}

TEST(DelegateTest, CopySharesTheBinding)
{
    using FCounter = TDelegateSingle<int32()>;
    // The count lives inside the callable, which makes it visible whether two delegates run the
    // same one.
    const FCounter Original = FCounter::CreateCallable([Count = 0]() mutable { return ++Count; });
    FCounter Copy = Original;

    EXPECT_EQ(Copy.GetHandle(), Original.GetHandle());
    // The copy counts to 1 and the original goes on to 2. Two separate callables would each have
    // returned 1.
    EXPECT_EQ(Copy.Execute(), 1);
    EXPECT_EQ(Original.Execute(), 2) << "the copy ran a callable of its own";

    // Lets go of the copy's share only; the original still runs the same callable, whose count
    // moves on to 3.
    Copy.Unbind();
    EXPECT_FALSE(Copy.IsBound());
    EXPECT_TRUE(Original.IsBound());
    EXPECT_EQ(Original.Execute(), 3);
}

TEST(DelegateTest, EveryBindingGetsAFreshHandle)
{
    const FAddDelegate First = FAddDelegate::CreateCallable([](int32) {});
    const FAddDelegate Second = FAddDelegate::CreateCallable([](int32) {});
    EXPECT_TRUE(First.GetHandle().IsValid());
    EXPECT_TRUE(Second.GetHandle().IsValid());
    // The handle belongs to the binding: two callables that do the same still get different ones,
    // while a copied delegate keeps the handle it was copied with.
    EXPECT_NE(First.GetHandle(), Second.GetHandle());
    EXPECT_FALSE(FAddDelegate().GetHandle().IsValid());
}

TEST(DelegateDeathTest, ExecuteNeedsASafeBinding)
{
    // The two stops differ in their expression: with nothing bound there is no binding to pin,
    // whereas below a binding exists but its object is gone.
    EXPECT_DEATH(FAddDelegate().Execute(1), "Fatal check failed: Pinned != nullptr");

    TSharedPtr<FTarget> Shared = MakeShared<FTarget>();
    const FAddDelegate Weak = FAddDelegate::CreateWeakMethod(Shared.ToSharedRef(), &FTarget::Add);
    Shared.Reset();
    EXPECT_DEATH(Weak.Execute(1), "Fatal check failed: Pinned.IsValid\\(\\)");
}

TEST(DelegateDeathTest, RawBindingNeedsObjectAndMethod)
{
    FTarget Target;
    // Each of the two calls passes one null and one valid argument, so both halves of the check
    // are exercised. The casts give the bare null a pointer type.
    EXPECT_DEATH(FAddDelegate::CreateRaw(static_cast<FTarget*>(nullptr), &FTarget::Add),
                 "Fatal check failed: Object != nullptr && Method != nullptr");
    EXPECT_DEATH(FAddDelegate::CreateRaw(&Target, static_cast<void (FTarget::*)(int32)>(nullptr)),
                 "Fatal check failed: Object != nullptr && Method != nullptr");
}
} // namespace
