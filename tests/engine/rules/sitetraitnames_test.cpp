// The getters that read a site trait named by the text of a parameter,
// asked again and again as a model asks them: what they read follows the
// text and the site's traits as both change between steps (renamed,
// removed, a name handed to another trait).
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/population/traitvaluegetters.h"
#include "tests/engine/rules/rules_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Vantor;

// What the number getter gives when its text names no trait of the site. The state getter answers
// "MODEL ERROR" in the same case.
constexpr float kMissing = 1e37f;

void setName(ParameterOwnerImp& getter, const char* name)
{
    const kelString text(name);
    ASSERT_TRUE(getter.getParameter("Trait")->setValue(&text, "string")) << name;
}

TEST(SiteTraitNamedByText, FollowsTheNameAndTheSiteTraitsAsTheyChange)
{
    RulesFixture::TextModel world(RulesFixture::modelText("", ""));
    ASSERT_TRUE(world.loaded) << RulesFixture::joined(world.errors);
    world.set("Level", 3.0f);
    world.set("Other", 7.0f);
    ASSERT_TRUE(world.running()->setDiscreteTraitValue(kelString("Weather"), kelString("wet")));

    SiteQuantTraitValueGetter number("Site Quant Trait Value", "n", &world.model);
    SiteDiscreteTraitValueGetter state("Site Discrete Trait Value", "s", &world.model);
    // The individual is null because a site trait is read from the running site alone.
    auto read = [&]() { return number.getNumber(nullptr, world.running()); };
    auto readState = [&]() { return state.getString(nullptr, world.running()); };
    ModelSiteImp* site = world.site();

    struct Step {
        const char* what;
        std::function<void()> change;
        float number;
        const char* state;
    };
    // Each row starts from what the row before it left, so their order matters. The two getters
    // live through all of them, and anything they remember from an earlier lookup has to give way.
    // A value stays with its trait: the 7 set under Other is later read under Renamed and then
    // under Level.
    const Step steps[] = {
        {"the names first read",
         [&] {
             setName(number, "Level");
             setName(state, "Weather");
         },
         3.0f, "wet"},
        {"asked again", [] {}, 3.0f, "wet"},
        {"another name", [&] { setName(number, "Other"); }, 7.0f, "wet"},
        {"the same name written again", [&] { setName(number, "Other"); }, 7.0f, "wet"},
        {"the traits renamed under the names",
         [&] {
             // The getters still ask for Other and Weather, names that no trait has any more, so
             // both lookups fail although the traits and their values remain.
             ASSERT_TRUE(site->changeTraitName("Other", "Renamed"));
             ASSERT_TRUE(site->changeTraitName("Weather", "Sky"));
         },
         kMissing, "MODEL ERROR"},
        {"the new names",
         [&] {
             setName(number, "Renamed");
             setName(state, "Sky");
         },
         7.0f, "wet"},
        {"a name handed to another trait",
         [&] {
             setName(number, "Level");
             // Makes the getter find the trait holding 3 before the name moves on. Renaming it to
             // Old then frees Level for the trait holding 7, so the unchanged text has to give 7.
             EXPECT_EQ(read(), 3.0f);
             ASSERT_TRUE(site->changeTraitName("Level", "Old"));
             ASSERT_TRUE(site->changeTraitName("Renamed", "Level"));
         },
         7.0f, "wet"},
        {"the trait removed", [&] { site->removeTrait(kelString("Level")); }, kMissing, "wet"},
        {"no name", [&] { setName(number, ""); }, kMissing, "wet"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A failed ASSERT inside change leaves only that function, so the reads below still run;
        // the trace tells which row they belong to.
        step.change();
        EXPECT_EQ(read(), step.number);
        EXPECT_EQ(readState(), kelString(step.state));
    }
}

} // namespace
