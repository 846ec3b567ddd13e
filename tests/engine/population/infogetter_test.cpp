/*
 * Checks how information getters are made, loaded, written and asked. A display name is turned
 * into a getter through a table of names and makers, XML then sets its identifier and parameters,
 * and the getter can write itself back to the same form. Getters that search keep their first
 * result until they are reset, so the tests change the prepared answer between calls to see
 * whether a new search ran. Problems travel by two routes, alerts and the error list of a load
 * context, and the tests check which one is used. Random picks draw from the global
 * kelTools::sRandomState, which some tests seed.
 */
#include "engine/population/infogetter.h"

#include "engine/core/vantorexception.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/infogetterfactory.h"
#include "engine/population/salmongetterfactory.h"
#include "tests/engine/support/population_doubles.h"
#include "tests/engine/support/getter_doubles.h"
#include "tests/support/alert_capture.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Vantor;
using namespace GetterDoubles;
using EngineDoubles::TestIndividual;

namespace {

// Individuals that the test searches hand out; never asked anything.
struct Crowd {
    // Fills both vectors in step, so all[i] is the individual held by owned[i]. Growth of owned
    // moves only the smart pointers, not the individuals, so the raw pointers already handed out
    // stay good.
    explicit Crowd(int count)
    {
        for (int i = 0; i < count; ++i) {
            owned.emplace_back(new TestIndividual(nullptr));
            all.push_back(owned.back().get());
        }
    }
    // Owns the individuals; they die with the Crowd, so a Crowd has to outlive the use of every
    // pointer taken from it.
    std::vector<std::unique_ptr<TestIndividual>> owned;
    std::vector<Individual*> all;
};

} // namespace

// Ties the factory table to this list by position as well as by content: adding, removing or
// moving a table entry needs the same change here. Entries whose maker is empty are still listed,
// and asking for one must give null and a single alert.
TEST(InfoGetterFactory, EveryDisplayNameMakesItsClassInTableOrder)
{
    // The kind is compared only for entries that have a maker, since the loop leaves the others
    // before reaching that check.
    const struct {
        const char* name;
        int kind;
    } names[] = {
        {"Random Individual Search (Single Species)", kIndividualInfo},
        {"Closest Individual Search NS (Single Species)", kIndividualInfo},
        {"Circular Individual Search (Single Species)", kIndividualInfo},
        {"Circular Individual Search (Multiple Species)", kIndividualInfo},
        {"Fixed Rectangular Individual Search (Single Species)", kIndividualInfo},
        {"Fixed Rectangular Individual Search (Multiple Species)", kIndividualInfo},
        {"Floating Rectangular Individual Search 1 (Single Species)", kIndividualInfo},
        {"Floating Rectangular Individual Search 1 (Multiple Species)", kIndividualInfo},
        {"Floating Rectangular Individual Search 2 (Single Species)", kIndividualInfo},
        {"Floating Rectangular Individual Search 2 (Multiple Species)", kIndividualInfo},
        {"Closest Individual Search (Single Species)", kIndividualInfo},
        {"Similar Trait Individual Search", kIndividualInfo},
        {"Closest Individual Search (Multiple Species)", kIndividualInfo},
        {"Closest Individual Search (Ordered Species)", kIndividualInfo},
        {"Closest Preferred Individual Search", kIndividualInfo},
        {"Pick Random From All", kIndividualInfo},
        {"Trajectory Individual Search (Multiple Species)", kIndividualInfo},
        {"Species Individual Trait Value", kIndividualInfo},
        {"Closest Position in Discrete Environment Search", kPositionInfo},
        {"Self Position", kPositionInfo},
        {"Random in Rect Search", kPositionInfo},
        {"Species Ahead", kSpeciesInfo},
        {"Species Constant", kSpeciesInfo},
        {"Site Constant", kSiteInfo},
        {"String Constant", kStringInfo},
        {"Number Constant", kNumericalInfo},
        {"Current Timestep", kNumericalInfo},
        {"Species Quant Trait Value", kNumericalInfo},
        {"Site Quant Trait Value", kNumericalInfo},
        {"Site Trait Value", kNumericalInfo},
        {"Site Of Individual", kSiteInfo},
        {"Species Discrete Trait Value", kStringInfo},
        {"Discrete Environment State Value", kStringInfo},
        {"Site Discrete Trait Value", kStringInfo},
    };
    const auto& table = InfoGetterFactory::table();
    // Stops the test on a mismatch, because the loop runs to the table's size and would otherwise
    // index past the end of names.
    ASSERT_EQ(table.size(), std::size(names));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(kelString(table[i].name), kelString(names[i].name)) << "entry " << i;
        // A new capture for each entry, so the alert counts below belong to this name alone.
        AlertCapture capture;
        std::unique_ptr<InfoGetter> getter(InfoGetter::makeInfoGetter(names[i].name, "nick", nullptr));
        // A known name without a maker is reported as "cannot be made yet", which differs from the
        // "is not a known rule" text for names outside the table.
        if (!table[i].make) {
            EXPECT_EQ(getter, nullptr);
            ASSERT_EQ(capture.alerts.size(), 1u) << names[i].name;
            EXPECT_EQ(capture.alerts[0].first, "MODEL ERROR");
            EXPECT_EQ(capture.alerts[0].second,
                      "Information Getter '" + kelString(names[i].name) + "' cannot be made yet.");
            continue;
        }
        ASSERT_NE(getter, nullptr) << names[i].name;
        EXPECT_TRUE(capture.alerts.empty());
        EXPECT_EQ(getter->getName(), kelString(names[i].name));
        EXPECT_EQ(getter->getNickname(), kelString("nick"));
        EXPECT_EQ(getter->getInfoType(), names[i].kind) << names[i].name;
        // The identifier is an ordinary parameter too: looking it up by name must return the very
        // object that getIdParameter gives, not a second one.
        EXPECT_EQ(getter->getParameter("Value identifier"), getter->getIdParameter());
    }
}

// A lookup neither folds case, trims blanks nor accepts a prefix. "Self Position" is in the table,
// yet "self position", "Self Position " and "Self" all fail. The message quotes the name as given,
// trailing blank included.
TEST(InfoGetterFactory, NamesMatchExactlyOrAreUnknown)
{
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"self position", "Information Getter 'self position' is not a known rule."},
        {"Self Position ", "Information Getter 'Self Position ' is not a known rule."},
        {"Self", "Information Getter 'Self' is not a known rule."},
        {"", "Information Getter '' is not a known rule."},
        {"base plus trait", "Information Getter 'base plus trait' is not a known rule."},
    };
    for (const Case& c : cases) {
        AlertCapture capture;
        EXPECT_EQ(InfoGetter::makeInfoGetter(c.name, "nick", nullptr), nullptr);
        ASSERT_EQ(capture.alerts.size(), 1u) << c.name;
        EXPECT_EQ(capture.alerts[0].first, "MODEL ERROR");
        EXPECT_EQ(capture.alerts[0].second, kelString(c.message));
    }
}

// Null from this factory only means that the name is not one of its own. It stays quiet even for
// "Self Position", which the main table knows, so a caller must not expect an alert from it.
TEST(InfoGetterFactory, SalmonFactoryIsSilentForOtherNames)
{
    AlertCapture capture;
    EXPECT_EQ(makeInfoGetterSalmon("Self Position", "nick", nullptr), nullptr);
    EXPECT_EQ(makeInfoGetterSalmon("Unknown", "nick", nullptr), nullptr);
    EXPECT_TRUE(capture.alerts.empty());
}

TEST(InfoGetterLoad, ElementsThatMakeNoGetter)
{
    std::vector<TempLinkedParamValue> links;
    {
        AlertCapture capture;
        kelStringVector errors;
        LoadContext context(nullptr, links, errors);
        // With no InfoGetterName there is nothing to look up, so the fault goes to the load errors
        // and no alert is raised.
        auto element = parse("<InfoGetter><InfoGetterID>a</InfoGetterID></InfoGetter>");
        EXPECT_EQ(InfoGetter::loadGetter(element.get(), context), nullptr);
        EXPECT_EQ(errors, kelStringVector{"InfoGetter element without InfoGetterName"});
        EXPECT_TRUE(capture.alerts.empty());
    }
    {
        AlertCapture capture;
        kelStringVector errors;
        LoadContext context(nullptr, links, errors);
        // Here the name is present but unknown, so the report comes as the factory's alert and the
        // load errors stay empty.
        auto element = parse("<InfoGetter><InfoGetterName>self position</InfoGetterName>"
                             "<InfoGetterID>a</InfoGetterID></InfoGetter>");
        EXPECT_EQ(InfoGetter::loadGetter(element.get(), context), nullptr);
        EXPECT_TRUE(errors.empty());
        ASSERT_EQ(capture.alerts.size(), 1u);
        EXPECT_EQ(capture.alerts[0].first, "MODEL ERROR");
        EXPECT_EQ(capture.alerts[0].second, "Information Getter 'self position' is not a known rule.");
    }
}

// The identifier can come from InfoGetterID or from the "Value identifier" parameter, and the
// parameter wins: with "prey" in the first and "mate" in the second, the result is "mate".
TEST(InfoGetterLoad, IdThenParametersAndTheValueIdentifierHasTheLastWord)
{
    std::vector<TempLinkedParamValue> links;
    struct Case {
        const char* xml;
        const char* id;
        float scale;
        kelStringVector errors;
    };
    // The third case has no InfoGetterID but raises no error, because the parameter supplies the
    // identifier; the error appears in the fourth, where neither is given. An unrecognized
    // parameter is reported while the identifier "p" is still kept. Where no Scale is given, the
    // expected 1.0 is the getter's starting value.
    const Case cases[] = {
        {"<InfoGetter><InfoGetterID>prey</InfoGetterID>"
         "<Parameter><ParameterName>Scale</ParameterName><ParameterValue>2.5</ParameterValue></Parameter>"
         "</InfoGetter>",
         "prey", 2.5f, {}},
        {"<InfoGetter><InfoGetterID>prey</InfoGetterID>"
         "<Parameter><ParameterName>Value identifier</ParameterName>"
         "<ParameterValue>mate</ParameterValue></Parameter></InfoGetter>",
         "mate", 1.0f, {}},
        {"<InfoGetter><Parameter><ParameterName>Value identifier</ParameterName>"
         "<ParameterValue>mate</ParameterValue></Parameter></InfoGetter>",
         "mate", 1.0f, {}},
        {"<InfoGetter/>", "", 1.0f, {"Info getter 'Test Scale' has no InfoGetterID"}},
        {"<InfoGetter><InfoGetterID>p</InfoGetterID>"
         "<Parameter><ParameterName>Radius</ParameterName><ParameterValue>1</ParameterValue></Parameter>"
         "</InfoGetter>",
         "p", 1.0f, {"Parameter name not recognized: Radius"}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that no identifier or scale carries over from the case
        // before.
        ScaleGetter getter;
        kelStringVector errors;
        LoadContext context(nullptr, links, errors);
        auto element = parse(c.xml);
        // Called on a getter that already exists, so these elements need no InfoGetterName;
        // loadGetter needs one to choose what to make.
        getter.configureFromXML(element.get(), context);
        EXPECT_EQ(getter.getID(), kelString(c.id)) << c.xml;
        EXPECT_FLOAT_EQ(getter.scale->getFloat(), c.scale) << c.xml;
        EXPECT_EQ(errors, c.errors) << c.xml;
    }
}

// The flag passed to setID decides whether the default moves along with the value. After "prey"
// with true and "mate" with false, the value is "mate" and the default is still "prey".
TEST(InfoGetterLoad, IdIsAlsoTheDefault)
{
    ScaleGetter getter;
    getter.setID("prey", true);
    EXPECT_EQ(getter.getIdParameter()->getDefault(), "prey");
    getter.setID("mate", false);
    EXPECT_EQ(getter.getID(), "mate");
    EXPECT_EQ(getter.getIdParameter()->getDefault(), "prey");
}

// Checks the order of the written children as well as their texts, then loads the same element
// into a second getter.
TEST(InfoGetterWrite, NamesIdThenEveryParameterAndReadsBack)
{
    ScaleGetter getter("Big");
    getter.setID("prey", true);
    float scale = 3.0f;
    getter.scale->setValue(&scale, "float");
    std::unique_ptr<kelXMLElement> element(getter.makeXMLRepresentation());
    EXPECT_EQ(element->getName(), "InfoGetter");
    EXPECT_EQ(childNames(element.get()),
              (kelStringVector{"InfoGetterName", "Nickname", "InfoGetterID", "Parameter", "Parameter"}));
    EXPECT_EQ(element->getChildText("InfoGetterName"), "Test Scale");
    EXPECT_EQ(element->getChildText("Nickname"), "Big");
    EXPECT_EQ(element->getChildText("InfoGetterID"), "prey");

    // Starts with the scale at 1.0, so the 3.0 found after loading can only have come from the
    // XML.
    ScaleGetter copy;
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    LoadContext context(nullptr, links, errors);
    copy.configureFromXML(element.get(), context);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(copy.getID(), "prey");
    EXPECT_FLOAT_EQ(copy.scale->getFloat(), 3.0f);

    // An empty nickname is left out altogether instead of being written as an empty element.
    ScaleGetter unnamed("");
    std::unique_ptr<kelXMLElement> bare(unnamed.makeXMLRepresentation());
    EXPECT_EQ(bare->getChild("Nickname"), nullptr);
}

// Fixes the number of each kind and what a getter answers when no derived class supplies anything:
// true, zero, null or an empty string for single values, an exception for individuals and
// positions.
TEST(InfoGetterKinds, TypesAndBaseAnswers)
{
    InfoGetter base("Base", "b", nullptr);
    try {
        base.getInfoType();
        // Reached only if nothing was thrown; without it, a silent return would pass the test.
        ADD_FAILURE() << "the bare base has no kind";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), "Illegal call of base class method");
    }
    EXPECT_EQ(base.getName(), "Base");
    EXPECT_EQ(base.getNickname(), "b");

    IndividualGetter individuals("I", "i", nullptr);
    PositionGetter positions("P", "p", nullptr);
    BooleanGetter boolean("B", "b", nullptr);
    NumericalGetter number("N", "n", nullptr);
    SpeciesGetter species("S", "s", nullptr);
    SiteGetter site("T", "t", nullptr);
    StringGetter text("X", "x", nullptr);
    // Written as plain numbers on purpose of comparison with the kinds themselves, so reordering
    // the kinds fails here.
    EXPECT_EQ(individuals.getInfoType(), 0);
    EXPECT_EQ(positions.getInfoType(), 1);
    EXPECT_EQ(boolean.getInfoType(), 2);
    EXPECT_EQ(number.getInfoType(), 3);
    EXPECT_EQ(species.getInfoType(), 4);
    EXPECT_EQ(site.getInfoType(), 5);
    EXPECT_EQ(text.getInfoType(), 6);

    EXPECT_TRUE(boolean.getBoolean(nullptr, nullptr));
    EXPECT_EQ(number.getNumber(nullptr, nullptr), 0.0f);
    EXPECT_EQ(species.getSpecies(nullptr, nullptr), nullptr);
    EXPECT_EQ(site.getSite(nullptr, nullptr), nullptr);
    EXPECT_EQ(text.getString(nullptr, nullptr), "");

    EXPECT_THROW(individuals.getIndividuals(nullptr, {}, nullptr), VantorException);
    EXPECT_THROW(positions.getPositions(nullptr, kelPosition(1, 1)), VantorException);
}

// The first call decides the result for all later ones. Neither a changed answer nor another focal
// individual starts a new search until resetGetter is called.
TEST(IndividualGetter, SearchesOnceUntilReset)
{
    Crowd crowd(3);
    ListIndividualGetter getter;
    getter.answer = {crowd.all[0], crowd.all[1]};
    // Taken by value, so the later comparison with second is between two separate lists.
    const auto first = getter.getIndividuals(nullptr, {}, crowd.all[2]);
    getter.answer = {crowd.all[2]};
    const auto second = getter.getIndividuals(nullptr, {}, crowd.all[0]);
    // Picks from the list already kept, so it must yield one of the first two individuals and
    // leave the search count at 1.
    Individual* picked = getter.getIndividual(nullptr, {}, nullptr);
    EXPECT_EQ(getter.searches, 1);
    EXPECT_EQ(getter.lastFocal, crowd.all[2]);
    EXPECT_EQ(first, (std::vector<Individual*>{crowd.all[0], crowd.all[1]}));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(picked == crowd.all[0] || picked == crowd.all[1]);
    EXPECT_TRUE(getter.gotInfo());

    // Clears both the kept list and the pick; the next question then searches again and sees the
    // answer set above, whose single entry makes the pick certain.
    getter.resetGetter();
    EXPECT_FALSE(getter.gotInfo());
    EXPECT_EQ(getter.picked(), nullptr);
    EXPECT_EQ(getter.getIndividual(nullptr, {}, nullptr), crowd.all[2]);
    EXPECT_EQ(getter.searches, 2);
}

TEST(IndividualGetter, PicksNoneTheOnlyOneOrByTheUniformDraw)
{
    Crowd crowd(5);
    ListIndividualGetter getter;
    EXPECT_EQ(getter.getIndividual(nullptr, {}, nullptr), nullptr);
    EXPECT_TRUE(getter.getIndividuals(nullptr, {}, nullptr).empty());

    getter.resetGetter();
    getter.answer = {crowd.all[3]};
    // Seeding before the pick makes a spent draw visible: the value drawn afterwards must equal
    // the first one that this seed gives.
    kelTools::sRandomState = -11;
    EXPECT_EQ(getter.getIndividual(nullptr, {}, nullptr), crowd.all[3]);
    // No draw is spent on a single candidate.
    const float next = kelTools::randomFloat();
    kelTools::sRandomState = -11;
    EXPECT_EQ(kelTools::randomFloat(), next);

    getter.answer = crowd.all;
    for (int seed : {-3, -29, -101}) {
        kelTools::sRandomState = seed;
        // The expected index is the draw times the number of candidates, cut to a whole number: a
        // draw of 0.5 gives 2.5 and so index 2. Draws have to stay below 1 for the index to remain
        // within the five.
        const size_t expected = size_t(kelTools::randomFloat() * 5.0f);
        getter.resetGetter();
        // Seeded again right before the pick, because working out the expected index has already
        // used the first draw.
        kelTools::sRandomState = seed;
        EXPECT_EQ(getter.getIndividual(nullptr, {}, nullptr), crowd.all[expected]) << seed;
    }
}

// Unlike getIndividuals, which returns the whole list found, getPositions returns at most one
// position, chosen from those found.
TEST(PositionGetter, NoneOneOrOneOfSeveral)
{
    ListPositionGetter getter;
    EXPECT_TRUE(getter.getPositions(nullptr, kelPosition(0, 0)).empty());
    // An empty result counts as a result too: this second call must not search again, so "already
    // searched" cannot be judged by whether the list is empty.
    EXPECT_TRUE(getter.getPositions(nullptr, kelPosition(0, 0)).empty());
    EXPECT_EQ(getter.searches, 1);

    getter.resetGetter();
    getter.answer = {kelPosition(2, 3)};
    auto one = getter.getPositions(nullptr, kelPosition(0, 0));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].x, 2.0f);
    EXPECT_EQ(one[0].y, 3.0f);

    getter.answer = {kelPosition(0, 0), kelPosition(1, 0), kelPosition(2, 0), kelPosition(3, 0)};
    // The x values differ between the four candidates, so x alone tells which one was chosen.
    std::set<float> seen;
    // No seed is set here, so the test relies on the number of rounds: with even chances, missing
    // one of four candidates in 200 picks has odds of about 4 times 0.75 to the power 200, which
    // is negligible.
    for (int i = 0; i < 200; ++i) {
        getter.resetGetter();
        auto chosen = getter.getPositions(nullptr, kelPosition(0, 0));
        ASSERT_EQ(chosen.size(), 1u);
        seen.insert(chosen[0].x);
        // Cached until the next reset.
        EXPECT_EQ(getter.getPositions(nullptr, kelPosition(9, 9))[0].x, chosen[0].x);
    }
    // Equality of the sets demands that each candidate turned up at least once and that nothing
    // else did.
    EXPECT_EQ(seen, (std::set<float>{0, 1, 2, 3}));
}
