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

} // namespace
