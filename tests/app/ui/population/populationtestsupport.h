// Shared pieces of the population view tests: the real engine model of
// tests/data/population (sites Meadow and Island, species Rabbit, Fox and
// Frog, the grid environment Terrain), small pictures put into the drawing
// tool's store, landscapes made by the interface loader, and a real action
// manager for the actions the views post.
#pragma once

#include "tests/app/core/fresh_session.h"
#include "app/actions/actionmanager.h"
#include "app/core/actionmanagerlink.h"
#include "app/core/dostepper.h"
#include "app/core/modelmanager.h"
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "app/ui/population/dragsource.h"
#include "app/ui/population/landscape.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/individual.h"
#include "engine/core/model.h"
#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "tests/app/ui/uitestsupport.h"
#include "tests/support/test_paths.h"
#include "toolkit/events/listener.h"

#include <QImage>

#include <memory>

// A solid square picture of the colour.
inline QImage* squareImage(int side, QColor color)
{
    auto* image = new QImage(side, side, QImage::Format_ARGB32);
    image->fill(color);
    return image;
}

// Records the events of one name on a model's channel.
class EventRecorder : public Listener
{
public:
    EventRecorder(const char* name, const char* channel) : Listener(nullptr)
    {
        listenTo(name, channel);
    }
    void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event); }
    std::vector<kelEvent> events;
};

class PopulationTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        kelTools::setGuiMode(true);
        auto* loaded = new Vantor::Model();
        kelStringVector errors;
        ASSERT_TRUE(loaded->loadModel(kelTest::dataPath("/population/landscape_model.xml"), &errors))
            << kelString::joinWithComma(errors).constData();
        manager.addModel("Lands", loaded, true);
        model = manager.getModel("Lands");
        constructable = dynamic_cast<Vantor::ConstructableModel*>(model);
        ASSERT_TRUE(constructable);
        model->initialize();
        host.reset(new kelView(nullptr, nuvelo::DrawTool::instance(), true));
        host->resize(1000, 1000);
        addLabImages();
        alerts.alerts.clear();
    }
    // The images the fixture's lab brings: a lab change forgets them.
    static void addLabImages()
    {
        nuvelo::DrawTool* tool = nuvelo::DrawTool::instance();
        tool->addImage("Rabbit_0", squareImage(5, Qt::red));
        tool->addImage("Rabbit_0S", squareImage(5, Qt::yellow));
        tool->addImage("Fox_0", squareImage(9, Qt::magenta));
        tool->addImage("Frog_0", squareImage(7, Qt::cyan));
    }
    void TearDown() override
    {
        if (performing_) {
            sink.onAction = nullptr;
            nuvelo::ActionManager::release();
            nuvelo::ActionSink::setInstance(&sink);
        }
        host.reset();
        // The default tool's images go with the lab only while it is the
        // last tool made; the tests make others.
        nuvelo::DrawTool::instance()->clearImages();
        nuvelo::DragSource::setActive(nullptr);
        UiTest::TearDown();
    }

    // From now on everything the views post is recorded, then performed by
    // a real action manager. The manager installs itself as the sink when it
    // is made, so the recorder goes in after it; one made before GUI mode was
    // on would lack the interface's actions. Models added later get their
    // queues filed by the model manager.
    void performPostedActions()
    {
        performing_ = true;
        nuvelo::ActionManager::release();
        nuvelo::ActionManager::instance();
        nuvelo::ActionManagerLink::fileModelQueue(model);
        nuvelo::ActionSink::setInstance(&sink);
        sink.onAction = [](const kelString& action) {
            nuvelo::ActionManager::instance()->performAction(action, nullptr, false);
        };
    }

    // A landscape of the model over Meadow (unless keys name other sites).
    nuvelo::Landscape* makeLandscape(const kelString& keys, const char* id = "land",
                                     int size = 400)
    {
        const kelString text =
            "<Landscape><ViewId>" + kelString(id) + "</ViewId><ModelId>Lands</ModelId>" +
            "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>" + kelString::fromInt(size) +
            "</Width><Height>" + kelString::fromInt(size) + "</Height></ScreenRect>" + keys +
            "</Landscape>";
        auto element = parseXml(text);
        auto* view = nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                         .createView(element.get());
        auto* landscape = dynamic_cast<nuvelo::Landscape*>(view);
        EXPECT_TRUE(landscape) << text.constData();
        if (landscape)
            landscape->resize(size, size);
        return landscape;
    }

    Vantor::SimulationSite* site(const char* name = "Meadow")
    {
        Vantor::ModelSite* found = model->getModelSite(name);
        return found ? found->getSimulationSite() : nullptr;
    }
    Vantor::Individual* add(const char* species, float x, float y, const char* where = "Meadow")
    {
        return site(where)->createIndividual(model->getSpecies(species), kelPosition(x, y), false);
    }
    int count(const char* where = "Meadow")
    {
        return int(Vantor::livingIndividuals(site(where)).size());
    }

    nuvelo::ModelManager manager;
    Vantor::VisibleModel* model = nullptr;
    Vantor::ConstructableModel* constructable = nullptr;
    std::unique_ptr<kelView> host;

private:
    bool performing_ = false;
};

// The model of tests/data/population/seq_model.xml beside the landscape
// model, as "Seqs": the finch with its 40-letter sequence, and the sparrow
// without one. Actions the views post are performed for real.
class SequenceModelTest : public PopulationTest
{
protected:
    void SetUp() override
    {
        PopulationTest::SetUp();
        performPostedActions();
        auto* loaded = new Vantor::Model();
        kelStringVector errors;
        ASSERT_TRUE(loaded->loadModel(kelTest::dataPath("/population/seq_model.xml"), &errors))
            << kelString::joinWithComma(errors).constData();
        manager.addModel("Seqs", loaded, false);
        seqs = manager.getModel("Seqs");
        seqs->initialize();
        nuvelo::DrawTool::instance()->addImage("Finch_0", squareImage(11, Qt::blue));
    }
    Vantor::SimulationSite* pond()
    {
        return seqs->getModelSite("Pond")->getSimulationSite();
    }
    Vantor::Individual* finch(float x, float y)
    {
        return pond()->createIndividual(seqs->getSpecies("Finch"), kelPosition(x, y), false);
    }

    Vantor::VisibleModel* seqs = nullptr;
};
