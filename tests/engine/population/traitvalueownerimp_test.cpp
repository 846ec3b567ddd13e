/*
 * Checks the holder of trait values, TraitValueOwnerImp, against definitions that live in a
 * TraitOwnerImp. A definition is added to the owner first, then a value for it to a holder, and
 * then the value is initialised, set, loaded or copied; on removal the value goes before its
 * definition. The fixture tests share one owner with a trait of each kind and cover reading,
 * setter checks, listeners and binary records. The free tests build their own owners to check
 * random initial values and how a holder finds its values by definition when slots are reused,
 * shared or absent.
 */
#include "engine/population/traitvalueownerimp.h"

#include "engine/core/vantorexception.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitownerimp.h"
#include "engine/population/traitvalue.h"
#include "tests/engine/support/trait_infos.h"
#include "toolkit/io/kelbinaryobject.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

using namespace Vantor;

namespace {

// An owner with one trait of every kind; every holder gets a value of each.
class TraitValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The default is the second state, so reading "B" shows that the default was applied and
        // not simply the first state in the list.
        TraitCreationInfo d = TraitInfos::discrete("D", {"A", "B"}, "B");
        TraitCreationInfo q = quantitativeTraitInfo("Q", 4);
        q.bounded = true;
        q.minValue = 0;
        q.maxValue = 10;
        TraitCreationInfo p;
        p.name = "P";
        p.kind = VARIABLE_POSITION;
        p.initType = TRAIT_INIT_DEFAULT_VALUE;
        p.bounded = true;
        // Both coordinates run from 0 to 5 with the edges inside: the tests have (5, 5) accepted
        // and (6, 1) refused.
        p.range = kelRect(0, 5, 0, 5, true);
        p.defaultPosition = kelPosition(1, 1);
        TraitCreationInfo i;
        i.name = "I";
        i.kind = VARIABLE_INDIVIDUAL;
        i.initType = TRAIT_INIT_DEFAULT_VALUE;
        // A second trait of the same kind lets a test name one individual through two traits at
        // once, which the listener test needs.
        TraitCreationInfo j = i;
        j.name = "J";
        TraitCreationInfo l;
        l.name = "L";
        l.kind = VARIABLE_QUANT_LIST;
        l.initType = TRAIT_INIT_DEFAULT_VALUE;
        // The size of 3 does not fill the list: it starts empty, and a list of two numbers set
        // later is printed as two.
        l.listSize = 3;
        for (TraitCreationInfo* info : {&d, &q, &p, &i, &j, &l})
            owner.addTrait(info, -1);
        add(values);
        values.initializeTraitValues(nullptr, nullptr);
    }
    // Gives the holder a value for each of the owner's traits but does not initialise them. A
    // second holder filled this way therefore shows what a load or a copy put there, not the
    // defaults.
    void add(TraitValueOwnerImp& holder)
    {
        for (Trait* trait : owner.getAllTraits())
            holder.addTraitValue(trait);
    }

    // Declared before the holder that takes its address, so it is built first and destroyed last;
    // the definitions outlive the values made from them.
    TraitOwnerImp owner;
    TraitValueOwnerImp values{&owner};
    SpeciesImp species{"S"};
};

} // namespace

// Names without a value give fixed answers and no failure: 1e37 for numbers and coordinates,
// "MODEL ERROR" for states, empty text for the string form, and false from a setter. Callers have
// to compare with these, as nothing is thrown.
TEST_F(TraitValues, InitialValuesAndMissingValues)
{
    EXPECT_EQ(values.getDiscreteTraitValue("D"), kelString("B"));
    EXPECT_FLOAT_EQ(values.getQuantTraitValue("Q"), 4.0f);
    EXPECT_FLOAT_EQ(values.getPositionTraitValue("P").x, 1.0f);
    EXPECT_TRUE(values.getQuantListTraitValue("L").empty());
    EXPECT_FLOAT_EQ(values.getQuantTraitValue("nothing"), 1e37f);
    EXPECT_EQ(values.getDiscreteTraitValue("nothing"), kelString("MODEL ERROR"));
    EXPECT_FLOAT_EQ(values.getPositionTraitValue("nothing").y, 1e37f);
    EXPECT_EQ(values.getTraitValueAsString("nothing", 3), kelString(""));
    EXPECT_FALSE(values.setQuantTraitValue("nothing", 1));
    // The owner knows "D", but this holder was given no value for it. The answers are the same as
    // for a name that no trait has.
    TraitValueOwnerImp empty(&owner);
    EXPECT_EQ(empty.getDiscreteTraitValue("D"), kelString("MODEL ERROR"));
    EXPECT_FALSE(empty.setDiscreteTraitValue("D", "A"));
}

TEST_F(TraitValues, SetterChecks)
{
    struct Case { float set; bool answer; float stored; };
    // A number outside the bounds is pulled to the nearer bound and stored, although the setter
    // answers false: 15 leaves 10 and -1 leaves 0. False does not mean that the old value is still
    // there.
    for (const Case& c : {Case{15, false, 10}, Case{5, true, 5}, Case{-1, false, 0}}) {
        EXPECT_EQ(values.setQuantTraitValue("Q", c.set), c.answer) << c.set;
        EXPECT_FLOAT_EQ(values.getQuantTraitValue("Q"), c.stored) << c.set;
    }
    EXPECT_TRUE(values.setDiscreteTraitValue("D", "A"));
    EXPECT_FALSE(values.setDiscreteTraitValue("D", "C"));
    // State names are compared with their case, so "a" is not "A". Unlike a number out of range, a
    // refused state leaves the stored one alone.
    EXPECT_FALSE(values.setDiscreteTraitValue("D", "a"));
    EXPECT_EQ(values.getDiscreteTraitValue("D"), kelString("A"));
    EXPECT_FALSE(values.setPositionTraitValue("P", kelPosition(6, 1)));
    EXPECT_TRUE(values.setPositionTraitValue("P", kelPosition(5, 5)));
    // From (5, 5) this would give x = 6, outside the range. A position is not pulled back to the
    // edge; the whole move is refused and x stays 5.
    EXPECT_FALSE(values.addToPositionTraitValue("P", 1, 0));
    EXPECT_FLOAT_EQ(values.getPositionTraitValue("P").x, 5.0f);
    EXPECT_TRUE(values.setQuantTraitValue("Q", 9.5f));
    // The step is 1, so 9.5 would become 10.5 and ends at the bound 10 with the answer false. The
    // decrement then gives 9, and adding -2.5 gives 6.5.
    EXPECT_FALSE(values.incrementQuantTraitValue("Q"));
    EXPECT_FLOAT_EQ(values.getQuantTraitValue("Q"), 10.0f);
    EXPECT_TRUE(values.decrementQuantTraitValue("Q"));
    EXPECT_TRUE(values.addToQuantTraitValue("Q", -2.5f));
    EXPECT_FLOAT_EQ(values.getQuantTraitValue("Q"), 6.5f);
}

// Numbers are written with two decimals, so 1.5 becomes "1.50". The individual trait gives a fixed
// word while it names nobody, and "D" still shows its default because this test does not set it.
TEST_F(TraitValues, TextForms)
{
    values.setPositionTraitValue("P", kelPosition(1.5f, 2));
    values.setQuantListTraitValue("L", {1, 2.5f});
    EXPECT_EQ(values.getTraitValueAsString("P", 3), kelString("x: 1.50; y: 2.00"));
    EXPECT_EQ(values.getTraitValueAsString("L", 3), kelString("1.00, 2.50"));
    EXPECT_EQ(values.getTraitValueAsString("I", 3), kelString("INDIVIDUAL"));
    EXPECT_EQ(values.getTraitValueAsString("D", 3), kelString("B"));
}

// The holder registers as a listener with an individual once, however often its traits name it,
// and must stay registered until the last trait naming it lets go. Dropping it earlier would leave
// a trait that does not hear of the death.
TEST_F(TraitValues, ListenerRegistrationFollowsTheNamingTraits)
{
    IndividualImp a(&species), b(&species);
    // Here a is named twice by "I" and once by "J", which must make one registration and not
    // three.
    values.setIndividualTraitValue("I", {&a, &a, &b});
    values.setIndividualTraitValue("J", {&a});
    EXPECT_EQ(a.getListeners().size(), 1u);
    // "J" still names a, so that registration stays, while b was named by "I" alone and loses its
    // listener.
    values.setIndividualTraitValue("I", {});
    EXPECT_EQ(a.getListeners().size(), 1u);
    EXPECT_TRUE(b.getListeners().empty());
    values.setIndividualTraitValue("J", {});
    EXPECT_TRUE(a.getListeners().empty());
    values.setIndividualTraitValue("I", {&a, &b, &a});
    // A death takes out each mention of the individual, not just the first: {a, b, a} shrinks to
    // {b}.
    values.individualDied(&a);
    ASSERT_EQ(values.getIndividualTraitValue("I").size(), 1u);
    EXPECT_EQ(values.getIndividualTraitValue("I")[0], &b);
    // The individuals are locals and go before the fixture's holder does, so the holder is
    // detached while they still exist.
    values.stopListeningToIndividuals();
    EXPECT_TRUE(b.getListeners().empty());
}

// Values go out through one holder and come back into another that shares the same definitions,
// because a record names its trait and needs that name to be known on loading.
TEST_F(TraitValues, StoredValuesReadBack)
{
    IndividualImp other(&species);
    values.setDiscreteTraitValue("D", "A");
    values.setQuantTraitValue("Q", 7.25f);
    values.setPositionTraitValue("P", kelPosition(2, 3));
    values.setQuantListTraitValue("L", {1, -2, 3.5f});
    values.setIndividualTraitValue("I", {&other});
    kelBinaryObject stream("s");
    values.storeTraitValues(&stream);
    ASSERT_TRUE(stream.load(""));

    TraitValueOwnerImp copy(&owner);
    add(copy);
    // The list holds one individual before the load and one after it, so the record for "I" must
    // neither empty the list nor double it.
    copy.setIndividualTraitValue("I", {&other});
    int records = 0;
    while (stream.getReadPosition() < stream.getBufferSize()) {
        // Each record starts with the tag 't', which the caller reads itself; loadTraitValues goes
        // on from the trait's name and takes exactly one record. Calling it without reading the
        // tag first would put the stream out of step.
        ASSERT_EQ(stream.readChar(), 't');
        EXPECT_TRUE(copy.loadTraitValues(&stream));
        ++records;
    }
    // One record for each of the six traits, including "J", which names nobody.
    EXPECT_EQ(records, 6);
    EXPECT_EQ(copy.getDiscreteTraitValue("D"), kelString("A"));
    EXPECT_FLOAT_EQ(copy.getQuantTraitValue("Q"), 7.25f);
    EXPECT_FLOAT_EQ(copy.getPositionTraitValue("P").y, 3.0f);
    EXPECT_EQ(copy.getQuantListTraitValue("L"), (std::vector<float>{1, -2, 3.5f}));
    EXPECT_EQ(copy.getIndividualTraitValue("I").size(), 1u);
    // Both holders listen to the same local individual, so both let go before it is destroyed.
    copy.stopListeningToIndividuals();
    values.stopListeningToIndividuals();
}

// A bad record must answer false and leave the holder as it was. Loading is stricter than setting
// here: 11 for "Q" is refused and 4 stays, while the setter would have stored the bound 10.
TEST_F(TraitValues, RefusedAndTruncatedRecords)
{
    struct Case { const char* what; std::function<void(kelStreamable&)> write; };
    // The records start with the trait's name and carry no 't', since the loader expects its
    // caller to have read the tag.
    const Case cases[] = {
        {"unknown trait", [](kelStreamable& s) { s.writeString("Z"); }},
        {"out of bounds", [](kelStreamable& s) { s.writeString("Q"); const float v = 11; s.writeFloats(&v, 1); }},
        {"not a state", [](kelStreamable& s) { s.writeString("D"); s.writeString("C"); }},
        {"truncated float", [](kelStreamable& s) { s.writeString("Q"); s.writeChar(1); }},
        {"count past the data", [](kelStreamable& s) {
             // A billion numbers are announced and none follow, so the count cannot be believed
             // before it is held against the data that is left.
             s.writeString("L"); const int32_t n = 1000000000; s.writeInts(&n, 1); }},
        {"negative count", [](kelStreamable& s) { s.writeString("L"); const int32_t n = -1; s.writeInts(&n, 1); }},
    };
    for (const Case& c : cases) {
        kelBinaryObject stream("s");
        c.write(stream);
        ASSERT_TRUE(stream.load(""));
        EXPECT_FALSE(values.loadTraitValues(&stream)) << c.what;
        // One holder serves all the cases, so checking the starting values 4 and "B" after each
        // one also shows that no earlier case left a trace.
        EXPECT_FLOAT_EQ(values.getQuantTraitValue("Q"), 4.0f) << c.what;
        EXPECT_EQ(values.getDiscreteTraitValue("D"), kelString("B")) << c.what;
    }
}

// The value is taken out while its definition still exists, so the pointer q is valid for the
// removal and for the lookup after it. Only then does the definition go.
TEST_F(TraitValues, RemovedDefinitionTakesItsValue)
{
    Trait* q = owner.getTrait("Q");
    values.removeTraitValue(q);
    EXPECT_EQ(values.getTraitValue(q), nullptr);
    owner.removeTrait("Q");
    kelBinaryObject stream("s");
    values.storeTraitValues(&stream);
    ASSERT_TRUE(stream.load(""));
    int records = 0;
    while (stream.getReadPosition() < stream.getBufferSize()) {
        stream.readChar();
        // The loop ends only because each load uses up a whole record; a record read in part would
        // make the next tag wrong and the count differ from five.
        values.loadTraitValues(&stream);
        ++records;
    }
    EXPECT_EQ(records, 5);
}

// The copy is made trait by trait into a holder that was not initialised, so 8 and "A" can only
// have come from the source. Both are values the setters accept, 8 lying within 0 to 10.
TEST_F(TraitValues, CopyAppliesTheSetterChecks)
{
    TraitValueOwnerImp copy(&owner);
    add(copy);
    values.setQuantTraitValue("Q", 8);
    values.setDiscreteTraitValue("D", "A");
    for (Trait* trait : owner.getAllTraits())
        copy.copyTraitValue(trait, &values);
    EXPECT_FLOAT_EQ(copy.getQuantTraitValue("Q"), 8.0f);
    EXPECT_EQ(copy.getDiscreteTraitValue("D"), kelString("A"));
}

// Draws that fall outside the bounds are moved onto them, not drawn again. Each pass initialises
// the same two values anew, so one holder gives 4000 draws.
TEST(TraitValueKinds, DistributionsDrawInsideTheBounds)
{
    TraitOwnerImp owner;
    TraitCreationInfo q;
    q.name = "Q";
    q.kind = VARIABLE_QUANTITATIVE;
    q.initType = TRAIT_INIT_DISTRIBUTION;
    q.bounded = true;
    q.minValue = 0;
    q.maxValue = 10;
    q.distributionType = 1;
    q.mean = 5;
    q.variance = 4;
    TraitCreationInfo d;
    d.name = "D";
    d.kind = VARIABLE_DISCRETE;
    d.initType = TRAIT_INIT_DISTRIBUTION;
    d.states = {"A", "B"};
    // The weights are relative and need not add up to 1: 2 and 2 make both states equally likely.
    d.stateDistribution = {{"A", 2}, {"B", 2}};
    owner.addTrait(&q, -1);
    owner.addTrait(&d, -1);
    TraitValueOwnerImp values(&owner);
    for (Trait* trait : owner.getAllTraits())
        values.addTraitValue(trait);
    // The random state is shared by the whole program; setting it here makes the counts below the
    // same on each run.
    kelTools::sRandomState = -9;
    int atTop = 0, countA = 0;
    double sum = 0, squares = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        values.initializeTraitValues(nullptr, nullptr);
        const float v = values.getQuantTraitValue("Q");
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 10.0f);
        atTop += v == 10.0f;
        sum += v;
        squares += double(v) * v;
        countA += values.getDiscreteTraitValue("D") == "A";
    }
    // More than 300 of 4000 draws must be exactly 10. A smooth spread inside the bounds would
    // hardly ever hit that number, so this shows the overflow gathering at the upper bound.
    EXPECT_GT(atTop, 300);
    // About 2000 are expected, with a standard deviation near 32, so a margin of 150 is wide
    // enough for chance but would show unequal weights.
    EXPECT_NEAR(countA, n / 2, 150);
}

namespace {

TraitCreationInfo quantInfo(const char* name)
{
    TraitCreationInfo info;
    info.name = name;
    info.kind = VARIABLE_QUANTITATIVE;
    info.initType = TRAIT_INIT_DEFAULT_VALUE;
    return info;
}

Trait* addQuantTraitvalueownerimp(TraitOwnerImp& owner, const char* name, int index = -1)
{
    TraitCreationInfo info = quantInfo(name);
    return owner.addTrait(&info, index);
}

// A definition that no trait owner numbered, as test doubles are.
class LooseTrait : public Trait
{
public:
    explicit LooseTrait(kelString name) : mName(std::move(name)) {}
    kelString getName() override { return mName; }
    // Being quantitative lets the number setters and getters work on it, as they do on the owner's
    // own traits.
    VariableType getTraitType() override { return VARIABLE_QUANTITATIVE; }

private:
    kelString mName;
};

// The names of the records a holder stores, in the order written.
kelStringVector storedNames(TraitValueOwnerImp& holder)
{
    kelBinaryObject stream("s");
    holder.storeTraitValues(&stream);
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // nothing.
    EXPECT_TRUE(stream.load(""));
    kelStringVector names;
    while (stream.getReadPosition() < stream.getBufferSize()) {
        EXPECT_EQ(stream.readChar(), 't');
        names.push_back(stream.readString());
        // One float is read after each name, so this works only for holders whose traits are all
        // quantitative; another kind would put the loop out of step.
        stream.readFloat();
    }
    return names;
}

} // namespace

// A value belongs to its definition, not to a name, an index or a slot number. The test frees a
// slot, fills it with a new definition, then moves one trait and renames another, and each value
// must still be found.
TEST(TraitValueSlots, ValuesFollowAddedRemovedAndReorderedDefinitions)
{
    TraitOwnerImp owner;
    TraitValueOwnerImp holder(&owner);
    float next = 1;
    for (const char* name : {"A", "B", "C"}) {
        holder.addTraitValue(addQuantTraitvalueownerimp(owner, name));
        holder.setQuantTraitValue(name, next++);
    }
    Trait* b = owner.getTrait("B");
    holder.removeTraitValue(b);
    owner.removeTrait("B");
    Trait* d = addQuantTraitvalueownerimp(owner, "D");
    // "D" takes the slot that "B" left. The two checks below make sure that it does not inherit
    // B's value of 2 before it gets one of its own.
    ASSERT_EQ(d->slot(), 1);
    EXPECT_EQ(holder.getTraitValue(d), nullptr);
    EXPECT_FLOAT_EQ(holder.getQuantTraitValue(d), 1e37f);
    holder.addTraitValue(d);
    holder.setQuantTraitValue(d, 4);
    ASSERT_TRUE(owner.changeTraitIndex("D", 0));
    ASSERT_TRUE(owner.changeTraitName("A", "E"));
    const std::pair<const char*, float> expected[] = {{"E", 1}, {"C", 3}, {"D", 4}, {"B", 1e37f}};
    for (const auto& row : expected)
        EXPECT_FLOAT_EQ(holder.getQuantTraitValue(row.first), row.second) << row.first;
    // Records follow the owner's present order, with "D" moved to the front, and not the order A,
    // C, D in which the holder got its values.
    EXPECT_EQ(storedNames(holder), (kelStringVector{"D", "E", "C"}));
}

TEST(TraitValueSlots, HoldersWithSomeValuesAnswerAsBefore)
{
    // A, B, C: one owner's slots 0, 1, 2; X: another owner's slot 0;
    // L, M: definitions no owner numbered.
    TraitOwnerImp owner, other;
    LooseTrait l("L"), m("M");
    std::map<char, Trait*> pool = {{'A', addQuantTraitvalueownerimp(owner, "A")}, {'B', addQuantTraitvalueownerimp(owner, "B")},
                                   {'C', addQuantTraitvalueownerimp(owner, "C")}, {'X', addQuantTraitvalueownerimp(other, "X")},
                                   {'L', &l},                   {'M', &m}};
    // Two definitions share a slot number here, so a lookup by slot alone would hand out A's value
    // for X. The cases below depend on this.
    ASSERT_EQ(pool['X']->slot(), pool['A']->slot());
    struct Case { const char* what; const char* held; };
    const Case cases[] = {{"all, in the owner's order", "ABC"},
                          {"all, reversed", "CBA"},
                          {"middle missing", "AC"},
                          {"first missing", "BC"},
                          {"last missing", "AB"},
                          {"unnumbered among numbered", "LAMC"},
                          {"two owners' slot 0", "XAB"},
                          {"another owner's only", "X"},
                          {"unnumbered only", "ML"},
                          {"none", ""}};
    for (const Case& c : cases) {
        TraitValueOwnerImp holder(&owner);
        for (const char* name = c.held; *name; ++name) {
            holder.addTraitValue(pool[*name]);
            // The value is the character code of the trait's letter, so a value found under the
            // wrong definition gives itself away.
            holder.setQuantTraitValue(pool[*name], float(*name));
        }
        for (const auto& entry : pool) {
            const bool present = std::strchr(c.held, entry.first) != nullptr;
            const float value = present ? float(entry.first) : 1e37f;
            EXPECT_EQ(holder.getTraitValue(entry.second) != nullptr, present)
                << c.what << ' ' << entry.first;
            EXPECT_FLOAT_EQ(holder.getQuantTraitValue(entry.second), value)
                << c.what << ' ' << entry.first;
            // Writing back the value just read leaves the holder unchanged for the removals below.
            // For an absent trait the setter must answer false and must not create a value.
            EXPECT_EQ(holder.setQuantTraitValue(entry.second, value), present)
                << c.what << ' ' << entry.first;
        }
        // Each value goes alone: the others still read theirs.
        for (const char* gone = c.held; *gone; ++gone) {
            holder.removeTraitValue(pool[*gone]);
            EXPECT_EQ(holder.getTraitValue(pool[*gone]), nullptr) << c.what << ' ' << *gone;
            for (const char* left = gone + 1; *left; ++left)
                EXPECT_FLOAT_EQ(holder.getQuantTraitValue(pool[*left]), float(*left))
                    << c.what << ' ' << *gone << ' ' << *left;
        }
    }
}

TEST(TraitValueSlots, ValuesKeepTheirContentsAsTheHolderGrowsAndShrinks)
{
    // Small values kept in the holder's own block and large ones on the heap,
    // interleaved; added last slot first, so that every addition moves all
    // the values before it.
    TraitOwnerImp owner;
    const int count = 12;
    std::vector<Trait*> traits;
    for (int i = 0; i < count; ++i) {
        TraitCreationInfo info = quantInfo("");
        info.name = kelString("T") + kelString::fromInt(i);
        // The kinds take turns: 0, 3, 6 and 9 are numbers, 1, 4, 7 and 10 positions, and 2, 5, 8
        // and 11 lists.
        info.kind = i % 3 == 0 ? VARIABLE_QUANTITATIVE
                               : i % 3 == 1 ? VARIABLE_POSITION : VARIABLE_QUANT_LIST;
        traits.push_back(owner.addTrait(&info, -1));
        ASSERT_TRUE(traits.back());
    }
    TraitValueOwnerImp holder(&owner);
    // Writes a pattern that depends on the trait's number, such as (4, -4) for trait 4 or {5, 6}
    // for trait 5. The check below builds the same pattern, so the two have to change together.
    auto set = [&](int i) {
        const float v = float(i);
        switch (traits[size_t(i)]->getTraitType()) {
        case VARIABLE_QUANTITATIVE:
            return holder.setQuantTraitValue(traits[size_t(i)], v);
        case VARIABLE_POSITION:
            return holder.setPositionTraitValue(traits[size_t(i)], kelPosition(v, -v));
        default:
            return holder.setQuantListTraitValue(traits[size_t(i)], {v, v + 1});
        }
    };
    auto reads = [&](int i) {
        const float v = float(i);
        Trait* trait = traits[size_t(i)];
        switch (trait->getTraitType()) {
        case VARIABLE_QUANTITATIVE:
            return holder.getQuantTraitValue(trait) == v;
        case VARIABLE_POSITION:
            return holder.getPositionTraitValue(trait) == kelPosition(v, -v);
        default:
            return holder.getQuantListTraitValue(trait) == std::vector<float>{v, v + 1};
        }
    };
    for (int i = count - 1; i >= 0; --i) {
        ASSERT_TRUE(holder.addTraitValue(traits[size_t(i)]));
        // Set at once, so that the next addition already has real contents to move.
        ASSERT_TRUE(set(i)) << i;
    }
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(reads(i)) << i;
    // The odd traits that stay, 1, 3, 5 and so on, still cover all three kinds, so each kind is
    // moved as the gaps close.
    for (int i = 0; i < count; i += 2)
        holder.removeTraitValue(traits[size_t(i)]);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(holder.getTraitValue(traits[size_t(i)]) != nullptr, i % 2 == 1) << i;
        if (i % 2 == 1) {
            EXPECT_TRUE(reads(i)) << i;
        }
    }
    // A value added again in place of the one held starts afresh.
    holder.addTraitValue(traits[1]);
    EXPECT_FLOAT_EQ(holder.getPositionTraitValue(traits[1]).x, 1e37f);
    EXPECT_TRUE(reads(3));
}
