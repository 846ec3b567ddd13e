/*
 * Drives a TraitOwnerImp through adding, reordering, renaming, removing, XML loading and XML
 * writing of traits, and checks the results together with the alerts, error messages and slot
 * numbers they produce. Some tests fill a TraitCreationInfo and hand it to addTrait. Others send
 * an XML fragment through loadOwnerTraits, which wraps it, parses it and gathers error text in the
 * caller's vector. List position and slot number are checked separately, since a trait can move in
 * the list while its slot stays the same. Every test builds its own owner, so no traits pass from
 * one test to another.
 */
#include "engine/population/traitownerimp.h"

#include "engine/core/vantorexception.h"
#include "engine/parameters/loadcontext.h"
#include "engine/population/discretetraitimp.h"
#include "engine/population/quanttraitimp.h"
#include "engine/population/traitvalueownerimp.h"
#include "tests/engine/support/trait_infos.h"
#include "tests/support/alert_capture.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include "engine/parameters/templinkedparamvalue.h"

#include <functional>
#include <map>
#include <memory>

using namespace Vantor;

namespace {

using TraitInfos::discrete;

// Keeps the owner's list order, so comparing the result checks order as well as membership.
kelStringVector names(TraitOwnerImp& owner)
{
    kelStringVector out;
    for (Trait* trait : owner.getAllTraits())
        out.push_back(trait->getName());
    return out;
}

std::unique_ptr<kelXMLElement> parseTraitownerimp(const kelString& text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

// Loads the Trait children of a <Traits> element.
bool loadOwnerTraits(TraitOwnerImp& owner, const kelString& xml, kelStringVector& errors)
{
    // The wrapper gives the text a single root, which lets a caller pass several sibling Trait
    // elements in one string. The root is held in a local until loading ends because the elements
    // collected below are raw pointers obtained from it.
    auto root = parseTraitownerimp(kelString("<Traits>") + xml + kelString("</Traits>"));
    std::vector<kelXMLElement*> elements;
    root->getChildren(elements, {"Trait"});
    std::vector<TempLinkedParamValue> links;
    // The context is given the caller's vector, so messages raised during loading can be read
    // after this function returns.
    LoadContext context(nullptr, links, errors);
    return owner.loadTraitsFromXML(&elements, nullptr, context);
}


} // namespace

TEST(TraitOwner, DiscreteDefaultJoinsTheStates)
{
    TraitOwnerImp owner;
    // The default "C" is missing from the listed states A and B. It is accepted and appended,
    // giving A, B, C rather than a refusal.
    TraitCreationInfo info = discrete("Colour", {"A", "B"}, "C");
    auto* trait = static_cast<DiscreteTrait*>(owner.addTrait(&info, -1));
    ASSERT_TRUE(trait);
    EXPECT_EQ(trait->getStates(), (kelStringVector{"A", "B", "C"}));
    EXPECT_TRUE(trait->getLoci().empty());
    EXPECT_EQ(static_cast<DiscreteTraitImp*>(trait)->getInitializer()->getName(),
              kelString("Colour Initializer"));
}

TEST(TraitOwner, AddTraitChecks)
{
    // A false "made" stands for a null return from addTrait. Refusals that throw are tested
    // separately below.
    struct Case { const char* what; TraitCreationInfo info; bool made; };
    // State A is valid, but it appears twice in the distribution, and that alone is enough for
    // refusal.
    TraitCreationInfo listedTwice = discrete("D", {"A", "B"}, "A");
    listedTwice.initType = TRAIT_INIT_DISTRIBUTION;
    listedTwice.stateDistribution = {{"A", 1}, {"A", 1}};
    // This copy and the next keep the states and the distribution setting of listedTwice, so only
    // the distribution entries differ: Z is unknown and refused, while an empty list is accepted.
    TraitCreationInfo notAState = listedTwice;
    notAState.stateDistribution = {{"Z", 1}};
    TraitCreationInfo emptyList = listedTwice;
    emptyList.stateDistribution = {};
    TraitCreationInfo uniformOutside = quantitativeTraitInfo("U", 0);
    uniformOutside.initType = TRAIT_INIT_DISTRIBUTION;
    uniformOutside.bounded = true;
    uniformOutside.minValue = 0;
    uniformOutside.maxValue = 10;
    uniformOutside.distributionType = 0;
    // The range 5 to 20 runs past the upper bound of 10, although its lower end lies inside the
    // bounds.
    uniformOutside.distributionMin = 5;
    uniformOutside.distributionMax = 20;
    // The copied range 5 to 20 is still set here, yet the trait is accepted, so those limits do
    // not block a normal distribution. The mean of 5 lies within 0 to 10, and a variance as wide
    // as 100 is allowed.
    TraitCreationInfo normalInside = uniformOutside;
    normalInside.distributionType = 1;
    normalInside.mean = 5;
    normalInside.variance = 100;
    // With the bounds switched off, the remaining reason for refusal is the zero-width range from
    // 3 to 3.
    TraitCreationInfo uniformFlat = uniformOutside;
    uniformFlat.bounded = false;
    uniformFlat.distributionMin = 3;
    uniformFlat.distributionMax = 3;
    TraitCreationInfo genetic = quantitativeTraitInfo("G", 0);
    genetic.initType = TRAIT_INIT_GENETIC;
    TraitCreationInfo noKind;
    noKind.name = "K";
    const Case cases[] = {{"state listed twice", listedTwice, false},
                          {"not a state", notAState, false},
                          {"empty distribution", emptyList, true},
                          {"normal inside bounds", normalInside, true},
                          {"no kind", noKind, false},
                          {"genetic without a map", genetic, false}};
    for (const Case& c : cases) {
        TraitOwnerImp owner;
        // addTrait takes a pointer to a non-const info, so it gets a copy and the const table
        // stays untouched.
        TraitCreationInfo info = c.info;
        EXPECT_EQ(owner.addTrait(&info, -1) != nullptr, c.made) << c.what;
    }
    // These two uniform ranges fail with an exception instead of a null return, so a caller of
    // addTrait has to handle both outcomes. The count of 0 afterwards shows that the throw leaves
    // no half-added trait in the list.
    for (TraitCreationInfo info : {uniformOutside, uniformFlat}) {
        TraitOwnerImp owner;
        try {
            owner.addTrait(&info, -1);
            ADD_FAILURE() << "made";
        } catch (const VantorException& e) {
            EXPECT_EQ(e.getMessage(), kelString("Error creating trait"));
        }
        EXPECT_EQ(owner.getNumberOfTraits(), 0);
    }
}

TEST(TraitOwner, DuplicateAndUnnamedTraitsAlert)
{
    AlertCapture alerts;
    TraitOwnerImp owner;
    TraitCreationInfo first = quantitativeTraitInfo("Size", 1);
    TraitCreationInfo second = quantitativeTraitInfo("Size", 2);
    // No other trait has this name, so the refusal comes from the name itself and not from the
    // duplicate check.
    TraitCreationInfo unnamed = quantitativeTraitInfo("MODEL ERROR", 2);
    EXPECT_TRUE(owner.addTrait(&first, -1));
    EXPECT_FALSE(owner.addTrait(&second, -1));
    EXPECT_FALSE(owner.addTrait(&unnamed, -1));
    // Each of the two refused adds raises one alert and the successful add raises none.
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].first, kelString("MODEL ERROR"));
    EXPECT_EQ(alerts.alerts[0].second,
              kelString("The trait 'Size' was declared twice in one of the model objects."));
}

TEST(TraitOwner, BoundedDefaultIsClampedAndInsertedAtIndex)
{
    TraitOwnerImp owner;
    TraitCreationInfo a = quantitativeTraitInfo("A", 0);
    // The default of 12 lies above the maximum of 10 set below. The trait is still created, and
    // its initial value comes out as 10.
    TraitCreationInfo b = quantitativeTraitInfo("B", 12);
    TraitCreationInfo c = quantitativeTraitInfo("C", 0);
    b.bounded = true;
    b.minValue = 0;
    b.maxValue = 10;
    owner.addTrait(&a, -1);
    // Index 7 is past the end of a one-item list and simply appends, as -1 does. The list is then
    // A, C, so inserting B at 1 yields A, B, C.
    owner.addTrait(&c, 7);
    auto* trait = static_cast<QuantTraitImp*>(owner.addTrait(&b, 1));
    EXPECT_EQ(names(owner), (kelStringVector{"A", "B", "C"}));
    EXPECT_FLOAT_EQ(trait->getInitialValue(nullptr, nullptr), 10.0f);
    EXPECT_FLOAT_EQ(trait->getEffectiveMaxValue(), 10.0f);
    EXPECT_FLOAT_EQ(static_cast<QuantTraitImp*>(owner.getTrait("A"))->getEffectiveMinValue(), 1e37f);
}

TEST(TraitOwner, ReorderRenameAndRemove)
{
    struct Move { int from, to; bool done; kelStringVector order; };
    // The target is the position in the finished list: moving 0 to 2 takes A out, leaving B, C,
    // and puts it back last. Unlike addTrait, an index past the end is refused, as 3 is here.
    // Moving an item onto its own position also returns false, so false does not always mean a bad
    // index.
    const Move moves[] = {{2, 0, true, {"C", "A", "B"}},
                          {0, 2, true, {"B", "C", "A"}},
                          {0, 3, false, {"A", "B", "C"}},
                          {1, 1, false, {"A", "B", "C"}},
                          {-1, 0, false, {"A", "B", "C"}}};
    for (const Move& m : moves) {
        // A new owner for each move keeps the starting order at A, B, C.
        TraitOwnerImp owner;
        for (const char* n : {"A", "B", "C"}) {
            TraitCreationInfo info = quantitativeTraitInfo(n, 0);
            owner.addTrait(&info, -1);
        }
        EXPECT_EQ(owner.changeTraitIndex(m.from, m.to), m.done) << m.from << m.to;
        EXPECT_EQ(names(owner), m.order) << m.from << m.to;
    }
    TraitOwnerImp owner;
    for (const char* n : {"A", "B", "C"}) {
        TraitCreationInfo info = quantitativeTraitInfo(n, 0);
        owner.addTrait(&info, -1);
    }
    EXPECT_TRUE(owner.changeTraitIndex("C", 0));
    EXPECT_FALSE(owner.changeTraitIndex("Z", 0));
    Trait* b = owner.getTrait("B");
    // A rename is refused when the new name is taken, when it is empty, or when the old name is
    // unknown.
    EXPECT_FALSE(owner.changeTraitName("B", "A"));
    EXPECT_FALSE(owner.changeTraitName("B", ""));
    EXPECT_FALSE(owner.changeTraitName("Z", "Y"));
    EXPECT_TRUE(owner.changeTraitName("B", "Beta"));
    // Renaming changes the existing object in place, so pointers held from before stay usable and
    // the new name finds the same trait.
    EXPECT_EQ(owner.getTrait("Beta"), b);
    EXPECT_EQ(b->getTraitType(), VARIABLE_QUANTITATIVE);
    // An index out of range and an unknown name leave the list alone. The order is C, A, Beta at
    // this point because of the earlier move, so removing index 0 takes C.
    owner.removeTrait(7);
    owner.removeTrait("Z");
    owner.removeTrait(0);
    EXPECT_EQ(names(owner), (kelStringVector{"A", "Beta"}));
    EXPECT_TRUE(owner.hasTrait(b));
}

namespace {

// Records the slot each definition still has when its values are taken out.
class SlotRecorder : public TraitValueHolders
{
public:
    // Stores the number instead of the pointer, because the trait is being removed and should not
    // be read later.
    void removeTraitValues(Trait* trait) override { slotsAtRemoval.push_back(trait->slot()); }
    std::vector<int> slotsAtRemoval;
};

// The ASSERT needs a void function and returns only from this helper, so the calling step carries
// on after a failure. The index sets the list position and has no say in the slot.
void addQuant(TraitOwnerImp& owner, const char* name, int index)
{
    TraitCreationInfo info = quantitativeTraitInfo(name, 0);
    ASSERT_TRUE(owner.addTrait(&info, index)) << name;
}

// Keyed by name, so a comparison ignores list order and looks at the numbering alone.
std::map<kelString, int> slotsByName(TraitOwnerImp& owner)
{
    std::map<kelString, int> out;
    for (Trait* trait : owner.getAllTraits())
        out[trait->getName()] = trait->slot();
    return out;
}

} // namespace

TEST(TraitOwner, SlotsAreTheLowestFreeNumbersAndStay)
{
    // The steps run in sequence on one owner, so each expected map depends on the steps before it
    // and the rows cannot be reordered.
    struct Step
    {
        const char* what;
        std::function<void(TraitOwnerImp&)> change;
        std::map<kelString, int> numbers;
    };
    // D is inserted at position 0 but gets slot 3, since 0 to 2 are taken. Removing B frees slot 1
    // without renumbering C or D, and F later fills it. Removing the first trait frees slot 0,
    // which goes to G. H then finds 0 to 3 in use and gets 4.
    const Step steps[] = {
        {"three added",
         [](TraitOwnerImp& o) { addQuant(o, "A", -1); addQuant(o, "B", -1); addQuant(o, "C", -1); },
         {{"A", 0}, {"B", 1}, {"C", 2}}},
        {"inserted first", [](TraitOwnerImp& o) { addQuant(o, "D", 0); },
         {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}}},
        {"middle removed", [](TraitOwnerImp& o) { o.removeTrait("B"); },
         {{"A", 0}, {"C", 2}, {"D", 3}}},
        {"reordered and renamed",
         [](TraitOwnerImp& o) {
             // The list goes from D, A, C to A, C, D, which puts the trait soon called E first.
             // The last step relies on this when it removes index 0.
             ASSERT_TRUE(o.changeTraitIndex("D", 2));
             ASSERT_TRUE(o.changeTraitName("A", "E"));
         },
         {{"E", 0}, {"C", 2}, {"D", 3}}},
        {"next added takes the freed slot", [](TraitOwnerImp& o) { addQuant(o, "F", 1); },
         {{"E", 0}, {"F", 1}, {"C", 2}, {"D", 3}}},
        {"first removed, two added",
         [](TraitOwnerImp& o) { o.removeTrait(0); addQuant(o, "G", -1); addQuant(o, "H", -1); },
         {{"G", 0}, {"F", 1}, {"C", 2}, {"D", 3}, {"H", 4}}},
    };
    TraitOwnerImp owner;
    SlotRecorder holders;
    // Registered before the first step so that both removals reach the recorder.
    owner.setValueHolders(&holders);
    for (const Step& step : steps) {
        step.change(owner);
        EXPECT_EQ(slotsByName(owner), step.numbers) << step.what;
    }
    // B then E (the first, once A): each still numbered while its values went.
    EXPECT_EQ(holders.slotsAtRemoval, (std::vector<int>{1, 0}));
    // List order follows the insert positions and moves: G holds slot 0 yet stands fourth, because
    // it was appended.
    EXPECT_EQ(names(owner), (kelStringVector{"F", "C", "D", "G", "H"}));
}

TEST(TraitOwner, RestrictedTraitsAreEditableOnceUntilReset)
{
    TraitOwnerImp owner;
    TraitCreationInfo info = quantitativeTraitInfo("Size", 0);
    owner.addTrait(&info, -1);
    // Marking a trait as changed does not lock it while restriction is off. Once restriction is
    // on, a marked trait stops being editable, and reset makes it editable again.
    owner.markTraitChanged("Size");
    EXPECT_TRUE(owner.isTraitEditable("Size"));
    owner.setRestrictTraitChanges(true);
    owner.markTraitChanged("Size");
    EXPECT_FALSE(owner.isTraitEditable("Size"));
    owner.reset();
    EXPECT_TRUE(owner.isTraitEditable("Size"));
}

TEST(TraitOwner, LoaderMessages)
{
    struct Case { const char* what; const char* xml; kelStringVector messages; int traits; };
    // Where a specific message exists it comes first, followed by the general "Error loading trait
    // T". A missing kind or distribution type gives only the general one, while an unknown type
    // such as poisson gives both. The last two rows break the pattern: the rule row reports a
    // message but keeps its trait, and the position row, with X 5 outside 0 to 1, drops its trait
    // without any message.
    const Case cases[] = {
        {"no name", "<Trait><DiscreteTrait/></Trait>", {"One of the traits has no name"}, 0},
        {"no kind", "<Trait><TraitName>T</TraitName></Trait>", {"Error loading trait T"}, 0},
        {"no states", "<Trait><TraitName>T</TraitName><DiscreteTrait/></Trait>",
         {"Error loading trait T: no states given", "Error loading trait T"}, 0},
        {"bad init type",
         "<Trait><TraitName>T</TraitName><DiscreteTrait><TraitState>A</TraitState>"
         "<InitializationType>random</InitializationType></DiscreteTrait></Trait>",
         {"Incorrect initialization for trait T", "Error loading trait T"}, 0},
        {"distribution not over states",
         "<Trait><TraitName>T</TraitName><DiscreteTrait><TraitState>A</TraitState>"
         "<DiscreteDistribution><DiscreteProbability><DiscreteValue>Z</DiscreteValue>"
         "<Probability>1</Probability></DiscreteProbability></DiscreteDistribution>"
         "</DiscreteTrait></Trait>",
         {"Error creating trait T", "Error loading trait T"}, 0},
        {"no distribution type",
         "<Trait><TraitName>T</TraitName><QuantitativeTrait><ContinuousDistribution>"
         "<Mean>1</Mean></ContinuousDistribution></QuantitativeTrait></Trait>",
         {"Error loading trait T"}, 0},
        {"unknown distribution type",
         "<Trait><TraitName>T</TraitName><QuantitativeTrait><ContinuousDistribution>"
         "<DistributionType>poisson</DistributionType></ContinuousDistribution>"
         "</QuantitativeTrait></Trait>",
         {"Incorrect initialization for trait T", "Error loading trait T"}, 0},
        {"rule without a rule layer",
         "<Trait><TraitName>T</TraitName><IndividualTrait><InitializingBehaviorRule/>"
         "</IndividualTrait></Trait>",
         {"Trait init behavior rule load error"}, 1},
        {"position default outside its range",
         "<Trait><TraitName>T</TraitName><PositionTrait><TraitIsBounded>true</TraitIsBounded>"
         "<TraitMinXValue>0</TraitMinXValue><TraitMaxXValue>1</TraitMaxXValue>"
         "<TraitMinYValue>0</TraitMinYValue><TraitMaxYValue>1</TraitMaxYValue>"
         "<DefaultValue><X>5</X><Y>0</Y></DefaultValue></PositionTrait></Trait>",
         {}, 0},
    };
    for (const Case& c : cases) {
        TraitOwnerImp owner;
        kelStringVector errors;
        const bool ok = loadOwnerTraits(owner, c.xml, errors);
        // Only the rule row has one trait and one message, so it alone expects true. The return
        // value therefore has to be checked by itself: true can come with a message, and false can
        // come with an empty error list.
        EXPECT_EQ(ok, c.traits == 1 && c.messages.size() == 1 ? true : false) << c.what;
        EXPECT_EQ(errors, c.messages) << c.what;
        EXPECT_EQ(owner.getNumberOfTraits(), c.traits) << c.what;
    }
}

TEST(TraitOwner, DuplicateTraitElementKeepsTheFirst)
{
    AlertCapture alerts;
    TraitOwnerImp owner;
    kelStringVector errors;
    // One refused element makes the whole load return false, but traits loaded before it stay in
    // the owner.
    EXPECT_FALSE(loadOwnerTraits(owner,
                      "<Trait><TraitName>T</TraitName><QuantitativeTrait><DefaultValue>1</DefaultValue>"
                      "</QuantitativeTrait></Trait><Trait><TraitName>T</TraitName><QuantitativeTrait>"
                      "<DefaultValue>2</DefaultValue></QuantitativeTrait></Trait>",
                      errors));
    // The duplicate raises an alert and also adds these two messages to the error list. The value
    // of 1 checked below proves that the second element did not overwrite the first.
    EXPECT_EQ(errors, (kelStringVector{"Error creating trait T", "Error loading trait T"}));
    EXPECT_EQ(alerts.alerts.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<QuantTraitImp*>(owner.getTrait("T"))->getInitialValue(nullptr, nullptr), 1.0f);
}

TEST(TraitOwner, MixedCaseInitializationTypeTakesTheFirstState)
{
    TraitOwnerImp owner;
    kelStringVector errors;
    // The type is matched despite its capitals, and no default value is given. The initial value
    // is then the first state in document order, B, and not the alphabetically first, A.
    EXPECT_TRUE(loadOwnerTraits(owner,
                     "<Trait><TraitName>T</TraitName><DiscreteTrait><TraitState>B</TraitState>"
                     "<TraitState>A</TraitState><InitializationType>DefaultValue</InitializationType>"
                     "</DiscreteTrait></Trait>",
                     errors));
    auto* trait = static_cast<DiscreteTraitImp*>(owner.getTrait("T"));
    ASSERT_TRUE(trait);
    EXPECT_EQ(trait->getInitialValue(nullptr, nullptr), kelString("B"));
}

TEST(TraitOwner, EveryKindWrittenReadsBack)
{
    // Holds one trait of each of five kinds. D gives a weight to B only, and the weight of 2 shows
    // that values above 1 are accepted. D also has no InitializationType, so its distribution
    // element alone must select that way of initializing.
    const char* xml =
        "<Trait><TraitName>D</TraitName><CopyParentValues>true</CopyParentValues><DiscreteTrait>"
        "<TraitState>A</TraitState><TraitState>B</TraitState><DiscreteDistribution>"
        "<DiscreteProbability><DiscreteValue>B</DiscreteValue><Probability>2</Probability>"
        "</DiscreteProbability></DiscreteDistribution></DiscreteTrait></Trait>"
        "<Trait><TraitName>Q</TraitName><QuantitativeTrait><TraitIsBounded>true</TraitIsBounded>"
        "<TraitMinValue>0</TraitMinValue><TraitMaxValue>10</TraitMaxValue><ContinuousDistribution>"
        "<DistributionType>Normal</DistributionType><Mean>5</Mean><Variance>1</Variance>"
        "</ContinuousDistribution></QuantitativeTrait></Trait>"
        "<Trait><TraitName>P</TraitName><PositionTrait><TraitIsBounded>true</TraitIsBounded>"
        "<TraitMinXValue>0</TraitMinXValue><TraitMaxXValue>4</TraitMaxXValue>"
        "<TraitMinYValue>0</TraitMinYValue><TraitMaxYValue>4</TraitMaxYValue>"
        "<DefaultValue><X>1</X><Y>2</Y></DefaultValue></PositionTrait></Trait>"
        "<Trait><TraitName>I</TraitName><IndividualTrait><Description>mate</Description>"
        "</IndividualTrait></Trait>"
        "<Trait><TraitName>L</TraitName><QuantitativeListTrait><ListSize>3</ListSize>"
        "</QuantitativeListTrait></Trait>";
    TraitOwnerImp first;
    kelStringVector errors;
    ASSERT_TRUE(loadOwnerTraits(first, xml, errors));
    kelXMLElement written("Traits");
    // The traits are added as children of the element passed in, so the caller supplies the
    // enclosing Traits element.
    first.addTraitXMLElements(&written);
    TraitOwnerImp second;
    // The outer tags are cut off because loadOwnerTraits adds its own pair. The failure text tests
    // for an empty vector first, since calling back() on one is undefined.
    ASSERT_TRUE(loadOwnerTraits(second, written.toXMLString().after("<Traits>").beforeLast("</Traits>"), errors))
        << (errors.empty() ? "" : errors.back().constData());
    EXPECT_EQ(names(second), (kelStringVector{"D", "Q", "P", "I", "L"}));
    EXPECT_TRUE(second.getTrait("D")->getCopyParentValue());
    EXPECT_EQ(second.getTrait("D")->getInitType(), TRAIT_INIT_DISTRIBUTION);
    // The casts are unchecked and rely on each name having the kind given in the XML above. One or
    // two settings are compared for each kind, enough to show that its own data came through the
    // writing and not just its name.
    auto* q = static_cast<QuantTrait*>(second.getTrait("Q"));
    EXPECT_TRUE(q->getBounded());
    EXPECT_FLOAT_EQ(q->getMaxValue(), 10.0f);
    auto* p = static_cast<PositionTrait*>(second.getTrait("P"));
    EXPECT_FLOAT_EQ(p->getRange().max.x, 4.0f);
    EXPECT_EQ(static_cast<IndividualTrait*>(second.getTrait("I"))->getDescription(), kelString("mate"));
    EXPECT_EQ(static_cast<QuantListTrait*>(second.getTrait("L"))->getListSize(), 3);
}
