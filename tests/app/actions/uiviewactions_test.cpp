// The interface actions on views by their ViewId, driven through the action
// manager on the fixture lab: showing and toggling, moving with alignment,
// edge changes, background colours, messages to views, deleting, status and
// alert messages, and the files copy and print may write.
#include "app/actions/uiactionperformer.h"
#include "tests/app/actions/uiactions_fixture.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelview.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStatusBar>

namespace {

using nuvelo::UIActionPerformer;

// Each test names a view by id in an action string and then reads the widget, rectangle, colour or
// recorded events of that view. The views keep their state between calls in a test, so toggles and
// edge changes are traced from the result of the call before. Alerts pile up in the fixture in the
// same way and are counted as they come. An unknown view mostly gives 1, but setviewrect gives 0.
class UiViewActionsTest : public UiActionsTest
{
};

// A view that keeps the events handed to it.
class RecordingView : public kelView
{
public:
    // The view registers itself under its id, which is how sendmessagetoview finds its targets.
    // Without that the action would report it as missing.
    explicit RecordingView(const kelString& id) : kelView(nullptr, nullptr, false)
    {
        kelViewable::addToViewMap(id, this, false);
    }
    // Keeps a copy of each event in order of arrival and does not pass it on, so tests can count
    // the events and read their arguments afterwards.
    void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event); }
    std::vector<kelEvent> events;
};

kelRect rectOf(const char* id)
{
    // Dereferences the lookup unchecked, so the id must belong to an existing view.
    return kelViewable::findViewable(id)->getScreenRect();
}

TEST_F(UiViewActionsTest, ShowViewTogglesShowsAndHides)
{
    // Qt calls a widget visible only when its ancestors are shown too, so without this the box
    // would count as hidden whatever the action did.
    frame().show();
    QWidget* box = view("box")->getWidget();
    ASSERT_TRUE(box->isVisible());
    struct Case {
        const char* visible;
        bool shown;
    };
    // A first letter t shows, s or the word toggle toggles; everything else hides.
    const Case cases[] = {{"Toggle", false}, {"Toggle", true}, {"no", false},  {"True", true},
                          {"false", false},  {"t", true},      {"0", false},   {"show", true},
                          {"switch", false}, {"Switch", true}, {"", false}};
    // The order of the cases matters, since a toggle depends on the state before it. "show" begins
    // with s and therefore toggles: it shows the box because "0" has just hidden it. "switch" then
    // hides it and "Switch" shows it, so the final empty text has something to hide.
    for (const Case& c : cases) {
        EXPECT_EQ(run(kelString("action=showview*view=box*visible=") + c.visible), 0) << c.visible;
        EXPECT_EQ(box->isVisible(), c.shown) << c.visible;
    }
    EXPECT_EQ(run("action=showview*view=nosuchview*visible=true"), 1);
}

TEST_F(UiViewActionsTest, MoveViewableAlignsOnThePointAndHalvesTowardZero)
{
    // The box is 51 wide and 30 high.
    EXPECT_EQ(run("action=moveviewable*viewable=box*x=100*y=100*halign=right*valign=bottom"), 0);
    // The point becomes the right and bottom edges: 100 - 51 = 49 and 100 - 30 = 70.
    EXPECT_EQ(rectOf("box").min, kelPosition(49.f, 70.f));
    EXPECT_EQ(rectOf("box").max, kelPosition(100.f, 100.f));
    EXPECT_EQ(run("action=moveviewable*viewable=box*x=100*y=100"), 0);
    // Without alignment the box is centred on the point. Half of 51 is 25.5, cut to 25, so the
    // left edge is 100 - 25 = 75. The top is 100 - 15 = 85.
    EXPECT_EQ(rectOf("box").min, kelPosition(75.f, 85.f));
    // The position is cut to whole numbers as well: 0.9 becomes 0.
    EXPECT_EQ(run("action=moveviewable*viewable=box*x=0.9*y=3*halign=Left*valign=Top"), 0);
    EXPECT_EQ(rectOf("box").min, kelPosition(0.f, 3.f));
    // Kept inside the 600 x 400 panel.
    EXPECT_EQ(run("action=moveviewable*viewable=box*x=590*y=395*halign=l*valign=t*keepinparent=true"), 0);
    // At 590, 395 the box would reach 641 and 425, so it is pushed back until its far corner meets
    // that of the panel.
    EXPECT_EQ(rectOf("box").max, kelPosition(600.f, 400.f));
    EXPECT_EQ(run("action=moveviewable*viewable=nosuchview*x=1*y=1"), 1);
}

TEST_F(UiViewActionsTest, SetViewRectChangesOnlyTheEdgesGiven)
{
    // A width moves the right edge and leaves the left one: 10 + 80 = 90. The y edges stay at 10
    // and 40.
    EXPECT_EQ(run("action=setviewrect*view=box*w=80"), 0);
    EXPECT_EQ(rectOf("box").min, kelPosition(10.f, 10.f));
    EXPECT_EQ(rectOf("box").max, kelPosition(90.f, 40.f));
    // The width counts from the new left edge, not the old one: 20 + 60 = 80. Measured from 10 it
    // would give 70.
    EXPECT_EQ(run("action=setviewrect*view=box*xmin=20*w=60*maxy=60"), 0);
    EXPECT_EQ(rectOf("box").min, kelPosition(20.f, 10.f));
    EXPECT_EQ(rectOf("box").max, kelPosition(80.f, 60.f));
    EXPECT_EQ(run("action=setviewrect*view=nosuchview*w=40"), 0);
}

TEST_F(UiViewActionsTest, BackgroundColourByNameOrNumbers)
{
    auto* box = view<kelView>("box");
    ASSERT_TRUE(box);
    kelBackgroundRenderer* background = box->getBackgroundRenderer();
    EXPECT_EQ(run("action=setbackgroundcolor*view=box*color=Blue"), 0);
    EXPECT_EQ(background->getBackgroundColor(), kelColor(0.f, 0.f, 1.f, 1.f));
    // A colour name that is not known is refused and leaves the earlier blue in place.
    EXPECT_EQ(run("action=setbackgroundcolor*view=box*color=pink"), 1);
    EXPECT_EQ(background->getBackgroundColor(), kelColor(0.f, 0.f, 1.f, 1.f));
    // Here a missing part counts as 0 and alpha as 1, unlike configuregraphrenderer, which changes
    // no colour unless r, g and b are all given.
    EXPECT_EQ(run("action=setbackgroundcolor*view=box*r=0.5*g=0.25"), 0);
    EXPECT_EQ(background->getBackgroundColor(), kelColor(0.5f, 0.25f, 0.f, 1.f));
    EXPECT_EQ(run("action=setbackgroundcolor*view=nosuchview*color=red"), 1);
    // A text edit is no view with a background renderer.
    EXPECT_EQ(run("action=setbackgroundcolor*view=entry*color=red"), 1);
    EXPECT_EQ(run("action=setbackgroundcolor*color=red"), 1);
}

TEST_F(UiViewActionsTest, SendMessageToViewReachesEveryNamedViewAndReportsGaps)
{
    RecordingView first("first"), second("second");
    // The empty name between the commas counts as a gap and makes the result 1, yet the views
    // before and after it still get the event. Arguments are split at commas and then at the first
    // equals sign, so b keeps "x=y".
    EXPECT_EQ(run("action=sendmessagetoview*targetviews=first,,second*eventid=Ping*args=a=1,b=x=y"), 1);
    ASSERT_EQ(first.events.size(), 1u);
    ASSERT_EQ(second.events.size(), 1u);
    EXPECT_TRUE(first.events[0].isEvent("Ping"));
    EXPECT_EQ(first.events[0].getArgument("a"), "1");
    EXPECT_EQ(first.events[0].getArgument("b"), "x=y");
    EXPECT_EQ(run("action=sendmessagetoview*targetviews=second*eventid=Pong"), 0);
    EXPECT_EQ(second.events.size(), 2u);
    EXPECT_EQ(run("action=sendmessagetoview*targetviews=gone*eventid=Pong"), 1);
}

TEST_F(UiViewActionsTest, DeleteViewOnlyDeletesViews)
{
    EXPECT_EQ(run("action=deleteview*view=entry"), 1);
    EXPECT_TRUE(view("entry"));
    // A QPointer turns null when its widget is destroyed, so it can be tested after the deletion,
    // where a plain pointer would dangle.
    QPointer<QWidget> box = view("box")->getWidget();
    EXPECT_EQ(run("action=deleteview*view=box*later=true"), 0);
    EXPECT_TRUE(box);
    // With later=true the widget outlives the action. No event loop runs in the test, so the
    // deferred deletion is delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);
    EXPECT_EQ(view("box"), nullptr);
    EXPECT_EQ(run("action=deleteview*view=box"), 1);
}

TEST_F(UiViewActionsTest, StatusAndAlertMessages)
{
    EXPECT_EQ(UIActionPerformer::statusMessageMillis("2.9"), 2000);
    // An empty time means five seconds, while a text that is no number gives 0. In QStatusBar a
    // timeout of 0 keeps the message until it is replaced or cleared.
    EXPECT_EQ(UIActionPerformer::statusMessageMillis(""), 5000);
    EXPECT_EQ(UIActionPerformer::statusMessageMillis("soon"), 0);
    EXPECT_EQ(run("action=statusmessage*message=Saved*time=2.9"), 0);
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Saved");

    EXPECT_EQ(run("action=showmessage*message=Hello there"), 0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Alert");
    EXPECT_EQ(alerts.alerts[0].second, "Hello there");
    EXPECT_EQ(run("action=showversioninfo"), 0);
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[1].first, "Version");

    // A developer's check only.
    EXPECT_EQ(run("action=findoverlappingviews*interfacepanel=MainPanel"), 1);
    // Outside developer mode the action fails without an alert, so the count is still 2. This has
    // to be checked before the property is set below.
    EXPECT_EQ(alerts.alerts.size(), 2u);
    kelProperty::setProperty("dev.mode", "true");
    EXPECT_EQ(run("action=findoverlappingviews*interfacepanel=nopanel"), 1);
    ASSERT_EQ(alerts.alerts.size(), 3u);
    EXPECT_EQ(alerts.alerts[2].second, "Unable to find interface panel with ID: nopanel");
    EXPECT_EQ(run("action=findoverlappingviews*interfacepanel=MainPanel"), 0);
    ASSERT_EQ(alerts.alerts.size(), 4u);
    EXPECT_EQ(alerts.alerts[3].first, "Overlap Views");
    EXPECT_EQ(alerts.alerts[3].second, "No overlaps detected");
}

TEST_F(UiViewActionsTest, FilesAreWrittenOnlyInsideTheDownloadFolder)
{
    const QString outside = QDir::tempPath() + "/uiactions-outside.png";
    // Removes what an earlier run may have left, so that the existence check below speaks for this
    // run.
    QFile::remove(outside);
    EXPECT_EQ(run("action=copyview*view=box*file=" + kelString::fromQString(outside)), 1);
    // A relative name is tried as well as an absolute one, since ".." can lead out of the folder
    // too.
    EXPECT_EQ(run("action=copyview*view=box*file=../escape.png"), 1);
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_EQ(run("action=copyview*view=nosuchview"), 1);
}

} // namespace
