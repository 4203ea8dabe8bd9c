// TSpscQueue<T>: an unbounded first-in first-out queue for exactly one
// producer thread and one consumer thread, without locks.
//
// Roles: Enqueue is the producer's; Dequeue and IsEmpty are the consumer's. The
// producer and the consumer may be different threads and work at the same time;
// two producers, or two consumers, at once are a bug. The queue must outlive
// both, and its destructor runs when neither works on it any more.
//
// Layout: a singly linked list of nodes {Next, Value} behind a dummy head node.
// The head (owned by the consumer) is the node before the oldest value; a pop
// moves the head one node on and the popped node becomes the new dummy. Nodes
// the head has moved past are never freed while the queue lives: the producer
// takes them back, oldest first, for later pushes, so a queue that is drained as
// fast as it fills stops allocating. The destructor frees every node.
//
// A popped value is moved out and its slot destroyed at once: the queue keeps no
// reference to anything it has handed out.
#pragma once

#include "Core/CoreTypes.h"

#include <atomic>
#include <optional>
#include <utility>

template <typename T>
class TSpscQueue
{
public:
    TSpscQueue()
    {
        FNode* Dummy = new FNode;
        Head.store(Dummy, std::memory_order_relaxed);
        Tail = Dummy;
        FirstFree = Dummy;
        HeadCopy = Dummy;
    }

    TSpscQueue(const TSpscQueue&) = delete;
    TSpscQueue& operator=(const TSpscQueue&) = delete;

    // Frees every node; values still queued are destroyed with their nodes.
    ~TSpscQueue()
    {
        FNode* Node = FirstFree;
        while (Node)
        {
            FNode* Next = Node->Next.load(std::memory_order_relaxed);
            delete Node;
            Node = Next;
        }
    }

    // Producer: appends Value at the tail.
    void Enqueue(T Value)
    {
        FNode* Node = AllocateNode();
        Node->Value.emplace(std::move(Value));
        Node->Next.store(nullptr, std::memory_order_relaxed);
        Tail->Next.store(Node, std::memory_order_release);
        Tail = Node;
    }

    // Consumer: moves the oldest value into Out and returns true, or returns false
    // and leaves Out alone when the queue is empty.
    bool Dequeue(T& Out)
    {
        FNode* Dummy = Head.load(std::memory_order_relaxed);
        FNode* Next = Dummy->Next.load(std::memory_order_acquire);
        if (!Next)
        {
            return false;
        }
        Out = std::move(*Next->Value);
        Next->Value.reset();
        // Publishing the new head hands the old dummy back to the producer.
        Head.store(Next, std::memory_order_release);
        return true;
    }

    // Consumer: whether there is nothing to pop. Seen from the producer the answer
    // may already be out of date.
    bool IsEmpty() const
    {
        return Head.load(std::memory_order_relaxed)->Next.load(std::memory_order_acquire) == nullptr;
    }

private:
    struct FNode
    {
        std::atomic<FNode*> Next{nullptr};
        std::optional<T> Value;
    };

    // Producer: a node the consumer has moved past, or a new one.
    FNode* AllocateNode()
    {
        if (FirstFree != HeadCopy)
        {
            return TakeFirstFree();
        }
        HeadCopy = Head.load(std::memory_order_acquire);
        if (FirstFree != HeadCopy)
        {
            return TakeFirstFree();
        }
        return new FNode;
    }

    FNode* TakeFirstFree()
    {
        FNode* Node = FirstFree;
        FirstFree = Node->Next.load(std::memory_order_relaxed);
        return Node;
    }

    // Consumer side: the dummy node before the oldest value.
    alignas(64) std::atomic<FNode*> Head;

    // Producer side: the newest node, the oldest node free for reuse, and the last
    // head the producer has seen (every node before it is free).
    alignas(64) FNode* Tail;
    FNode* FirstFree;
    FNode* HeadCopy;
};
