#include "engine/core/model.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/functions/modelfunction.h"
#include "tests/support/test_paths.h"
#include "toolkit/base/alert.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

using namespace Vantor;

namespace {

kelString fixture(const char* name)
{
    return kelTest::dataPath("/engine/functions/") + name;
}

struct Fish {
    float x, y, size, energy;
};

// The shoal of the fixture's tests: far from everyone, a big fish (dies by
// its size), one that is short of energy, and one too big to be resized;
// three close together and one alone.
const Fish kShoal[] = {
    {19.0f, 9.0f, 10.0f, 3.0f}, {1.0f, 1.0f, 1.0f, 3.0f},  {2.0f, 1.0f, 1.0f, 3.0f},
    {3.5f, 1.0f, 1.0f, 3.0f},   {10.0f, 5.0f, 1.0f, 3.0f}, {15.0f, 5.0f, 1.0f, 1.0f},
    {10.0f, 9.0f, 4.0f, 3.0f},
};

SimulationSiteImp* populate(Model& model)
{
    SimulationSiteImp* site = model.getSimulationData()->getSimulationSite("North");
    if (!site)
        return nullptr;
    Species* species = model.getSpecies("Fish");
    for (const Fish& f : kShoal) {
        auto* fish = static_cast<IndividualImp*>(site->createIndividual(species, kelPosition(f.x, f.y), false));
        if (!fish)
            return nullptr;
        fish->setQuantTraitValue(kelString("Size"), f.size);
        fish->setQuantTraitValue(kelString("Energy"), f.energy);
    }
    return site;
}

// The living fish as "x,y size energy", in position order.
std::vector<std::string> living(Model& model)
{
    std::vector<std::string> out;
    SimulationSiteImp* site = model.getSimulationData()->getSimulationSite("North");
    SimulationSite::IndividualList* list = site->getIndividuals(model.getSpecies("Fish"));
    if (!list)
        return out;
    for (IndividualImp* fish : *list) {
        if (!fish->isAlive())
            continue;
        std::ostringstream text;
        text << fish->getPosition().x << "," << fish->getPosition().y << " "
             << fish->getQuantTraitValue(kelString("Size")) << " "
             << fish->getQuantTraitValue(kelString("Energy"));
        out.push_back(text.str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::vector<std::string>> run(Model& model, int steps)
{
    std::vector<std::vector<std::string>> after;
    for (int i = 0; i < steps; ++i) {
        model.doStep();
        after.push_back(living(model));
    }
    return after;
}

} // namespace

TEST(BehaviorTree, SpeciesTreeKillsSetsTraitsInWalkOrderAndReloadsTheSame)
{
    Model first;
    kelStringVector errors;
    ASSERT_TRUE(first.loadModel(fixture("fish_behavior_tree.xml"), &errors));
    ASSERT_NE(static_cast<SpeciesImp*>(first.getSpecies("Fish"))->getBehaviorRuleMF(), nullptr);
    ASSERT_NE(populate(first), nullptr);
    const auto steps = run(first, 2);

    // Step 1: the big fish dies at the first subrule and keeps its energy
    // for nobody; the fish short of energy is resized (no neighbour within
    // 3) before living costs it its last energy; the fish of size 4 is not
    // resized but still pays. The three close together see two neighbours.
    const std::vector<std::string> afterFirst = {"1,1 2 2", "10,5 0 2", "10,9 4 2", "2,1 2 2",
                                                 "3.5,1 2 2"};
    EXPECT_EQ(steps[0], afterFirst);
    const std::vector<std::string> afterSecond = {"1,1 2 1", "10,5 0 1", "10,9 4 1", "2,1 2 1",
                                                  "3.5,1 2 1"};
    EXPECT_EQ(steps[1], afterSecond);

    // Saved and reloaded, the tree is kept and steps the same.
    std::unique_ptr<kelXMLElement> saved(first.makeXMLRepresentation());
    Model second;
    kelStringVector secondErrors;
    ASSERT_TRUE(second.loadModel(saved.get(), "", &secondErrors));
    ASSERT_NE(static_cast<SpeciesImp*>(second.getSpecies("Fish"))->getBehaviorRuleMF(), nullptr);
    ASSERT_NE(populate(second), nullptr);
    EXPECT_EQ(run(second, 2), steps);
}

TEST(ModelFunctionXML, RolesNamedByTheFileKeepTheirValueAndOwnedValuesWantAnId)
{
    std::vector<kelString> said;
    auto previous = kelTools::setAlertHandler(
        [&](const kelString& title, const kelString& message) { said.push_back(title + "|" + message); });
    Model model;
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<V><ModelFunction><Type>Individual's Species</Type><Cleanable>true</Cleanable>"
        "<OwnedValue><ModelValue><Type>float</Type></ModelValue></OwnedValue>"
        "<OwnedValue><ModelValue><Type>no such type</Type></ModelValue></OwnedValue>"
        "<Role><RoleName>Focal Individual</RoleName><ModelValue><Type>individual</Type></ModelValue></Role>"
        "<Parameter><ParameterName>nothing</ParameterName><ParameterValue>1</ParameterValue></Parameter>"
        "</ModelFunction></V>",
        false, false));
    std::unique_ptr<kelValue> value(model.createValueFromXML(element.get()));
    kelTools::setAlertHandler(previous);
    auto* function = dynamic_cast<ModelFunction*>(value.get());
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->getName(), kelString("individual's species"));
    EXPECT_TRUE(function->isCleanable());
    EXPECT_EQ(said, (std::vector<kelString>{
                        "MODEL ERROR|No Id for owned value in model function individual's species",
                        "MODEL ERROR|Cannot construct owned value for model function individual's species"}));
    // Bound by the file: no longer focal, and a focal connection leaves it.
    EXPECT_FALSE(function->isFocalRole("focal individual"));
    kelValue* fromFile = function->getValueForRole("focal individual");
    ASSERT_NE(fromFile, nullptr);
    std::unique_ptr<kelValue> other(ModelFunction::makeValueOfType("individual", "x", "", &model));
    function->connectValues("model function", "focal individual", other.get());
    EXPECT_EQ(function->getValueForRole("focal individual"), fromFile);
}
