/*
 * Fills an array of individuals, empties some of its slots and shuffles it, then compares the
 * slots, the index each individual holds and the next number of the random generator. The
 * fixture's tests state small cases by hand. The last two run a plain loop and the array's own
 * shuffle from the same seed, over many sizes and patterns of holes. The generator's state is one
 * global, so a test that compares two runs sets the seed again right before each. The plain loop
 * works on a copy of the slots taken beforehand, because the array's shuffle changes them in
 * place.
 */
#include "engine/population/actionarray.h"

#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Vantor;

namespace {

// Holes are copied too, as null pointers, so the result can be compared slot by slot after the
// array has been shuffled again.
std::vector<IndividualImp*> slotsOf(const ActionArray& array)
{
    // Kept in a local so that begin and end belong to one and the same object.
    const ActionArray::Slots held = array.getEntries();
    return std::vector<IndividualImp*>(held.begin(), held.end());
}

class ActionArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state is global and keeps what the test before left in it; a fixed value makes the
        // draws independent of the order the tests run in.
        kelTools::sRandomState = -11;
        array.reset();
        for (int i = 0; i < 8; ++i)
            people.push_back(std::make_unique<IndividualImp>(&species));
    }

    void addAll()
    {
        for (auto& individual : people)
            array.addIndividual(individual.get());
    }

    // ASSERT_NE leaves only this helper, not the test that calls it: a hole ends the loop before
    // it is dereferenced, and the test then goes on. n must not exceed the number of slots.
    void expectSlotsKnown(int n)
    {
        const auto& entries = array.getEntries();
        for (int i = 0; i < n; ++i) {
            ASSERT_NE(entries[size_t(i)], nullptr) << "slot " << i;
            EXPECT_EQ(entries[size_t(i)]->getActionIndex(), i);
        }
    }

    // Declared before people, since members are destroyed in reverse order and the individuals
    // were made with its address.
    SpeciesImp species{"Vole"};
    ActionArray array;
    std::vector<std::unique_ptr<IndividualImp>> people;
};

} // namespace

TEST_F(ActionArrayTest, NewIndividualsTakeTheNextSlots)
{
    EXPECT_EQ(array.addIndividual(people[0].get()), 0);
    EXPECT_EQ(array.addIndividual(people[1].get()), 1);
    EXPECT_EQ(people[1]->getActionIndex(), 1);
    EXPECT_EQ(array.getCount(), 2);
    EXPECT_FALSE(array.isShuffled());
}

TEST_F(ActionArrayTest, ShuffleFillsHolesAndKeepsSlotsKnown)
{
    addAll();
    ASSERT_TRUE(array.removeIndividual(people[2].get()));
    ASSERT_TRUE(array.removeIndividual(people[5].get()));
    // The index of -1 marks somebody who is in no slot, and removing the same one again reports
    // false instead of emptying a slot that is not theirs.
    EXPECT_EQ(people[2]->getActionIndex(), -1);
    EXPECT_FALSE(array.removeIndividual(people[2].get()));

    EXPECT_EQ(array.shuffle(), 6);
    expectSlotsKnown(6);
    const auto& entries = array.getEntries();
    // The shuffle packs the six who stayed into slots 0 to 5 but does not shorten the array: the
    // two holes end up behind them.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[6], nullptr);
    EXPECT_EQ(entries[7], nullptr);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), people[2].get()), 0);
    for (int i : {0, 1, 3, 4, 6, 7})
        EXPECT_EQ(std::count(entries.begin(), entries.end(), people[size_t(i)].get()), 1);
}

TEST_F(ActionArrayTest, UnchangedArrayKeepsItsOrderAndDrawsNothing)
{
    addAll();
    array.shuffle();
    const std::vector<IndividualImp*> order = slotsOf(array);

    // The number that follows seed -3 is noted first. If the second shuffle drew even once, the
    // number drawn after it from the same seed would be a later one.
    kelTools::sRandomState = -3;
    const float next = kelTools::randomFloat();
    kelTools::sRandomState = -3;
    EXPECT_EQ(array.shuffle(), 8);
    EXPECT_EQ(slotsOf(array), order);
    EXPECT_EQ(kelTools::randomFloat(), next);
}

TEST_F(ActionArrayTest, AddingAfterAShuffleUsesTheTrailingSlotsThenReordersAll)
{
    for (int i = 0; i < 4; ++i)
        array.addIndividual(people[size_t(i)].get());
    // Leaves slot 3 empty, so the shuffle has three individuals for four slots and the hole stays
    // last.
    array.removeIndividual(people[3].get());
    EXPECT_EQ(array.shuffle(), 3);
    // The emptied last slot is reused before the vector grows.
    EXPECT_EQ(array.addIndividual(people[4].get()), 3);
    EXPECT_EQ(array.getEntries().size(), 4u);
    EXPECT_EQ(array.addIndividual(people[5].get()), 4);
    // Adding somebody ends the shuffled state, so the next call orders all five again instead of
    // keeping the order it has.
    EXPECT_FALSE(array.isShuffled());
    EXPECT_EQ(array.shuffle(), 5);
    EXPECT_TRUE(array.isShuffled());
    expectSlotsKnown(5);
}

TEST_F(ActionArrayTest, TheSameSeedGivesTheSameOrder)
{
    addAll();
    kelTools::sRandomState = -42;
    array.shuffle();
    const std::vector<IndividualImp*> first = slotsOf(array);

    ActionArray again;
    again.reset();
    for (auto& individual : people)
        again.addIndividual(individual.get());
    // Set after filling, right before the shuffle. The result depends on the starting slots as
    // well as on the draws, which is why both arrays are filled in the same order.
    kelTools::sRandomState = -42;
    again.shuffle();
    EXPECT_EQ(slotsOf(again), first);
}

// Without a shuffle the holes stay, so churn alone grows the array: its slots
// move to ever larger room and none is lost or changed on the way.
TEST_F(ActionArrayTest, ChurnWithoutAShuffleGrowsTheArrayKeepingEverySlot)
{
    const int rounds = 200000;
    for (int i = 0; i < rounds; ++i) {
        IndividualImp* individual = people[size_t(i) % people.size()].get();
        // The result is ignored on purpose: in the first eight rounds the individual has not been
        // added yet. Later the removal leaves a hole that is not used again, so round i gets slot
        // i.
        array.removeIndividual(individual);
        ASSERT_EQ(array.addIndividual(individual), i);
    }
    const ActionArray::Slots held = array.getEntries();
    ASSERT_EQ(held.size(), size_t(rounds));
    for (int i = 0; i < rounds - int(people.size()); ++i)
        ASSERT_EQ(held[size_t(i)], nullptr) << i;
    for (size_t i = 0; i < people.size(); ++i) {
        // The last eight rounds, 199992 to 199999, placed everybody for the last time. As 200000
        // is a multiple of 8, person i sits in slot 199992 + i; another number of rounds would
        // need another formula.
        const size_t slot = size_t(rounds) - people.size() + i;
        EXPECT_EQ(held[slot], people[i].get());
        EXPECT_EQ(people[i]->getActionIndex(), int(slot));
    }
    EXPECT_EQ(array.shuffle(), int(people.size()));
    expectSlotsKnown(int(people.size()));
}

TEST_F(ActionArrayTest, ResetEmptiesTheArray)
{
    addAll();
    array.reset();
    EXPECT_TRUE(array.getEntries().empty());
    EXPECT_EQ(array.getCount(), 0);
    EXPECT_EQ(array.shuffle(), 0);
    EXPECT_EQ(array.addIndividual(people[0].get()), 0);
}

namespace {

// The shuffle as a plain loop of integer draws: fill a hole from the end,
// draw, swap, move on once the slot holds somebody. Counts its draws into
// draws when given.
std::vector<IndividualImp*> referenceShuffle(std::vector<IndividualImp*> entries,
                                             int* draws = nullptr)
{
    // Slots from n on are empty. After dropTrailing the slot n - 1 is held, or n is 0, and the
    // swaps below keep it so; the last slot can therefore always fill a hole.
    int n = int(entries.size());
    auto dropTrailing = [&]() {
        while (n > 0 && !entries[size_t(n - 1)])
            --n;
    };
    dropTrailing();
    int i = 0;
    while (i < n) {
        if (!entries[size_t(i)]) {
            entries[size_t(i)] = entries[size_t(n - 1)];
            entries[size_t(n - 1)] = nullptr;
            dropTrailing();
            if (i >= n)
                break;
        }
        // The draw has to stay below n - i, so that i + k stays below n.
        const unsigned k = kelTools::randomInt(unsigned(n - i));
        if (draws)
            ++*draws;
        std::swap(entries[size_t(i)], entries[size_t(i) + k]);
        // A swap may pull a hole into slot i, which then needs another pass. From A, hole, C with
        // k = 1 comes hole, A, C; the next pass moves C to the front, n falls to 2 and slot 0 is
        // drawn for again.
        if (entries[size_t(i)])
            ++i;
    }
    return entries;
}

} // namespace

TEST(ActionArrayShuffle, DrawsAndOrderMatchAPlainShuffleWhateverTheHoles)
{
    SpeciesImp species("Vole");
    std::vector<std::unique_ptr<IndividualImp>> people;
    for (int i = 0; i < 300; ++i)
        people.push_back(std::make_unique<IndividualImp>(&species));
    // No holes, holes only at the end, few holes, holes in runs (next to the
    // end too), and more holes than individuals: the draws ahead must never
    // pass the last one used.
    const std::vector<int> everyNth{-1, -2, 0, 7, 2, 3};
    for (int every : everyNth) {
        ActionArray array;
        array.reset();
        for (auto& individual : people)
            array.addIndividual(individual.get());
        for (int i = 0; i < 300; ++i) {
            // For 7 and 3 the multiples are those who stay, so 7 leaves 43 of the 300. For 2 the
            // even slots and those above 290 are emptied, which leaves 145.
            const bool hole = every == -1  ? false
                              : every == -2 ? i >= 250
                              : every == 0  ? (i >= 280 || i % 50 == 0)
                              : every == 2  ? i % 2 == 0 || i > 290
                                            : i % every != 0;
            if (hole)
                array.removeIndividual(people[size_t(i)].get());
        }
        kelTools::sRandomState = -77;
        const std::vector<IndividualImp*> expected = referenceShuffle(slotsOf(array));
        // Shows how far the reference went in the generator. A shuffle that used one draw more or
        // less would be followed by another number.
        const float nextAfterReference = kelTools::randomFloat();

        kelTools::sRandomState = -77;
        const int n = array.shuffle();
        EXPECT_EQ(kelTools::randomFloat(), nextAfterReference) << "holes every " << every;
        EXPECT_EQ(slotsOf(array), expected) << "holes every " << every;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(array.getEntries()[size_t(i)]->getActionIndex(), i);
    }
}

namespace {

struct HoleCase
{
    const char* name;
    int size;
    // Whether slot i is emptied before the shuffle.
    bool (*hole)(int i, int size);
    // Whether some swap of the plain shuffle brings a hole into its slot, so
    // that it draws more often than there are individuals.
    bool redraws;
};

} // namespace

// Sizes around the block of draws made ahead (16, two blocks 32), with the
// holes anywhere the shuffle treats apart: none, at the start, in the middle,
// trailing, all, and dense enough that swaps pull holes in and draw again.
TEST(ActionArrayShuffle, EachCaseMatchesThePlainShuffleAndLeavesTheGeneratorAsItWould)
{
    // The patterns capture nothing, which lets them convert to the plain function pointer in
    // HoleCase.
    const auto none = [](int, int) { return false; };
    const auto first = [](int i, int) { return i == 0; };
    const auto middle = [](int i, int size) { return i == size / 2 || i == size / 3; };
    const auto trailing = [](int i, int size) { return i >= size - 5; };
    const auto all = [](int, int) { return true; };
    // One individual in the last slot: it moves to slot 0, n falls from 33 to 1 and a single draw
    // is made.
    const auto allButLast = [](int i, int size) { return i != size - 1; };
    const auto threeInFour = [](int i, int) { return i % 4 != 1; };
    const auto runsAndTail = [](int i, int size) { return (i / 5) % 2 == 0 || i >= size - 3; };
    // Where holes lie in the middle, redraws depends on the seed as well as on the pattern: middle
    // expects none for 17 slots but some for 500. Another seed below may need other flags.
    const std::vector<HoleCase> cases{
        {"none, 1", 1, none, false},         {"none, 15", 15, none, false},
        {"none, 16", 16, none, false},       {"none, 17", 17, none, false},
        {"none, 31", 31, none, false},       {"none, 32", 32, none, false},
        {"none, 33", 33, none, false},       {"none, 1000", 1000, none, false},
        {"first, 16", 16, first, false},     {"first, 33", 33, first, false},
        {"middle, 17", 17, middle, false},   {"middle, 500", 500, middle, true},
        {"trailing, 16", 16, trailing, false}, {"trailing, 40", 40, trailing, false},
        {"all, 1", 1, all, false},           {"all, 40", 40, all, false},
        {"all but last, 33", 33, allButLast, false},
        {"three in four, 64", 64, threeInFour, true},
        {"three in four, 1000", 1000, threeInFour, true},
        {"runs and tail, 48", 48, runsAndTail, true},
        {"runs and tail, 999", 999, runsAndTail, true},
    };
    SpeciesImp species("Vole");
    std::vector<std::unique_ptr<IndividualImp>> people;
    for (int i = 0; i < 1000; ++i)
        people.push_back(std::make_unique<IndividualImp>(&species));
    for (const HoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ActionArray array;
        array.reset();
        int live = 0;
        for (int i = 0; i < c.size; ++i)
            array.addIndividual(people[size_t(i)].get());
        // Emptied only after everybody is in, so that slot i still belongs to person i and the
        // pattern can go by index.
        for (int i = 0; i < c.size; ++i) {
            if (c.hole(i, c.size))
                array.removeIndividual(people[size_t(i)].get());
            else
                ++live;
        }
        kelTools::sRandomState = -5;
        int draws = 0;
        const std::vector<IndividualImp*> expected = referenceShuffle(slotsOf(array), &draws);
        // Each individual costs the reference at least one draw, so more draws than individuals
        // mean that a swap brought in a hole.
        EXPECT_EQ(draws > live, c.redraws);
        const float nextAfterReference = kelTools::randomFloat();

        kelTools::sRandomState = -5;
        EXPECT_EQ(array.shuffle(), live);
        EXPECT_EQ(kelTools::randomFloat(), nextAfterReference);
        EXPECT_EQ(slotsOf(array), expected);
        for (int i = 0; i < live; ++i)
            ASSERT_EQ(array.getEntries()[size_t(i)]->getActionIndex(), i);
    }
}
