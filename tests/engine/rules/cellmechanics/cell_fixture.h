// A real model for the cell-mechanics tests: site "A" (0 .. 100 square) and
// the species "Part" (monomers, segments and moving parts: "Length" 1,
// "Orientation", "Force", "Torque", the links "Plus", "Minus", "Branch", the
// twist "Twist", "Cap" (Free, Capped), "Depol" (No, Yes), drags "Drag" (1, 1)
// and "RotDrag" 1, "Atten" 1, "Move" (Free, Fixed), "Count", "Rate" (Normal,
// Mutant)) and the motor species "Head", "Neck", "Tail", "Motor", "Dimer" and
// "Marker".
#pragma once

#include "engine/environment/immigrationrule.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/population/populationrule.h"
#include "tests/engine/rules/rules_fixture.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CellFixture {

using namespace Vantor;
using RulesFixture::discreteTrait;
using RulesFixture::quantTrait;

// Builds the XML of a position trait with its default. std::to_string writes six decimals, so -1
// becomes "-1.000000". The name goes in unescaped and must not hold markup characters.
inline std::string position(const char* name, float x, float y)
{
    return "<Trait><TraitName>" + std::string(name) +
           "</TraitName><PositionTrait><DefaultValue><X>" + std::to_string(x) + "</X><Y>" +
           std::to_string(y) + "</Y></DefaultValue></PositionTrait></Trait>";
}

// A trait that points to other individuals. It has no default value, so a new individual starts
// without a link.
inline std::string link(const char* name)
{
    return "<Trait><TraitName>" + std::string(name) +
           "</TraitName><IndividualTrait></IndividualTrait></Trait>";
}

// Wraps trait elements that are already complete. They are joined as they are, so a broken one
// spoils the whole model text.
inline std::string species(const char* name, const std::string& traits)
{
    return "<Species><SpeciesName>" + std::string(name) + "</SpeciesName>" + traits + "</Species>";
}

// The traits shared by the species that have a direction and take forces. Cell::add needs
// "Orientation", and the force and torque readers need the other two, so species built without
// this cannot be used with them.
inline std::string body(float length)
{
    return quantTrait("Length", length) + quantTrait("Orientation", 0) + position("Force", 0, 0) +
           quantTrait("Torque", 0);
}

// The 100 by 100 site with cell size 10 gives a grid of 10 by 10. The species and trait names here
// are the ones that the helpers and tests look up by text, so a rename has to be made in both
// places.
inline std::string cellText()
{
    return "<FenwoldModel><ModelName>Cell</ModelName><IntegratorType>RungaKutta</IntegratorType>"
           "<Site><SiteName>A</SiteName><SiteRect><MinPoint><X>0</X><Y>0</Y></MinPoint>"
           "<MaxPoint><X>100</X><Y>100</Y></MaxPoint></SiteRect><CellSize>10</CellSize>"
           "<Simulates>true</Simulates>" +
           RulesFixture::siteTrait("Actin", 0) + "</Site>" +
           species("Part", body(1) + link("Plus") + link("Minus") + link("Branch") +
                               quantTrait("Twist", 0) + discreteTrait("Cap", {"Free", "Capped"}) +
                               discreteTrait("Depol", {"No", "Yes"}) + position("Drag", 1, 1) +
                               quantTrait("RotDrag", 1) + quantTrait("Atten", 1) +
                               discreteTrait("Move", {"Free", "Fixed"}) + quantTrait("Count", 0) +
                               discreteTrait("Rate", {"Normal", "Mutant"})) +
           species("Head", body(2) + position("Bind", -1, -1) +
                               discreteTrait("State", {"ADP", "ATP", "ADP-Pi"}) + quantTrait("Steps", 0) +
                               quantTrait("Atten", 1) + link("Owner")) +
           species("Neck", body(2) + link("Owner")) +
           species("Tail", body(2) + link("Owner") + discreteTrait("Id", {"A", "B"})) +
           species("Motor", quantTrait("Length", 1) + link("HeadL") + link("NeckL") + link("TailL")) +
           species("Dimer", quantTrait("Length", 1) + link("MA") + link("MB")) +
           species("Marker", quantTrait("Length", 1) + position("From", 0, 0) + position("To", 0, 0) +
                                 quantTrait("NeckLen", 0) + quantTrait("NeckAngle", 0)) +
           "</FenwoldModel>";
}

// Loads the model text on construction. A load error is reported with its messages but does not
// end the test, so later failures in the same test may merely follow from it.
struct Cell : RulesFixture::TextModel
{
    Cell() : TextModel(cellText()) { EXPECT_TRUE(loaded) << RulesFixture::joined(errors); }

    Species* of(const char* name) { return model.getSpecies(name); }
    // Gives null if the species is not a SpeciesImp or was not found.
    SpeciesImp* imp(const char* name) { return dynamic_cast<SpeciesImp*>(of(name)); }
    // Uses the species without a check, so its name must be one from cellText.
    Trait* trait(const char* speciesName, const char* name) { return of(speciesName)->getTrait(name); }
    size_t count(const char* speciesName) { return running()->getIndividuals(of(speciesName))->size(); }
    // Copies the pointers out of the live list, so a caller can go through them while a rule adds
    // or removes individuals. The individuals still belong to the population.
    std::vector<IndividualImp*> all(const char* speciesName)
    {
        std::vector<IndividualImp*> out;
        for (IndividualImp* i : *running()->getIndividuals(of(speciesName)))
            out.push_back(i);
        return out;
    }

    // Creates an individual and turns it to the given angle. It suits "Part", "Head", "Neck" and
    // "Tail", as "Motor", "Dimer" and "Marker" have no "Orientation" to set.
    IndividualImp* add(const char* speciesName, float x, float y, float angle = 0.0f)
    {
        auto* made = static_cast<IndividualImp*>(
            running()->createIndividual(of(speciesName), kelPosition(x, y), false));
        made->setQuantTraitValue(trait(speciesName, "Orientation"), angle);
        return made;
    }
    // Links two parts in both directions: after join(a, b) the "Plus" of a is b and the "Minus" of
    // b is a. Setting one side alone would leave a chain that can be followed only one way. An
    // earlier link on either of these ends is replaced.
    void join(IndividualImp* minusSide, IndividualImp* plusSide)
    {
        minusSide->setIndividualTraitValue(trait("Part", "Plus"), std::vector<Individual*>{plusSide});
        plusSide->setIndividualTraitValue(trait("Part", "Minus"), std::vector<Individual*>{minusSide});
    }
    // Returns the first linked individual, or null when there is no link, so a test can check that
    // a link was cut. The species name must be that of the part, since the trait is looked up
    // there.
    IndividualImp* first(IndividualImp* part, const char* speciesName, const char* link)
    {
        const std::vector<Individual*> list = part->getIndividualTraitValue(trait(speciesName, link));
        return list.empty() ? nullptr : static_cast<IndividualImp*>(list.front());
    }
    // Looks the trait up by name on the individual, so it serves each species built with body.
    kelPosition force(IndividualImp* part)
    {
        return part->getPositionTraitValue(kelString("Force"));
    }
    float torque(IndividualImp* part) { return part->getQuantTraitValue(kelString("Torque")); }

    // The key also serves as the rule's name, and the caller owns the result. EXPECT is used
    // because ASSERT cannot return from a function with a result, so a failed creation is reported
    // and a null pointer still comes back.
    std::unique_ptr<BehaviorRule> behavior(const char* key, const char* speciesName = "Part")
    {
        kelStringVector failures;
        std::unique_ptr<BehaviorRule> rule(
            BehaviorRule::makeBehaviorRule(key, key, &model, imp(speciesName), failures));
        EXPECT_TRUE(rule) << key << ": " << RulesFixture::joined(failures);
        return rule;
    }
    // Like behavior, but this factory takes a plain Species and gives no list of messages, so a
    // failure shows only the key.
    std::unique_ptr<PopulationRule> population(const char* key, const char* speciesName = "Part")
    {
        std::unique_ptr<PopulationRule> rule(
            PopulationRule::makePopulationRule(key, key, &model, of(speciesName)));
        EXPECT_TRUE(rule) << key;
        return rule;
    }
    // Follows the same pattern for immigration rules: the caller owns the rule, and an unknown key
    // is reported and gives null.
    std::unique_ptr<ImmigrationRule> immigration(const char* key, const char* speciesName = "Part")
    {
        std::unique_ptr<ImmigrationRule> rule(
            ImmigrationRule::makeImmigrationRule(key, key, &model, of(speciesName)));
        EXPECT_TRUE(rule) << key;
        return rule;
    }
    // Runs a population rule on every individual of its species.
    void runOnAll(PopulationRule& rule)
    {
        // The rule works on a copy of the species' list, made before it runs. Individuals that it
        // creates are therefore not handled in the same call.
        PopulationRule::IndividualVector list = all(rule.getSpecies()->getName().constData());
        rule.doRule(list, running());
    }
};

// The pair is passed as an untyped pointer, and the text "species trait" tells the parameter what
// it points to. A missing parameter ends this helper but not the calling test.
inline void setTrait(ParameterOwnerImp& owner, const char* name, Species* species, Trait* trait)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    SpeciesTraitPair pair(species, trait);
    owner.getParameter(name)->setValue(&pair, "species trait");
}

inline void setFloat(ParameterOwnerImp& owner, const char* name, float value)
{
    RulesFixture::setFloat(owner, name, value);
}

// The text must stay "bool" to match the type whose address is passed.
inline void setBool(ParameterOwnerImp& owner, const char* name, bool value)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, "bool");
}

inline void setText(ParameterOwnerImp& owner, const char* name, const char* text)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    // The parameter expects the address of a kelString under the type "string", so the plain
    // characters are converted first.
    const kelString value(text);
    owner.getParameter(name)->setValue(&value, "string");
}

// Sets a species-trait parameter to the trait of that name of the species.
inline void use(Cell& cell, ParameterOwnerImp& owner, const char* parameter, const char* speciesName,
                const char* trait)
{
    // Takes species and trait from the same name, so the pair cannot mix a trait with a foreign
    // species.
    setTrait(owner, parameter, cell.of(speciesName), cell.trait(speciesName, trait));
}

// The next uniform draw after seeding, the seed put back.
inline float peekUniform(int32_t seed)
{
    // Seeds the shared generator, looks at the first draw and seeds it again, so the code run next
    // draws the same number. A test can then set a probability just below or above it to force
    // either outcome. The state from before the call is not restored.
    kelTools::sRandomState = seed;
    const float u = kelTools::randomFloat();
    kelTools::sRandomState = seed;
    return u;
}

} // namespace CellFixture
