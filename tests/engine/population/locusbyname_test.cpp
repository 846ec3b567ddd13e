#include "engine/population/locusbyname.h"

#include "tests/engine/population/genetic_species.h"

#include <gtest/gtest.h>

using namespace GeneticTesting;

// The locus found follows the name, the species and the species' loci:
// a name edited, a second species asked, a locus removed and one made again
// under the same name are each seen at the next question.
TEST(LocusByName, FollowsTheNameTheSpeciesAndTheLociOfTheSpecies)
{
    GeneticSpecies mice;
    GeneticSpecies voles;
    LocusByName found;
    EXPECT_EQ(found.in(&mice, "Fur"), mice.locus("Fur"));
    EXPECT_EQ(found.in(&mice, kelString("Fur")), mice.locus("Fur")) << "an equal text";
    EXPECT_EQ(found.in(&mice, "Tri"), mice.locus("Tri"));
    EXPECT_EQ(found.in(&voles, "Tri"), voles.locus("Tri"));
    EXPECT_EQ(found.in(&mice, "Tri"), mice.locus("Tri"));
    EXPECT_EQ(found.in(&mice, "None"), nullptr);
    EXPECT_EQ(found.in(&mice, ""), nullptr);
    EXPECT_EQ(found.in(nullptr, "Tri"), nullptr);

    EXPECT_EQ(found.in(&mice, "P1"), mice.locus("P1"));
    mice.genome().removeLocus("P1");
    EXPECT_EQ(found.in(&mice, "P1"), nullptr) << "removed";
    LocusImp* again = mice.genome().addLocus("P1", MUTATION_NONE, {AlleleImp('x', "", 1.0f, "")},
                                             0.0f, {}, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(found.in(&mice, "P1"), again) << "made again";
}
