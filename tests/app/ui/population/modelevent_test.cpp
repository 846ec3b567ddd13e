// A model event asked for on the demo lab's landscape runs on the individual
// the student clicked there: a real click on a real display (xdotool), then
// the event action naming the landscape.
#include "tests/app/ui/population/populationtestsupport.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/views/kelmousemode.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using nuvelo::Landscape;

namespace {

// The demo model with one event: the individual it runs on dies.
const char* const kScare =
    "<EventBehaviorRule><SpeciesName>Rabbit</SpeciesName><EventName>Scare</EventName>"
    "<BehaviorRule><RuleName>Probabilistic Death</RuleName>"
    "<Parameter><ParameterName>Probability of death</ParameterName><ParameterValue>1"
    "</ParameterValue></Parameter></BehaviorRule></EventBehaviorRule>";

// Loads a copy of the demo lab's model with the Scare rule added, as Meadow beside the base
// fixture's Lands, and builds the landscape from the lab's own interface file. The click comes
// from another process, so the test needs an X display and the xdotool program.
class ModelEventOnXvfb : public PopulationTest
{
protected:
    void SetUp() override
    {
        PopulationTest::SetUp();
        performPostedActions();
        // The mouse mode is shared by the whole process, so it is set here and again in TearDown,
        // whatever another test left behind.
        kelTools::setMouseMode("select");
        ASSERT_TRUE(folder.isValid());
        kelString text;
        ASSERT_TRUE(kelTextFile::readTextFile(kelTest::demoPath("/labs/meadow/Meadow/model.xml"), text));
        // Puts the rule in front of the closing tag and writes the tag back after it. The rule's
        // probability is 1, so the outcome does not hang on chance.
        text.replace("</FenwoldModel>", kelString(kScare) + "</FenwoldModel>");
        const kelString path = kelString::fromQString(folder.filePath("meadow.xml"));
        // The changed model goes to the temporary folder, so the demo file stays as it is, and the
        // copy is removed when folder is destroyed.
        ASSERT_TRUE(kelTextFile::writeTextFile(path, text));
        auto* loaded = new Vantor::Model();
        kelStringVector errors;
        ASSERT_TRUE(loaded->loadModel(path, &errors)) << kelString::joinWithComma(errors).constData();
        manager.addModel("Meadow", loaded, false);
        meadow = loaded;
        meadow->initialize();
        nuvelo::ActionManagerLink::fileModelQueue(meadow);
        // Only the rabbits the test places.
        Vantor::SimulationSite* site = meadowSite();
        // Individuals that come with the model would upset the counts of 3 and 2 in the test.
        for (Vantor::Individual* individual : Vantor::livingIndividuals(site))
            site->deleteIndividual(individual);
    }
    void TearDown() override
    {
        kelTools::setMouseMode("select");
        PopulationTest::TearDown();
    }
    Vantor::SimulationSite* meadowSite() { return meadow->getModelSite("Meadow")->getSimulationSite(); }
    // The demo lab's own landscape element.
    Landscape* demoLandscape()
    {
        // The root lives until the function returns, so the element taken from it is still there
        // while the loader builds the view.
        std::unique_ptr<kelXMLElement> root(
            kelXMLElement::fromFile(kelTest::demoPath("/labs/meadow/Meadow/interface.xml")));
        EXPECT_TRUE(root);
        // A missing file or panel passes null down to the check below instead of being
        // dereferenced.
        kelXMLElement* panel = root ? root->getChild("MainPanel") : nullptr;
        kelXMLElement* element = panel ? panel->getChild("Landscape") : nullptr;
        EXPECT_TRUE(element);
        if (!element)
            return nullptr;
        auto* view = nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                         .createView(element);
        return dynamic_cast<Landscape*>(view);
    }
    int perform(const kelString& action)
    {
        return nuvelo::ActionManager::instance()->performAction(action, nullptr, false);
    }
    static bool xdotool(const QStringList& arguments)
    {
        // execute waits for the program to end. It returns a negative number if the program cannot
        // start or crashes, so comparing with 0 covers those cases too.
        return QProcess::execute("xdotool", arguments) == 0;
    }

    QTemporaryDir folder;
    Vantor::VisibleModel* meadow = nullptr;
};

TEST_F(ModelEventOnXvfb, TheEventRunsOnTheClickedIndividual)
{
    Vantor::Species* rabbit = meadow->getSpecies("Rabbit");
    Vantor::SimulationSite* site = meadowSite();
    // The three stand in a row at x 20, 50 and 80. The middle one is clicked, so an event that
    // wrongly took the first or last would show.
    Vantor::Individual* left = site->createIndividual(rabbit, kelPosition(20.f, 50.f), false);
    Vantor::Individual* middle = site->createIndividual(rabbit, kelPosition(50.f, 50.f), false);
    Vantor::Individual* right = site->createIndividual(rabbit, kelPosition(80.f, 50.f), false);
    // Kept as a number because the individual dies in the test; its pointer is not used after the
    // event.
    const uint64_t clickedSerial = middle->getSerial();
    Landscape* landscape = demoLandscape();
    ASSERT_TRUE(landscape);
    host->show();
    // The pointer can only hit a window that is on the screen, so the test waits for that before
    // it works out positions.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    landscape->refresh();
    settle();
    ASSERT_EQ(landscape->getUIIndividualList().size(), 3u);

    // The student clicks the middle rabbit.
    const kelPosition at = landscape->modelToScreen(middle->getPosition());
    // modelToScreen gives the landscape's coordinates, while xdotool is told to move relative to
    // the host's window, so the point is mapped from one to the other.
    const QPoint inHost = landscape->mapTo(host.get(), QPoint(int(at.x), int(at.y)));
    const QString window = QString::number(host->winId());
    ASSERT_TRUE(xdotool({"mousemove", "--window", window, QString::number(inHost.x()),
                         QString::number(inHost.y())}));
    ASSERT_TRUE(xdotool({"click", "1"}));
    // The click arrives later through the X server. qWaitFor keeps handling events until the
    // landscape has a clicked individual, for at most 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return landscape->getClickedIndividual() != nullptr; }, 5000));
    EXPECT_EQ(landscape->getClickedIndividual()->getSerial(), clickedSerial);

    // The recorders are made after the click, so they hold just what follows from the action.
    EventRecorder modelEvents("ModelEvent", "Meadow");
    EventRecorder listChanges("IndividualListChanged", "Meadow");
    EventRecorder deselections("DeselectUIIndividuals", Broadcaster::kAllModels);
    // The lab's default model is another one: the landscape decides.
    EXPECT_EQ(perform("action=modelevent*event=Scare*landscape=meadow*species=Rabbit"), 0);
    settle();

    const std::vector<Vantor::Individual*> living = Vantor::livingIndividuals(site);
    ASSERT_EQ(living.size(), 2u);
    for (Vantor::Individual* individual : living)
        EXPECT_NE(individual->getSerial(), clickedSerial);
    // The model event must be sent exactly once, while the list change and the deselection may be
    // repeated.
    EXPECT_EQ(modelEvents.events.size(), 1u);
    EXPECT_GE(listChanges.events.size(), 1u);
    EXPECT_GE(deselections.events.size(), 1u);
    // On screen: the clicked rabbit is gone, the others are drawn.
    const QImage picture = pictureOf(*landscape);
    // The position was worked out before the event and is still where the rabbit stood. Red is the
    // colour the base fixture gave Rabbit_0.
    EXPECT_NE(pixel(picture, int(at.x), int(at.y)), QColor(Qt::red));
    for (Vantor::Individual* individual : {left, right}) {
        const kelPosition p = landscape->modelToScreen(individual->getPosition());
        EXPECT_EQ(pixel(picture, int(p.x), int(p.y)), QColor(Qt::red));
    }

    // Asked only while the model runs, on a stopped model: refused, nothing runs.
    EXPECT_EQ(perform("action=modelevent*event=Scare*landscape=meadow*runningonly=yes"), 1);
    EXPECT_EQ(Vantor::livingIndividuals(site).size(), 2u);
}

} // namespace
