// The bundled demo lab (demo/labs) loaded in process, on a copy of the
// content: it starts on its meadow, and stepping by action moves the animals.
#include "startup_fixture.h"

#include "app/actions/actionmanager.h"
#include "app/actions/actionqueue.h"
#include "app/ui/actionslider.h"
#include "app/ui/graphs/graph.h"
#include "engine/core/individual.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "engine/parameters/modelstat.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "tests/support/alert_capture.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/listener.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/views/graph/keldatasetrenderer.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <algorithm>


using nuvelo::ActionManager;
using nuvelo::NuveloApp;

namespace {

class DemoBase : public BaseFolder
{
public:
    DemoBase()
    {
        EXPECT_TRUE(kelFileUtils::copyFolder(kelTest::demoPath("/labs"),
                                             kelString::fromQString(root() + "/labs"), true));
    }
};

class LoadedEvents : public Listener
{
public:
    LoadedEvents() { listenTo("ExperimentLoaded", Broadcaster::kAllModels); }
    void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event); }
    std::vector<kelEvent> events;
};

template <typename Condition>
bool runUntil(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

int timestep(Vantor::VisibleModel* model)
{
    return int(model->getVisibleSimulationData()->getGlobalTimestep());
}

// The population size statistic of a species, as the lab's graph reads it.
int countOf(Vantor::VisibleModel* model, const char* species)
{
    std::unique_ptr<Vantor::ModelStat> stat(Vantor::ModelStat::makeStatistic("POP_SIZE", model, nullptr));
    if (!stat)
        return -1;
    stat->setSpecies(model->getSpecies(species));
    return stat->getData().toInt();
}

// The run as the engine stores it: every individual with its position and
// trait values.
QByteArray storedRun(Vantor::VisibleModel* model, const QString& path)
{
    if (!model->getVisibleSimulationData()->saveSimulationData(kelString::fromQString(path)))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A digest of every animal of the meadow: species, position and trait values,
// as a sorted list of one line per animal, so that neither the order of the
// lists nor the individuals' own numbers count.
QByteArray animalsDigest(Vantor::VisibleModel* model)
{
    QStringList lines;
    for (Vantor::ModelSite* modelSite : model->getAllModelSites()) {
        Vantor::SimulationSite* site = modelSite->getSimulationSite();
        if (!site)
            continue;
        for (Vantor::Species* species : model->getAllSpecies()) {
            const std::vector<Vantor::Trait*> traits = species->getAllTraits();
            for (Vantor::Individual* individual : site->getLiveIndividuals(species)) {
                const kelPosition at = individual->getPosition();
                QString line = QString("%1 %2 %3").arg(species->getName().toQString())
                                   .arg(double(at.x), 0, 'g', 9).arg(double(at.y), 0, 'g', 9);
                for (Vantor::Trait* trait : traits)
                    line += " " + individual->getTraitValueAsString(trait->getName(), 9).toQString();
                lines << line;
            }
        }
    }
    lines.sort();
    return QCryptographicHash::hash(lines.join('\n').toUtf8(), QCryptographicHash::Sha1).toHex();
}

TEST(DemoLab, StartsOnTheMeadowAndTwentyStepsMoveTheAnimals)
{
    DemoBase base;
    AlertCapture alerts;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    LoadedEvents loaded;
    app->updateStartupModules(true);
    ASSERT_EQ(loaded.events.size(), 1u);
    EXPECT_EQ(loaded.events[0].getArgument("Lab"), kelString("meadow"));
    EXPECT_EQ(loaded.events[0].getArgument("Experiment"), kelString("Meadow"));
    EXPECT_TRUE(alerts.alerts.empty()) << alerts.alerts.front().second.constData();

    Vantor::VisibleModel* model = app->getModel("Meadow");
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(runUntil([&] { return ActionManager::existing()->ownQueue()->empty(); }));
    EXPECT_EQ(countOf(model, "Rabbit"), 300);
    EXPECT_EQ(countOf(model, "Fox"), 12);
    const QByteArray before = storedRun(model, base.root() + "/before.dat");
    ASSERT_FALSE(before.isEmpty());

    EXPECT_EQ(ActionManager::performActionStatic("action=runsimulation*mode=step*stepcount=20"), 0);
    ASSERT_TRUE(runUntil([&] { return timestep(model) >= 20 && !app->getRunState(model)->running; }));
    EXPECT_EQ(timestep(model), 20);
    EXPECT_GT(countOf(model, "Rabbit"), 0);
    EXPECT_GT(countOf(model, "Fox"), 0);
    const QByteArray after = storedRun(model, base.root() + "/after.dat");
    ASSERT_FALSE(after.isEmpty());
    EXPECT_NE(before, after);

    // The population graph drew a point per line for the reset and for each
    // of the 20 steps.
    auto* graph = dynamic_cast<nuvelo::Graph*>(kelViewable::findViewable("populations"));
    ASSERT_NE(graph, nullptr);
    for (const char* line : {"rabbits", "foxes"}) {
        auto* renderer = dynamic_cast<kelDataSetRenderer*>(graph->findRenderer(line));
        ASSERT_NE(renderer, nullptr) << line;
        kelFloatDataSet* set = renderer->getDataSet(0, false);
        kelFloatData* times = set ? set->getColumn(0, false) : nullptr;
        ASSERT_NE(times, nullptr) << line;
        EXPECT_EQ(times->size(), 21u) << line;
    }
}

// The slider writes the rabbits' birth chance into the model; a run saved at
// step 20 by action and loaded again after 20 more steps gives back every
// animal of step 20, and it runs on.
TEST(DemoLab, TheSliderSetsTheBirthChanceAndASavedRunComesBack)
{
    DemoBase base;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    app->updateStartupModules(true);
    Vantor::VisibleModel* model = app->getModel("Meadow");
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(runUntil([&] { return ActionManager::existing()->ownQueue()->empty(); }));

    auto* slider = dynamic_cast<nuvelo::ActionSlider*>(kelViewable::findViewable("birthChance"));
    ASSERT_NE(slider, nullptr);
    kelValue* chance = model->getValueForId("RabbitBirthChance");
    ASSERT_NE(chance, nullptr);
    auto valueOf = [](kelValue* value) {
        float out = -1.f;
        value->getValue(&out, "float", 0);
        return out;
    };
    EXPECT_FLOAT_EQ(valueOf(chance), 0.12f);
    slider->setSliderValue(0.2f);
    ASSERT_TRUE(runUntil([&] { return ActionManager::existing()->ownQueue()->empty(); }));
    EXPECT_FLOAT_EQ(valueOf(chance), 0.2f);

    auto stepTo = [&](int step) {
        EXPECT_EQ(ActionManager::performActionStatic("action=runsimulation*mode=step*stepcount=" +
                                                     kelString::fromInt(step - timestep(model))),
                  0);
        return runUntil([&] { return timestep(model) >= step && !app->getRunState(model)->running; });
    };
    ASSERT_TRUE(stepTo(20));
    EXPECT_EQ(ActionManager::performActionStatic("action=savesimfile*model=Meadow*savepath=step20.sim"), 0);
    const kelString saved = app->getCurrentModulePath() + "/step20.sim";
    ASSERT_TRUE(kelFileUtils::fileExists(saved));
    const QByteArray atTwenty = animalsDigest(model);
    ASSERT_TRUE(stepTo(40));
    ASSERT_NE(animalsDigest(model), atTwenty);

    EXPECT_EQ(ActionManager::performActionStatic("action=loadsimfile*model=Meadow*simfile=" + saved), 0);
    ASSERT_TRUE(runUntil([&] { return ActionManager::existing()->ownQueue()->empty(); }));
    EXPECT_EQ(timestep(model), 20);
    EXPECT_EQ(animalsDigest(model).toStdString(), atTwenty.toStdString());
    ASSERT_TRUE(stepTo(25));
}

} // namespace

namespace {

// Damaged content, one case per process (the application object is made once
// in a process): the load says what the loader knows to say, and the program
// carries on with what it could load.
struct Damage {
    const char* name;
    const char* file;
    const char* content; // null: the file is removed
    const char* alertTitle;
    const char* alertStart;
    bool loads;
    const char* alertAlso = nullptr; // a text the alert holds besides
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DemoLabDamaged : public ::testing::TestWithParam<Damage>
{
};

TEST_P(DemoLabDamaged, IsReportedAndTheProgramCarriesOn)
{
    const Damage& c = GetParam();
    DemoBase base;
    ASSERT_TRUE(QFile::remove(base.root() + "/labs/meadow/Meadow/" + c.file));
    if (c.content)
        base.write(QString("labs/meadow/Meadow/") + c.file, c.content);
    AlertCapture alerts;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    LoadedEvents loaded;
    app->updateStartupModules(true);
    const bool said = std::any_of(alerts.alerts.begin(), alerts.alerts.end(), [&](const auto& alert) {
        return alert.first == kelString(c.alertTitle) && alert.second.startsWith(c.alertStart) &&
               (!c.alertAlso || alert.second.indexOf(c.alertAlso) >= 0);
    });
    std::string seen;
    for (const auto& alert : alerts.alerts)
        seen += "\n[" + std::string(alert.first.constData()) + "] " + alert.second.constData();
    EXPECT_TRUE(said) << "no alert \"" << c.alertStart << "\" among:" << seen;
    EXPECT_EQ(loaded.events.size(), c.loads ? 1u : 0u);
    // The meadow's animals are not there; the program still takes actions.
    for (Vantor::VisibleModel* model : app->getModels(Broadcaster::kAllModels))
        EXPECT_EQ(model->getSpecies("Rabbit"), nullptr);
    ActionManager::performActionStatic("action=runsimulation*mode=step");
    // Held while a step runs, done once it is over.
    ActionManager::performActionStatic("action=setdh*dh=StillHere*value=yes");
    EXPECT_TRUE(runUntil([] { return kelDataHolder::getDataHolderValue("StillHere", "") == "yes"; }));
}

INSTANTIATE_TEST_SUITE_P(
    Content, DemoLabDamaged,
    ::testing::Values(
        // A model file that is not there gives the lab an empty model without
        // a word; the landscape then finds no site to show.
        Damage{"missingModel", "model.xml", nullptr, "Site not defined",
               "Landscape::configureWithXML() - Site does not exist with name: Meadow", true},
        Damage{"brokenModel", "model.xml", "<FenwoldModel><Species>", "Error",
               "Error(s) loading model ", true, "/labs/meadow/Meadow/model.xml:\n"},
        // The alert says what is wrong with which file, not that there was none.
        Damage{"brokenInterface", "interface.xml", "<Interface><MainPanel>", "Alert",
               "Unable to load experiment ", false,
               "/labs/meadow/Meadow/interface.xml cannot be read: Malformed XML structure."}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace
