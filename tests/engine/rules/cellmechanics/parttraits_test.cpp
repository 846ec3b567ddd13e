// The trait table of the cell parts, asked again and again as the rules
// ask it while they walk the parts: it follows the species' traits as they
// are renamed or removed between steps, and never hands out a trait that no
// longer goes by its name.
#include "engine/rules/cellmechanics/cellparts.h"
#include "tests/engine/rules/cellmechanics/cell_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Vantor;
using namespace CellFixture;

namespace {

TEST(PartTraitTable, FollowsTheSpeciesTraitsAsTheyChange)
{
    Cell cell;
    Species* part = cell.of("Part");
    ASSERT_NE(part, nullptr);
    CellParts::PartTraitCache table;
    Trait* const length = part->getTrait("Length");
    Trait* const orientation = part->getTrait("Orientation");
    ASSERT_NE(length, nullptr);
    ASSERT_NE(orientation, nullptr);

    struct Step {
        const char* what;
        std::function<void()> change;
        Trait* length;      // what "Length" names afterwards
        Trait* orientation; // what "Orientation" names afterwards
    };
    const Step steps[] = {
        {"first use", [] {}, length, orientation},
        {"asked again", [] {}, length, orientation},
        {"renamed away", [&] { ASSERT_TRUE(part->changeTraitName("Length", "Span")); }, nullptr,
         orientation},
        {"another trait takes the name",
         [&] { ASSERT_TRUE(part->changeTraitName("Orientation", "Length")); }, orientation,
         nullptr},
        {"the name given back",
         [&] {
             ASSERT_TRUE(part->changeTraitName("Length", "Orientation"));
             ASSERT_TRUE(part->changeTraitName("Span", "Length"));
         },
         length, orientation},
        {"removed", [&] { part->removeTrait(kelString("Orientation")); }, length, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const CellParts::NamedTraits& found = table.of(part);
        EXPECT_EQ(found.length, step.length);
        EXPECT_EQ(found.orientation, step.orientation);
        EXPECT_EQ(found.force, part->getTrait("Force"));
    }
}

} // namespace
