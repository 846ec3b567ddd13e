// Push, toggle and radio buttons driven by real mouse events, and what they draw.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {

using nuvelo::Button;

// The middle of the 60 x 20 button that kRect gives; kOutside lies beyond it both to the right and
// below.
const QPoint kInside(30, 10);
const QPoint kOutside(100, 50);
const kelString kRect =
    "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>60</Width><Height>20</Height></ScreenRect>";

std::unique_ptr<Button> makeButton(const kelString& body, kelGraphicsTool* tool)
{
    // The element is destroyed on return, so the button must have read all it needs in its
    // constructor. The caller owns the button, which has no parent to delete it.
    auto element = parseXml("<Button>" + kRect + body + "</Button>");
    return std::unique_ptr<Button>(new Button(nullptr, tool, element.get()));
}

void drag(QWidget* widget, QPoint to)
{
    // A move names no button as changed but carries the left one as held, which is what makes it a
    // drag and not a mere hover.
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Press at `from`, drag to and release at `to`.
void click(QWidget* widget, QPoint from, QPoint to)
{
    // Without a change of place no move is sent, so a plain click is just a press and a release.
    // With one, the button sees the pointer leave before the release.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    if (to != from)
        drag(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

// Records the radio broadcasts among the actions, to show their order.
struct RadioWatcher : Listener
{
    // Only a reference to the sink is kept, so the sink must outlive the watcher.
    explicit RadioWatcher(RecordingSink& sink) : sink(sink)
    {
        listenTo("RadioButtonClicked", Broadcaster::kAllModels);
    }
    void handleEvent(kelEvent event, Broadcaster*) override
    {
        // The broadcast is written into the same list as the actions, since two separate lists
        // could not show which came first.
        sink.actions.push_back("broadcast " + event.getArgument("radioGroup") + " " +
                               event.getArgument("selectedButton"));
    }
    RecordingSink& sink;
};

TEST_F(ViewTest, ButtonClicksRunTheirListsByType)
{
    struct Case {
        const char* name;
        const char* body;
        // Each pair is a press point and a release point. The clicks of one case run in order on
        // the same button, and the state is checked after the last.
        std::vector<std::pair<QPoint, QPoint>> clicks;
        std::vector<kelString> actions;
        bool up;
    };
    // A push button acts only on a release inside. A toggle changes its state on the press, so a
    // release outside leaves it down but runs no list. A radio button without a group comes up
    // again after its action. A disabled button refuses its push list, yet its MouseDownAction
    // still runs.
    const Case cases[] = {
        {"push inside", "<PushAction>action=p</PushAction><MouseUpAction>action=never</MouseUpAction>",
         {{kInside, kInside}}, {"action=p"}, true},
        {"push released outside", "<PushAction>action=p</PushAction>", {{kInside, kOutside}}, {}, true},
        {"push dragged out and back", "<PushAction>action=p</PushAction>",
         {{kInside, kOutside}, {kInside, kInside}}, {"action=p"}, true},
        {"toggle twice",
         "<ButtonType>Toggle</ButtonType><ToggleOnAction>action=on</ToggleOnAction>"
         "<ToggleOffAction>action=off</ToggleOffAction>",
         {{kInside, kInside}, {kInside, kInside}}, {"action=on", "action=off"}, true},
        {"toggle released outside keeps its new state",
         "<ButtonType>toggle</ButtonType><ToggleOnAction>action=on</ToggleOnAction>",
         {{kInside, kOutside}}, {}, false},
        {"toggle starting down", "<ButtonType>toggle</ButtonType><IsUp>FALSE</IsUp>"
                                 "<ToggleOffAction>action=off</ToggleOffAction>",
         {{kInside, kInside}}, {"action=off"}, true},
        {"radio without group springs back",
         "<ButtonType>radio</ButtonType><RadioSelectedAction>action=r</RadioSelectedAction>",
         {{kInside, kInside}}, {"action=r"}, true},
        {"disabled", "<Enabled>false</Enabled><PushAction>action=p</PushAction>"
                     "<MouseDownAction>action=down</MouseDownAction>",
         {{kInside, kInside}}, {"action=down"}, true},
    };
    for (const Case& c : cases) {
        // Cleared before the button is built, so an action run during construction would show up
        // in the comparison as well.
        sink.actions.clear();
        auto button = makeButton(c.body, &tool);
        for (const auto& pair : c.clicks)
            click(button.get(), pair.first, pair.second);
        EXPECT_EQ(sink.actions, c.actions) << c.name;
        EXPECT_EQ(button->isUp(), c.up) << c.name;
    }
}

TEST_F(ViewTest, RadioNeighboursShareAGroupAndOneStaysDown)
{
    RadioWatcher watcher(sink);
    // Button a names b as its neighbour before b exists, so the group can only be completed when b
    // is built.
    auto a = makeButton("<ViewId>a</ViewId><ButtonType>radio</ButtonType><RadioNeighbor>b</RadioNeighbor>"
                        "<RadioSelectedAction>action=picked a</RadioSelectedAction>",
                        &tool);
    auto b = makeButton("<ViewId>b</ViewId><ButtonType>radio</ButtonType><RadioNeighbor>a</RadioNeighbor>"
                        "<RadioSelectedAction>action=picked b</RadioSelectedAction>",
                        &tool);
    // The shared name is made of both ids, and a has it although it was built first. With
    // different names the two would not release each other.
    EXPECT_EQ(a->getRadioGroup(), "ab");
    EXPECT_EQ(b->getRadioGroup(), "ab");
    click(a.get(), kInside, kInside);
    EXPECT_FALSE(a->isUp());
    EXPECT_TRUE(b->isUp());
    // Pressing b must bring a up, which is what the group is for. Unlike the radio button without
    // a group, the one picked stays down.
    click(b.get(), kInside, kInside);
    EXPECT_TRUE(a->isUp());
    EXPECT_FALSE(b->isUp());
    // For each click the button's own action comes first and the broadcast after it, with the
    // group and the id of the button picked.
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=picked a", "broadcast ab a",
                                                    "action=picked b", "broadcast ab b"}));
    // A "RadioGroup" child makes a radio button whatever the type says.
    auto grouped = makeButton("<ViewId>g</ViewId><ButtonType>toggle</ButtonType><RadioGroup>G</RadioGroup>", &tool);
    // The configuration says toggle, but the group decides.
    EXPECT_EQ(grouped->getButtonType(), Button::kRadio);
    EXPECT_EQ(grouped->getRadioGroup(), "G");
    click(grouped.get(), kInside, kInside);
    EXPECT_FALSE(grouped->isUp());
    EXPECT_TRUE(a->isUp());
}

TEST_F(ViewTest, AddingAToggleOnActionToADownToggleRunsTheWholeList)
{
    auto toggle = makeButton("<ButtonType>toggle</ButtonType><IsUp>false</IsUp>"
                             "<ToggleOnAction>action=first</ToggleOnAction>",
                             &tool);
    // The toggle is already down, so adding to its list for that state runs the list at once.
    // "action=first" is expected only once, which also shows that building a toggle that starts
    // down runs nothing.
    toggle->addEventAction({"action=second"}, "ToggleOn");
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=first", "action=second"}));
    sink.actions.clear();
    // The unknown event name adds no action, but the list of the toggle's present state is run
    // again all the same.
    toggle->addEventAction({"action=ignored"}, "nonsense");
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=first", "action=second"}));
    sink.actions.clear();
    auto push = makeButton("", &tool);
    // The event name is accepted in capitals. Adding to a push button runs nothing; the action
    // waits for press().
    push->addEventAction({"action=p"}, "PUSH");
    EXPECT_TRUE(sink.actions.empty());
    push->press(true, true, false, false);
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=p"}));
}

TEST_F(ViewTest, ButtonColoursImagesAndJustifiedLabels)
{
    auto plain = makeButton("", &tool);
    // The probe at (5, 5) is clear of the border and of the middle, where a label or an image
    // would be.
    EXPECT_EQ(pixel(pictureOf(*plain), 5, 5), QColor(229, 229, 229));
    plain->onMouseEnter();
    EXPECT_EQ(pixel(pictureOf(*plain), 5, 5), QColor(229, 127, 127));
    // The pointer has not left, so this also shows that the colour of a pressed button goes before
    // the hover colour.
    plain->setUp(false);
    EXPECT_EQ(pixel(pictureOf(*plain), 5, 5), QColor(127, 127, 127));
    auto disabled = makeButton("<Enabled>false</Enabled><DisabledBackgroundColor><R>0</R><G>0.5</G>"
                               "<B>1</B></DisabledBackgroundColor>",
                               &tool);
    // A part of 0.5 becomes 127, as 0.5 x 255 = 127.5 is cut down and not rounded up.
    EXPECT_EQ(pixel(pictureOf(*disabled), 5, 5), QColor(0, 127, 255));

    auto* upImage = new QImage(6, 6, QImage::Format_ARGB32);
    upImage->fill(Qt::red);
    tool.addImage("upface", upImage);
    auto* downImage = new QImage(6, 6, QImage::Format_ARGB32);
    downImage->fill(Qt::green);
    tool.addImage("downface", downImage);
    auto faces = makeButton("<UpImage>upface</UpImage><DownImage>downface</DownImage>", &tool);
    QImage picture = pictureOf(*faces);
    // A 6 x 6 image in the middle of the 60 x 20 button covers the point (30, 10) but not (5, 5),
    // where the next check wants something other than the default grey.
    EXPECT_EQ(pixel(picture, 30, 10), QColor(Qt::red));
    EXPECT_NE(pixel(picture, 5, 5), QColor(229, 229, 229));
    faces->setUp(false);
    EXPECT_EQ(pixel(pictureOf(*faces), 30, 10), QColor(Qt::green));
    // Disabled without a disabled image: the up or down image by state.
    faces->setEnabled(false);
    EXPECT_EQ(pixel(pictureOf(*faces), 30, 10), QColor(Qt::green));
    // Without a rectangle the button takes the up image's size.
    auto sized = std::unique_ptr<Button>(
        new Button(nullptr, &tool, parseXml("<Button><UpImage>upface</UpImage></Button>").get()));
    // The parsed element lives only to the end of the statement above, so the size must have been
    // taken from the image during construction.
    EXPECT_EQ(sized->size(), QSize(6, 6));

    // The three spellings are a whole word, an empty element, which means centred, and a single
    // letter.
    auto right = makeButton("<Text>Hi</Text><Justify>Right</Justify>", &tool);
    auto centred = makeButton("<Text>Hi</Text><Justify></Justify>", &tool);
    auto left = makeButton("<Text>Hi</Text><Justify>l</Justify>", &tool);
    EXPECT_EQ(right->getJustification(), Button::kRight);
    EXPECT_EQ(centred->getJustification(), Button::kCentred);
    const int w = int(tool.getTextSize("Hi", "normal").x);
    const auto r = inkColumns(pictureOf(*right));
    const auto c = inkColumns(pictureOf(*centred));
    const auto l = inkColumns(pictureOf(*left));
    // The text ends 3 pixels short of the right edge, so it starts near 60 - 3 - w; one more is
    // allowed because w was cut to a whole number. With w = 12 the ink lies from column 44 to 57.
    EXPECT_GE(r.first, 60 - 3 - w - 1);
    EXPECT_LE(r.second, 60 - 3);
    EXPECT_LE(l.first, 3 + 2);
    EXPECT_LT(l.second, 30);
    // The middle of the ink may be up to 2 pixels from the button's middle, since glyphs do not
    // fill their width evenly.
    EXPECT_LT(std::abs((c.first + c.second) / 2 - 30), 3);
}

TEST_F(ViewTest, ZeroSizedButtonPaintsAndClicks)
{
    auto element = parseXml("<Button><PushAction>action=p</PushAction><ScreenRect><MinX>0</MinX>"
                            "<MinY>0</MinY><Width>0</Width><Height>0</Height></ScreenRect></Button>");
    std::unique_ptr<Button> button(new Button(nullptr, &tool, element.get()));
    button->repaint();
    // Pressed by a direct call, because a rectangle without any area has no point to click on.
    button->press(true, true, false, false);
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=p"}));
}

} // namespace

namespace {

// Shows the widget as a window of its own and gives it the keyboard focus.
bool focusOnButton(QWidget* widget)
{
    // The order matters: a window must be shown to become active, and a widget has the focus only
    // while its window is active.
    widget->show();
    QApplication::setActiveWindow(widget);
    widget->setFocus(Qt::TabFocusReason);
    // Activation arrives through the event loop, so it is waited for before the focus is asked
    // about. False means that the window never became active or the focus went elsewhere.
    return QTest::qWaitForWindowActive(widget) && widget->hasFocus();
}

// Space, Return and Enter press a focused button as a click does; its focus
// shows as a dark blue frame inside its border, and only while it has focus.
TEST_F(ViewTest, AFocusedButtonShowsItAndAnswersSpaceAndEnter)
{
    auto button = makeButton("<PushAction>action=p</PushAction>", &tool);
    // A second button is needed only to take the focus away from the first later on.
    auto other = makeButton("<PushAction>action=q</PushAction>", &tool);
    ASSERT_TRUE(focusOnButton(button.get()));
    const QImage focused = pictureOf(*button);
    // Column 3 at half height meets the left side of the focus frame. Its colour is kept to
    // compare with the middle now and with the unfocused button later.
    const QColor mark = pixel(focused, 3, 10);
    EXPECT_LT(mark.red(), 60);
    EXPECT_GT(mark.blue(), 150);
    EXPECT_EQ(pixel(focused, 30, 10).rgb() == mark.rgb(), false) << "the mark is a frame, not a fill";

    sink.actions.clear();
    // Four keys are sent and three actions expected: the letter A must do nothing.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_A})
        QTest::keyClick(button.get(), key);
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=p", "action=p", "action=p"}));
    EXPECT_TRUE(button->isUp());

    // Giving the other window the focus is what takes it from the first button, whose picture must
    // then lose the mark.
    ASSERT_TRUE(focusOnButton(other.get()));
    EXPECT_FALSE(button->hasFocus());
    const QImage unfocused = pictureOf(*button);
    EXPECT_NE(pixel(unfocused, 3, 10).rgb(), mark.rgb());
}

// A toggle flips from the keyboard as from the mouse; a disabled button
// takes no key.
TEST_F(ViewTest, KeysToggleButAreRefusedByADisabledButton)
{
    auto toggle = makeButton("<ButtonType>toggle</ButtonType><ToggleOnAction>action=on</ToggleOnAction>"
                             "<ToggleOffAction>action=off</ToggleOffAction>",
                             &tool);
    auto disabled = makeButton("<Enabled>false</Enabled><PushAction>action=p</PushAction>", &tool);
    sink.actions.clear();
    // The key goes straight to the widget named, so neither button needs the focus here.
    QTest::keyClick(toggle.get(), Qt::Key_Space);
    EXPECT_FALSE(toggle->isUp());
    QTest::keyClick(toggle.get(), Qt::Key_Return);
    EXPECT_TRUE(toggle->isUp());
    QTest::keyClick(disabled.get(), Qt::Key_Space);
    // The refused key leaves no trace: "action=p" is missing and the toggle's two lists ran once
    // each, in order.
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=on", "action=off"}));
}

} // namespace
