// The bundled demo lab (demo/labs) loaded in process, on a copy of the
// content: it starts on its meadow, and stepping by action moves the animals.
#include "startup_fixture.h"

#include "app/actions/actionmanager.h"
#include "app/actions/actionqueue.h"
#include "engine/parameters/modelstat.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "tests/support/alert_capture.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/listener.h"
#include "toolkit/io/kelfileutils.h"

#include <QElapsedTimer>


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
    const char* alertTitle; // null: no alert
    const char* alertStart;
    bool loads;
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
    if (c.alertTitle) {
        ASSERT_FALSE(alerts.alerts.empty());
        const auto& last = alerts.alerts.back();
        EXPECT_EQ(last.first, kelString(c.alertTitle));
        EXPECT_TRUE(last.second.startsWith(c.alertStart)) << last.second.constData();
    } else {
        EXPECT_TRUE(alerts.alerts.empty()) << alerts.alerts.front().second.constData();
    }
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
        // A model file that is not there gives the lab an empty model, without
        // a word.
        Damage{"missingModel", "model.xml", nullptr, nullptr, "", true},
        Damage{"brokenModel", "model.xml", "<FenwoldModel><Species>", "Error",
               "Error(s) loading model:\n", true},
        Damage{"brokenInterface", "interface.xml", "<Interface><MainPanel>", "Alert",
               "Unable to load experiment - no interface files found.", false}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace
