// Input into a view becomes published mouse values and action strings, handed
// in order to the (recording) action sink.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelsmartimage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Sends hand-made Qt mouse and key events to views of 200 by 100 and checks what comes out at two
// places: the values published in kelDataHolder and the action strings collected by the fixture's
// sink. Delivery through sendEvent() is synchronous, so most checks can follow the event directly.
// Timed behaviour such as press and hold needs the event loop, which waitFor() and spin() run. The
// sink records actions without performing them, so $$ placeholders appear there unreplaced. A
// press and its release belong together, since a later event depends on what the view remembers of
// the earlier ones.
const char* const kRectViewevents =
    "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>200</Width><Height>100</Height></ScreenRect>";

// Works in the widget's own coordinates and derives the global position from them. The point may
// lie outside the widget, which the clamping test uses.
void send(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt's buttons field holds the state after the event, so a release lists no button as held,
    // while a press or move lists the given one.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                        : Qt::MouseButtons(button);
    QMouseEvent event(type, at, w.mapToGlobal(at.toPoint()), button, buttons, modifiers);
    QApplication::sendEvent(&w, &event);
}

// Runs the event loop until the predicate holds, for at most `limitMs`.
template <typename Predicate>
bool waitFor(Predicate done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    // The loop runs in slices of at most 20 ms, so the predicate is asked often; if it holds at
    // the start, no events are processed.
    while (!done() && clock.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more so that a condition met during the last slice still counts.
    return done();
}

void spin(int ms)
{
    // A predicate that is never true uses up the whole limit, which gives timers time to fire.
    waitFor([] { return false; }, ms);
}

class ViewEventsTest : public ViewTest
{
protected:
    // Puts the fixed rectangle first and the test's own elements after it, so positions in the
    // tests can be read against 200 by 100.
    std::unique_ptr<kelView> view(const kelString& inner)
    {
        return makeView(kelString("<View>") + kRectViewevents + inner + "</View>", &tool);
    }
};

TEST_F(ViewEventsTest, PressPublishesClampedValuesThenRunsItsListInOrder)
{
    // The release action stands between the two press actions to show that entries of one kind are
    // gathered into one list in XML order.
    auto v = view("<MouseDownAction>action=first</MouseDownAction>"
                  "<MouseUpAction>action=up</MouseUpAction>"
                  "<MouseDownAction>action=second*x=$$_MouseX_$$</MouseDownAction>");
    // Both coordinates lie outside: x -5 is raised to 0, and y 300 is lowered to 100, the full
    // height and not the last pixel row.
    send(*v, QEvent::MouseButtonPress, QPointF(-5, 300));
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseX"), "0");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseY"), "100");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseDownX"), "0");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseDownY"), "100");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("ShiftMod"), "false");
    // ASSERT stops the test here when the count is wrong, before the indexing below could run past
    // the end.
    ASSERT_EQ(sink.actions.size(), 2u);
    EXPECT_EQ(sink.actions[0], "action=first");
    EXPECT_EQ(sink.actions[1], "action=second*x=$$_MouseX_$$");
    // Published values keep their fraction, unlike the positions put into region actions.
    send(*v, QEvent::MouseButtonRelease, QPointF(12.5, 7));
    ASSERT_EQ(sink.actions.size(), 3u);
    EXPECT_EQ(sink.actions[2], "action=up");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseUpX"), "12.5");
}

TEST_F(ViewEventsTest, ReleaseWithoutPressIsIgnored)
{
    auto v = view("<MouseUpAction>action=up</MouseUpAction>");
    send(*v, QEvent::MouseButtonRelease, QPointF(5, 5));
    EXPECT_TRUE(sink.actions.empty());
}

TEST_F(ViewEventsTest, RegionActionsGetRoundedMousePositions)
{
    // MOUSEPOS_X occurs twice because every occurrence has to be replaced. The press at (10.5,
    // 3.2) rounds to 11 and 3; the second region starts at x 100 and must stay silent.
    auto v = view("<Region><Rect><MinX>0</MinX><MinY>0</MinY><MaxX>50</MaxX><MaxY>50</MaxY></Rect>"
                  "<Action>action=mark*x=MOUSEPOS_X*again=MOUSEPOS_X*y=MOUSEPOS_Y</Action>"
                  "<ShiftKeyAction>action=shifted</ShiftKeyAction></Region>"
                  "<Region><Rect><MinX>100</MinX><MinY>0</MinY><MaxX>150</MaxX><MaxY>50</MaxY></Rect>"
                  "<Action>action=elsewhere</Action></Region>");
    send(*v, QEvent::MouseButtonPress, QPointF(10.5, 3.2));
    ASSERT_EQ(sink.actions.size(), 1u);
    EXPECT_EQ(sink.actions[0], "action=mark*x=11*again=11*y=3");
    send(*v, QEvent::MouseButtonRelease, QPointF(10.5, 3.2));
    send(*v, QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton, Qt::ShiftModifier);
    // Two in total, so the Shift press ran its own action in place of the plain one, and the
    // release in between added nothing.
    ASSERT_EQ(sink.actions.size(), 2u);
    EXPECT_EQ(sink.actions[1], "action=shifted");
}

TEST_F(ViewEventsTest, PressAndHoldRunsOnlyItsOwnListOnceAndAMoveCancelsIt)
{
    // The focus entries are there to be noticed: if the hold ran more than its own list, one of
    // them would turn up in the sink.
    auto v = view("<PressAndHoldAction>action=hold1</PressAndHoldAction>"
                  "<PressAndHoldAction>action=hold2</PressAndHoldAction>"
                  "<FocusInAction>action=f1</FocusInAction><FocusInAction>action=f2</FocusInAction>"
                  "<FocusInAction>action=f3</FocusInAction><FocusInAction>action=f4</FocusInAction>"
                  "<FocusInAction>action=f5</FocusInAction>");
    send(*v, QEvent::MouseButtonPress, QPointF(30, 30));
    // Waits for the first action without assuming how long the hold takes; the 5000 ms is just an
    // upper limit.
    ASSERT_TRUE(waitFor([&] { return !sink.actions.empty(); }, 5000));
    // Time for a repeated hold to show itself, with the button still down.
    spin(1300);
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=hold1", "action=hold2"}));
    send(*v, QEvent::MouseButtonRelease, QPointF(30, 30));

    sink.actions.clear();
    send(*v, QEvent::MouseButtonPress, QPointF(30, 30));
    // One pixel is enough to cancel the hold.
    send(*v, QEvent::MouseMove, QPointF(31, 30));
    // This wait has to outlast the hold delay, or the empty sink would prove nothing.
    spin(1300);
    EXPECT_TRUE(sink.actions.empty());
}

TEST_F(ViewEventsTest, KeyPressStoresTheCharacterAndPassesOnWhenNoListRuns)
{
    auto quiet = view("");
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // Set to accepted first, so that the later false must come from the handling of the event.
    a.setAccepted(true);
    QApplication::sendEvent(quiet.get(), &a);
    // The event's text is a small "a", but the published value is the capital letter.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("KeyPressed"), "A");
    // QWidget's own handling ignores the key: it goes on to the parent.
    EXPECT_FALSE(a.isAccepted());

    auto keyed = view("<KeyPressAction>action=key*k=$$_KeyPressed_$$</KeyPressAction>");
    QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    QApplication::sendEvent(keyed.get(), &b);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("KeyPressed"), "B");
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=key*k=$$_KeyPressed_$$"}));
}

// A 20 x 20 opaque image, so a smart image showing it can be hit.
void addSpot(kelGraphicsTool& tool)
{
    auto* image = new QImage(20, 20, QImage::Format_ARGB32);
    image->fill(Qt::red);
    tool.addImage("spot", image);
}

TEST_F(ViewEventsTest, AutoSelectHoldsSelectModeUntilTheRelease)
{
    // The picture has to be in the tool before the view is built from XML that names it.
    addSpot(tool);
    auto v = view("<SmartImage><Id>dot</Id><Position><X>50</X><Y>50</Y></Position>"
                  "<Image><Name>spot</Name></Image>"
                  "<MouseDownAction><Action>action=imagedown</Action></MouseDownAction></SmartImage>"
                  "<MouseDownAction>action=viewdown</MouseDownAction>"
                  "<MouseMoveAction>action=moved</MouseMoveAction>");
    // A mode other than select is needed here, or the switch and the return would not be visible.
    kelTools::setMouseMode("pencil");
    send(*v, QEvent::MouseButtonPress, QPointF(50, 50));
    EXPECT_EQ(kelTools::getFullMouseMode(), "select");
    send(*v, QEvent::MouseButtonRelease, QPointF(50, 50));
    EXPECT_EQ(kelTools::getFullMouseMode(), "pencil");
    // The image took the press: its list ran, the view's did not.
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=imagedown"}));
    // Moves keep going to the image until a press misses every image.
    send(*v, QEvent::MouseMove, QPointF(150, 80));
    // Still one action: the image gets this move and has no move list, and the view's own list is
    // not run.
    EXPECT_EQ(sink.actions.size(), 1u);
    // This press misses the image, runs the view's list and frees later moves to reach the view.
    send(*v, QEvent::MouseButtonPress, QPointF(150, 80));
    send(*v, QEvent::MouseButtonRelease, QPointF(150, 80));
    send(*v, QEvent::MouseMove, QPointF(160, 80));
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=imagedown", "action=viewdown",
                                                    "action=moved"}));
}

TEST_F(ViewEventsTest, TrashDeletesOnlyDeletableImages)
{
    addSpot(tool);
    // The images stand 100 apart, so each press hits just one. The view's own press action shows
    // up if an image fails to take the press.
    auto v = view("<SmartImage><Id>keep</Id><Position><X>30</X><Y>30</Y></Position>"
                  "<Image><Name>spot</Name></Image><UserCanDelete>false</UserCanDelete>"
                  "<MouseDownAction><Action>action=kept</Action></MouseDownAction></SmartImage>"
                  "<SmartImage><Id>drop</Id><Position><X>130</X><Y>30</Y></Position>"
                  "<Image><Name>spot</Name></Image><UserCanDelete>true</UserCanDelete></SmartImage>"
                  "<MouseDownAction>action=viewdown</MouseDownAction>");
    kelTools::setMouseMode("trash");
    send(*v, QEvent::MouseButtonPress, QPointF(30, 30));
    send(*v, QEvent::MouseButtonRelease, QPointF(30, 30));
    send(*v, QEvent::MouseButtonPress, QPointF(130, 30));
    send(*v, QEvent::MouseButtonRelease, QPointF(130, 30));
    // An image that may not be deleted still runs its own press list in trash mode; the deletable
    // one adds no action.
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=kept"}));
    EXPECT_NE(v->findSmartImageById("keep"), nullptr);
    EXPECT_EQ(v->findSmartImageById("drop"), nullptr);
    // Deletion also takes the image out of the lookup by id that is shared by all views.
    EXPECT_EQ(kelSmartImage::findSmartImage("drop"), nullptr);
}

TEST_F(ViewEventsTest, LoadExperimentIsAlwaysQueued)
{
    auto v = view("<MouseDownAction>action=loadexperiment*lab=x</MouseDownAction>");
    send(*v, QEvent::MouseButtonPress, QPointF(1, 1));
    // The queue argument is appended to the action, although the XML does not contain it.
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=loadexperiment*lab=x*queue=true"}));
}

TEST_F(ViewEventsTest, ResizeTellsChildrenAndRunsItsList)
{
    auto v = view("<ResizeAction>action=resized</ResizeAction>");
    struct Child : kelView
    {
        using kelView::kelView;
        void handleEvent(kelEvent event, Broadcaster* sender) override
        {
            // Recorded before the base class handles the event, so the id is noted whatever the
            // base does with it.
            seen.push_back(event.getEventId());
            kelView::handleEvent(event, sender);
        }
        std::vector<kelString> seen;
    };
    auto* child = new Child(v.get(), &tool, true);
    QApplication::processEvents();
    // Drops whatever the set-up and the pending events recorded, so that the resize alone is
    // measured. The child's own record is not cleared and must still hold a single entry.
    sink.actions.clear();
    v->resize(120, 80);
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=resized"}));
    EXPECT_EQ(child->seen, (std::vector<kelString>{"ParentResized"}));
}

} // namespace
