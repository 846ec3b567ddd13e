// The step's ageing: every individual that stood in the action array when
// the turns began, and still stands there, grows older by its species' age
// step, exactly once; those born during the step and those that died keep
// their ages. The site walks its species lists when they hold everyone and
// the turns' order otherwise: each case of the table takes one of the two,
// and all must age the same individuals by the same amounts.
#include "engine/core/model.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/loadcontext.h"
#include "engine/population/individualimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "tests/engine/support/species_fixtures.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace Vantor;

kelRect* tenByTen()
{
    static kelRect square(0.f, 10.f, 0.f, 10.f, true);
    return &square;
}

// Every third turn kills its individual; every fifth turn of a survivor
// gives birth to one newborn of its species beside it.
class ChurnRule : public BehaviorRule
{
public:
    ChurnRule(SpeciesImp* species, std::set<IndividualImp*>& dead,
              std::vector<IndividualImp*>& born)
        : BehaviorRule("Churn", "churn", nullptr, species), mDead(dead), mBorn(born)
    {
    }
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override
    {
        ++mTurns;
        if (mTurns % 3 == 0) {
            site->killIndividual(individual);
            mDead.insert(individual);
            return false;
        }
        if (mTurns % 5 == 0) {
            IndividualImp* child = site->createNewIndividual(
                individual->getSpecies(), individual->getPosition(), GENDER_NONE, false);
            if (Trait* age = child->getSpecies()->getAgeTrait())
                child->setQuantTraitValue(age, kNewbornAge);
            mBorn.push_back(child);
        }
        return true;
    }
    static constexpr float kNewbornAge = 100.0f;

private:
    std::set<IndividualImp*>& mDead;
    std::vector<IndividualImp*>& mBorn;
    int mTurns = 0;
};

SpeciesImp* makeSpecies(const char* name, const char* traits)
{
    auto* species = new SpeciesFixtures::TestableSpecies(name);
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(traits, false, false));
    OwnedLoadContext loading(nullptr);
    species->loadTraitsFromXML(nullptr, element.get(), loading.context);
    return species;
}

// Three species: two that age by different steps (one with a second trait
// beside its age), one without any trait.
struct AgeingSite
{
    AgeingSite()
    {
        model.addModelSite(modelSite = new ModelSiteImp("A", true, tenByTen(), true, 1.0f, 1, 1.0f));
        quarters = makeSpecies("Quarters", "<Species><AgeTrait>true</AgeTrait>"
                                           "<TimestepsPerAgeUnit>4</TimestepsPerAgeUnit>"
                                           "<EnergyTrait>true</EnergyTrait></Species>");
        thirds = makeSpecies("Thirds", "<Species><AgeTrait>true</AgeTrait>"
                                       "<TimestepsPerAgeUnit>3</TimestepsPerAgeUnit></Species>");
        ageless = makeSpecies("Ageless", "<Species></Species>");
        for (SpeciesImp* s : {quarters, thirds, ageless}) {
            s->setSimBehaviorRule(new ChurnRule(s, dead, born));
            model.addSpecies(s);
        }
        model.createSimulationData(true);
        kelTools::sRandomState = -4242;
        site = model.getSimulationData()->getSimulationSite("A");
        // Interleaved, so that neither the lists nor the memory follow one
        // species at a time.
        for (int i = 0; i < 60; ++i) {
            SpeciesImp* s = i % 3 == 0 ? quarters : i % 3 == 1 ? thirds : ageless;
            const kelPosition p(kelTools::randomFloat() * 10.f, kelTools::randomFloat() * 10.f);
            IndividualImp* individual = site->createNewIndividual(s, p, GENDER_NONE, false);
            if (Trait* age = s->getAgeTrait()) {
                const float start = 0.37f * float(i);
                individual->setQuantTraitValue(age, start);
                startAges[individual] = start;
            }
        }
    }

    Model model;
    ModelSiteImp* modelSite = nullptr;
    SpeciesImp* quarters = nullptr;
    SpeciesImp* thirds = nullptr;
    SpeciesImp* ageless = nullptr;
    SimulationSiteImp* site = nullptr;
    std::map<IndividualImp*, float> startAges;
    std::set<IndividualImp*> dead;
    std::vector<IndividualImp*> born;
};

struct AgeingCase
{
    const char* name;
    // Indexes into {quarters, thirds, ageless}, as the step is given them.
    std::vector<int> given;
};

class ModelSiteAgeing : public ::testing::TestWithParam<AgeingCase>
{
};

TEST_P(ModelSiteAgeing, SurvivorsAgeOnceNewbornAndDeadKeepTheirAges)
{
    AgeingSite s;
    const std::vector<SpeciesImp*> all = {s.quarters, s.thirds, s.ageless};
    std::vector<Species*> given;
    for (int index : GetParam().given)
        given.push_back(all[size_t(index)]);
    s.modelSite->doStep(given, {}, nullptr);

    ASSERT_FALSE(s.dead.empty());
    ASSERT_FALSE(s.born.empty());
    int aged = 0;
    for (const auto& [individual, start] : s.startAges) {
        SpeciesImp* species = individual->getSpecies();
        const float now = individual->getQuantTraitValue(species->getAgeTrait());
        if (s.dead.count(individual)) {
            EXPECT_EQ(now, start) << "a dead individual aged";
            continue;
        }
        const float expected =
            float(double(start) + 1.0 / double(species->getTimestepsPerAgeUnit()));
        EXPECT_EQ(now, expected) << "start " << start << " in " << species->getName().constData();
        ++aged;
    }
    EXPECT_GT(aged, 0);
    for (IndividualImp* child : s.born) {
        if (Trait* age = child->getSpecies()->getAgeTrait()) {
            EXPECT_EQ(child->getQuantTraitValue(age), ChurnRule::kNewbornAge)
                << "a newborn aged in the step of its birth";
        }
    }
    EXPECT_EQ(s.site->getTimestep(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    GivenSpecies, ModelSiteAgeing,
    ::testing::Values(AgeingCase{"EverySpecies", {0, 1, 2}},
                      AgeingCase{"EverySpeciesInAnotherOrder", {2, 0, 1}},
                      AgeingCase{"OneSpeciesTwice", {0, 1, 2, 0}},
                      AgeingCase{"AnAgeingSpeciesLeftOut", {0, 2}},
                      AgeingCase{"TheAgelessSpeciesLeftOut", {1, 0}}),
    [](const ::testing::TestParamInfo<AgeingCase>& info) { return std::string(info.param.name); });

// A second step ages the survivors of the first once more, the newborn of
// the first now among them.
TEST(ModelSiteAgeingSteps, NewbornOfOneStepAgeInTheNext)
{
    AgeingSite s;
    s.model.doStep();
    const std::vector<IndividualImp*> firstBorn = s.born;
    ASSERT_FALSE(firstBorn.empty());
    const size_t deadAfterFirst = s.dead.size();
    s.model.doStep();
    int checked = 0;
    for (IndividualImp* child : firstBorn) {
        if (s.dead.count(child))
            continue;
        SpeciesImp* species = child->getSpecies();
        Trait* age = species->getAgeTrait();
        if (!age)
            continue;
        const float expected = float(double(ChurnRule::kNewbornAge) +
                                     1.0 / double(species->getTimestepsPerAgeUnit()));
        EXPECT_EQ(child->getQuantTraitValue(age), expected);
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(s.dead.size(), deadAfterFirst);
}

} // namespace
