// A model file of filaments and motor dimers steps a few hundred times
// headless: every part stays in the site, no trait turns into a non-number,
// the number of individuals stays bounded, and the file saved reloads to the
// same text.
#include "engine/core/model.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "engine/population/individualimp.h"
#include "tests/engine/rules/rules_fixture.h"
#include "tests/support/test_paths.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Vantor;

namespace {

kelString fixturePath()
{
    return kelTest::dataPath("/engine/cellmechanics/filaments_and_motors.xml");
}

// A fault in any individual of the site, or empty.
std::string firstFault(Model& model, SimulationSiteImp* site, size_t& total)
{
    const kelRect bounds = site->getLandscapeBounds();
    total = 0;
    for (Species* species : model.getAllSpecies()) {
        const std::vector<Trait*> traits = species->getAllTraits();
        for (IndividualImp* part : *site->getIndividuals(species)) {
            ++total;
            const kelPosition p = part->getPosition();
            if (!bounds.contains(p))
                return std::string(species->getName().constData()) + " left the site";
            for (Trait* trait : traits) {
                if (trait->getTraitType() == VARIABLE_QUANTITATIVE &&
                    !std::isfinite(part->getQuantTraitValue(trait)))
                    return std::string(trait->getName().constData()) + " is not a number";
                if (trait->getTraitType() == VARIABLE_POSITION) {
                    const kelPosition v = part->getPositionTraitValue(trait);
                    if (!std::isfinite(v.x) || !std::isfinite(v.y))
                        return std::string(trait->getName().constData()) + " is not a number";
                }
            }
        }
    }
    return "";
}

TEST(CellMechanicsModelFile, StepsThreeHundredTimesInsideTheSiteWithoutNaN)
{
    // Loading initialises the model: the strands and dimers are laid then.
    kelTools::sRandomState = -34;
    Model model;
    kelStringVector errors;
    ASSERT_TRUE(model.loadModel(fixturePath(), &errors)) << RulesFixture::joined(errors);
    EXPECT_TRUE(errors.empty()) << RulesFixture::joined(errors);
    auto* modelSite = dynamic_cast<ModelSiteImp*>(model.getModelSite("Cytoplasm"));
    ASSERT_TRUE(modelSite);
    SimulationSiteImp* site = modelSite->getSimulationSiteImp();
    ASSERT_TRUE(site);
    // Three strands and two dimers of nine parts each.
    EXPECT_GT(site->getIndividuals(model.getSpecies("Actin"))->size(), 40u);
    EXPECT_EQ(site->getIndividuals(model.getSpecies("Dimer"))->size(), 2u);
    EXPECT_EQ(site->getIndividuals(model.getSpecies("Head"))->size(), 4u);

    size_t largest = 0;
    size_t fewestActin = 100000, mostActin = 0;
    const kelPosition headStart = site->getIndividuals(model.getSpecies("Head"))->front()->getPosition();
    for (int step = 0; step < 300; ++step) {
        model.doStep();
        const size_t actin = site->getIndividuals(model.getSpecies("Actin"))->size();
        fewestActin = std::min(fewestActin, actin);
        mostActin = std::max(mostActin, actin);
        size_t total = 0;
        const std::string fault = firstFault(model, site, total);
        ASSERT_EQ(fault, "") << "step " << step;
        largest = std::max(largest, total);
    }
    EXPECT_LT(largest, 5000u);
    // The filaments grew or shrank and the heads moved.
    EXPECT_LT(fewestActin, mostActin);
    const kelPosition headEnd = site->getIndividuals(model.getSpecies("Head"))->front()->getPosition();
    EXPECT_TRUE(headEnd.x != headStart.x || headEnd.y != headStart.y);
    // One marker per motor, not one per motor and step.
    EXPECT_LE(site->getIndividuals(model.getSpecies("Marker"))->size(), 4u);
    EXPECT_GE(site->getIndividuals(model.getSpecies("Marker"))->size(), 1u);
}

TEST(CellMechanicsModelFile, SavedModelReloadsToTheSameText)
{
    Model first;
    kelStringVector errors;
    ASSERT_TRUE(first.loadModel(fixturePath(), &errors)) << RulesFixture::joined(errors);
    std::unique_ptr<kelXMLElement> saved(first.makeXMLRepresentation());
    Model second;
    kelStringVector secondErrors;
    ASSERT_TRUE(second.loadModel(saved.get(), "", &secondErrors));
    EXPECT_TRUE(secondErrors.empty()) << RulesFixture::joined(secondErrors);
    std::unique_ptr<kelXMLElement> again(second.makeXMLRepresentation());
    EXPECT_EQ(saved->toXMLString(), again->toXMLString());
    EXPECT_NE(saved->toXMLString().indexOf("Create Motor Dimer"), -1);
    EXPECT_NE(saved->toXMLString().indexOf("Grow Filament"), -1);
}

} // namespace
