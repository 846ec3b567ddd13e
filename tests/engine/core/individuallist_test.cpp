/*
 * Exercises a list of individuals in which each member remembers its own position, read here
 * through getSpeciesListSlot. Crowd owns the individuals and the lists hold bare pointers to them,
 * so each test declares its Crowd first and the lists are destroyed before it. Removing a member
 * leaves a hole that iteration steps over. Calling compact closes the holes once half of the slots
 * are empty and renumbers the members that stay, without changing their order.
 */
#include "engine/core/individuallist.h"

#include "engine/population/individualimp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Vantor;

namespace {

struct Crowd
{
    explicit Crowd(int count)
    {
        for (int i = 0; i < count; ++i)
            people.push_back(std::make_unique<IndividualImp>(&vole));
    }
    IndividualImp* operator[](int i) const { return people[size_t(i)].get(); }
    // Goes through begin and end, so holes are left out and the result is the order a caller would
    // see.
    std::vector<IndividualImp*> listed(const IndividualList& list) const
    {
        return std::vector<IndividualImp*>(list.begin(), list.end());
    }
    // Declared before people, so it is built first and destroyed last: the individuals hold its
    // address.
    SpeciesImp vole{"Vole"};
    std::vector<std::unique_ptr<IndividualImp>> people;
};

TEST(IndividualList, LeavingKeepsTheOrderOfThoseWhoStay)
{
    Crowd c(5);
    IndividualList list;
    for (int i = 0; i < 5; ++i)
        list.add(c[i]);
    EXPECT_TRUE(list.remove(c[1]));
    EXPECT_TRUE(list.remove(c[4]));
    EXPECT_FALSE(list.remove(c[4])) << "already gone";
    EXPECT_EQ(c.listed(list), (std::vector<IndividualImp*>{c[0], c[2], c[3]}));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.front(), c[0]);
    EXPECT_EQ(list.back(), c[3]);
    EXPECT_FALSE(list.contains(c[1]));
    EXPECT_EQ(c[1]->getSpeciesListSlot(), -1);
    // The newcomer goes to the end. The hole that c[1] left at slot 1 is not filled, or the order
    // would change.
    list.add(c[4]);
    EXPECT_EQ(c.listed(list), (std::vector<IndividualImp*>{c[0], c[2], c[3], c[4]}));
}

TEST(IndividualList, AWalkSeesWhoEntersAndSkipsWhoLeavesMeanwhile)
{
    Crowd c(6);
    IndividualList list;
    for (int i = 0; i < 4; ++i)
        list.add(c[i]);
    std::vector<IndividualImp*> seen;
    // A range-for evaluates end() once, before the first pass. Individuals added during the walk
    // are still visited, so end cannot stand for a position fixed at that moment.
    for (IndividualImp* individual : list) {
        seen.push_back(individual);
        if (individual == c[0]) {
            list.remove(c[0]); // the one being visited
            list.remove(c[2]); // one still ahead
            list.add(c[4]);
        }
        if (individual == c[4])
            list.add(c[5]);
    }
    EXPECT_EQ(seen, (std::vector<IndividualImp*>{c[0], c[1], c[3], c[4], c[5]}));

    // An iterator standing on a slot that was emptied moves on to the next.
    auto it = list.begin();
    EXPECT_EQ(*it, c[1]);
    list.remove(c[1]);
    EXPECT_EQ(*it, c[3]);
    // The iterator has already moved on to c[3], so the step must lead to c[4] and not to c[3] a
    // second time.
    ++it;
    EXPECT_EQ(*it, c[4]);
}

TEST(IndividualList, CompactingClosesHolesOnceHalfAreEmptyAndKeepsEverySlotRight)
{
    Crowd c(8);
    IndividualList list;
    for (int i = 0; i < 8; ++i)
        list.add(c[i]);
    list.remove(c[0]);
    list.remove(c[2]);
    list.remove(c[3]);
    list.compact(); // three holes of eight: left as they are
    EXPECT_EQ(c[7]->getSpeciesListSlot(), 7);
    // The fourth hole of eight reaches the half. Compacting then moves c[1], c[4], c[6] and c[7]
    // to slots 0, 1, 2 and 3.
    list.remove(c[5]);
    list.compact();
    EXPECT_EQ(c.listed(list), (std::vector<IndividualImp*>{c[1], c[4], c[6], c[7]}));
    EXPECT_EQ(c[7]->getSpeciesListSlot(), 3);
    // Every moved slot is right: each can leave again in constant time.
    for (IndividualImp* individual : {c[6], c[1], c[7], c[4]})
        EXPECT_TRUE(list.remove(individual));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.front(), nullptr);
    EXPECT_EQ(list.begin(), list.end());
}

TEST(IndividualList, CompactingKeepsOrderWhereverTheHolesLie)
{
    // Holes at the start, at the end, in runs and alone; each case removes
    // at least half, so that the list closes up.
    const std::vector<std::vector<int>> holeCases{
        {0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {0, 2, 4, 6, 8}, {1, 3, 5, 7, 9},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 4, 5, 6, 7, 8}};
    for (const std::vector<int>& holes : holeCases) {
        Crowd c(10);
        IndividualList list;
        for (int i = 0; i < 10; ++i)
            list.add(c[i]);
        std::vector<IndividualImp*> kept;
        for (int i = 0; i < 10; ++i) {
            if (std::find(holes.begin(), holes.end(), i) != holes.end())
                list.remove(c[i]);
            else
                kept.push_back(c[i]);
        }
        // With holes 3 to 8, c[9] moves from slot 9 to slot 3, and c[3] then returns at slot 4.
        // With all ten gone, kept is empty and c[0] returns at slot 0.
        list.compact();
        EXPECT_EQ(c.listed(list), kept);
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept[i]->getSpeciesListSlot(), int(i)) << holes.front();
        // Added after the compaction: the next slot.
        list.add(c[holes.front()]);
        EXPECT_EQ(c[holes.front()]->getSpeciesListSlot(), int(kept.size()));
        for (IndividualImp* individual : kept)
            EXPECT_TRUE(list.remove(individual));
        EXPECT_EQ(list.size(), 1u);
    }
}

TEST(IndividualList, AnIndividualWhoseSlotIsAnotherListsIsStillFound)
{
    Crowd c(4);
    IndividualList first;
    IndividualList second;
    first.add(c[0]);
    first.add(c[1]);
    second.add(c[2]);
    second.add(c[3]);
    // c[1] in both; its slot (2) now says where it stands in the second list.
    second.add(c[1]);
    // The slot says 2, but the first list has only slots 0 and 1, so the slot is no more than a
    // hint and the list has to search.
    EXPECT_TRUE(first.remove(c[1]));
    EXPECT_EQ(c.listed(first), std::vector<IndividualImp*>{c[0]});
    // The slot of c[2] is 0, where the first list holds c[0]. Removing by slot alone would throw
    // out the wrong individual.
    EXPECT_FALSE(first.remove(c[2]));
    EXPECT_EQ(c.listed(second), (std::vector<IndividualImp*>{c[2], c[3], c[1]}));
    EXPECT_TRUE(second.remove(c[1]));
    EXPECT_EQ(c.listed(second), (std::vector<IndividualImp*>{c[2], c[3]}));
    first.clear();
    EXPECT_EQ(c[0]->getSpeciesListSlot(), -1);
    EXPECT_TRUE(first.empty());
}

} // namespace
