// The info window on the real engine: opened by the landscape's info tool
// from the lab's configurations, its rows, its placement on the screen, one
// window per individual, closing on a run request and when the individual is
// gone, and the sequence editor's slider and letter choice.
#include "app/ui/population/infowindow.h"
#include "app/ui/population/sequenceview.h"
#include "app/ui/textchoicebutton.h"
#include "tests/app/core/fresh_session.h"
#include "tests/app/ui/population/populationtestsupport.h"
#include "toolkit/views/kellabel.h"
#include "toolkit/views/kelmousemode.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSlider>
#include <QTest>

using nuvelo::InfoWindow;
using nuvelo::Landscape;
using nuvelo::UIIndividual;

namespace {

// The placeholder %1 takes a test's extra keys. The three traits cover one row of each kind: a
// read-only number, a choice of states and a sequence editor.
const char* const kConfig =
    "<InfoWindow><ConfigName>default</ConfigName><Width>300</Width>%1"
    "<SkipSpecies>Sparrow</SkipSpecies>"
    "<Species><Name>Finch</Name>"
    "<Trait><Name>Wing</Name><Type>quantitative</Type><SigFigs>2</SigFigs><Units>mm</Units></Trait>"
    "<Trait><Name>Beak</Name><Type>Disc</Type><Editable>true</Editable></Trait>"
    "<Trait><Name>Gene1</Name><Type>sequence</Type><Editable/></Trait>"
    "</Species></InfoWindow>";

// The tests mostly open windows directly through open, without a landscape. Configurations, open
// windows and the mouse mode are reached through static functions, so SetUp and TearDown put them
// in a known state around each test.
class InfoWindowTest : public SequenceModelTest
{
protected:
    void SetUp() override
    {
        SequenceModelTest::SetUp();
        // A plain blue square lets the picture tests find the individual by its colour.
        nuvelo::DrawTool::instance()->addImage("Finch_9", squareImage(20, Qt::blue));
        configure("");
    }
    void TearDown() override
    {
        // The info windows go while the model they show still lives.
        forgetLab();
        // One test switches the tool to info; resetting it here keeps that from reaching the next
        // test.
        kelTools::setMouseMode("select");
        SequenceModelTest::TearDown();
    }
    // Replaces the configuration rather than adding to it, so a test can call it again halfway
    // with other keys. Windows already open are not closed by this call.
    void configure(const kelString& extra)
    {
        InfoWindow::clearConfigurations();
        auto element = parseXml(kelString(QString(kConfig).arg(extra.toQString()).toUtf8()));
        InfoWindow::addConfigurations({element.get()});
        // An empty configuration name stands for the current one, which is how open and
        // showsSpecies find this configuration.
        InfoWindow::setCurrentConfiguration("default");
    }
    // Builds the record a landscape would hand over and asks for a window near the given screen
    // position. The result is null when the individual already has a window.
    InfoWindow* open(Vantor::Individual* individual, kelPosition at)
    {
        UIIndividual record(individual, seqs, "Gene1");
        // Both lines use the same key, so the picture the record holds and the one it names as
        // last drawn agree.
        record.updateImage('0');
        record.lastDrawnKey = '0';
        return InfoWindow::openFor(nuvelo::DrawTool::instance(),
                                   InfoWindow::configuration(""), seqs, at, record, pond());
    }
    static kelStringVector texts(InfoWindow* window)
    {
        kelStringVector out;
        for (kelLabel* label : window->findChildren<kelLabel*>())
            out.push_back(label->getText());
        return out;
    }
    // Passes on the action's result: 0 means done, and another value means that it failed, as for
    // an unknown window number.
    int perform(const kelString& action)
    {
        return nuvelo::ActionManager::instance()->performAction(action, nullptr, false);
    }

};

TEST_F(InfoWindowTest, RowsShowTheValuesAndEditors)
{
    // MinImageHeight gives the picture a strip of fixed height, so its place can be computed in
    // advance.
    configure("<ShowImage/><DrawScaleIndex>0</DrawScaleIndex><MinImageHeight>30</MinImageHeight>");
    InfoWindow* window = open(finch(50.f, 50.f), kelPosition(400.f, 400.f));
    ASSERT_TRUE(window);
    // The picture, centred in a 30-pixel area at the top.
    const QImage picture = window->grab().toImage();
    ASSERT_TRUE(window->getImageView());
    // The window is 300 px wide and the picture 30, so its left edge is at (300 - 30) / 2 = 135
    // and its centre at (150, 15).
    EXPECT_EQ(window->getImageView()->geometry(), QRect(135, 0, 30, 30));
    EXPECT_EQ(picture.pixelColor(150, 15), QColor(Qt::blue));
    EXPECT_NE(picture.pixelColor(150, 40), QColor(Qt::blue));
    const kelStringVector shown = texts(window);
    // The read-only quantitative row: two significant figures and the units.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Wing: "), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "12 mm"), shown.end());
    // The editable discrete row is a choice of the states, at the value.
    nuvelo::TextChoiceButton* beak = window->choiceFor("Beak");
    ASSERT_TRUE(beak);
    // The two entries are the states short and long; the finch starts as short, which the tests of
    // a choice rely on.
    EXPECT_EQ(beak->count(), 2);
    EXPECT_EQ(beak->currentText(), "short");
    ASSERT_EQ(window->getSequenceEditors().size(), 1u);
    EXPECT_EQ(window->windowTitle(), "Finch");
}

TEST_F(InfoWindowTest, AChoiceSetsTheTraitOfTheLiveIndividual)
{
    Vantor::Individual* bird = finch(50.f, 50.f);
    InfoWindow* window = open(bird, kelPosition(400.f, 400.f));
    ASSERT_TRUE(window);
    // The recorder starts only after the window is open, so the single event counted below comes
    // from the choice alone.
    EventRecorder events("IndividualEvent", "Seqs");
    window->itemChosen("Beak", "long");
    EXPECT_EQ(bird->getDiscreteTraitValue("Beak"), "long");
    EXPECT_EQ(events.events.size(), 1u);
    // A choice button of the sequence editor is no row.
    window->itemChosen("SeqSomething", "short");
    EXPECT_EQ(bird->getDiscreteTraitValue("Beak"), "long");
}

// The window normally sits above the individual and goes below it when the top edge is too near.
// For a click at y 40 the top is 5.5 + 40 + 30 = 75.5, cut to 75.
TEST_F(InfoWindowTest, PlacementKeepsClearOfTheScreenEdges)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The picture drawn last is 11 px high: g = 11.
    struct Case
    {
        kelPosition at;
        bool belowTheIndividual;
    };
    const Case cases[] = {{{400.f, 40.f}, true}, {{float(screen.width()) - 20.f, 500.f}, false},
                          {{10.f, 500.f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.toString().constData());
        // Each case starts without windows, so none of an earlier case can affect the placement.
        InfoWindow::deleteAll();
        InfoWindow* window = open(finch(50.f, 50.f), c.at);
        ASSERT_TRUE(window);
        const kelRect r = window->getScreenRect();
        const int h = window->getContentHeight();
        EXPECT_EQ(int(r.max.x - r.min.x), 300);
        if (c.belowTheIndividual)
            EXPECT_EQ(int(r.min.y), int(11.f / 2.f + c.at.y + 30.f));
        else
            EXPECT_EQ(int(r.min.y), int(c.at.y - float(h) - 11.f / 2.f - 10.f));
        // The window keeps 30 px from both sides of the screen, even for an individual 10 px from
        // the edge.
        EXPECT_GE(int(r.min.x), 30);
        EXPECT_LE(int(r.max.x), screen.width() - 30);
    }
}

TEST_F(InfoWindowTest, OneWindowPerIndividualAndShowMultiple)
{
    Vantor::Individual* a = finch(10.f, 10.f);
    Vantor::Individual* b = finch(20.f, 20.f);
    InfoWindow* first = open(a, kelPosition(400.f, 400.f));
    ASSERT_TRUE(first);
    // A second request for the same individual gives null and leaves the first window as it is,
    // whatever the new position.
    EXPECT_FALSE(open(a, kelPosition(200.f, 200.f)));
    EXPECT_EQ(InfoWindow::openWindows().size(), 1u);
    ASSERT_TRUE(open(b, kelPosition(400.f, 400.f)));
    EXPECT_EQ(InfoWindow::openWindows().size(), 2u);

    // A configuration without ShowMultiple closes the others the first time.
    configure("<ShowMultiple>false</ShowMultiple>");
    // Opening under ShowMultiple false closes the two windows above, which were opened under the
    // earlier configuration.
    InfoWindow* alone = open(finch(30.f, 30.f), kelPosition(400.f, 400.f));
    ASSERT_TRUE(alone);
    ASSERT_EQ(InfoWindow::openWindows().size(), 1u);
    EXPECT_EQ(InfoWindow::openWindows()[0], alone);

    // Closed, a new request opens a new one with the next number.
    const int number = alone->getNumber();
    // The number and serial are read before close, because the window must not be used once it is
    // gone.
    const uint64_t serial = alone->getRecord().getSerial();
    alone->close();
    settle();
    EXPECT_FALSE(InfoWindow::windowFor(serial));
    configure("");
    Vantor::Individual* again = nullptr;
    // No pointer to this finch was kept, so it is found again among the living by its serial.
    // Closing a window must not touch the individual.
    for (Vantor::Individual* individual : Vantor::livingIndividuals(pond()))
        if (individual->getSerial() == serial)
            again = individual;
    ASSERT_TRUE(again);
    InfoWindow* reopened = open(again, kelPosition(400.f, 400.f));
    ASSERT_TRUE(reopened);
    // Numbers go on counting after a window closes and are not handed out again.
    EXPECT_EQ(reopened->getNumber(), number + 1);
}

TEST_F(InfoWindowTest, ARunClosesEveryWindowAndAStopNone)
{
    ASSERT_TRUE(open(finch(10.f, 10.f), kelPosition(400.f, 400.f)));
    ASSERT_TRUE(open(finch(20.f, 20.f), kelPosition(400.f, 400.f)));
    // Stop is tried first: after a run no window would be left to show that a stop keeps them.
    perform("action=runsimulation*mode=stop*model=Seqs");
    EXPECT_EQ(InfoWindow::openWindows().size(), 2u);
    perform("action=runsimulation*mode=run*model=Seqs");
    EXPECT_TRUE(InfoWindow::openWindows().empty());

    // The actions that name windows.
    InfoWindow* one = open(finch(30.f, 30.f), kelPosition(400.f, 400.f));
    ASSERT_TRUE(one);
    // Adding 50 gives a number no window has here. The action must report failure and close
    // nothing.
    EXPECT_NE(perform("action=deleteinfowindow*id=" + kelString::fromInt(one->getNumber() + 50)),
              0);
    EXPECT_EQ(InfoWindow::openWindows().size(), 1u);
    EXPECT_EQ(perform("action=deleteinfowindow*id=" + kelString::fromInt(one->getNumber())), 0);
    EXPECT_TRUE(InfoWindow::openWindows().empty());
}

TEST_F(InfoWindowTest, AWindowClosesWhenItsIndividualIsGone)
{
    Vantor::Individual* bird = finch(10.f, 10.f);
    InfoWindow* window = open(bird, kelPosition(400.f, 400.f));
    ASSERT_TRUE(window);
    // A QPointer turns null when its object is destroyed, so it can be tested safely after the
    // window's deletion.
    QPointer<InfoWindow> watched(window);
    // The serial is taken now because bird dangles after deleteIndividual.
    const uint64_t serial = bird->getSerial();
    pond()->deleteIndividual(bird);
    // The window learns of the loss through this event, which the test sends itself after deleting
    // the bird.
    Broadcaster(3).broadcast("IndividualListChanged", "Seqs");
    // The lookup must forget the window at once, even though the object itself may be deleted
    // later.
    EXPECT_FALSE(InfoWindow::windowFor(serial));
    settle();
    // Qt holds deferred deletions back until control returns to a suitable event loop, so they are
    // sent explicitly here; otherwise the window could still exist at the check below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watched);
}

TEST_F(InfoWindowTest, TheSliderEndSelectsTheLastLetterAndAChoiceEditsIt)
{
    Vantor::Individual* bird = finch(10.f, 10.f);
    InfoWindow* window = open(bird, kelPosition(400.f, 400.f));
    ASSERT_TRUE(window);
    ASSERT_EQ(window->getSequenceEditors().size(), 1u);
    nuvelo::InfoWindowSequenceEditor* editor = window->getSequenceEditors()[0];
    QSlider* slider = editor->getSlider();
    ASSERT_TRUE(slider);
    // The sequence has 40 letters, so the far end of the slider must mean index 39 and not 40.
    slider->setValue(slider->maximum());
    EXPECT_EQ(editor->getIndex(), 39);
    EXPECT_EQ(editor->getSequenceView()->getPointerIndex(), 39);
    EXPECT_EQ(editor->getShownChoice()->currentText(), "T");

    // The choice replaces the letter under the pointer. Index 38 is checked as well, to show that
    // its neighbour is untouched.
    editor->itemChosen("DNAChoice", "A");
    const std::vector<char> letters = bird->getSequence1(kelString("Gene1"));
    ASSERT_EQ(letters.size(), 40u);
    EXPECT_EQ(letters[39], 'A');
    EXPECT_EQ(letters[38], 'G');
    EXPECT_EQ(editor->getSequenceView()->getSequence().at(39), 'A');
}

TEST_F(InfoWindowTest, TheInfoToolOpensAWindowForTheClickedIndividual)
{
    finch(50.f, 50.f);
    auto element = parseXml(
        "<Landscape><ViewId>pondland</ViewId><ModelId>Seqs</ModelId>"
        "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>400</Width><Height>400</Height>"
        "</ScreenRect><SiteData><Name>Pond</Name></SiteData><StartSite>Pond</StartSite>"
        "</Landscape>");
    auto* landscape = dynamic_cast<Landscape*>(
        nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
            .createView(element.get()));
    ASSERT_TRUE(landscape);
    // The landscape is sized and drawn before the click, so that the finch is on the picture when
    // the tool looks for it.
    landscape->resize(400, 400);
    landscape->refresh();
    landscape->grab();
    kelTools::setMouseMode("info");
    // The click point is computed from the model position, so the test does not depend on the
    // landscape's scale.
    const kelPosition at = landscape->modelToScreen(kelPosition(50.f, 50.f));
    // The tool is driven by a press and a release at the same point, which makes a click and not a
    // drag.
    landscape->onMouseDown(at, false, false, landscape);
    landscape->onMouseUp(at, false, false, landscape);
    ASSERT_EQ(InfoWindow::openWindows().size(), 1u);
    EXPECT_EQ(InfoWindow::openWindows()[0]->getRecord().getSpeciesName(), "Finch");
    // A skipped species opens nothing.
    EXPECT_FALSE(InfoWindow::showsSpecies("", "Sparrow"));
    EXPECT_TRUE(InfoWindow::showsSpecies("", "Finch"));
    // An unknown configuration name shows no species and does not fall back to the current
    // configuration.
    EXPECT_FALSE(InfoWindow::showsSpecies("nosuch", "Finch"));
    delete landscape;
}

// The same placement on a real display: where the window lands on the
// screen and what the screen then shows there.
class InfoWindowOnXvfb : public InfoWindowTest
{
};

TEST_F(InfoWindowOnXvfb, OpensBelowNearTheTopAndKeepsClearOfTheScreenSides)
{
    configure("<ShowImage/><DrawScaleIndex>0</DrawScaleIndex><MinImageHeight>30</MinImageHeight>");
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    // The first case spans x 250 to 550. On a screen wider than 700 px it stays clear of the right
    // margin, so its centring is not altered.
    ASSERT_GT(area.width(), 700);
    // The picture drawn last is 11 px high: g = 11, g/2 = 5.5.
    struct Case
    {
        kelPosition at;
        int left;
        bool below;
    };
    // The window is centred on the click, then pushed inside the margins. At x 10 centring would
    // give 10 - 150 = -140, so the left edge becomes 30. Near the right edge it becomes the screen
    // width less 300 and 30.
    const Case cases[] = {
        {{400.f, 40.f}, 400 - 150, true},
        {{float(area.width()) - 20.f, 500.f}, area.width() - 300 - 30, false},
        {{10.f, 600.f}, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.toString().constData());
        InfoWindow::deleteAll();
        settle();
        InfoWindow* window = open(finch(50.f, 50.f), c.at);
        ASSERT_TRUE(window);
        // The screen can be grabbed only after the window is really shown; if that never happens
        // the test stops here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        settle();
        const int h = window->getContentHeight();
        const int top = c.below ? int(5.5f + c.at.y + 30.f) : int(c.at.y - float(h) - 5.5f - 10.f);
        // The rectangle is read from the shown widget in global coordinates, not from the window's
        // own computed getScreenRect.
        const QRect placed(window->mapToGlobal(QPoint(0, 0)), window->size());
        EXPECT_EQ(placed.topLeft(), QPoint(c.left, top));
        EXPECT_EQ(placed.width(), 300);
        EXPECT_GE(placed.left(), 30);
        // QRect::right is left + width - 1, so adding 1 gives the true outer edge.
        EXPECT_LE(placed.right() + 1, area.width() - 30);
        // The screen shows the window's picture there: the blue individual at
        // the centre of the 30-pixel strip at its top, and nothing blue just
        // outside the window.
        const QImage shot = screen->grabWindow(0).toImage();
        // Half of the 300 px width and half of the 30 px strip give the offset (150, 15).
        EXPECT_EQ(shot.pixelColor(placed.left() + 150, placed.top() + 15), QColor(Qt::blue));
        EXPECT_NE(shot.pixelColor(placed.left() + 150, placed.top() - 3), QColor(Qt::blue));
        if (c.below) {
            // Below the individual: the window starts under the click point.
            EXPECT_GT(placed.top(), int(c.at.y));
        } else {
            EXPECT_LT(placed.bottom(), int(c.at.y));
        }
    }
}

// The picture and the record's sequence copy follow an edit of the sequence.
TEST_F(InfoWindowTest, AnEditedSequenceIsReadAgainForThePicture)
{
    configure("<ShowImage/>");
    Vantor::Individual* bird = finch(50.f, 50.f);
    InfoWindow* window = open(bird, kelPosition(300.f, 300.f));
    ASSERT_TRUE(window);
    ASSERT_EQ(window->getSequenceEditors().size(), 1u);
    // This is a copy, so it still holds the old letters after the edit.
    const std::vector<char> before = window->getRecord().sequence;
    ASSERT_FALSE(before.empty());
    // The new letter must differ from the present one, or the edit would change nothing and the
    // check would prove nothing.
    const char other = before[0] == 'A' ? 'C' : 'A';
    // The slider has not been moved, so the edit falls on index 0, where the editor starts.
    window->getSequenceEditors().front()->itemChosen("DNAChoice", kelString(QByteArray(1, other)));
    // The living bird is checked first; only when the edit has reached it does comparing the
    // window's record mean anything.
    ASSERT_EQ(bird->getSequence1("Gene1")[0], other);
    ASSERT_FALSE(window->getRecord().sequence.empty());
    EXPECT_EQ(window->getRecord().sequence[0], other);
}

} // namespace
