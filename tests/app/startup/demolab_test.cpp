// The bundled demo lab (demo/labs) loaded in process, on a copy of the
// content: it starts on its meadow, and stepping by action moves the animals.
#include "startup_fixture.h"

#include "app/actions/actionmanager.h"
#include "app/actions/actionqueue.h"
#include "app/web/accessmenuhtmlpanel.h"
#include "app/ui/actionslider.h"
#include "app/ui/mainframe.h"
#include "app/ui/population/landscape.h"
#include "app/ui/population/mateview.h"
#include "app/ui/population/uiindividual.h"
#include "app/ui/population/zuveeroro.h"
#include "toolkit/views/button.h"
#include "app/ui/population/zuveerorotemplates.h"
#include "app/ui/graphs/graph.h"
#include "engine/core/individual.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "engine/parameters/modelstat.h"
#include "engine/parameters/parameterbase.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "tests/support/alert_capture.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/listener.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelvaluedataholder.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/views/graph/keldatasetrenderer.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstring>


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
    // Another lab beside the meadow, from the start-up tests' samples.
    void addSampleLab(const char* name) const
    {
        ASSERT_TRUE(kelFileUtils::copyFolder(startupDataPath("demo_lab/labs/") + name,
                                             kelString::fromQString(root() + "/labs/" + name), true));
    }
};

class LoadedEvents : public Listener
{
public:
    LoadedEvents() { listenTo("ExperimentLoaded", Broadcaster::kAllModels); }
    void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event); }
    std::vector<kelEvent> events;
};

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
    auto* graph = kelViewable::findViewableAs<nuvelo::Graph>("populations");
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

// The ids under which parameters of any model are registered.
kelStringVector parameterIds()
{
    kelStringVector ids;
    for (const kelString& name : kelDataHolder::getDataHolderNames("")) {
        auto* holder = dynamic_cast<kelValueDataHolder*>(kelDataHolder::getDataHolder(name, ""));
        if (holder && Vantor::ParameterBase::of(holder->getValue()))
            ids.push_back(name);
    }
    return ids;
}

// The program object on the base folder with its first lab loaded, the
// alerts it raised and the loads it announced.
struct RunningDemo
{
    explicit RunningDemo(const BaseFolder& base) : app(base) { app->updateStartupModules(true); }
    AlertCapture alerts;
    LoadedEvents loaded;
    StartedApp app;
};

// The model that shows the parameter registered under the id, or null.
Vantor::VisibleModel* modelShowing(const char* id)
{
    auto* holder = dynamic_cast<kelValueDataHolder*>(kelDataHolder::getDataHolder(id, ""));
    Vantor::ParameterBase* parameter = holder ? Vantor::ParameterBase::of(holder->getValue()) : nullptr;
    return parameter && parameter->getIdHolder() == holder ? parameter->getParameterModel() : nullptr;
}

// The meadow reloaded by its own action, three times, with another lab in
// between: no alert ever, the parameter id goes with the model that had it
// and comes back with the new one, and the one window stays.
TEST(DemoLab, ReloadsThreeTimesWithAnotherLabBetweenAndNothingIsLeftOver)
{
    DemoBase base;
    base.addSampleLab("two_sections");
    RunningDemo demo(base);
    ASSERT_EQ(demo.loaded.events.size(), 1u);
    nuvelo::MainFrame* window = nuvelo::MainFrame::instance();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(modelShowing("RabbitBirthChance"), demo.app->getModel("Meadow"));
    ASSERT_TRUE(runUntil([&] { return ActionManager::existing()->ownQueue()->empty(); }));
    const kelStringVector meadowIds = parameterIds();
    ASSERT_FALSE(meadowIds.empty());

    const char* const labs[] = {"meadow", "meadow", "two_sections", "meadow"};
    size_t loads = 1;
    for (const char* lab : labs) {
        SCOPED_TRACE(lab);
        Vantor::VisibleModel* before = demo.app->getModel("Meadow");
        EXPECT_EQ(ActionManager::performActionStatic(kelString("action=loadexperiment*lab=") + lab), 0);
        ++loads;
        ASSERT_TRUE(runUntil([&] { return demo.loaded.events.size() == loads; }));
        EXPECT_EQ(demo.loaded.events.back().getArgument("Lab"), kelString(lab));
        ASSERT_TRUE(runUntil([&] { return ActionManager::existing()->ownQueue()->empty(); }));
        EXPECT_EQ(nuvelo::MainFrame::instance(), window);
        EXPECT_TRUE(window->isVisible());
        if (kelString(lab) == "meadow") {
            Vantor::VisibleModel* model = demo.app->getModel("Meadow");
            ASSERT_NE(model, nullptr);
            EXPECT_NE(model, before);
            EXPECT_EQ(modelShowing("RabbitBirthChance"), model);
            EXPECT_EQ(demo.app->getModels(Broadcaster::kAllModels).size(), 1u);
            EXPECT_EQ(parameterIds(), meadowIds) << "the ids of the meadow's parameters, no more";
        } else {
            EXPECT_EQ(demo.app->getModel("Meadow"), nullptr);
            EXPECT_TRUE(parameterIds().empty()) << "the meadow's parameter ids outlive its lab";
        }
    }
    EXPECT_EQ(demo.alerts.alerts.size(), 0u) << demo.alerts.alerts.front().second.constData();
    EXPECT_EQ(window->windowTitle(), QString("Meadow: foxes and rabbits"));
    // The slider's action reaches the model that runs now.
    EXPECT_EQ(ActionManager::performActionStatic("action=setparameter*parameterid=RabbitBirthChance*value=0.2"), 0);
    EXPECT_DOUBLE_EQ(kelDataHolder::getDataHolderValue("RabbitBirthChance", "").toDouble(), 0.2);
}

// Puts the crossing-tool template of the population tests, for the species
// and trait given as its elements, into the meadow's interface.
void addCrossingTemplate(const BaseFolder& base, const QByteArray& speciesAndTrait)
{
    QFile zre(startupDataPath("../population/zre_panel.xml").toQString());
    ASSERT_TRUE(zre.open(QIODevice::ReadOnly));
    QByteArray templ = zre.readAll();
    templ = templ.mid(templ.indexOf("<ZuveREroroTemplate>"));
    templ = templ.left(templ.indexOf("</ZuveREroroTemplate>") + int(strlen("</ZuveREroroTemplate>")));
    templ.replace("<Species>Frog</Species>", speciesAndTrait);
    base.replaceIn("labs/meadow/Meadow/interface.xml", "</Interface>", templ + "</Interface>");
}

// A lab with its own page tags and crossing-tool template: a "$tag$" page
// loads into the lab's page view, "createzuveeroro" builds its window from
// the lab's template, and another lab forgets both.
TEST(DemoLab, ALabsPageTagsAndCrossingTemplateServeItAndGoWithIt)
{
    DemoBase base;
    base.write("labs/meadow/tag-filename_map.xml",
               "<TagFiles><TagFile><Tag>intro</Tag><File>meadow.html</File></TagFile></TagFiles>");
    addCrossingTemplate(base, "<Species>Fox</Species><Trait>Energy</Trait>");
    base.addSampleLab("two_sections");

    RunningDemo demo(base);
    ASSERT_EQ(demo.loaded.events.size(), 1u);

    EXPECT_EQ(ActionManager::performActionStatic(
                  "action=loadhtmlpage*viewid=instructions*page=$intro$*folder=instructions"),
              0);
    auto* page = kelViewable::findViewableAs<QWebEngineView>("instructions");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(runUntil([&] { return page->title() == "Meadow"; })) << page->title().toStdString();
    EXPECT_TRUE(page->url().toString().endsWith("/labs/meadow/instructions/meadow.html"))
        << page->url().toString().toStdString();

    EXPECT_EQ(ActionManager::performActionStatic(
                  "action=createzuveeroro*name=FoxCross*species=Fox*trait=Energy*model=Meadow"),
              0);
    EXPECT_TRUE(demo.alerts.alerts.empty()) << demo.alerts.alerts.front().second.constData();
    nuvelo::ZuveREroro* cross = nuvelo::ZuveREroro::findByName("FoxCross");
    ASSERT_NE(cross, nullptr);
    EXPECT_TRUE(runUntil([&] { return cross->window()->isVisible(); }));

    EXPECT_EQ(ActionManager::performActionStatic("action=loadexperiment*lab=two_sections"), 0);
    ASSERT_TRUE(runUntil([&] { return demo.loaded.events.size() == 2u; }));
    demo.alerts.alerts.clear();
    EXPECT_EQ(ActionManager::performActionStatic("action=loadhtmlpage*viewid=instructions*page=$intro$"), 1);
    ASSERT_EQ(demo.alerts.alerts.size(), 1u);
    EXPECT_EQ(demo.alerts.alerts[0].second, kelString("Unable to find html file for symbolic tag: intro"));
    EXPECT_EQ(nuvelo::ZuveREroroTemplates::count(), 0u);
}

// Runs xdotool with the arguments while the event loop turns (a drag runs
// a loop of its own meanwhile); false when it failed.
bool pointer(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    if (!xdotool.waitForStarted(5000))
        return false;
    runUntil([&] { return xdotool.waitForFinished(1); });
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return xdotool.state() == QProcess::NotRunning && xdotool.exitCode() == 0;
}

QStringList moveTo(const QPoint& global)
{
    return {"mousemove", QString::number(global.x()), QString::number(global.y()), "sleep", "0.1"};
}

// A rabbit of the meadow view outside the rectangle (global pixels), or null.
nuvelo::UIIndividual* rabbitOutside(nuvelo::Landscape* meadow, const QRect& covered)
{
    meadow->refresh();
    for (nuvelo::UIIndividual* record : meadow->getUIIndividualList()) {
        const QPoint at = meadow->mapToGlobal(QPoint(int(record->screenPosition.x), int(record->screenPosition.y)));
        if (record->alive && record->getSpeciesName() == "Rabbit" && !covered.adjusted(-8, -8, 8, 8).contains(at) &&
            meadow->rect().adjusted(8, 8, -8, -8).contains(meadow->mapFromGlobal(at)))
            return record;
    }
    return nullptr;
}

// The crossing tool on the demo's meadow, with the pointer: a rabbit dragged
// into each parent view stays the one rabbit there through a run of the
// model, Cross breeds offspring of the two, and resets settle the meadow's
// animals in the meadow, never in the tool's views.
TEST(DemoCrossingOnXvfb, TheCrossingToolsViewsTakeNoPartInTheRunOrInSettling)
{
    DemoBase base;
    addCrossingTemplate(base, "<Species>Rabbit</Species><Trait>Age</Trait>");
    RunningDemo demo(base);
    Vantor::VisibleModel* model = demo.app->getModel("Meadow");
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(runUntil([&] { return ActionManager::existing()->ownQueue()->empty(); }));
    Vantor::Species* rabbit = model->getSpecies("Rabbit");
    Vantor::Species* fox = model->getSpecies("Fox");
    const auto inSite = [&](const kelString& site, Vantor::Species* species) {
        Vantor::ModelSite* modelSite = model->getModelSite(site);
        Vantor::SimulationSite* live = modelSite ? modelSite->getSimulationSite() : nullptr;
        return live ? int(live->getLiveIndividuals(species).size()) : -1;
    };

    nuvelo::MainFrame* window = nuvelo::MainFrame::instance();
    ASSERT_TRUE(window && runUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(ActionManager::performActionStatic(
                  "action=createzuveeroro*name=Hutch*species=Rabbit*trait=Age*model=Meadow"),
              0);
    nuvelo::ZuveREroro* cross = nuvelo::ZuveREroro::findByName("Hutch");
    ASSERT_NE(cross, nullptr);
    ASSERT_TRUE(runUntil([&] { return cross->window()->isVisible(); }));
    // Beside the meadow, where the pointer reaches both.
    cross->window()->move(window->frameGeometry().right() + 10 > 1280 - cross->window()->width()
                              ? 1280 - cross->window()->width()
                              : window->frameGeometry().right() + 10,
                          0);
    ASSERT_TRUE(runUntil([&] { return cross->window()->windowHandle()->isExposed(); }));
    auto* meadow = kelViewable::findViewableAs<nuvelo::Landscape>("meadow");
    ASSERT_NE(meadow, nullptr);

    // Each parent dragged in with the pointer, as a student does. The drags
    // come before any click: a press on the rabbit a click has just selected
    // would be the second half of a double click, which arms no drag.
    for (int which : {1, 2}) {
        SCOPED_TRACE(which);
        nuvelo::MateView* parent = cross->getParentView(which);
        nuvelo::UIIndividual* chosen = rabbitOutside(meadow, cross->window()->frameGeometry());
        ASSERT_NE(chosen, nullptr) << "no rabbit in reach";
        const QPoint from =
            meadow->mapToGlobal(QPoint(int(chosen->screenPosition.x), int(chosen->screenPosition.y)));
        const QPoint to = parent->mapToGlobal(parent->rect().center());
        QStringList arguments = moveTo(from);
        arguments << "mousedown" << "1";
        for (int i = 1; i <= 6; ++i)
            arguments << moveTo(from + (to - from) * i / 6);
        arguments << "mouseup" << "1";
        ASSERT_TRUE(pointer(arguments));
        EXPECT_TRUE(runUntil([&] { return inSite(parent->getOwnSiteName(), rabbit) == 1; }))
            << "the rabbit was not dropped into the parent view";
    }

    // A click selects a rabbit, which is then drawn in its selected picture.
    {
        nuvelo::UIIndividual* chosen = rabbitOutside(meadow, cross->window()->frameGeometry());
        ASSERT_NE(chosen, nullptr) << "no rabbit in reach";
        const QPoint at(int(chosen->screenPosition.x), int(chosen->screenPosition.y));
        ASSERT_TRUE(pointer(QStringList(moveTo(meadow->mapToGlobal(at))) << "click" << "1"));
        ASSERT_TRUE(runUntil([&] { return meadow->countSelectedIndividuals() == 1; })) << "the click selected none";
        const QImage selected(kelTest::demoPath("/labs/meadow/images/Rabbit_0S.png").toQString());
        ASSERT_FALSE(selected.isNull());
        const QRgb centre = selected.pixel(selected.width() / 2, selected.height() / 2);
        const auto drawnSelected = [&] {
            const QImage shot = meadow->grab().toImage();
            int found = 0;
            for (int y = at.y() - 4; y <= at.y() + 4; ++y)
                for (int x = at.x() - 4; x <= at.x() + 4; ++x)
                    found += shot.valid(x, y) && std::abs(qRed(shot.pixel(x, y)) - qRed(centre)) < 12 &&
                             std::abs(qGreen(shot.pixel(x, y)) - qGreen(centre)) < 12 &&
                             std::abs(qBlue(shot.pixel(x, y)) - qBlue(centre)) < 12;
            return found;
        };
        EXPECT_TRUE(runUntil([&] { return drawnSelected() > 0; })) << "the selected rabbit is not drawn";
        meadow->grab().save(base.root() + "/selected_rabbit.png");
    }

    // Some fifty steps of the model (the lab's 5 s): the parents neither breed
    // nor die, and no animal moves in.
    const int before = timestep(model);
    EXPECT_EQ(ActionManager::performActionStatic("action=runsimulation*mode=step*stepcount=50"), 0);
    ASSERT_TRUE(runUntil([&] { return timestep(model) >= before + 50 && !demo.app->getRunState(model)->running; }));
    for (int which : {1, 2}) {
        const kelString site = cross->getParentView(which)->getOwnSiteName();
        EXPECT_EQ(inSite(site, rabbit), 1) << "parent view " << which;
        EXPECT_EQ(inSite(site, fox), 0) << "parent view " << which;
    }

    // Cross, with the pointer: offspring fall into the offspring view.
    nuvelo::Button* button = cross->getCrossButton();
    ASSERT_TRUE(pointer(QStringList(moveTo(button->mapToGlobal(button->rect().center()))) << "click" << "1"));
    EXPECT_TRUE(runUntil([&] { return cross->isCrossing(); })) << "Cross did not start crossing";
    const kelString fall = cross->getOffspringView()->getOwnSiteName();
    EXPECT_TRUE(runUntil([&] { return inSite(fall, rabbit) >= 2; })) << "no offspring";
    QProcess::execute("import", {"-window", "root", base.root() + "/crossing.png"});
    cross->stopCrossing();

    // Ten resets with the tool open: the meadow gets all its settlers.
    for (int reset = 0; reset < 10; ++reset) {
        SCOPED_TRACE(reset);
        EXPECT_EQ(ActionManager::performActionStatic("action=runsimulation*mode=step"), 0);
        ASSERT_TRUE(runUntil([&] { return timestep(model) > 0 && !demo.app->getRunState(model)->running; }));
        EXPECT_EQ(ActionManager::performActionStatic("action=runsimulation*mode=reset"), 0);
        ASSERT_TRUE(runUntil([&] {
            return timestep(model) == 0 && ActionManager::existing()->ownQueue()->empty();
        }));
        EXPECT_EQ(inSite("Meadow", rabbit), 300);
        EXPECT_EQ(inSite("Meadow", fox), 12);
    }
}

// What the script gives on the page (waits up to 10 s for the answer).
QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool answered = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        answered = true;
    });
    runUntil([&] { return answered; });
    return result;
}

// The first access menu a student opens, right after the lab has loaded,
// shows its title and entries on the page.
TEST(DemoLab, TheFirstAccessMenuShowsItsTitleAndEntries)
{
    DemoBase base;
    base.replaceIn("labs/meadow/Meadow/interface.xml", "</Interface>",
                   "<AccessMenuItem><Text>Meadow Menu</Text>"
                   "<AccessMenuItem><Text>Run</Text><Action>action=runsimulation*mode=run</Action></AccessMenuItem>"
                   "<AccessMenuItem><Text>Stop</Text><Action>action=runsimulation*mode=stop</Action></AccessMenuItem>"
                   "</AccessMenuItem></Interface>");
    RunningDemo demo(base);
    ASSERT_EQ(demo.loaded.events.size(), 1u);
    nuvelo::AccessMenuHtmlPanel* panel = nuvelo::AccessMenuHtmlPanel::existing();
    ASSERT_NE(panel, nullptr) << "the load made no access-menu panel";

    EXPECT_EQ(ActionManager::performActionStatic("action=accessmenu*menu=Meadow Menu"), 0);
    const QString read = "document.getElementById('title').textContent + '|' + "
                         "Array.from(document.querySelectorAll('.entry')).map(b => b.textContent).join(',')";
    QString shown;
    runUntil([&] {
        shown = evaluate(panel->webPage(), read).toString();
        return shown == "Meadow Menu|Run,Stop";
    });
    EXPECT_EQ(shown, QString("Meadow Menu|Run,Stop"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(demo.alerts.alerts.empty()) << demo.alerts.alerts.front().second.constData();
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

    auto* slider = kelViewable::findViewableAs<nuvelo::ActionSlider>("birthChance");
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


// A run file the meadow cannot take is refused with the file and what is
// wrong with it in the user's words, and the running lab keeps its run: a run
// saved by another lab whose meadow holds hares, and the meadow's own run cut
// at half its length.
TEST(DemoLab, ARunOfAnotherLabOrACutRunIsRefusedInTheUsersWords)
{
    DemoBase base;
    ASSERT_TRUE(kelFileUtils::copyFolder(kelString::fromQString(base.root() + "/labs/meadow"),
                                         kelString::fromQString(base.root() + "/labs/hares"), true));
    for (const char* file : {"labs/hares/Meadow/model.xml", "labs/hares/Meadow/interface.xml"})
        base.replaceIn(file, "Rabbit", "Hare");
    RunningDemo demo(base);
    auto settle = [] { return runUntil([&] { return ActionManager::existing()->ownQueue()->empty(); }); };
    auto loadLab = [&](const char* lab) {
        const size_t loads = demo.loaded.events.size();
        EXPECT_EQ(ActionManager::performActionStatic(kelString("action=loadexperiment*lab=") + lab), 0);
        return runUntil([&] { return demo.loaded.events.size() > loads; }) && settle();
    };
    auto stepBy = [&](int steps) {
        Vantor::VisibleModel* model = demo.app->getModel("Meadow");
        const int until = timestep(model) + steps;
        EXPECT_EQ(ActionManager::performActionStatic("action=runsimulation*mode=step*stepcount=" +
                                                     kelString::fromInt(steps)),
                  0);
        return runUntil([&] { return timestep(model) >= until && !demo.app->getRunState(model)->running; });
    };
    ASSERT_TRUE(settle());

    // The hares' run, saved by that lab.
    ASSERT_TRUE(loadLab("hares"));
    ASSERT_NE(demo.app->getModel("Meadow")->getSpecies("Hare"), nullptr);
    ASSERT_TRUE(stepBy(5));
    EXPECT_EQ(ActionManager::performActionStatic("action=savesimfile*model=Meadow*savepath=hares.sim"), 0);
    const QString haresRun = demo.app->getCurrentModulePath().toQString() + "/hares.sim";
    ASSERT_TRUE(QFile::exists(haresRun));

    // The meadow's own run, cut at half its length.
    ASSERT_TRUE(loadLab("meadow"));
    ASSERT_TRUE(stepBy(10));
    EXPECT_EQ(ActionManager::performActionStatic("action=savesimfile*model=Meadow*savepath=whole.sim"), 0);
    const QString module = demo.app->getCurrentModulePath().toQString();
    QFile whole(module + "/whole.sim");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    ASSERT_GT(bytes.size(), 100);
    const QString cutRun = module + "/cut.sim";
    base.write(QDir(base.root()).relativeFilePath(cutRun), bytes.left(bytes.size() / 2));
    ASSERT_TRUE(stepBy(5));

    const struct {
        QString file;
        const char* reason;
    } cases[] = {
        {haresRun, "It is not a run of this lab: its site \"Meadow\" holds the species \"Hare\", "
                   "which this lab does not have (this lab's species: Fox, Rabbit)."},
        {cutRun, "The file is cut short: it ends before the run's data does."},
    };
    Vantor::VisibleModel* model = demo.app->getModel("Meadow");
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.file.toStdString());
        const QByteArray before = animalsDigest(model);
        const int step = timestep(model);
        demo.alerts.alerts.clear();
        EXPECT_EQ(ActionManager::performActionStatic("action=loadsimfile*model=Meadow*simfile=" +
                                                     kelString::fromQString(refused.file)),
                  1);
        ASSERT_TRUE(settle());
        ASSERT_EQ(demo.alerts.alerts.size(), 1u);
        EXPECT_EQ(demo.alerts.alerts[0].second.toQString().toStdString(),
                  ("Error(s) loading simulation data from " + refused.file + ":\n" + refused.reason +
                   "\nThe run was left as it was.")
                      .toStdString());
        EXPECT_EQ(demo.app->getModel("Meadow"), model);
        EXPECT_EQ(timestep(model), step);
        EXPECT_EQ(animalsDigest(model).toStdString(), before.toStdString());
    }
    ASSERT_TRUE(stepBy(5));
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
        // A model file that is not there is named with the Model element
        // that names it; the landscape, left without a model, says nothing
        // more.
        Damage{"missingModel", "model.xml", nullptr, "Error", "The model file ", true,
               "/labs/meadow/Meadow/model.xml named by the Model element 'Meadow' does not exist."},
        Damage{"brokenModel", "model.xml", "<FenwoldModel><Species>", "Error",
               "Error(s) loading model ", true, "/labs/meadow/Meadow/model.xml:\n"},
        // The alert says what is wrong with which file, not that there was none.
        Damage{"brokenInterface", "interface.xml", "<Interface><MainPanel>", "Alert",
               "Unable to load experiment ", false,
               "/labs/meadow/Meadow/interface.xml cannot be read: Malformed XML structure at the end of the file "
               "(line 1)."}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace
