#include "engine/population/speciesimp.h"

#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <set>

using namespace Vantor;

TEST(SpeciesImpTest, NewSpeciesStartsDiploidUnsetAndWithoutStandardTraits)
{
    SpeciesImp species("Vole");
    EXPECT_EQ(species.getName(), kelString("Vole"));
    EXPECT_EQ(species.getGeneticMultiplicity(), 2);
    EXPECT_TRUE(species.getImmigrate());
    EXPECT_EQ(species.getMinOffspring(), -1);
    EXPECT_EQ(species.getMaxOffspring(), -1);
    EXPECT_EQ(species.getTimestepsPerAgeUnit(), 1.0f);
    for (Trait* trait : {species.getAgeTrait(), species.getGenderTrait(), species.getEnergyTrait(),
                         species.getTagTrait(), species.getVariantTrait(), species.getMassTrait(),
                         species.getRadiusTrait(), species.getVelocityTrait(),
                         species.getForceTrait(), species.getLengthTrait(),
                         species.getTorqueTrait(), species.getOrientationTrait()})
        EXPECT_EQ(trait, nullptr);
}

TEST(SpeciesImpTest, OffspringRangeRefusesInvertedAndNegativeRanges)
{
    SpeciesImp species("Vole");
    ASSERT_TRUE(species.setOffspringRange(1, 4));
    EXPECT_FALSE(species.setOffspringRange(3, 2));
    EXPECT_FALSE(species.setOffspringRange(-1, 4));
    EXPECT_EQ(species.getMinOffspring(), 1);
    EXPECT_EQ(species.getMaxOffspring(), 4);
    EXPECT_TRUE(species.setOffspringRange(0, 0));
    species.clearOffspringRange();
    EXPECT_EQ(species.getMinOffspring(), -1);
}

TEST(SpeciesImpTest, OffspringCountFollowsTheRange)
{
    kelTools::sRandomState = -5;
    SpeciesImp species("Vole");
    EXPECT_EQ(species.drawOffspringCount(), 10);
    species.setOffspringRange(0, 0);
    EXPECT_EQ(species.drawOffspringCount(), 0);
    species.setOffspringRange(3, 3);
    EXPECT_EQ(species.drawOffspringCount(), 3);
    species.setOffspringRange(2, 5);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i)
        seen.insert(species.drawOffspringCount());
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}
