// One lab after another: lab A brings a view that listens for
// "ExperimentLoaded", a spawn choice, crossing templates and an output log;
// lab B, loaded from A by its action, has none of them. Nothing of A may run,
// spawn or be drawn in B: A's listener does not hear B's load (its panel is
// deleted later, after B's first broadcast), B's spawn tool has no species
// and clears nothing, and A's templates and log are gone.
#include "startup_fixture.h"

#include "app/actions/actionmanager.h"
#include "app/actions/actionqueue.h"
#include "app/core/labsession.h"
#include "app/core/tabledataformatter.h"
#include "app/top/experimentloader.h"
#include "app/ui/population/zuveerorotemplates.h"
#include "tests/support/alert_capture.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/kelfileutils.h"

#include <QCoreApplication>

namespace {

using nuvelo::ActionManager;
using nuvelo::LabSession;

kelString heard() { return kelDataHolder::getDataHolderValue("HeardLoad", ""); }


TEST(LabChange, NothingOfTheFirstLabRunsSpawnsOrDrawsInTheNext)
{
    BaseFolder base;
    base.copyLabs("demo_lab/labs");
    base.replaceIn("labs/demo_lab/Section_0/interface.xml", "<Text>Run</Text>",
                   "<Text>Run</Text><Listener><ListenerEvent><EventName>ExperimentLoaded</EventName>"
                   "<Action>action=setdh*dh=HeardLoad*value=lab A</Action></ListenerEvent></Listener>");
    base.replaceIn("labs/demo_lab/Section_0/interface.xml", " <Action>action=setdh*dh=LoadedAt",
                   " <ZuveREroroTemplate><Species>Frog</Species></ZuveREroroTemplate>\n"
                   " <Action>action=setspawnspecies*species=Default*exterminatefirst=true</Action>\n"
                   " <Action>action=setdh*dh=LoadedAt");
    AlertCapture alerts;
    StartedApp app(base);
    ASSERT_TRUE(openStartupLab(app));
    ASSERT_EQ(heard(), kelString("lab A")) << "lab A's listener heard its own load";
    ASSERT_EQ(nuvelo::ZuveREroroTemplates::count(), 1u);
    ASSERT_EQ(nuvelo::TableDataFormatter::createdFormatters().size(), 1u);
    ASSERT_EQ(LabSession::instance().settings().spawnSpecies, kelString("Default"));
    ASSERT_TRUE(LabSession::instance().settings().exterminateFirst);

    kelDataHolder::setDataHolderValue("HeardLoad", kelString(), "");
    EXPECT_EQ(ActionManager::performActionStatic("action=loadexperiment*lab=two_sections*experiment=Section_0"),
              0);
    settleLab();
    EXPECT_EQ(app->getCurrentModule(), kelString("two_sections"));
    EXPECT_EQ(heard(), kelString()) << "lab A's listener ran in lab B";
    EXPECT_EQ(nuvelo::ZuveREroroTemplates::count(), 0u);
    EXPECT_TRUE(nuvelo::TableDataFormatter::createdFormatters().empty());
    EXPECT_EQ(LabSession::instance().settings().spawnSpecies, kelString());
    EXPECT_FALSE(LabSession::instance().settings().exterminateFirst);
    EXPECT_TRUE(alerts.alerts.empty());
}

// A lab asked for that is not there, with updates off: one alert names the
// folder looked for, none speaks of an update, and the running lab stays.
TEST(LabChange, ALabThatIsNotThereIsNamedOnceAndTheRunningLabStays)
{
    BaseFolder base;
    base.copyLabs("demo_lab/labs");
    AlertCapture alerts;
    StartedApp app(base);
    ASSERT_TRUE(openStartupLab(app));
    ASSERT_EQ(app->getCurrentModule(), kelString("demo_lab"));
    ASSERT_TRUE(alerts.alerts.empty());

    ActionManager::performActionStatic("action=loadexperiment*lab=nosuchlab");
    settleLab();
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, "The lab nosuchlab cannot be opened: the folder " +
                                           app->getBaseDir() + "/labs/nosuchlab does not exist.");
    EXPECT_EQ(app->getCurrentModule(), kelString("demo_lab"));
}

// A new kind of lab state is one table and its registration, in its own file
// (here, this one): the session forgets it with the lab, and nothing else
// learns of it.
std::vector<int>& labNumbers()
{
    static auto* numbers = LabSession::keep(new std::vector<int>(), [](std::vector<int>& n) { n.clear(); });
    return *numbers;
}

TEST(LabChange, ANewKindOfLabStateRegistersInItsOwnFile)
{
    labNumbers() = {1, 2, 3};
    LabSession::instance().forget();
    EXPECT_TRUE(labNumbers().empty());
    labNumbers().push_back(4);
    LabSession::instance().forget();
    EXPECT_TRUE(labNumbers().empty()) << "a registration stays for every later lab";
}

// Loaded again and again in one process with no idle pass between (as a lab
// that changes lab from its own start-up does, and as the load benchmark
// does): each change forgets what the lab before left, so after many loads
// the manager holds the queues, and the broadcasters' registry the
// listeners, of one.
size_t registeredListeners()
{
    size_t count = 0;
    for (const auto& event : Listener::sListenerMap)
        count += event.second.size();
    return count;
}

TEST(LabChange, ManyLoadsLeaveTheQueuesAndListenersOfOne)
{
    BaseFolder base;
    ASSERT_TRUE(kelFileUtils::copyFolder(startupDataPath("demo_lab/labs"),
                                         kelString::fromQString(base.root() + "/labs"), true));
    StartedApp app(base);
    ASSERT_TRUE(openStartupLab(app));
    const kelString lab = app->getBaseDir() + "/labs/demo_lab";
    auto load = [&] {
        nuvelo::ExperimentLoader loader;
        EXPECT_TRUE(loader.load(lab, "Section_0", false));
        app->deleteRetiredModels();
    };
    load();
    const size_t queues = ActionManager::existing()->queueCount();
    const size_t actions = ActionManager::existing()->ownQueue()->size();
    const size_t listeners = registeredListeners();
    for (int again = 0; again < 20; ++again)
        load();
    EXPECT_EQ(app->getCurrentModule(), kelString("demo_lab"));
    EXPECT_EQ(ActionManager::existing()->queueCount(), queues);
    EXPECT_EQ(ActionManager::existing()->ownQueue()->size(), actions);
    EXPECT_EQ(registeredListeners(), listeners);
}

} // namespace
