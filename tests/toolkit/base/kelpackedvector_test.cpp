#include "toolkit/base/kelpackedvector.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Entry = std::pair<int*, double*>;

std::vector<Entry> contents(const kelPackedVector<Entry>& v)
{
    return std::vector<Entry>(v.begin(), v.end());
}

TEST(KelPackedVector, InsertAndEraseKeepTheOrderAcrossGrowth)
{
    static_assert(sizeof(kelPackedVector<Entry>) == sizeof(void*), "one pointer");
    int keys[6];
    kelPackedVector<Entry> v;
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.begin(), v.end());
    std::vector<Entry> model;
    // Front, back and middle insertions, through several capacity doublings.
    const int where[6] = {0, 1, 0, 2, 4, 3};
    for (int i = 0; i < 6; ++i) {
        const Entry e(&keys[i], nullptr);
        Entry* at = v.insert(v.begin() + where[i], e);
        model.insert(model.begin() + where[i], e);
        EXPECT_EQ(*at, e);
        EXPECT_EQ(contents(v), model);
    }
    Entry* next = v.erase(v.begin() + 2);
    model.erase(model.begin() + 2);
    EXPECT_EQ(*next, model[2]);
    v.erase(v.end() - 1);
    model.pop_back();
    EXPECT_EQ(contents(v), model);
    EXPECT_EQ(v.size(), 4u);
    v.clear();
    EXPECT_TRUE(v.empty());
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
    const Entry* block = v.begin();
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

} // namespace
