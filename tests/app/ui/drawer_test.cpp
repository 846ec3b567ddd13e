// Drawers: their size rules, the slide in and out, the outside click that
// closes them without reaching the panel, and the end of each opening.
#include "app/ui/drawer.h"
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "tests/app/ui/uitestsupport.h"

#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>

using nuvelo::Drawer;

namespace {

// Each test gets a fresh 800 by 600 panel that posts "panel clicked" when pressed, and builds its
// drawers under that panel from interface XML, as a lab file would. A test opens or closes a
// drawer, jumps its slide to the end with finish(), and then compares rectangles, signals or
// posted actions. No test waits for a timer, so the durations matter only as values to compare.
class DrawerTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        auto element = parseXml("<InterfacePanel><ViewId>MainPanel</ViewId>"
                                "<MouseDownAction>panel clicked</MouseDownAction>"
                                "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>800</Width>"
                                "<Height>600</Height></ScreenRect></InterfacePanel>");
        // The expected rectangles below are worked out from 800 by 600, so a change to the panel's
        // size here changes nearly all of them.
        panel.reset(new nuvelo::InterfacePanel(nullptr, nuvelo::DrawTool::instance(), element.get()));
        panel->resize(800, 600);
    }
    void TearDown() override
    {
        panel.reset();
        UiTest::TearDown();
    }
    // Gives null when the loader makes something other than a Drawer, so callers assert on the
    // result before using it. The drawer is made under the panel and no test deletes it.
    Drawer* make(const kelString& keys)
    {
        auto element = parseXml("<Drawer>" + keys + "</Drawer>");
        return dynamic_cast<Drawer*>(nuvelo::InterfaceLoader(panel.get(), nuvelo::DrawTool::instance())
                                         .createView(element.get()));
    }
    static kelString rect(int left, int top, int width, int height)
    {
        return "<ScreenRect><MinX>" + kelString::fromInt(left) + "</MinX><MinY>" +
               kelString::fromInt(top) + "</MinY><Width>" + kelString::fromInt(width) +
               "</Width><Height>" + kelString::fromInt(height) + "</Height></ScreenRect>";
    }
    // Setting the current time to the total duration makes Qt apply the end value, stop the
    // animation and emit finished(), just as if the time had really passed.
    static void finish(Drawer* drawer)
    {
        QPropertyAnimation* slide = drawer->getAnimation();
        slide->setCurrentTime(slide->totalDuration());
    }
    std::unique_ptr<nuvelo::InterfacePanel> panel;
};

TEST_F(DrawerTest, WidthRulesAndDirections)
{
    struct Case
    {
        const char* keys;
        QRect open;
        QRect closed;
    };
    // All start from left 100, top 50, 200 by 100. A negative size is a percentage of the panel:
    // -50 gives 400 of 800, -25 gives 150 of 600. A zero width takes what is left of the panel:
    // 800 - 100 = 700. The direction then replaces x or y, so Up opens at 600 - 100 = 500.
    const Case cases[] = {
        {"<Width>-50</Width><Direction>Up</Direction>", QRect(100, 500, 400, 100), QRect(100, 601, 400, 100)},
        {"<Width>0</Width><Direction>down</Direction>", QRect(100, 0, 700, 100), QRect(100, -100, 700, 100)},
        {"<Height>-25</Height><Direction>r</Direction>", QRect(0, 50, 200, 150), QRect(-200, 50, 200, 150)},
        {"<Direction>left</Direction>", QRect(600, 50, 200, 100), QRect(801, 50, 200, 100)},
    };
    for (const Case& c : cases) {
        Drawer* drawer = make(rect(100, 50, 200, 100) + c.keys +
                              "<InfoViewTemplate><TemplateId>tip</TemplateId></InfoViewTemplate>");
        ASSERT_TRUE(drawer) << c.keys;
        EXPECT_TRUE(drawer->isType("Drawer") && drawer->isType("InfoViewParent"));
        EXPECT_TRUE(drawer->hasInfoViewTemplate("tip"));
        EXPECT_FALSE(drawer->isVisible()) << c.keys;
        EXPECT_EQ(drawer->openRect(), c.open) << c.keys;
        // Up and left drawers close one pixel past the panel's edge (601, 801), while the other
        // two stop exactly one drawer size before zero (-100, -200).
        EXPECT_EQ(drawer->closedRect(), c.closed) << c.keys;
    }
}

TEST_F(DrawerTest, LeftDrawerSlidesInAndOutFourTimesAsFar)
{
    Drawer* drawer = make(rect(0, 0, 200, 600) + "<Direction>left</Direction><Duration>40</Duration>");
    ASSERT_TRUE(drawer);
    drawer->setOpen(true);
    QPropertyAnimation* slide = drawer->getAnimation();
    EXPECT_TRUE(drawer->isOpen());
    EXPECT_EQ(slide->startValue().toRect().x(), 801);
    EXPECT_EQ(slide->endValue().toRect().x(), 600);
    EXPECT_EQ(slide->duration(), 40);
    EXPECT_EQ(drawer->geometry().x(), 801);
    finish(drawer);
    EXPECT_EQ(drawer->geometry(), QRect(600, 0, 200, 600));

    drawer->setOpen(false);
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_EQ(slide->startValue().toRect().x(), 600);
    // Opening covers 801 - 600 = 201 pixels in 40 ms. Closing goes four times as far, 600 + 4 *
    // 201 = 1404, in 4 * 40 = 160 ms, so the speed stays the same.
    EXPECT_EQ(slide->endValue().toRect().x(), 1404);
    EXPECT_EQ(slide->duration(), 160);
    finish(drawer);
    EXPECT_EQ(drawer->geometry().x(), 1404);
    // A closed drawer stays shown, outside the panel.
    EXPECT_TRUE(drawer->isVisible() || !panel->isVisible());
    // This test never shows the panel, so isVisible() is false for its children; isHidden() reads
    // the drawer's own state and still tells whether it was hidden.
    EXPECT_FALSE(drawer->isHidden());
}

TEST_F(DrawerTest, ASecondOpenDoesNotRestartAndEachOpeningEndsOnce)
{
    Drawer* drawer = make(rect(0, 0, 300, 200) + "<Duration>100</Duration>");
    ASSERT_TRUE(drawer);
    QSignalSpy opened(drawer, &Drawer::opened);
    drawer->setOpen(true);
    QPropertyAnimation* slide = drawer->getAnimation();
    // Halfway through, a restart would show as a current time of 0.
    slide->setCurrentTime(50);
    drawer->setOpen(true);
    EXPECT_EQ(slide->currentTime(), 50);
    EXPECT_EQ(slide->state(), QAbstractAnimation::Running);
    finish(drawer);
    EXPECT_EQ(opened.count(), 1);
    drawer->setOpen(false);
    finish(drawer);
    // The end of the closing slide must not count as an opening.
    EXPECT_EQ(opened.count(), 1);
    drawer->setOpen(true);
    finish(drawer);
    EXPECT_EQ(opened.count(), 2);

    // An open drawer follows its parent's size at once.
    panel->resize(1000, 600);
    drawer->handleEvent(kelEvent("ParentResized"), nullptr);
    // Without a Direction the drawer opens at the bottom: 600 - 200 = 400. The slide must stay
    // stopped, because the new place is set directly.
    EXPECT_EQ(drawer->geometry(), QRect(0, 400, 300, 200));
    EXPECT_EQ(slide->state(), QAbstractAnimation::Stopped);

    Drawer::closeAll();
    EXPECT_FALSE(drawer->isOpen());
}

TEST_F(DrawerTest, AnOutsideClickClosesItWithoutReachingThePanel)
{
    Drawer* drawer = make(rect(0, 0, 300, 200) + "<CloseOnOutsideClick>true</CloseOnOutsideClick>"
                                                 "<Duration>10</Duration>");
    ASSERT_TRUE(drawer);
    panel->show();
    drawer->setOpen(true);
    finish(drawer);
    // Drops whatever was posted so far, so that the later checks see only what the clicks cause.
    sink.actions.clear();
    // A click inside the drawer reaches the drawer, not the cover.
    const QPoint inside(150, 500);
    EXPECT_TRUE(panel->childAt(inside) == drawer || drawer->isAncestorOf(panel->childAt(inside)));
    // The open drawer covers x 0 to 299 and y 400 to 599, so this point lies clear of it and
    // childAt() finds the cover.
    const QPoint outside(600, 100);
    QWidget* target = panel->childAt(outside);
    ASSERT_TRUE(target);
    ASSERT_TRUE(target == drawer->getCover());
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(panel.get(), outside));
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_TRUE(sink.actions.empty());
    EXPECT_TRUE(drawer->getCover()->isHidden());
    // With the cover gone the panel hears clicks again.
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, outside);
    EXPECT_EQ(sink.actions, std::vector<kelString>{"panel clicked"});
}

} // namespace
