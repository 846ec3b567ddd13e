/*
 * Follows a model from its defaults through steps, failures and resets to storing a run and
 * loading it into a second model. Many tests share TwoSiteModel, in which site A simulates and
 * site B does not, while a counting rule shows how often the model's rules ran and were reset.
 * Sites, species and rules are added before createSimulationData, and doStep has nothing to work
 * on until that call. Stored runs pass through a kelBinaryObject into a model built in the same
 * way. Further tests cover variant numbers, site grids and the XML of a rule.
 */
#include "engine/core/model.h"

#include "engine/core/fentree.h"
#include "engine/core/modeltimer.h"
#include "engine/core/timerkinds.h"
#include "engine/parameters/loadcontext.h"
#include "toolkit/xml/kelxmlelement.h"
#include "engine/core/simulationdata.h"
#include "tests/engine/support/model_doubles.h"
#include "tests/engine/support/species_fixtures.h"
#include "toolkit/io/kelbinaryobject.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <memory>

namespace {

using namespace Vantor;
using namespace ModelDoubles;

// Real sites and a real diploid species (its individuals have whole genomes
// and records), with a model rule that counts its runs.
struct TwoSiteModel {
    // The sites, the species and the rule are handed to the model. The fixture keeps their
    // pointers for the tests to look through and does not delete them.
    explicit TwoSiteModel(bool tree = false)
    {
        // Set before the simulation data is created, so that the data is made with or without a
        // tree as the test asks.
        model.setConstructingTree(tree);
        // The second argument tells whether the site simulates: true here, false for B. That is
        // why B stays at time step 0 while A moves.
        model.addModelSite(a = new ModelSiteImp("A", true, squareBounds(), true, 1.0f, 1, 1.0f));
        model.addModelSite(b = new ModelSiteImp("B", false, squareBounds(), true, 1.0f, 1, 1.0f));
        model.addSpecies(species = new SpeciesFixtures::TestableSpecies("Fish"));
        // The loci have to be there before a test creates an individual, whose genotype is later
        // read across all of them.
        SpeciesFixtures::addDiploidGenome(*species);
        rule = new CountingModelRule(nullptr, &model);
        model.addSimulationModelRule(rule);
        model.createSimulationData(true);
    }
    Model model;
    ModelSiteImp* a;
    ModelSiteImp* b;
    SpeciesImp* species;
    CountingModelRule* rule;
};

TEST(Model, NewModelHasItsDefaults)
{
    Model model;
    EXPECT_EQ(model.getModelName(), "Fenwold Model");
    EXPECT_EQ(model.getIntegratorType(), kelTools::IntegratorType(1));
    EXPECT_EQ(model.getResetMode(), RESET_ALL_SITES);
    EXPECT_EQ(model.getEdgeType(), EDGE_REFLECTING);
    EXPECT_EQ(model.getSiteSimulationMode(), SIMULATE_ALL_SITES);
    EXPECT_FLOAT_EQ(model.getMaxIntegratorTimestep(), 1.0f);
    EXPECT_EQ(model.getVisibleSimulationData(), nullptr);
    // True before anything has been loaded: the absence of a load does not count as a failed one.
    EXPECT_TRUE(model.getLastXMLLoadOk());
    EXPECT_FALSE(model.getConstructingTree());
    EXPECT_FALSE(model.isProcessingStep());
    EXPECT_TRUE(Model::modelExists(&model));
}

TEST(Model, DestroyedModelNoLongerExists)
{
    auto* model = new Model();
    // After the delete this pointer dangles. Only its value may be used, so modelExists has to
    // answer from the address without reaching through it.
    VisibleModel* seen = model;
    delete model;
    EXPECT_FALSE(Model::modelExists(seen));
}

// Without simulation data the request ends silently. This differs from a step that fails, which
// does send the finished signal.
TEST(Model, StepWithoutDataDoesNothing)
{
    Model model;
    int finished = 0;
    QObject::connect(&model, &Model::modelStepProcessingFinished, [&](Model*) { ++finished; });
    model.doStep();
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(model.isProcessingStep());
}

TEST(Model, ThreeStepsMoveOnlyTheSimulatingSite)
{
    TwoSiteModel m;
    int finished = 0;
    QObject::connect(&m.model, &Model::modelStepProcessingFinished, [&](Model*) { ++finished; });
    for (int i = 0; i < 3; ++i)
        m.model.doStep();
    SimulationData* data = m.model.getSimulationData();
    EXPECT_EQ(data->getGlobalTimestep(), 3u);
    EXPECT_EQ(data->getSimulationSite("A")->getTimestep(), 3u);
    EXPECT_EQ(data->getSimulationSite("B")->getTimestep(), 0u);
    EXPECT_EQ(m.rule->runs, 3);
    EXPECT_EQ(finished, 3);
    // The data counts as not empty although no individual was ever put in; the steps taken are
    // enough.
    EXPECT_FALSE(data->isEmpty());
}

TEST(Model, StepRunsItsStagesInOrder)
{
    // All the recording doubles write into this one log, so the position of an entry shows when
    // its stage ran.
    Log log;
    Model model;
    auto* site = new TestModelSiteImp("A", true);
    site->appendSiteRule(new RecordingSiteRule(&log, site), &model);
    model.addModelSite(site);
    model.placeEnvironment(new RecordingEnvironment(&log), 1.0f, -1);
    model.addSpecies(new RecordingSpecies("X", &log));
    model.addSpecies(new RecordingSpecies("Y", &log));
    model.addSpecies(new RecordingSpecies("Z", &log));
    model.addSimulationModelRule(new CountingModelRule(&log, &model));
    model.createSimulationData(true);
    model.doStep();

    // One site rule, one environment, three immigrations, three population updates and one model
    // rule make nine. The check is an ASSERT because the lines below index into the log.
    ASSERT_EQ(log.size(), 9u);
    // The site rule still sees time step 0, so the site's time does not advance before its rules
    // have run.
    EXPECT_EQ(log[0], "site rule A t0");
    EXPECT_EQ(log[1], "env");
    // The order of the species among themselves is left open. What must hold is that all
    // immigration comes before any population update, and that both go through the species in the
    // same order: "imm Z", "imm X", "imm Y" calls for "pop Z", "pop X", "pop Y".
    std::vector<std::string> immigration(log.begin() + 2, log.begin() + 5);
    std::vector<std::string> population(log.begin() + 5, log.begin() + 8);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(immigration[i].substr(0, 4), "imm ");
        EXPECT_EQ(population[i], "pop " + immigration[i].substr(4));
    }
    EXPECT_EQ(log[8], "model rule");
    auto* x = static_cast<RecordingSpecies*>(model.getSpecies("X"));
    EXPECT_EQ(x->immigration.getterResets, 1);
}

TEST(Model, FailingStepClearsTheFlagAndStopsTheRun)
{
    TwoSiteModel m;
    m.rule->raise = true;
    int finished = 0;
    QObject::connect(&m.model, &Model::modelStepProcessingFinished, [&](Model*) { ++finished; });
    m.model.doStep();
    EXPECT_EQ(finished, 1) << "a failed step still ends";
    EXPECT_FALSE(m.model.isProcessingStep());
    EXPECT_TRUE(m.model.hasStepFailed());
    EXPECT_EQ(m.model.getLastStepError(), "Error accessing or setting a trait value");
    // The failed step is not counted, so the time stays where it was before the step.
    EXPECT_EQ(m.model.getSimulationData()->getGlobalTimestep(), 0u);
    // The rule would now succeed. That it still has no run shows that the model refuses the step,
    // not that the rule failed again.
    m.rule->raise = false;
    m.model.doStep();
    EXPECT_EQ(m.rule->runs, 0) << "a stopped run does not step";
    // One broadcast is waiting after the refused request. The count of finished signals is checked
    // once it has been sent.
    EXPECT_EQ(m.model.sendCollectedBroadcasts(), 1);
    EXPECT_EQ(finished, 2) << "each request to a stopped run still ends";
    EXPECT_FALSE(m.model.isProcessingStep());
    // A reset lifts the stop, and the next step reaches the rule again.
    m.model.reset();
    m.model.doStep();
    EXPECT_EQ(m.rule->runs, 1);
}

TEST(Model, ResetModes)
{
    struct Case {
        ResetMode mode;
        const char* selectedSite;
        // Site A's time step after two steps and a reset: 2 if the reset left it alone, 0 if it
        // went back.
        uint32_t timestepOfA;
    };
    // Selected site: only that site's time step goes back (the first site
    // added is selected until another is); all sites resets everything;
    // reloading an absent file leaves fresh data.
    const Case cases[] = {{RESET_SELECTED_SITE, "B", 2},
                          {RESET_SELECTED_SITE, "A", 0},
                          {RESET_ALL_SITES, "A", 0},
                          {RESET_RELOAD_SIM_DATA, "A", 0}};
    for (const Case& c : cases) {
        // A new fixture for each case, so that the steps and resets of one do not count in the
        // next.
        TwoSiteModel m;
        m.model.setResetMode(c.mode);
        ASSERT_TRUE(m.model.setSelectedSite(c.selectedSite));
        m.model.doStep();
        m.model.doStep();
        m.model.reset();
        EXPECT_EQ(m.rule->resets, 1) << c.mode;
        SimulationData* data = m.model.getSimulationData();
        EXPECT_EQ(data->getSimulationSite("A")->getTimestep(), c.timestepOfA) << c.mode;
        // With only one site reset, the global time step is left unchecked here; the other modes
        // must bring it back to 0.
        if (c.mode != RESET_SELECTED_SITE) {
            EXPECT_EQ(data->getGlobalTimestep(), 0u) << c.mode;
        }
    }
}

TEST(Model, NeedsResetResetsOnceBeforeTheStep)
{
    TwoSiteModel m;
    m.model.doStep();
    m.model.setModelNeedsReset(true);
    m.model.doStep();
    EXPECT_FALSE(m.model.getModelNeedsReset());
    EXPECT_EQ(m.rule->resets, 1);
    // The first step leads to 1, the pending reset back to 0 and the second step to 1 again.
    // Without the reset it would be 2.
    EXPECT_EQ(m.model.getSimulationData()->getGlobalTimestep(), 1u);
    // The step before has cleared the flag. If it stayed set, every step would begin with a reset
    // and the run could never get past time step 1.
    m.model.doStep();
    EXPECT_EQ(m.rule->resets, 1);
}

TEST(SimulationData, FileStartsWithTheStepAndReadsBackIntoAFreshModel)
{
    kelBinaryObject stream("run");
    kelString stored;
    {
        TwoSiteModel m(true);
        Individual* individual = m.model.getSimulationData()->getSimulationSite("A")->createIndividual(
            m.species, kelPosition(1.f, 1.f), GENDER_MALE, false);
        // Noted as text now, because the first model is gone by the time the genotypes are
        // compared.
        stored = individual->getGenotype(m.species->getAllLoci());
        m.model.initialize();
        for (int i = 0; i < 5; ++i)
            m.model.doStep();
        ASSERT_TRUE(m.model.getSimulationData()->storeSimData(&stream));
    }
    ASSERT_TRUE(stream.load(""));
    ASSERT_TRUE(stream.load(""));
    char head[5];
    for (char& c : head)
        c = stream.readChar();
    // The step comes first as four bytes, highest byte first: 0, 0, 0, 5. The tag of the first
    // section follows at once as the fifth byte.
    EXPECT_EQ(qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(head)), 5u);
    EXPECT_EQ(head[4], 'r');

    // Built like the model that was stored, so the sites, species and rule named in the run have
    // their counterparts here.
    TwoSiteModel fresh(true);
    kelStringVector errors;
    ASSERT_TRUE(fresh.model.getSimulationData()->loadStoredSimulationData(&stream, &fresh.model,
                                                                          &errors))
        << (errors.empty() ? "" : errors.front().constData());
    SimulationData* data = fresh.model.getSimulationData();
    EXPECT_EQ(data->getGlobalTimestep(), 5u);
    // This model has not taken a step itself, so the five runs can only have come from the stream.
    EXPECT_EQ(fresh.rule->runs, 5);
    // An ASSERT, because front() is dereferenced below and an empty site has no individual to
    // give.
    ASSERT_FALSE(data->getSimulationSite("A")->isEmpty());
    EXPECT_EQ(data->getTree()->getLeafNames(), (std::vector<kelString>{"A"}));
    // The individual comes back with its genome and its traits.
    IndividualImp* read = data->getSimulationSite("A")->getIndividuals(fresh.species)->front();
    EXPECT_EQ(read->getGenotype(fresh.species->getAllLoci()), stored);
    EXPECT_EQ(read->getGender(), GENDER_MALE);
}

TEST(SimulationData, TreeSectionIsSkippedByDataWithoutATree)
{
    kelBinaryObject stream("run");
    {
        TwoSiteModel m(true);
        m.model.getSimulationData()->getSimulationSite("A")->createIndividual(
            m.species, kelPosition(1.f, 1.f), false);
        m.model.initialize();
        m.model.doStep();
        m.model.getSimulationData()->storeSimData(&stream);
    }
    // Has no tree to put the stored one into. The loader must still read past the whole tree
    // section, or it would take the bytes of the tree for what follows.
    TwoSiteModel plain(false);
    kelStringVector errors;
    EXPECT_TRUE(plain.model.getSimulationData()->loadStoredSimulationData(&stream, &plain.model,
                                                                          &errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(plain.rule->runs, 1);
}

// The shortest run that loads: a step number, one tag the loader does not know and the end tag.
// State kept after the end tag, such as that of a loosely periodic timer, is absent here, and a
// stream that stops early in this way is no error.
TEST(SimulationData, FileEndingAtTheEndTagStillLoads)
{
    kelBinaryObject stream("old");
    const uint32_t step = 7;
    stream.writeUnsignedInts(&step, 1);
    stream.writeChar('x'); // unknown tags are skipped
    stream.writeChar('E');
    TwoSiteModel m;
    kelStringVector errors;
    EXPECT_TRUE(m.model.getSimulationData()->loadStoredSimulationData(&stream, &m.model, &errors));
    EXPECT_EQ(m.model.getSimulationData()->getGlobalTimestep(), 7u);
}

TEST(SimulationData, VariantNumbers)
{
    Model model;
    SimulationData data(&model, false);
    SpeciesImp fish("Fish");
    IndividualImp one(&fish);
    ASSERT_TRUE(data.addSpeciesVariant("Fish", false, 3));
    // A second record for the same species is refused, so the numbering already under way cannot
    // be replaced by accident.
    EXPECT_FALSE(data.addSpeciesVariant("Fish", false, 3));
    std::vector<int> seen;
    // Numbering stands at 0 before the first update. With 3 as the highest number the updates give
    // 1, 2, 3, then wrap to 0 and go on to 1.
    for (int i = 0; i < 5; ++i) {
        data.updateSpeciesVariant(&one);
        seen.push_back(data.getVariantRecord("Fish")->current);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));

    SpeciesImp frog("Frog");
    IndividualImp two(&frog);
    // With true the numbers come in a shuffled order. The 0 counts as used at the start, so the
    // first three updates give 1, 2 and 3 in some order, and the next four give each of 0 to 3
    // once.
    ASSERT_TRUE(data.addSpeciesVariant("Frog", true, 3));
    std::vector<int> first, second;
    for (int i = 0; i < 3; ++i) {
        data.updateSpeciesVariant(&two);
        first.push_back(data.getVariantRecord("Frog")->current);
    }
    for (int i = 0; i < 4; ++i) {
        data.updateSpeciesVariant(&two);
        second.push_back(data.getVariantRecord("Frog")->current);
    }
    // Sorted because the order may differ from run to run; what is fixed is that no number returns
    // before the round is complete.
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(second, (std::vector<int>{0, 1, 2, 3}));
}

TEST(ModelRule, UnknownNameIsReported)
{
    Model model;
    kelStringVector errors;
    // Differs from the listed "Tree Builder" only in case, so rule names are matched exactly. The
    // caller gets a null pointer and one error, not an exception.
    EXPECT_EQ(ModelRule::makeModelRule("tree builder", "t", &model, &errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "ModelRule 'tree builder' is not a known rule.");
}

TEST(ModelRule, BaseOperationsRaise)
{
    // A rule of the base class itself, even under the name of a known kind, has no behaviour to
    // run or store and throws instead of doing nothing.
    ModelRule rule("Tree Builder", "t", nullptr);
    kelBinaryObject stream("s");
    EXPECT_THROW(rule.doRule(nullptr), VantorException);
    EXPECT_THROW(rule.storeState(&stream), VantorException);
}

TEST(ModelSiteImp, GridSizesAndBadBounds)
{
    TestModelSiteImp site("A", true);
    int rows = 0, cols = 0;
    ASSERT_TRUE(site.computeGridSize(10.f, rows, cols));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(cols, 1);
    // A cell that fits only in part counts as a whole one: for a side of 10, 10 / 3 = 3.33 becomes
    // 4 rows.
    ASSERT_TRUE(site.computeGridSize(3.f, rows, cols));
    EXPECT_EQ(rows, 4);
    // A cell larger than the site is refused with false, while bad bounds in the constructor calls
    // below throw.
    EXPECT_FALSE(site.computeGridSize(11.f, rows, cols));
    EXPECT_FALSE(site.setName(""));
    EXPECT_EQ(site.getName(), "A");
    // The equal pair 5 and 5 leaves the rectangle without any extent in one direction.
    kelRect flat(0.f, 10.f, 5.f, 5.f, false);
    EXPECT_THROW(ModelSiteImp("B", true, &flat, false, 0.f, 1, 1.f), VantorException);
    EXPECT_THROW(ModelSiteImp("B", true, nullptr, false, 0.f, 1, 1.f), VantorException);
}

} // namespace

namespace {

using namespace Vantor;
using namespace ModelDoubles;

TEST(ModelRule, WritesTheElementItsLoaderReads)
{
    Model model;
    CountingModelRule rule(nullptr, &model);
    rule.setTimer(ModelTimer::makeTimer("Periodic", "every", &model));
    // The caller owns the returned element, hence the unique_ptr; the loader below only borrows
    // it.
    std::unique_ptr<kelXMLElement> element(rule.makeXMLRepresentation());
    EXPECT_EQ(element->getName(), "ModelRule");
    EXPECT_EQ(element->getChildText("RuleName"), "Counting");
    EXPECT_EQ(element->getChildText("Nickname"), "counting");
    kelXMLElement* timer = element->getChild("Timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getChildText("TimerName"), "Periodic");
    // The loader takes the same element; the name is no kind it can make.
    kelStringVector errors;
    std::vector<TempLinkedParamValue> links;
    LoadContext context(&model, links, errors);
    // The refusal quotes "Counting", so the loader did find the name where the writer had put it.
    // Only the making fails, as no kind in the table has that name.
    EXPECT_EQ(ModelRule::loadModelRule(element.get(), context), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "ModelRule 'Counting' is not a known rule.");
}

TEST(SimulationData, LooselyPeriodicTimerStateTravelsAfterTheEndTag)
{
    // Both models come from the same steps, so the stored timer state meets a rule and a timer of
    // the same kind in the same place.
    auto makeModel = [](Model& model) {
        model.addModelSite(new TestModelSiteImp("A", true));
        auto* rule = new CountingModelRule(nullptr, &model);
        rule->setTimer(ModelTimer::makeTimer("Loosely Periodic", "loose", &model));
        model.addSimulationModelRule(rule);
        model.createSimulationData(true);
        return static_cast<LoosePeriodicTimer*>(rule->getTimer());
    };
    kelBinaryObject stream("run");
    uint32_t next = 0;
    {
        Model model;
        LoosePeriodicTimer* timer = makeModel(model);
        for (int i = 0; i < 4; ++i)
            model.doStep();
        next = timer->getNextFire();
        // If no time had been chosen yet, the comparison at the end would say little about whether
        // the state had travelled.
        ASSERT_NE(next, LoosePeriodicTimer::kNever);
        model.getSimulationData()->storeSimData(&stream);
    }
    Model fresh;
    LoosePeriodicTimer* timer = makeModel(fresh);
    kelStringVector errors;
    ASSERT_TRUE(fresh.getSimulationData()->loadStoredSimulationData(&stream, &fresh, &errors));
    // The fresh model has not stepped, so its timer can only have this time from the stream.
    EXPECT_EQ(timer->getNextFire(), next);
}

} // namespace
