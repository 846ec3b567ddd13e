// Windows: configuration keys to flag bits and Qt window flags, saving,
// deactivation; and the cover that catches the next click.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelviewablewidget.h"
#include "toolkit/views/kelviewcover.h"
#include "toolkit/views/kelwindow.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// Builds windows from XML keys and constructor flags, then compares the toolkit's own flag bits
// with the window flags Qt reports. Other tests follow a window through saving, showing,
// deactivation and resizing. The cover tests use Popup, a responder that notes when it is told of
// a click. Actions go to the fixture's sink, except where a test installs a probe to look at the
// window while an action arrives.
class WindowTest : public ViewTest
{
protected:
    // The parsed element is freed when this returns, so the window must take what it needs from it
    // inside the constructor.
    std::unique_ptr<kelWindow> window(const kelString& inner, int flags = 0)
    {
        std::unique_ptr<kelXMLElement> e = parseXml("<kelWindow>" + inner + "</kelWindow>");
        return std::make_unique<kelWindow>(nullptr, &tool, flags, e.get());
    }
};

TEST_F(WindowTest, KeysBecomeBitsAndQtFlags)
{
    struct Case
    {
        const char* xml;
        int constructorFlags;
        int bits;
        // Flags that must all be set, and flags that must all be clear.
        Qt::WindowFlags on, off;
        Qt::WindowModality modality;
    };
    const Qt::WindowFlags none;
    // The bits record what was asked for, the Qt flags what came of it. A frameless window keeps
    // its close bit but gets no close hint, and a minimize button alone gets no minimize hint. An
    // empty key such as CloseButton counts as true, and the three buttons together make 0x8 | 0x10
    // | 0x20 = 0x38. Modal set to false does not clear a bit given to the constructor. Tool with
    // Floating leaves just 0x40, without the 0x2 of Floating alone.
    const Case cases[] = {
        {"<Frameless/><CloseButton>true</CloseButton>", 0, 0x4 | 0x8, Qt::FramelessWindowHint,
         Qt::WindowCloseButtonHint | Qt::WindowTitleHint, Qt::NonModal},
        {"<MinimizeButton>true</MinimizeButton>", 0, 0x10, Qt::WindowTitleHint,
         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint,
         Qt::NonModal},
        {"<CloseButton/><MinimizeButton/><MaximizeButton>true</MaximizeButton>", 0, 0x38,
         Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint,
         Qt::FramelessWindowHint, Qt::NonModal},
        {"<Modal/>", 0, 0x1, Qt::WindowTitleHint, none, Qt::WindowModal},
        {"<Modal>false</Modal>", 0x1, 0x1, Qt::WindowTitleHint, none, Qt::WindowModal},
        {"<Tool>true</Tool><Floating>true</Floating>", 0, 0x40, Qt::Tool, none, Qt::NonModal},
        {"<Floating/>", 0, 0x2, Qt::Tool, none, Qt::NonModal},
        {"<IndependentWindow></IndependentWindow>", 0, 0, Qt::Tool, none, Qt::NonModal},
        {"<MainWindowSibling>true</MainWindowSibling>", 0, 0x100, Qt::Tool, none, Qt::NonModal},
    };
    for (const Case& c : cases) {
        auto w = window(c.xml, c.constructorFlags);
        EXPECT_EQ(w->getWindowFlagBits(), c.bits) << c.xml;
        const Qt::WindowFlags flags = w->windowFlags();
        // Compared with the whole mask because Qt::Tool consists of several bits; a test for
        // nonzero would also pass for other window types.
        EXPECT_EQ(flags & c.on, c.on) << c.xml;
        EXPECT_EQ(flags & c.off, none) << c.xml;
        EXPECT_EQ(w->windowModality(), c.modality) << c.xml;
        EXPECT_TRUE(w->isWindow()) << c.xml;
    }
}

TEST_F(WindowTest, SavesBitsToolBeforeFloating)
{
    auto w = window("<Tool>true</Tool><Floating>true</Floating><CloseButton/><HideOnDeactivate>true</HideOnDeactivate>");
    // The caller owns the returned element.
    std::unique_ptr<kelXMLElement> saved(w->saveToXML("", nullptr));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getName(), "kelWindow");
    EXPECT_EQ(saved->getChildText("Tool"), "true");
    EXPECT_EQ(saved->getChildText("CloseButton"), "true");
    // Tool wins over Floating, so a single one of the two keys is written.
    EXPECT_EQ(saved->getChild("Floating"), nullptr);
    EXPECT_EQ(saved->getChild("HideOnDeactivate"), nullptr);
    // The window was not shown, and that is saved as its state.
    EXPECT_EQ(saved->getChildText("Visible"), "false");
}

TEST_F(WindowTest, HidesWithoutVisibleKeyAndOnDeactivateAfterFocusOut)
{
    auto w = window("<HideOnDeactivate>true</HideOnDeactivate>"
                    "<FocusOutAction>action=left*visible=$$_none_$$</FocusOutAction>"
                    "<CloseAction>action=closed</CloseAction>"
                    "<ScreenRect><MinX>10</MinX><MinY>10</MinY><Width>80</Width><Height>60</Height></ScreenRect>");
    EXPECT_FALSE(w->isVisible());
    w->show();
    ASSERT_TRUE(w->isVisible());
    // Forgets anything recorded while the window was being shown.
    sink.actions.clear();
    bool shownWhileFocusOut = false;
    struct Probe : nuvelo::ActionSink
    {
        // Looks at the window at the very moment the focus-out action arrives, which a check made
        // after the event could not do.
        int performAction(const kelString& a, nuvelo::ActionQueueKey*, bool, nuvelo::ActionOrigin) override
        {
            seen.push_back(a);
            if (a.startsWith("action=left"))
                *shown = window->isVisible();
            return 1;
        }
        std::vector<kelString> seen;
        bool* shown;
        QWidget* window;
    } probe;
    // Neither pointer has an initial value, so both must be set before the probe is installed.
    probe.shown = &shownWhileFocusOut;
    probe.window = w.get();
    nuvelo::ActionSink* before = nuvelo::ActionSink::setInstance(&probe);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w.get(), &deactivate);
    // The probe is a local object, so the former sink goes back before any ASSERT can leave the
    // test.
    nuvelo::ActionSink::setInstance(before);
    // The focus-out list runs first and the hiding follows, so an action can still find the window
    // on screen.
    EXPECT_TRUE(shownWhileFocusOut);
    EXPECT_FALSE(w->isVisible());
    ASSERT_GE(probe.seen.size(), 2u);
    EXPECT_EQ(probe.seen[0], "action=left*visible=$$_none_$$");
    // Hiding a window runs its close list.
    EXPECT_EQ(probe.seen[1], "action=closed");
}

TEST_F(WindowTest, SizePolicyExpandMakesTheSizeAMinimum)
{
    auto fixed = window("<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>80</Width><Height>60</Height></ScreenRect>");
    auto growing = window("<Layout><SizePolicy>expandh</SizePolicy></Layout>"
                          "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>80</Width><Height>60</Height></ScreenRect>");
    EXPECT_FALSE(fixed->expands());
    EXPECT_TRUE(growing->expands());
    // The same rectangle serves as minimum and as starting size, which leaves the window free to
    // grow.
    EXPECT_EQ(growing->minimumSize(), QSize(80, 60));
    EXPECT_EQ(growing->size(), QSize(80, 60));
    auto* pane = growing->createPane();
    // Min x, max x, min y, max y: the window becomes 120 by 90, above its minimum, and the pane
    // follows.
    growing->setScreenRect(kelRect(0, 120, 0, 90, false));
    EXPECT_EQ(pane->size(), QSize(120, 90));
}

// A responder that records the order of what happened.
struct Popup : kelViewCoverResponder
{
    // Notes whether the cover was already hidden when the call came; without a cover the answer is
    // false.
    void onCoverClicked() override { coverHiddenFirst = getCover() && getCover()->isHidden(); ++clicks; }
    int clicks = 0;
    bool coverHiddenFirst = false;
};

TEST_F(WindowTest, CoverClickHidesItAndNeverReachesTheViewBelow)
{
    auto covered = makeView("<View><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>100</Width><Height>80</Height></ScreenRect>"
                            "<MouseDownAction>action=below</MouseDownAction></View>",
                            &tool);
    // With no covered view there is nothing to lay a cover over, so showing and hiding leave
    // getCover() null.
    Popup idle;
    idle.showCover();
    idle.hideCover();
    EXPECT_EQ(idle.getCover(), nullptr);

    Popup popup;
    popup.setCoveredView(covered.get());
    popup.showCover();
    kelViewCover* cover = popup.getCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->size(), QSize(100, 80));
    EXPECT_FALSE(cover->isHidden());
    const QPointF at(40, 40);
    QMouseEvent press(QEvent::MouseButtonPress, at, covered->mapToGlobal(at.toPoint()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The click lands on whatever widget is topmost at that point: the cover.
    QWidget* target = covered->childAt(at.toPoint());
    // childAt() skips hidden children, so this also proves that the cover lies above the view and
    // can be hit.
    ASSERT_EQ(target, cover);
    QApplication::sendEvent(target, &press);
    EXPECT_EQ(popup.clicks, 1);
    EXPECT_TRUE(popup.coverHiddenFirst);
    // Qt passes an ignored mouse press on to the parent widget, so the empty sink shows that the
    // cover accepted it.
    EXPECT_TRUE(sink.actions.empty());
    covered->resize(150, 90);
    // Showing again reuses the same cover and fits it to the view's new size.
    popup.showCover();
    EXPECT_EQ(popup.getCover(), cover);
    EXPECT_EQ(cover->size(), QSize(150, 90));
}

TEST_F(WindowTest, PlainWidgetViewableIsFoundAndTyped)
{
    // The holder must exist first, because the child's ParentView key names it by its id.
    auto holder = makeView("<View><ViewId>holder</ViewId></View>", &tool);
    auto* native = new kelViewableWidget(holder.get());
    native->configureWithXML(parseXml("<W><ViewId>native</ViewId><ParentView>holder</ParentView></W>").get());
    EXPECT_EQ(kelViewable::findViewable("native"), native);
    // The type it answers to and the type name it reports differ: NativeView here, View below.
    EXPECT_TRUE(native->isType("NativeView"));
    EXPECT_EQ(native->parentWidget(), holder.get());
    EXPECT_EQ(native->getTypeName(), "View");
    EXPECT_TRUE(alerts.alerts.empty());
}

} // namespace
