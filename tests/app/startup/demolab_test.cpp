// The bundled demo lab (demo/labs) loaded in process, on a copy of the
// content: it starts on its meadow, and stepping by action moves the animals.
#include "startup_fixture.h"

#include "app/actions/actionmanager.h"
#include "app/actions/actionqueue.h"
#include "engine/parameters/modelstat.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "tests/support/alert_capture.h"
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
