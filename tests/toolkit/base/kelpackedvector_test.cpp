/*
 * Checks an ordered vector of small entries by comparing it with expected std::vector contents
 * after insertions, erasures, reservations and the use of lent storage. Block addresses are
 * compared too, because they show whether the entries stayed where they were or moved. The entries
 * point into local key arrays just to be told apart; the tests never read through them.
 */
#include "toolkit/base/kelpackedvector.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Entry = std::pair<int*, double*>;

// Copies the entries out so that a whole sequence compares in one step, and so that the copy stays
// valid when the vector moves its block.
std::vector<Entry> contents(const kelPackedVector<Entry>& v)
{
    return std::vector<Entry>(v.begin(), v.end());
}

TEST(KelPackedVector, InsertAndEraseKeepTheOrderAcrossGrowth)
{
    // With the size of one pointer, the object has no room for separate size or capacity members.
    static_assert(sizeof(kelPackedVector<Entry>) == sizeof(void*), "one pointer");
    int keys[6];
    kelPackedVector<Entry> v;
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.begin(), v.end());
    std::vector<Entry> model;
    // Front, back and middle insertions, through several capacity doublings.
    const int where[6] = {0, 1, 0, 2, 4, 3};
    // Each offset is at most the size reached so far. By key index the order grows as 0; 0 1; 2 0
    // 1; 2 0 3 1; 2 0 3 1 4; and ends as 2 0 3 5 1 4.
    for (int i = 0; i < 6; ++i) {
        const Entry e(&keys[i], nullptr);
        // The position comes from insert's result, because growth may have moved the block and
        // left older pointers dangling.
        Entry* at = v.insert(v.begin() + where[i], e);
        model.insert(model.begin() + where[i], e);
        EXPECT_EQ(*at, e);
        EXPECT_EQ(contents(v), model);
    }
    Entry* next = v.erase(v.begin() + 2);
    model.erase(model.begin() + 2);
    // Erasing offset 2 removes key 3, so the returned position holds the entry that followed it,
    // key 5.
    EXPECT_EQ(*next, model[2]);
    v.erase(v.end() - 1);
    model.pop_back();
    EXPECT_EQ(contents(v), model);
    EXPECT_EQ(v.size(), 4u);
    v.clear();
    EXPECT_TRUE(v.empty());
    // A cleared vector must still accept entries.
    v.insert(v.end(), Entry(&keys[0], nullptr));
    EXPECT_EQ(v.size(), 1u);
}

TEST(KelPackedVector, ReserveKeepsTheEntriesAndTheBlockUpToItsRoom)
{
    int keys[5];
    kelPackedVector<Entry> v;
    v.insert(v.end(), Entry(&keys[0], nullptr));
    v.insert(v.end(), Entry(&keys[1], nullptr));
    const std::vector<Entry> before = contents(v);
    v.reserve(5);
    EXPECT_EQ(contents(v), before);
    // Taken after the reserve, which may itself move the entries to a larger block.
    const Entry* block = v.begin();
    // Inserting at offset 1 each time pushes the earlier ones back, so keys 2, 3 and 4 end up as
    // 4, 3, 2 between the first two entries.
    for (int i = 2; i < 5; ++i)
        v.insert(v.begin() + 1, Entry(&keys[i], nullptr));
    EXPECT_EQ(v.begin(), block) << "filled within its room, the block stays";
    EXPECT_EQ(contents(v), (std::vector<Entry>{before[0], Entry(&keys[4], nullptr),
                                               Entry(&keys[3], nullptr), Entry(&keys[2], nullptr),
                                               before[1]}));
    // Asking for less than it has changes nothing.
    v.reserve(1);
    EXPECT_EQ(v.begin(), block);
    EXPECT_EQ(v.size(), 5u);
    kelPackedVector<Entry> empty;
    empty.reserve(0);
    EXPECT_TRUE(empty.empty());
}

TEST(KelPackedVector, LentRoomIsFilledUntilOutgrownAndNeverFreed)
{
    int keys[4];
    // Room for two entries. Freeing it (it is on the stack) would be caught
    // at once, under valgrind or not.
    alignas(Entry) unsigned char room[kelPackedVector<Entry>::bytesFor(2)] = {};
    {
        kelPackedVector<Entry> v;
        // The room is declared outside this scope, so it outlives the vector that uses it.
        v.adopt(room, sizeof room);
        EXPECT_TRUE(v.empty());
        v.insert(v.end(), Entry(&keys[0], nullptr));
        v.insert(v.begin(), Entry(&keys[1], nullptr));
        const auto* inRoom = reinterpret_cast<const unsigned char*>(v.begin());
        // The first entry lies past the very start of the room, so bytesFor counts some space
        // ahead of the entries.
        EXPECT_TRUE(inRoom > room && inRoom < room + sizeof room) << "the entries use the room";
        // A third outgrows it: the entries move to the heap, in order.
        v.insert(v.end(), Entry(&keys[2], nullptr));
        // This heap address is kept to show below that a second adopt does not replace the block.
        const auto* moved = reinterpret_cast<const unsigned char*>(v.begin());
        EXPECT_FALSE(moved >= room && moved < room + sizeof room);
        EXPECT_EQ(contents(v), (std::vector<Entry>{Entry(&keys[1], nullptr),
                                                   Entry(&keys[0], nullptr),
                                                   Entry(&keys[2], nullptr)}));
        // Room is taken only by a vector without a block.
        v.adopt(room, sizeof room);
        EXPECT_EQ(v.begin(), reinterpret_cast<const Entry*>(moved));
    }
    {
        kelPackedVector<Entry> tooSmall;
        // One byte short of what a single entry needs, so the room must be turned down and the
        // entry stored elsewhere.
        tooSmall.adopt(room, kelPackedVector<Entry>::bytesFor(1) - 1);
        tooSmall.insert(tooSmall.end(), Entry(&keys[3], nullptr));
        const auto* at = reinterpret_cast<const unsigned char*>(tooSmall.begin());
        EXPECT_FALSE(at >= room && at < room + sizeof room) << "too small to hold one entry";
    }
    {
        // Reserving within the room keeps it; beyond it, the heap.
        kelPackedVector<Entry> v;
        v.adopt(room, sizeof room);
        const Entry* first = v.insert(v.end(), Entry(&keys[0], nullptr));
        v.reserve(2);
        EXPECT_EQ(v.begin(), first);
        // The room holds two entries, so asking for three has to move the one entry out of it.
        v.reserve(3);
        EXPECT_NE(v.begin(), first);
        EXPECT_EQ(contents(v), (std::vector<Entry>{Entry(&keys[0], nullptr)}));
    }
}

} // namespace
