// The landscape while its model steps on the thread pool: zooming, panning,
// resizing, changing site and measuring during the step read nothing of the
// engine; what they skipped is redone once the step has ended.
#include "app/core/modelslotproxy.h"
#include "tests/app/ui/population/populationtestsupport.h"
#include "toolkit/events/broadcaster.h"

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QSemaphore>

#include <functional>

using nuvelo::Landscape;

namespace {

// A real model whose step first does what a step does to a site (three
// rabbits are born at the top left of Meadow and two on Island), then waits
// for the test, then runs the model's own step.
class HeldStepModel : public Vantor::Model
{
public:
    HeldStepModel()
    {
        kelStringVector errors;
        EXPECT_TRUE(loadModel(kelTest::dataPath("/population/landscape_model.xml"), &errors));
    }
    VisibleModel* doStep() override
    {
        setIsProcessingStep(true);
        Vantor::Species* rabbit = getSpecies("Rabbit");
        Vantor::SimulationSite* meadow = getModelSite("Meadow")->getSimulationSite();
        Vantor::SimulationSite* island = getModelSite("Island")->getSimulationSite();
        for (int i = 0; i < 3; ++i)
            meadow->createIndividual(rabbit, kelPosition(10.f + float(i) * 5.f, 90.f), false);
        for (int i = 0; i < 2; ++i)
            island->createIndividual(rabbit, kelPosition(80.f, 10.f + float(i) * 5.f), false);
        entered.release();
        release.acquire();
        return Model::doStep();
    }
    QSemaphore entered;
    QSemaphore release;
};

bool runUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class LandscapeInStep : public PopulationTest
{
protected:
    void SetUp() override
    {
        PopulationTest::SetUp();
        performPostedActions();
        held = new HeldStepModel();
        manager.addModel("Held", held, false);
        held->initialize();
        nuvelo::ActionManagerLink::fileModelQueue(held);
    }
    Landscape* makeHeldLandscape()
    {
        auto element = parseXml(
            "<Landscape><ViewId>held</ViewId><ModelId>Held</ModelId>"
            "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>400</Width><Height>400</Height>"
            "</ScreenRect><DrawScales><DrawScale><Index>0</Index></DrawScale><DrawScale>"
            "<Index>1</Index><Scale>0.125</Scale></DrawScale></DrawScales>"
            "<Environment><Name>Terrain</Name><State><Name>Water</Name><Color><R>0</R><G>0</G>"
            "<B>1</B></Color></State><State><Name>Grass</Name><Color><R>0</R><G>1</G><B>0</B>"
            "</Color></State></Environment><EdgeEnvironment>Terrain</EdgeEnvironment>"
            "<SiteData><Name>Meadow</Name><BackgroundColor><R>1</R><G>1</G><B>1</B>"
            "</BackgroundColor></SiteData><SiteData><Name>Island</Name><BackgroundColor><R>1</R>"
            "<G>1</G><B>1</B></BackgroundColor></SiteData><StartSite>Meadow</StartSite></Landscape>");
        auto* view = nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                         .createView(element.get());
        auto* landscape = dynamic_cast<Landscape*>(view);
        EXPECT_TRUE(landscape);
        if (landscape)
            landscape->resize(400, 400);
        return landscape;
    }
    int recordCount(Landscape* landscape) const { return int(landscape->getUIIndividualList().size()); }
    int perform(const kelString& action)
    {
        return nuvelo::ActionManager::instance()->performAction(action, nullptr, false);
    }

    HeldStepModel* held = nullptr;
};

TEST_F(LandscapeInStep, ViewsReadNothingDuringTheStepAndCatchUpAfterIt)
{
    Vantor::SimulationSite* meadow = held->getModelSite("Meadow")->getSimulationSite();
    Vantor::SimulationSite* island = held->getModelSite("Island")->getSimulationSite();
    meadow->createIndividual(held->getSpecies("Rabbit"), kelPosition(75.f, 25.f), false);
    meadow->createIndividual(held->getSpecies("Rabbit"), kelPosition(60.f, 60.f), false);
    Landscape* landscape = makeHeldLandscape();
    ASSERT_TRUE(landscape);
    host->show();
    landscape->refresh();
    ASSERT_EQ(recordCount(landscape), 2);
    ASSERT_EQ(held->getSelectedModelSite()->getName(), "Meadow");
    (void)pictureOf(*landscape);
    const int paints = landscape->getEnvironmentPaintCount();
    const kelPosition shown = landscape->getUIIndividualList().front()->modelPosition;

    // The end of a step is handled as the application handles it: the
    // steppers of the model refresh.
    nuvelo::ModelSlotProxy* proxy = manager.getStepProxy(held);
    ASSERT_TRUE(proxy);
    bool ended = false;
    QObject::connect(&proxy->watcher(), &QFutureWatcher<Vantor::VisibleModel*>::finished,
                     [&] {
                         nuvelo::DoStepper::updateAllSteppers(held, nullptr);
                         ended = true;
                     });
    held->setIsProcessingStep(true);
    proxy->startStep();
    ASSERT_TRUE(held->entered.tryAcquire(1, 30000));
    ASSERT_EQ(int(Vantor::livingIndividuals(meadow).size()), 5);

    // Zoom in: the records move to the new scale, none is made from the site.
    EXPECT_EQ(perform("action=setlandscapedrawscale*landscape=held*index=1*focusx=50*focusy=50"), 0);
    EXPECT_FLOAT_EQ(landscape->computeScale(), 0.125f);
    EXPECT_EQ(recordCount(landscape), 2);
    const kelPosition moved = landscape->getUIIndividualList().front()->screenPosition;
    const kelPosition expected = landscape->modelToScreen(shown);
    EXPECT_FLOAT_EQ(moved.x, expected.x);
    EXPECT_FLOAT_EQ(moved.y, expected.y);
    // Pan and resize.
    const float focusX = landscape->getFocus().x;
    landscape->dragByPixels(-40.f, 0.f);
    EXPECT_FLOAT_EQ(landscape->getFocus().x, focusX + 40.f * 0.125f);
    landscape->resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(recordCount(landscape), 2);
    // A paint during the step keeps the old environment picture.
    (void)pictureOf(*landscape);
    EXPECT_EQ(landscape->getEnvironmentPaintCount(), paints);
    // Measuring would read the site: refused while the step runs.
    alerts.alerts.clear();
    EXPECT_EQ(perform("action=measurelandscapearea*landscape=held*x=100*y=100"), 1);
    EXPECT_EQ(perform("action=measurelandscapeedge*landscape=held*x=100*y=100"), 1);
    EXPECT_TRUE(alerts.alerts.empty());
    // Another site: shown at once, without records; the model hears of it
    // after the step.
    Broadcaster chooser(3);
    chooser.broadcast("SiteSelected", "Held", 0, {{"Site", "Island"}});
    EXPECT_EQ(landscape->getSiteName(), "Island");
    EXPECT_EQ(recordCount(landscape), 0);
    EXPECT_EQ(held->getSelectedModelSite()->getName(), "Meadow");
    EXPECT_EQ(int(Vantor::livingIndividuals(meadow).size()), 5);

    held->release.release();
    ASSERT_TRUE(runUntil([&] { return ended; }));
    EXPECT_FALSE(held->isProcessingStep());
    // Caught up: Island's two new rabbits, the site choice, the picture.
    EXPECT_EQ(recordCount(landscape), int(Vantor::livingIndividuals(island).size()));
    EXPECT_EQ(recordCount(landscape), 2);
    EXPECT_EQ(held->getSelectedModelSite()->getName(), "Island");
    landscape->setDrawScale('0', nullptr, 1, 4);
    const QImage picture = pictureOf(*landscape);
    EXPECT_GT(landscape->getEnvironmentPaintCount(), paints);
    for (Vantor::Individual* rabbit : Vantor::livingIndividuals(island)) {
        const kelPosition at = landscape->modelToScreen(rabbit->getPosition());
        EXPECT_EQ(pixel(picture, int(at.x), int(at.y)), QColor(Qt::red));
    }
}

} // namespace
