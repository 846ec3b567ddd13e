// kelPackedVector<T>: a growable array whose object is a single pointer.
//
// For the many holders (individuals above all) that keep a few entries or
// none: an empty one takes eight bytes and no heap; its size and capacity
// live in the heap block, ahead of the entries. The block may instead be
// room its owner lends (adopt), which the vector fills but never frees; it
// moves to the heap only once it outgrows that room. Only for entries that
// need no destructor (pointers, pairs of pointers, plain values); insert and
// erase keep the order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

template <typename T>
class kelPackedVector
{
    static_assert(std::is_trivially_destructible<T>::value,
                  "kelPackedVector holds only entries without a destructor");

public:
    kelPackedVector() = default;
    kelPackedVector(const kelPackedVector&) = delete;
    kelPackedVector& operator=(const kelPackedVector&) = delete;
    ~kelPackedVector() { freeBlock(); }

    // The bytes of lent room that hold count entries (none for none).
    static constexpr size_t bytesFor(size_t count)
    {
        return count == 0 ? 0 : kHeader + count * sizeof(T);
    }
    // Takes the room (aligned for T, outliving the vector) as its block; only
    // while it has no block, and only room for one entry or more.
    void adopt(void* room, size_t bytes)
    {
        if (mBlock || !room || bytes < bytesFor(1))
            return;
        mBlock = new (room) Block{0, uint32_t((bytes - kHeader) / sizeof(T)) | kLent};
    }

    T* begin() { return data(); }
    T* end() { return data() + size(); }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    size_t size() const { return mBlock ? mBlock->size : 0; }
    bool empty() const { return size() == 0; }

    // Inserts before position; returns where the entry now stands.
    T* insert(const T* position, const T& value)
    {
        const size_t at = size_t(position - begin());
        reserveOneMore();
        T* first = data();
        const size_t n = mBlock->size;
        if (at == n) {
            new (first + n) T(value);
        } else {
            new (first + n) T(first[n - 1]);
            std::move_backward(first + at, first + n - 1, first + n);
            first[at] = value;
        }
        ++mBlock->size;
        return first + at;
    }
    // Removes the entry; returns the position of the one that followed it.
    T* erase(T* position)
    {
        std::move(position + 1, end(), position);
        --mBlock->size;
        return position;
    }
    void clear()
    {
        if (mBlock)
            mBlock->size = 0;
    }
    // Room for at least count entries, so that a holder filled with a known
    // number of entries takes one block instead of one per doubling.
    void reserve(size_t count)
    {
        if (count > capacity())
            moveTo(uint32_t(count));
    }

private:
    struct Block
    {
        uint32_t size;
        // The room's entries, with kLent set when the room is lent.
        uint32_t capacity;
    };
    static constexpr uint32_t kLent = uint32_t(1) << 31;
    // The entries start after the header, aligned for T.
    static constexpr size_t kHeader =
        (sizeof(Block) + alignof(T) - 1) / alignof(T) * alignof(T);

    T* data() const
    {
        return mBlock ? reinterpret_cast<T*>(reinterpret_cast<char*>(mBlock) + kHeader) : nullptr;
    }
    void reserveOneMore()
    {
        if (mBlock && mBlock->size < capacity())
            return;
        // Most holders keep one entry or two.
        moveTo(mBlock ? capacity() * 2 : 1);
    }
    // Moves the entries into a heap block with room for entries of them.
    void moveTo(uint32_t entries)
    {
        auto* grown = static_cast<Block*>(::operator new(kHeader + entries * sizeof(T)));
        grown->size = mBlock ? mBlock->size : 0;
        grown->capacity = entries;
        T* to = reinterpret_cast<T*>(reinterpret_cast<char*>(grown) + kHeader);
        if (mBlock)
            std::uninitialized_copy(begin(), end(), to);
        freeBlock();
        mBlock = grown;
    }
    uint32_t capacity() const { return mBlock ? mBlock->capacity & ~kLent : 0; }
    void freeBlock()
    {
        if (mBlock && !(mBlock->capacity & kLent))
            ::operator delete(mBlock);
    }

    Block* mBlock = nullptr;
};
