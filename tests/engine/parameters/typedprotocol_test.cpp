/*
 * Checks the typed get and set of the parameter kinds against their older buffer interface. One
 * table gives each kind a factory, a value to send through and the exact message expected when the
 * wrong type is used, and a single loop runs them all. The round trip comes first in each case,
 * then the refusals. A second test covers what a typed set must still respect: ranges, allowed
 * choices and the count of announcements.
 */
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/comparetypeparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/individualparameter.h"
#include "engine/parameters/individualvectorparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciessequenceparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "tests/engine/parameters/parameter_test_support.h"
#include "tests/engine/support/population_doubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Vantor;
using namespace ParameterTests;

namespace {

// Model objects the object kinds refer to. A typed store keeps the reference
// and never follows it, so distinct addresses stand for sites, environments,
// traits and sequences; individuals are real, because a store asks whether
// one is alive.
template <typename T>
T* reference(int which)
{
    // Each T gets its own array, so addresses differ both between indexes and between types. The
    // index must stay within 0 to 3, and the result may be compared but never dereferenced, as
    // there is only a char behind it.
    static char places[4];
    return reinterpret_cast<T*>(&places[which]);
}

class TypedProtocol : public ::testing::Test
{
protected:
    TypedProtocol() : species("Mouse"), first(&species), second(&species) {}

    // Sets value through the typed protocol; it must be held, read back, read
    // the same through the buffer under the kind's type name, and announced
    // once.
    template <typename T>
    std::function<::testing::AssertionResult(ParameterBase&)> roundTrip(T value)
    {
        // The value is captured by copy because the check runs later, from the table, when the
        // argument is gone. Wrapping the lambda in std::function hides T, which lets one table
        // hold checks for different value types.
        return [value](ParameterBase& parameter) -> ::testing::AssertionResult {
            if (!parameter.holds<T>())
                return ::testing::AssertionFailure() << "does not hold its own value type";
            ChangeCounter counter;
            parameter.addListener(&counter);
            const bool stored = parameter.set(value);
            if (!stored)
                return ::testing::AssertionFailure() << "the typed set was refused";
            // Exactly one announcement is required: none would leave listeners with an old value,
            // and a second would make them react twice to one change.
            if (counter.count() != 1)
                return ::testing::AssertionFailure() << counter.count() << " announcements";
            if (!(parameter.get<T>() == value))
                return ::testing::AssertionFailure() << "the typed get gives another value";
            // Starts as a default value of T, so the comparison fails if the buffer read reports
            // success without writing anything, as long as the tested value is not itself the
            // default.
            T viaBuffer{};
            if (!parameter.asValue().getValue(&viaBuffer, parameter.parameterTypeName(), 6) ||
                !(viaBuffer == value))
                return ::testing::AssertionFailure() << "the buffer read gives another value";
            return ::testing::AssertionSuccess();
        };
    }

    // Must stay declared before the two individuals: members are initialised in declaration order,
    // and both take the address of this species.
    EngineDoubles::TestSpecies species;
    EngineDoubles::TestIndividual first;
    EngineDoubles::TestIndividual second;
};

TEST_F(TypedProtocol, EveryKindRoundTripsItsValueAndRefusesAnotherType)
{
    Species* mouse = &species;
    ModelSite* site = reference<ModelSite>(0);
    Trait* trait = reference<Trait>(1);
    struct Case
    {
        const char* typeName;
        // Builds a new parameter on the heap when the loop reaches the case; the loop's unique_ptr
        // then owns it, so no state passes from one kind to the next.
        std::function<kelValue*()> make;
        std::function<::testing::AssertionResult(ParameterBase&)> roundTrip;
        // The message of a typed get and set with the wrong type.
        const char* mismatch;
        // Picks the type used for the refusals. A string is wrong for every kind here except the
        // string kind itself, which is tried with an int instead.
        bool wrongIsInt;
    };
    // The int, float, bool and string values differ from the ones their factories start with, so a
    // set that stored nothing would show. The single individual names its T explicitly: deduction
    // from &first would give a TestIndividual pointer, which is not the type the parameter holds.
    const Case cases[] = {
        {"int", [] { return new IntParameter("Knob", 3); }, roundTrip<int32_t>(-7),
         "Parameter \"Knob\" has type \"int\", not \"string\"", false},
        {"float", [] { return new FloatParameter("Knob", 1.5f); }, roundTrip(2.25f),
         "Parameter \"Knob\" has type \"float\", not \"string\"", false},
        {"bool", [] { return new BoolParameter("Knob", false); }, roundTrip(true),
         "Parameter \"Knob\" has type \"bool\", not \"string\"", false},
        {"compare type", [] { return new CompareTypeParameter("Knob"); }, roundTrip(COMPARE_LESS_OR_EQUAL),
         "Parameter \"Knob\" has type \"compare type\", not \"string\"", false},
        {"string", [] { return new StringParameter("Knob", "a"); }, roundTrip(kelString("b")),
         "Parameter \"Knob\" has type \"string\", not \"int\"", true},
        {"string vector", [] { return new StringVectorParameter("Knob", {}); },
         roundTrip(kelStringVector{"x", "y"}), "Parameter \"Knob\" has type \"string vector\", not \"string\"", false},
        {"environment", [] { return new EnvironmentParameter("Knob", nullptr); },
         roundTrip(reference<Environment>(2)), "Parameter \"Knob\" has type \"environment\", not \"string\"", false},
        {"site", [] { return new SiteParameter("Knob", nullptr); }, roundTrip(site),
         "Parameter \"Knob\" has type \"site\", not \"string\"", false},
        {"species", [] { return new SpeciesParameter("Knob", nullptr); }, roundTrip(mouse),
         "Parameter \"Knob\" has type \"species\", not \"string\"", false},
        {"species vector", [] { return new SpeciesVectorParameter("Knob", nullptr); },
         roundTrip(std::vector<Species*>{mouse, mouse}),
         "Parameter \"Knob\" has type \"species vector\", not \"string\"", false},
        {"species number map", [] { return new SpeciesNumberMapParameter("Knob", nullptr); },
         roundTrip(SpeciesNumberMap{{mouse, 0.5f}}),
         "Parameter \"Knob\" has type \"species number map\", not \"string\"", false},
        {"site number map", [] { return new SiteNumberMapParameter("Knob", nullptr); },
         roundTrip(SiteNumberMap{{site, 2.f}}), "Parameter \"Knob\" has type \"site number map\", not \"string\"",
         false},
        {"site trait", [] { return new SiteTraitParameter("Knob", nullptr); }, roundTrip(SiteTraitPair(site, trait)),
         "Parameter \"Knob\" has type \"site trait\", not \"string\"", false},
        {"species trait", [] { return new SpeciesTraitParameter("Knob", nullptr); },
         roundTrip(SpeciesTraitPair(mouse, trait)), "Parameter \"Knob\" has type \"species trait\", not \"string\"",
         false},
        {"species trait vector", [] { return new SpeciesTraitVectorParameter("Knob", nullptr); },
         roundTrip(SpeciesTraitList{mouse, {trait, trait}}),
         "Parameter \"Knob\" has type \"species trait vector\", not \"string\"", false},
        {"species sequence", [] { return new SpeciesSequenceParameter("Knob", nullptr); },
         roundTrip(SpeciesSequencePair(mouse, reference<Sequence>(3))),
         "Parameter \"Knob\" has type \"species sequence\", not \"string\"", false},
        {"double vector", [] { return new DoubleVectorParameter("Knob"); }, roundTrip(std::vector<double>{1.5, -2}),
         "Parameter \"Knob\" has type \"double vector\", not \"string\"", false},
        {"individual", [] { return new IndividualParameter("Knob"); }, roundTrip<Individual*>(&first),
         "Parameter \"Knob\" has type \"individual\", not \"string\"", false},
        {"individual vector", [] { return new IndividualVectorParameter("Knob"); },
         roundTrip(std::vector<Individual*>{&second, &first}),
         "Parameter \"Knob\" has type \"individual vector\", not \"string\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        std::unique_ptr<kelValue> value(c.make());
        ParameterBase* parameter = ParameterBase::of(value.get());
        // An assertion rather than an expectation, because the lines after it dereference the
        // pointer.
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->parameterTypeName(), kelString(c.typeName));
        EXPECT_TRUE(c.roundTrip(*parameter));

        // Passes only if the access throws ParameterTypeError with the exact text for this kind.
        // Returning normally reaches ADD_FAILURE, and another exception type is not caught here,
        // so it fails the test through the framework.
        auto expectRefused = [&](const std::function<void()>& access) {
            try {
                access();
                ADD_FAILURE() << "a mismatched type was accepted";
            } catch (const ParameterTypeError& error) {
                EXPECT_STREQ(error.what(), c.mismatch);
            }
        };
        if (c.wrongIsInt) {
            EXPECT_FALSE(parameter->holds<int32_t>());
            expectRefused([&] { parameter->get<int32_t>(); });
            expectRefused([&] { parameter->set<int32_t>(4); });
        } else {
            EXPECT_FALSE(parameter->holds<kelString>());
            expectRefused([&] { parameter->get<kelString>(); });
            expectRefused([&] { parameter->set(kelString("4")); });
        }
    }
}

// A typed set stores as a write in the kind's own type does: constraints,
// the answer and the announcement are the kind's.
TEST_F(TypedProtocol, TypedSetKeepsTheKindsConstraints)
{
    IntParameter clamped("Count", 5);
    clamped.setRange(0, 10);
    ChangeCounter counter;
    clamped.addListener(&counter);
    // The answer is false although the parameter did change: 12 is clamped to 10, stored and
    // announced once. A false result therefore means the value was not taken as given, not that
    // nothing happened.
    EXPECT_FALSE(clamped.set<int32_t>(12));
    EXPECT_EQ(clamped.get<int32_t>(), 10);
    EXPECT_EQ(counter.count(), 1);

    StringParameter choice("Mode", "walk");
    const kelStringVector possible{"walk", "run"};
    choice.setPossibleValues(true, &possible);
    // The same counter now listens to both parameters, so the expected counts are running totals:
    // 1 from the clamped int, still 1 after the refused "fly", and 2 after "run".
    choice.addListener(&counter);
    // Unlike an out-of-range number, a text outside the allowed choices has no nearest value to
    // fall back on. The old choice stays and nothing is announced.
    EXPECT_FALSE(choice.set(kelString("fly")));
    EXPECT_EQ(choice.get<kelString>(), kelString("walk"));
    EXPECT_EQ(counter.count(), 1);
    EXPECT_TRUE(choice.setText("run"));
    EXPECT_EQ(choice.get<kelString>(), kelString("run"));
    EXPECT_EQ(counter.count(), 2);

    IndividualParameter focal("Focal");
    EXPECT_FALSE(focal.setText("anyone"));
}

} // namespace
