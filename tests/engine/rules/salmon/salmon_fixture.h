// A model for the salmon tests: site "A" (traits Level, Other, Dead, a
// discrete Weather, plus what a test adds), species "Fish" with an "Age"
// trait, quantitative traits Len_A, Len_R, Len_Z, Len_A_Level_SA and
// Len_A_Level_SR, Wt_A, Wt_R, Wt_Z, a discrete "Stage" (Egg, Juvenile,
// Adult) and whatever salmon block element the test gives.
#pragma once

#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/salmon/salmonmetaparameter.h"
#include "tests/engine/rules/rules_fixture.h"

#include <memory>
#include <string>

namespace SalmonTests {

using namespace Vantor;
using namespace RulesFixture;


// Len and Wt must match the trait names in twoTraitBlock, and Level its influencer variable,
// because the draw tests read the drawn values from names such as Len_A and Len_A_Level_SA. Eggs,
// Time, Degree, Grow and Gain are plain slots that the growth tests bind to rule parameters.
inline std::string fishTraits()
{
    std::string out = "<AgeTrait>true</AgeTrait>";
    for (const char* name : {"Len_A", "Len_R", "Len_Z", "Len_A_Level_SA", "Len_A_Level_SR", "Wt_A",
                             "Wt_R", "Wt_Z", "Eggs", "Time", "Degree", "Grow", "Gain", "Mig",
                             "Total", "Threshold"})
        out += quantTrait(name);
    // Egg is the stage the immigration tests expect when a rule's stage text matches none of these
    // three.
    out += discreteTrait("Stage", {"Egg", "Juvenile", "Adult"});
    // Immigration tests expect "A", the site's name, after the rule has run, so the third argument
    // names the other river.
    out += discreteTrait("River", {"A", "B"}, "B");
    return out;
}

// Trait "Len" with one influencer (site A's Level), then trait "Wt".
inline std::string twoTraitBlock(const std::string& correlations =
                                     "<PhenotypicTraitCorrelation>0</PhenotypicTraitCorrelation>"
                                     "<GenotypicTraitCorrelation>0</GenotypicTraitCorrelation>"
                                     "<CorrelationType>BaseTraits</CorrelationType>"
                                     "<CorrelationFilename>None</CorrelationFilename>")
{
    // Additive variance is phenotypic variance times heritability. Len has 4 * 0.25 = 1 and leaves
    // 3 for the residual, its Level slope splits 1 into 0.5 and 0.5, and Wt splits 2 into 1 and 1.
    // Len has one general mean while Wt has a mean for site A only, which the draw tests use to
    // tell the two cases apart. A caller's correlations replace the whole default set, so all four
    // elements must be given.
    return "<SalmonTraitParameters>"
           "<Trait><Name>Len</Name><InitialMean_A paramid=\"lenMean\">10</InitialMean_A>"
           "<PhenotypicVariance paramid=\"lenVp\">4</PhenotypicVariance>"
           "<Heritability>0.25</Heritability>"
           "<Plasticity><Site>A</Site><Variable>Level</Variable><InitialMean_A>2</InitialMean_A>"
           "<PhenotypicVariance>1</PhenotypicVariance><Heritability>0.5</Heritability>"
           "<Parameter1>5</Parameter1><Parameter2>15</Parameter2>"
           "<Function>Truncated_Linear</Function></Plasticity></Trait>"
           "<Trait><Name>Wt</Name><InitialSiteMean_A><ParameterValue><Site>A</Site>"
           "<Number>3</Number></ParameterValue></InitialSiteMean_A>"
           "<PhenotypicVariance>2</PhenotypicVariance><Heritability>0.5</Heritability></Trait>" +
           correlations + "</SalmonTraitParameters>";
}

// Loads its text in the base constructor, then offers shortcuts for fish, traits and rule
// parameters. The setters are void because ASSERT_TRUE needs that; a failed assertion leaves only
// the helper, and the calling test runs on.
struct SalmonModel : TextModel {
    explicit SalmonModel(const std::string& siteContent = "",
                         const std::string& block = twoTraitBlock(),
                         const std::string& speciesExtra = "")
        : TextModel(modelText(siteContent, fishTraits() + block + speciesExtra))
    {
        // Seeded after loading, so random numbers used while loading can't shift a test's draws.
        // The state is shared by the whole process, so each new SalmonModel restarts the same
        // sequence.
        kelTools::sRandomState = -11;
    }

    SpeciesImp* fishImp() { return dynamic_cast<SpeciesImp*>(fish()); }
    // Null when the species holds no block of this type, so tests assert on the result before
    // using it.
    SalmonMetaParameter* block()
    {
        return dynamic_cast<SalmonMetaParameter*>(fishImp()->getSalmonTraitParameters());
    }
    // With the default position a whole school stands on one point.
    IndividualImp* addOne(float x = 1.0f, float y = 1.0f)
    {
        return static_cast<IndividualImp*>(
            running()->createIndividual(fish(), kelPosition(x, y), false));
    }
    float get(IndividualImp* fishy, const char* trait)
    {
        return fishy->getQuantTraitValue(fish()->getTrait(trait));
    }
    void put(IndividualImp* fishy, const char* trait, float value)
    {
        ASSERT_TRUE(fishy->setQuantTraitValue(fish()->getTrait(trait), value)) << trait;
    }
    kelString stage(IndividualImp* fishy, const char* trait = "Stage")
    {
        return fishy->getDiscreteTraitValue(fish()->getTrait(trait));
    }
    // The caller owns the rule. An unknown name yields null and a failed expectation that prints
    // the collected errors.
    std::unique_ptr<BehaviorRule> rule(const char* name)
    {
        kelStringVector errors;
        std::unique_ptr<BehaviorRule> made(
            BehaviorRule::makeBehaviorRule(name, name, &model, fishImp(), errors));
        EXPECT_TRUE(made) << name << joined(errors);
        return made;
    }
    // Trait parameters take the species name, a dot and the trait, as in "Fish.Grow".
    void setTraitParameter(ParameterOwnerImp& owner, const char* parameter, const char* trait)
    {
        const kelString text = kelString("Fish.") + trait;
        ASSERT_TRUE(owner.getParameter(parameter)) << parameter;
        ASSERT_TRUE(owner.getParameter(parameter)->setValue(&text, "string")) << parameter;
    }
    // Same form as for fish traits, but with the site's name in front, as in "A.Level".
    void setSiteTraitParameter(ParameterOwnerImp& owner, const char* parameter, const char* trait)
    {
        const kelString text = kelString("A.") + trait;
        ASSERT_TRUE(owner.getParameter(parameter)) << parameter;
        ASSERT_TRUE(owner.getParameter(parameter)->setValue(&text, "string")) << parameter;
    }
    // Passes the text as it stands, for parameters that want a bare name such as "Level" or
    // "None".
    void setText(ParameterOwnerImp& owner, const char* parameter, const char* value)
    {
        const kelString text(value);
        ASSERT_TRUE(owner.getParameter(parameter)) << parameter;
        ASSERT_TRUE(owner.getParameter(parameter)->setValue(&text, "string")) << parameter;
    }
    // The value goes in by address, and the type name tells setValue what it points at, so the two
    // must agree.
    void setInt(ParameterOwnerImp& owner, const char* parameter, int value)
    {
        ASSERT_TRUE(owner.getParameter(parameter)) << parameter;
        ASSERT_TRUE(owner.getParameter(parameter)->setValue(&value, "int")) << parameter;
    }
    void setBool(ParameterOwnerImp& owner, const char* parameter, bool value)
    {
        ASSERT_TRUE(owner.getParameter(parameter)) << parameter;
        ASSERT_TRUE(owner.getParameter(parameter)->setValue(&value, "bool")) << parameter;
    }
};

} // namespace SalmonTests
