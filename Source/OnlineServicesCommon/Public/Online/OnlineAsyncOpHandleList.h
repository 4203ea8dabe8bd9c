// TOnlineAsyncOpHandleList: an operation's strong references to the handle
// states still waiting for it, in order of creation.
//
// Nearly every operation has exactly one handle, so the first reference is kept
// in place and only further ones go to an array: making, copying and clearing a
// list of one allocates nothing.
#pragma once

#include "Core/Array.h"
#include "Core/Check.h"
#include "Core/CoreTypes.h"
#include "Core/SharedPointer.h"

namespace QZ::Online
{
template <typename T>
class TOnlineAsyncOpHandleList
{
public:
    int32 Num() const { return First ? 1 + Rest.Num() : 0; }
    bool IsEmpty() const { return !First; }

    // The entry at Index, 0 being the oldest; Index must be in range (fatal check).
    T& operator[](int32 Index) const
    {
        QZ_CHECK(Index >= 0 && Index < Num());
        return Index == 0 ? *First : *Rest[Index - 1];
    }

    // Appends a reference at the end.
    void Add(const TSharedRef<T>& Item)
    {
        if (!First)
        {
            First = Item;
            return;
        }
        Rest.Add(Item);
    }

    // Removes every entry that refers to Item, keeping the others in order, and
    // returns how many were removed. The caller must hold Item alive if it needs
    // it afterwards: the removed references are released here.
    int32 Remove(const T* Item)
    {
        int32 Removed = Rest.RemoveAll([Item](const TSharedRef<T>& Entry) { return Entry.Get() == Item; });
        if (First.Get() == Item)
        {
            ++Removed;
            if (Rest.IsEmpty())
            {
                First.Reset();
            }
            else
            {
                First = Rest[0];
                Rest.RemoveAt(0);
            }
        }
        return Removed;
    }

private:
    // Null exactly when the list is empty.
    TSharedPtr<T> First;
    TArray<TSharedRef<T>> Rest;
};
} // namespace QZ::Online
