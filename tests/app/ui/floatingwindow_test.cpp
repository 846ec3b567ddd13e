// Floating windows: the process-wide list, raising, hiding, deleting them
// when a lab loads, and blink windows.
#include "app/ui/drawtool.h"
#include "app/ui/floatingwindow.h"
#include "tests/app/ui/uitestsupport.h"
#include "toolkit/events/broadcaster.h"

#include <QPointer>

using nuvelo::BlinkWindow;
using nuvelo::DrawTool;
using nuvelo::FloatingWindow;

namespace {

// Counts the z-order changes (raises) a widget receives.
struct RaiseCounter : QObject
{
    // Returning false lets the event go on to the widget, so counting does not change how the
    // window behaves.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            ++raises;
        return false;
    }
    int raises = 0;
};

class FloatingWindowTest : public UiTest
{
protected:
    // Deleting a window takes it out of the list that all() returns, so the loop runs over a copy;
    // walking the list itself would use iterators that the deletion has made invalid. The base
    // fixture is torn down last, after the windows are gone.
    void TearDown() override
    {
        for (FloatingWindow* window : std::vector<FloatingWindow*>(FloatingWindow::all()))
            delete window;
        UiTest::TearDown();
    }
};

TEST_F(FloatingWindowTest, RaiseAllRaisesOnlyWindowsInsideTheMainWindow)
{
    FloatingWindow::hideAll(); // an empty list: nothing happens
    // One window is a child of the main frame and the other has no parent, which is the difference
    // raiseAll() goes by.
    auto* inside = new FloatingWindow(&frame(), DrawTool::instance(), nullptr);
    auto* loose = new FloatingWindow(nullptr, DrawTool::instance(), nullptr);
    EXPECT_TRUE(inside->isType("InfoViewParent"));
    EXPECT_EQ(inside->getTypeName(), "FloatingWindow");
    EXPECT_EQ(FloatingWindow::all(), (std::vector<FloatingWindow*>{inside, loose}));
    // The counters are destroyed when the test body ends, before TearDown deletes the windows. Qt
    // forgets a destroyed event filter by itself, so they need not be removed.
    RaiseCounter insideRaises, looseRaises;
    inside->installEventFilter(&insideRaises);
    loose->installEventFilter(&looseRaises);
    FloatingWindow::raiseAll();
    EXPECT_EQ(loose->parentWidget(), nullptr);
    EXPECT_EQ(insideRaises.raises, 1);
    EXPECT_EQ(looseRaises.raises, 0);

    // Closing while the magnifier is off raises nothing.
    inside->show();
    loose->show();
    // Taken after both windows are shown, so that raises caused by showing them are not counted
    // against the hide.
    const int shown = looseRaises.raises;
    inside->hide();
    EXPECT_EQ(looseRaises.raises, shown);
    frame().showLoupe(2.f, 40);
    const int before = insideRaises.raises;
    loose->hide();
    EXPECT_EQ(insideRaises.raises, before + 1) << "with the magnifier on, closing raises the rest";
}

TEST_F(FloatingWindowTest, ALabLoadDeletesEveryWindowHiddenOrShownAndTheListForgetsThem)
{
    auto element = parseXml("<FloatingWindow><ViewId>tools</ViewId>"
                            "<ScreenRect><MinX>5</MinX><MinY>5</MinY><Width>100</Width><Height>60</Height></ScreenRect>"
                            "<Layout><ChildLayout><Direction>down</Direction></ChildLayout></Layout>"
                            "<InterfacePanel><ViewId>toolsBody</ViewId></InterfacePanel></FloatingWindow>");
    // A QPointer turns null when its object is destroyed, which lets the test check for deletion
    // without touching freed memory.
    QPointer<FloatingWindow> shown = new FloatingWindow(&frame(), DrawTool::instance(), element.get());
    QPointer<FloatingWindow> hidden = new FloatingWindow(&frame(), DrawTool::instance(), nullptr);
    EXPECT_TRUE(kelViewable::findViewable("toolsBody")) << "the window lays out its children";
    EXPECT_TRUE(shown->layout());
    shown->show();
    hidden->show();
    FloatingWindow::hideAll();
    EXPECT_FALSE(shown->isVisible());
    // Shows one window again, so that the broadcast meets both a visible and a hidden one.
    shown->show();

    Broadcaster::broadcastGlobal("DeleteFloatingWindows");
    EXPECT_FALSE(shown->isVisible());
    // The broadcast hides the windows at once but leaves their deletion as a posted event, which
    // is why the line above may still use the pointer. No event loop runs in the test, so the
    // deferred deletions are delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(hidden.isNull());
    EXPECT_TRUE(FloatingWindow::all().empty());
    // A window deleted with its parent leaves the list too.
    new FloatingWindow(&frame(), DrawTool::instance(), nullptr);
    // Qt deletes a parent's children with it, so the window goes without any call to the list. The
    // hideAll() below would reach a dangling pointer if the window's destruction did not clear its
    // entry.
    delete nuvelo::MainFrame::instance();
    EXPECT_TRUE(FloatingWindow::all().empty());
    FloatingWindow::hideAll();
}

TEST_F(FloatingWindowTest, BlinksAreNumberedAndQueueTheirDeletion)
{
    BlinkWindow* first = BlinkWindow::blink(&frame());
    BlinkWindow* second = BlinkWindow::blink(&frame());
    // The numbers must start at 1 here: an earlier blink on the same count would shift both ids.
    EXPECT_EQ(first->getViewId(), "BlinkWindow=+++1");
    EXPECT_EQ(second->getViewId(), "BlinkWindow=+++2");
    EXPECT_EQ(kelViewable::findViewable("BlinkWindow=+++2"), second);
    EXPECT_EQ(first->size(), QSize(1, 1));
    EXPECT_TRUE(first->isVisible());
    // Each window posts the deletion of its own id, with later=true, so two blinks at once do not
    // remove each other.
    EXPECT_EQ(sink.actions, (kelStringVector{"action=deleteview*later=true*view=BlinkWindow=+++1",
                                             "action=deleteview*later=true*view=BlinkWindow=+++2"}));
    EXPECT_TRUE(alerts.alerts.size() <= 1u) << "no duplicate-id warning";
}

} // namespace
