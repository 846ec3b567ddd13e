/*
 * Checks the rules that watch, move, project or export a population, each on a small model built
 * from text. A test adds fish, fills in parameters through set, calls run once per simulated step
 * and then reads site traits, head counts, heard events or a written file. Broadcasts made by a
 * rule are held in a collector, so a test has to call sendCollectedBroadcasts before a Heard
 * listener receives them. Rules are built directly where a test needs the concrete class and
 * through the factory where one table covers two rules.
 */
#include "engine/rules/population/monitoringrules.h"

#include "engine/core/model.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "tests/engine/rules/rules_fixture.h"
#include "toolkit/base/alert.h"
#include "toolkit/events/listener.h"
#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace {

using namespace Vantor;
using namespace RulesFixture;

// The fixture's model with a second site "B".
std::string twoSites()
{
    std::string text = modelText("");
    const std::string siteB =
        "<Site><SiteName>B</SiteName><SiteRect><MinPoint><X>0</X><Y>0</Y></MinPoint>"
        "<MaxPoint><X>10</X><Y>10</Y></MaxPoint></SiteRect><CellSize>1</CellSize>"
        "<Simulates>true</Simulates>" +
        siteTrait("Level", 0) + "</Site>";
    // The 7 is the length of "</Site>", so "B" goes in right behind the first site and "A" stays
    // the first one.
    const size_t end = text.find("</Site>") + 7;
    text.insert(end, siteB);
    return text;
}

// Records the ids of the events it listens to, in the order they arrive. Ids are stored in lower
// case, so an expected id must be lowered before it is compared.
struct Heard : Listener {
    kelStringVector events;
    void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event.getEventId().toLower()); }
};

// The type text has to fit Value, as "string" does for kelString, since only an address and that
// text reach setValue. A missing parameter fails the test but ends just this function; the calling
// test goes on.
template <typename Value>
void set(ParameterOwnerImp& owner, const char* name, Value value, const char* type)
{
    ASSERT_TRUE(owner.getParameter(name)) << name;
    owner.getParameter(name)->setValue(&value, type);
}

// Copies the site's list of fish into a vector, so the result does not change when a rule later
// moves or removes individuals. Without a site it takes the running one.
PopulationRule::IndividualVector listOf(TextModel& m, SimulationSite* site = nullptr)
{
    SimulationSite::IndividualList* all =
        (site ? site : m.running())->getIndividuals(m.fish());
    return {all->begin(), all->end()};
}

// Takes a new copy of the list on each call, so a run after deleteAllIndividuals passes an empty
// list instead of stale pointers.
void run(TextModel& m, PopulationRule& rule)
{
    PopulationRule::IndividualVector list = listOf(m);
    rule.doRule(list, m.running());
}

} // namespace

TEST(MonitoringRules, FactoryBuildsEachRule)
{
    TextModel m(modelText(""));
    expectFactoryBuilds<PopulationRule>(m, {
        {PopulationMonitorPopRule::kName, &typeid(PopulationMonitorPopRule)},
        {MigratePopRule::kName, &typeid(MigratePopRule)},
        {TransplantPopRule::kName, &typeid(TransplantPopRule)},
        {EstimateFuturePopulationSizePopRule::kName, &typeid(EstimateFuturePopulationSizePopRule)},
        {PopGrowthTutorialPopRule::kName, &typeid(PopGrowthTutorialPopRule)},
        {SaveTraitToFilePopRule::kName, &typeid(SaveTraitToFilePopRule)},
    });
}

TEST(MonitoringRules, MonitorCountsThenSwitchesOffAndBroadcastsOnceThroughTheCollector)
{
    TextModel m(twoSites());
    ASSERT_TRUE(m.loaded) << joined(m.errors);
    m.addFish(5);
    PopulationMonitorPopRule rule("r", "r", &m.model, m.fish());
    set(rule, "Increment site trait", SiteTraitPair(m.site(), m.siteTraitNamed("Level")),
        "site trait");
    set(rule, "Switch site trait", SiteTraitPair(m.site(), m.siteTraitNamed("Weather")),
        "site trait");
    set(rule, "On trait value", kelString("wet"), "string");
    set(rule, "Off trait value", kelString("snow"), "string");
    set(rule, "Switch when empty?", true, "bool");
    set(rule, "Message to broadcast", kelString("PondEmpty"), "string");
    Heard heard;
    heard.listenTo("PondEmpty", "ALL_MODELS");
    Trait* weather = m.siteTraitNamed("Weather");
    m.running()->setDiscreteTraitValue(weather, "wet");
    // The trait counts runs that find individuals, not the individuals: two runs with five fish
    // give 2, not 10.
    run(m, rule);
    run(m, rule);
    EXPECT_FLOAT_EQ(m.value("Level"), 2.0f);
    m.running()->deleteAllIndividuals(m.fish());
    // The first empty run turns "Weather" from "wet" to "snow". The two after it no longer find
    // the "on" value, and "Level" stays at 2 because no fish are left to count.
    for (int step = 0; step < 3; ++step)
        run(m, rule);
    EXPECT_EQ(m.running()->getDiscreteTraitValue(weather), kelString("snow"));
    EXPECT_FLOAT_EQ(m.value("Level"), 2.0f);
    EXPECT_TRUE(heard.events.empty()) << "held until the step is over";
    // Three empty steps must yield one message in total, and it reaches the listener only through
    // this call.
    EXPECT_EQ(m.whole().sendCollectedBroadcasts(), 1);
    EXPECT_EQ(heard.events.size(), 1u);

    // A switch of another site does nothing here.
    m.running()->setDiscreteTraitValue(weather, "wet");
    // The site is still empty and "Weather" is "wet" again, so the switch would act if it belonged
    // to the running site. Naming "B" is the only thing that holds it back.
    ModelSite* b = m.model.getModelSite("B");
    set(rule, "Switch site trait", SiteTraitPair(b, m.siteTraitNamed("Weather")), "site trait");
    run(m, rule);
    EXPECT_EQ(m.running()->getDiscreteTraitValue(weather), kelString("wet"));
}

TEST(MonitoringRules, MonitorRefusesTheApplicationsOwnEvents)
{
    struct Case {
        const char* message;
        bool refused;
    };
    // The second row shows that neither the case of the id nor an address behind "::" gets an
    // application event past the check.
    const Case cases[] = {{"AboutToQuit", true},
                          {"abouttoquit::Model=Pond", true},
                          {"ModelStepFinished", true},
                          {"PondEmpty", false}};
    for (const Case& c : cases) {
        const std::string species =
            "<PopulationRule><RuleName>Population Monitor</RuleName>" +
            parameter("Message to broadcast", c.message) + "</PopulationRule>";
        // The message is part of the model text, so a refusal turns up among the load errors. For
        // that reason the test does not require the model to load, and it searches for the one
        // error text instead of expecting an empty list.
        TextModel m(modelText("", "<SiteName>A</SiteName>" + species));
        const std::string errors = joined(m.errors);
        EXPECT_EQ(errors.find("is an event of the application itself") != std::string::npos,
                  c.refused)
            << c.message << ": " << errors;
        EXPECT_EQ(PopulationMonitorPopRule::isApplicationEvent(c.message), c.refused);
    }
}

TEST(MonitoringRules, MigrateAndTransplantMoveToTheOtherSite)
{
    struct Case {
        const char* rule;
        float wanted;
        int start;
        size_t moved;
        const char* warning;
    };
    // The number moved is the smaller of wanted and start. Migrate says nothing when it falls
    // short (10 wanted, 4 there, 4 moved), while Transplant moves what there is and warns (5
    // wanted, 3 there, 3 moved).
    const Case cases[] = {
        {MigratePopRule::kName, 10.0f, 4, 4, nullptr},
        {MigratePopRule::kName, 3.0f, 8, 3, nullptr},
        {TransplantPopRule::kName, 5.0f, 3, 3, TransplantPopRule::kTooFew},
        {TransplantPopRule::kName, 5.0f, 0, 0, TransplantPopRule::kNoIndividuals},
        {TransplantPopRule::kName, 2.0f, 6, 2, nullptr},
    };
    for (const Case& c : cases) {
        TextModel m(twoSites());
        m.addFish(c.start);
        std::unique_ptr<PopulationRule> rule(
            PopulationRule::makePopulationRule(c.rule, "r", &m.model, m.fish()));
        ModelSite* b = m.model.getModelSite("B");
        // The two rules name their matching parameters differently, so the rule decides which
        // names are set.
        const bool migrate = kelString(c.rule) == kelString(MigratePopRule::kName);
        set(*rule, migrate ? "Destination site" : "To site", b, "site");
        set(*rule, migrate ? "Number of migrants" : "Number of individuals", c.wanted, "float");
        Heard heard;
        // Listening for both warnings lets the size check below prove that an empty site reports
        // kNoIndividuals alone and not kTooFew as well.
        heard.listenTo(TransplantPopRule::kTooFew, "ALL_MODELS");
        heard.listenTo(TransplantPopRule::kNoIndividuals, "ALL_MODELS");
        run(m, *rule);
        m.whole().sendCollectedBroadcasts();
        SimulationSite* there = b->getSimulationSite();
        EXPECT_EQ(there->getIndividuals(m.fish())->size(), c.moved) << c.rule << c.start;
        EXPECT_EQ(m.count(), size_t(c.start) - c.moved) << c.rule << c.start;
        // This must stop the test on a mismatch, because events[0] is read next.
        ASSERT_EQ(heard.events.size(), c.warning ? 1u : 0u) << c.rule << c.start;
        if (c.warning) {
            EXPECT_EQ(heard.events[0], kelString(c.warning).toLower());
        }
    }
}

TEST(MonitoringRules, EstimateProjectsFromTheGrowthOverThePastSteps)
{
    struct Case {
        int past;
        int future;
        float expected; // at 120 after the sizes 100 and 120 (newest)
    };
    // One step back, the growth is 120 / 100 = 1.2 per step, so two steps ahead give 120 x 1.2 x
    // 1.2 = 172.8 and none ahead gives 120. Two steps back would need a third stored size, and
    // zero steps back give no growth to measure; both read 0.
    const Case cases[] = {{1, 2, 120.0f * 1.2f * 1.2f}, {1, 0, 120.0f}, {2, 1, 0.0f},
                          {0, 2, 0.0f}};
    for (const Case& c : cases) {
        TextModel m(modelText(""));
        EstimateFuturePopulationSizePopRule rule("r", "r", &m.model, m.fish());
        set(rule, "Estimate trait", SiteTraitPair(m.site(), m.siteTraitNamed("Other")),
            "site trait");
        set(rule, "Number of past timesteps", c.past, "int");
        set(rule, "Number of future timesteps", c.future, "int");
        m.addFish(100);
        run(m, rule);
        m.addFish(20);
        run(m, rule);
        // The second run sees 120 fish but has only the 100 of the first run to look back on. The
        // current size is not yet part of the history when a run makes its estimate, which is why
        // a third run is needed.
        EXPECT_FLOAT_EQ(m.value("Other"), 0.0f) << "a history of one size only";
        run(m, rule);
        EXPECT_NEAR(m.value("Other"), c.expected, 1e-3f) << c.past << " " << c.future;
    }
}

TEST(MonitoringRules, GrowthTutorialAimsAtTheTarget)
{
    struct Case {
        bool limited;
        float birthRate;
        float deathRate;
        float capacity;
        int start;
        float target;
        size_t end;
    };
    // The target decides the final size, whatever the rates: 10 grows to 15 even when both are 0,
    // and 20 shrinks to 15. A limited population with a carrying capacity of 0 is the exception
    // and stays at 10.
    const Case cases[] = {
        {false, 0.0f, 0.0f, 100.0f, 10, 15.0f, 15}, {false, 0.5f, 0.1f, 100.0f, 10, 15.0f, 15},
        {false, 0.5f, 0.1f, 100.0f, 20, 15.0f, 15}, {true, 0.5f, 0.1f, 100.0f, 10, 15.0f, 15},
        {true, 0.5f, 0.1f, 0.0f, 10, 15.0f, 10},
    };
    for (const Case& c : cases) {
        TextModel m(modelText(""));
        m.addFish(c.start);
        // The target is read from a site trait during the run, so it has to be written there
        // first.
        m.set("Other", c.target);
        PopGrowthTutorialPopRule rule("r", "r", &m.model, m.fish());
        set(rule, "Population size site trait", SiteTraitPair(m.site(), m.siteTraitNamed("Other")),
            "site trait");
        set(rule, "Birth rate", c.birthRate, "float");
        set(rule, "Death rate", c.deathRate, "float");
        set(rule, "Is population limited?", c.limited, "bool");
        set(rule, "Carrying capacity", c.capacity, "float");
        run(m, rule);
        EXPECT_EQ(m.count(), c.end) << c.limited << " K " << c.capacity << " from " << c.start;
    }
    // Calls the calculation directly to see births and deaths apart, since a head count shows only
    // their difference. Going from 10 to 15 must take five births and no deaths.
    int births = 0;
    int deaths = 0;
    TextModel m(modelText(""));
    PopGrowthTutorialPopRule rule("r", "r", &m.model, m.fish());
    ASSERT_TRUE(rule.birthsAndDeaths(10.0f, 15.0f, 15.0f, births, deaths));
    EXPECT_EQ(births, 5);
    EXPECT_EQ(deaths, 0);
}

TEST(MonitoringRules, TraitFileIsWrittenOnlyBelowTheOutputFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // The experiment folder is lab/exp and files are expected in lab/output beside it, so a name
    // that climbs one level would land in lab itself, still inside the temporary folder.
    const kelString lab = kelString(temp.path().toUtf8().constData()) + "/lab";
    QDir().mkpath(QString(lab) + "/exp");
    int alerts = 0;
    // The handler counts alerts instead of showing them. It refers to a local variable, so the
    // previous handler is put back at the end of the test.
    const auto previous = kelTools::setAlertHandler([&](const kelString&, const kelString&) {
        ++alerts;
    });
    TextModel m(modelText("<Trait><TraitName>Unused</TraitName><QuantitativeTrait>"
                          "<DefaultValue>0</DefaultValue></QuantitativeTrait></Trait>"));
    m.whole().setExpDir(lab + "/exp");
    // The two sizes are 2.5 and 3.5, which become the two lines below the header of the file.
    m.addFish(2, [](int i) { return 2.5f + float(i); });
    m.running()->setTimestep(7);
    SaveTraitToFilePopRule rule("r", "r", &m.model, m.fish());
    set(rule, "Trait", SpeciesTraitPair(m.fish(), m.fish()->getTrait("Size")), "species trait");
    set(rule, "Filename", kelString("runs/sizes.txt"), "string");
    run(m, rule);
    kelString text;
    // The test creates lab/exp but not output/runs, so a successful read also shows that the
    // folders were made on the way.
    ASSERT_TRUE(kelTextFile::readTextFile(lab + "/output/runs/sizes.txt", text));
    EXPECT_EQ(text, kelString("Species: Fish; Trait: Size; Site: A; Timestep: 7\n2.5\n3.5\n"));
    // A second run keeps only its own content.
    m.running()->deleteAllIndividuals(m.fish());
    // With no fish left only the header may remain. Lines with 2.5 and 3.5 would mean that the
    // file was appended to.
    run(m, rule);
    ASSERT_TRUE(kelTextFile::readTextFile(lab + "/output/runs/sizes.txt", text));
    EXPECT_EQ(text, kelString("Species: Fish; Trait: Size; Site: A; Timestep: 7\n"));
    EXPECT_EQ(alerts, 0);

    // The names cover a step up, an absolute path, an empty part, a drive letter and a climb
    // hidden behind a normal folder.
    for (const char* refused : {"../x", "/tmp/x", "a//b", "C:/x", "runs/../../x"}) {
        SaveTraitToFilePopRule bad("r", "r", &m.model, m.fish());
        set(bad, "Trait", SpeciesTraitPair(m.fish(), m.fish()->getTrait("Size")),
            "species trait");
        set(bad, "Filename", kelString(refused), "string");
        // The counter restarts for each name and each name has its own rule, so two runs with one
        // alert mean that the rule remembers having reported it.
        alerts = 0;
        run(m, bad);
        run(m, bad);
        EXPECT_EQ(alerts, 1) << refused << ": reported once";
    }
    // From lab/output both "../x" and "runs/../../x" lead to lab/x, so this is where a file would
    // appear if either name were accepted.
    EXPECT_FALSE(QFileInfo::exists(QString(lab) + "/x"));
    kelTools::setAlertHandler(previous);
}
