// The image choice button: where its pop-ups open, choosing by press, drag
// and release, and what closes them, among them the lab window itself moved,
// resized or left on a real X display.
#include "app/ui/drawtool.h"
#include "app/ui/imagechoicebutton.h"
#include "app/ui/interfaceloader.h"
#include "tests/app/ui/uitestsupport.h"
#include "tests/toolkit/views/xpointer.h"

#include <QMouseEvent>
#include <QTest>

using nuvelo::ImageChoiceButton;

namespace {

// Colour i fills the picture named "ic" followed by i + 1, so a pixel's colour tells which item
// was drawn there: blue is ic3, magenta ic5.
const QColor kColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};

// The button is built in a panel that is never given a parent, so pop-up positions are plain panel
// coordinates. Most checks go through placed, which turns the pop-ups into vertical spans.
class ImageChoiceButtonTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        kelGraphicsTool* tool = nuvelo::DrawTool::instance();
        for (int i = 0; i < 5; ++i) {
            auto* image = new QImage(40, 30, QImage::Format_ARGB32);
            image->fill(kColours[i]);
            tool->addImage("ic" + kelString::fromInt(i + 1), image);
        }
        auto element = parseXml("<InterfacePanel><ViewId>MainPanel</ViewId>"
                                "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>400</Width>"
                                "<Height>600</Height></ScreenRect></InterfacePanel>");
        panel.reset(new nuvelo::InterfacePanel(nullptr, tool, element.get()));
        panel->resize(400, 600);
    }
    void TearDown() override
    {
        // The panel goes first, and the button and pop-ups in it, before the base fixture is torn
        // down.
        panel.reset();
        UiTest::TearDown();
    }
    // The button covers x 100..140 and y top..top + 30. Its five items have the actions "chose 1"
    // to "chose 5", and it starts on ic3, whose index is 2. The parameter keys adds settings such
    // as the direction.
    ImageChoiceButton* make(int top, const kelString& keys)
    {
        kelString items;
        for (int i = 1; i <= 5; ++i)
            items += "<ChoiceItem><UpImage>ic" + kelString::fromInt(i) + "</UpImage><Action>chose " +
                     kelString::fromInt(i) + "</Action></ChoiceItem>";
        auto element = parseXml("<ImageChoiceButton><ViewId>colours</ViewId>"
                                "<ScreenRect><MinX>100</MinX><MinY>" + kelString::fromInt(top) +
                                "</MinY><Width>40</Width><Height>30</Height></ScreenRect>" + items +
                                "<InitialChoice>ic3</InitialChoice><AlwaysAction>always</AlwaysAction>" +
                                keys + "</ImageChoiceButton>");
        return dynamic_cast<ImageChoiceButton*>(
            nuvelo::InterfaceLoader(panel.get(), nuvelo::DrawTool::instance())
                .createView(element.get()));
    }
    // Top and bottom of each item's pop-up, or -1 for a hidden one.
    std::vector<std::pair<int, int>> placed(ImageChoiceButton* button)
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 1; i <= 5; ++i) {
            nuvelo::Button* popup = button->getPopup("ic" + kelString::fromInt(i));
            // isHidden looks at the pop-up's own state, where isVisible would also be false under
            // a panel that is not on the screen. Some tests open the pop-ups without showing the
            // panel.
            if (!popup || popup->isHidden()) {
                out.emplace_back(-1, -1);
                continue;
            }
            const kelRect r = popup->getScreenRect();
            out.emplace_back(int(r.min.y), int(r.max.y));
        }
        return out;
    }
    std::unique_ptr<nuvelo::InterfacePanel> panel;
};

using Spans = std::vector<std::pair<int, int>>;

TEST_F(ImageChoiceButtonTest, AroundPutsEarlierItemsAboveAndLaterOnesBelow)
{
    ImageChoiceButton* button = make(200, "");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getCurrentIndex(), 2);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("colours"), "ic3");
    EXPECT_EQ(button->chooseLayout(), ImageChoiceButton::kLayoutAround);
    button->showPopups();
    EXPECT_TRUE(button->popupsOpen());
    // The button covers 200..230. Upwards the nearest pop-up ends at 199 and the next sits 29
    // pixels higher; downwards the first starts at 231 and the next 30 pixels lower. Item 3 is the
    // current choice and has no pop-up of its own.
    EXPECT_EQ(placed(button), (Spans{{140, 170}, {169, 199}, {-1, -1}, {231, 261}, {261, 291}}));

    // The pop-ups draw their items' images, over the panel's cover.
    panel->show();
    const QImage picture = pictureOf(*panel);
    // Row 185 lies in the span of item 2 (169..199) and row 275 in that of item 5 (261..291); x =
    // 120 is the middle of the button's column.
    EXPECT_EQ(pixel(picture, 120, 185), QColor(Qt::green));
    EXPECT_EQ(pixel(picture, 120, 275), QColor(Qt::magenta));
    EXPECT_EQ(pixel(picture, 120, 215).rgb(), QColor(Qt::blue).rgb()); // the button: item 3

    // The panel itself does not move here: the message alone must close the pop-ups.
    Broadcaster::broadcastGlobal("AppWindowMoved", Broadcaster::kAllModels);
    EXPECT_FALSE(button->popupsOpen());
    EXPECT_EQ(placed(button), (Spans(5, {-1, -1})));
}

TEST_F(ImageChoiceButtonTest, UpWithTheSelectionAndTheTopEdge)
{
    // With the selection shown there are five pop-ups and no gap in the list.
    ImageChoiceButton* up =
        make(400, "<PopupDirection>Up</PopupDirection><ShowSelectionInPopups>t</ShowSelectionInPopups>");
    ASSERT_TRUE(up);
    EXPECT_TRUE(up->showsSelectionInPopups());
    EXPECT_EQ(up->chooseLayout(), ImageChoiceButton::kLayoutAbove);
    up->showPopups();
    // All five stack upwards in item order, the last one nearest the button: it ends at 399, and
    // the first starts four steps of 29 above it, at 369 - 116 = 253.
    EXPECT_EQ(placed(up), (Spans{{253, 283}, {282, 312}, {311, 341}, {340, 370}, {369, 399}}));
    up->hidePopups();

    // Near the top edge everything opens below, whatever the direction.
    ImageChoiceButton* top = make(10, "<PopupDirection>up</PopupDirection>");
    // Four pop-ups above would need well over 100 pixels and there are only 10, so the given
    // direction gives way.
    ASSERT_TRUE(top);
    EXPECT_EQ(top->chooseLayout(), ImageChoiceButton::kLayoutBelow);
    top->showPopups();
    // The button ends at 40, so the list starts at 41 and goes down in steps of 30, passing over
    // item 3.
    EXPECT_EQ(placed(top), (Spans{{41, 71}, {71, 101}, {-1, -1}, {101, 131}, {131, 161}}));
}

TEST_F(ImageChoiceButtonTest, PressDragAndReleaseChoosesAnItem)
{
    ImageChoiceButton* button = make(200, "");
    ASSERT_TRUE(button);
    panel->show();
    // Actions sent while the button was being set up are dropped, so the list below holds only
    // those of this choice.
    sink.actions.clear();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 15));
    ASSERT_TRUE(button->popupsOpen());
    // Onto item 5's pop-up (y 261..291 in the panel, 61..91 below the button's top).
    const QPoint onFive(20, 75);
    // The event is in the button's own coordinates and carries the left button as held, the way Qt
    // delivers moves to the widget that took the press, even outside its bounds.
    QMouseEvent drag(QEvent::MouseMove, onFive, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &drag);
    QTest::mouseRelease(button, Qt::LeftButton, {}, onFive);
    EXPECT_FALSE(button->popupsOpen());
    EXPECT_EQ(button->getCurrentIndex(), 4);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("colours"), "ic5");
    // The chosen item's action comes first and the AlwaysAction after it.
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"chose 5", "always"}));
    // The button now draws the picture of the new choice, where it was blue before.
    EXPECT_EQ(pixel(pictureOf(*panel), 120, 215).rgb(), QColor(Qt::magenta).rgb());

    // Press and release on the button: the pop-ups stay; a second press closes them.
    sink.actions.clear();
    // A release on the button itself chooses nothing, so a plain click leaves the list open for a
    // second click.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_TRUE(button->popupsOpen());
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_FALSE(button->popupsOpen());
    // The release that follows the closing press must not choose anything either; item 5 stays
    // current.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(button->getCurrentIndex(), 4);
}

TEST_F(ImageChoiceButtonTest, MissingImageIsReportedAndThatItemHasNoPopup)
{
    // The second item names a picture that was never registered. That costs the item its pop-up
    // and raises one alert, but the button and its other item are still made.
    auto element = parseXml("<ImageChoiceButton><ViewId>odd</ViewId>"
                            "<ChoiceItem><UpImage>ic1</UpImage></ChoiceItem>"
                            "<ChoiceItem><UpImage>no_such_picture</UpImage></ChoiceItem>"
                            "</ImageChoiceButton>");
    auto* button = dynamic_cast<ImageChoiceButton*>(
        nuvelo::InterfaceLoader(panel.get(), nuvelo::DrawTool::instance()).createView(element.get()));
    ASSERT_TRUE(button);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, "Missing image for image choice button: no_such_picture");
    EXPECT_TRUE(button->getPopup("ic1"));
    EXPECT_EQ(button->getPopup("no_such_picture"), nullptr);
}

// The button in a lab's main panel in the main window, on an X display
// driven from outside as a window manager and a user would.
class ImageChoiceButtonOnXvfb : public UiTest
{
protected:
    // Here the button comes from a whole interface loaded into the main window, since the tests
    // are about what happens to that window.
    void SetUp() override
    {
        UiTest::SetUp();
        kelGraphicsTool* tool = nuvelo::DrawTool::instance();
        kelString items;
        for (int i = 0; i < 5; ++i) {
            auto* image = new QImage(40, 30, QImage::Format_ARGB32);
            image->fill(kColours[i]);
            tool->addImage("ic" + kelString::fromInt(i + 1), image);
            items += "<ChoiceItem><UpImage>ic" + kelString::fromInt(i + 1) + "</UpImage></ChoiceItem>";
        }
        // The parsed interface is kept in a member, because loadInterface is given only a plain
        // pointer to it.
        lab = parseXml("<Interface><MainPanel><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>400</Width>"
                       "<Height>400</Height></ScreenRect><ImageChoiceButton><ViewId>colours</ViewId>"
                       "<ScreenRect><MinX>100</MinX><MinY>200</MinY><Width>40</Width><Height>30</Height>"
                       "</ScreenRect>" + items + "<InitialChoice>ic3</InitialChoice></ImageChoiceButton>"
                       "</MainPanel></Interface>");
        ASSERT_TRUE(frame().loadInterface({lab.get()}));
        ASSERT_TRUE(xpointer::showAt(&frame(), QPoint(10, 10)));
        // The main window builds the button, so the test looks it up by its ViewId and does not
        // own it.
        button = kelViewable::findViewableAs<ImageChoiceButton>("colours");
        ASSERT_TRUE(button);
    }
    // Opens the pop-ups with a real click on the button.
    void open()
    {
        // A failed assertion leaves only this helper and not the calling test, though the test is
        // still marked as failed.
        ASSERT_TRUE(xpointer::click(button, QPoint(20, 15)));
        ASSERT_TRUE(button->popupsOpen());
    }
    // The window's X id as decimal text, the form in which the commands below name the window.
    QString window() { return QString::number(frame().winId()); }

    std::unique_ptr<kelXMLElement> lab;
    ImageChoiceButton* button = nullptr;
};

TEST_F(ImageChoiceButtonOnXvfb, PopupsCloseWhenTheWindowMovesOrIsResized)
{
    open();
    // With --sync the command waits for the move to happen, so the checks do not run ahead of the
    // window manager.
    ASSERT_TRUE(xpointer::run({"windowmove", "--sync", window(), "60", "70"}));
    // The move itself is checked first; otherwise closed pop-ups could not be put down to it.
    EXPECT_EQ(frame().pos(), QPoint(60, 70));
    EXPECT_FALSE(button->popupsOpen()) << "moved";
    EXPECT_TRUE(button->getPopup("ic1")->isHidden());

    // The move closed the pop-ups, so they are opened again to test the resize on its own.
    open();
    ASSERT_TRUE(xpointer::run({"windowsize", "--sync", window(), "460", "520"}));
    EXPECT_FALSE(button->popupsOpen()) << "resized";
}

TEST_F(ImageChoiceButtonOnXvfb, PopupsCloseWhenAnotherWindowTakesTheFocus)
{
    // A second top-level window is needed, because the focus has to leave the main window
    // altogether.
    QWidget other;
    other.setGeometry(500, 500, 80, 60);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Showing the other window may have taken the focus, so it is handed back and checked before
    // the pop-ups open; otherwise there would be no loss of focus to test.
    ASSERT_TRUE(xpointer::run({"windowfocus", "--sync", window()}));
    ASSERT_TRUE(frame().isActiveWindow());
    open();
    ASSERT_TRUE(xpointer::run({"windowfocus", "--sync", QString::number(other.winId())}));
    // This shows that the focus really left the main window, which is what must have closed the
    // pop-ups.
    EXPECT_FALSE(frame().isActiveWindow());
    EXPECT_FALSE(button->popupsOpen());
}

} // namespace
