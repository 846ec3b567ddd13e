// Scrollers over data ranges, and a scroll area moving its content.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelscrollarea.h"
#include "toolkit/views/kelscroller.h"

#include <QScrollBar>

namespace {

// Scrollers are configured from XML, moved through their values or their Qt bar, and read back as
// data ranges, bar figures and data holder text. A scroller keeps its place in whole bar steps, so
// what is read back can differ slightly from what was set, and the range checks carry tolerances
// for that. MoveCounter records which scroller reported a move and in what order. The last two
// tests put a content view into a scroll area, whose scrollers show or hide with the content's
// size and shift it under the viewport.
struct MoveCounter : kelScrollerDelegate
{
    void onScrollerMoved(kelScroller* s) override { moved.push_back(s); }
    void onScrollerPressed(kelScroller*) override { ++pressed; }
    void onScrollerReleased(kelScroller*) override { ++released; }
    std::vector<kelScroller*> moved;
    int pressed = 0, released = 0;
};

class ScrollerTest : public ViewTest
{
protected:
    std::unique_ptr<kelView> owner = makeView("<View><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                                              "<Width>300</Width><Height>200</Height></ScreenRect></View>",
                                              &tool);
    std::unique_ptr<kelScroller> scroller(const kelString& body)
    {
        std::unique_ptr<kelScroller> s(new kelScroller(owner.get(), true));
        s->configureWithXML(parseXml("<Scroller>" + body + "</Scroller>").get());
        return s;
    }
};

TEST_F(ScrollerTest, VisibleRangeIsThePageStep)
{
    auto s = scroller("<MinValue>0</MinValue><MaxValue>100</MaxValue><VisibleRange>25</VisibleRange>");
    // The figures fit a bar of 1000 steps: 25 visible of 100 leaves 75 to move through, and 25 /
    // 75 * 1000 is cut to 333.
    EXPECT_EQ(s->getBar()->pageStep(), 333);
    s->setValue(50.f, 75.f);
    // 50 / 75 * 1000 is cut to 666, so the start reads back as 100 * 666 / 1333, about 49.96, not
    // 50.
    EXPECT_EQ(s->getBar()->value(), 666);
    float start = 0.f, end = 0.f;
    s->getVisibleRange(start, end);
    EXPECT_NEAR(start, 50.f, 0.05f);
    EXPECT_NEAR(end - start, 100.f * 333.f / 1333.f, 0.001f);
    EXPECT_FLOAT_EQ(s->getValue(true), 0.666f);
    EXPECT_TRUE(s->getBar()->isEnabled());
    // Wider than the range: the bar cannot move.
    s->setRange(150.f);
    EXPECT_FALSE(s->getBar()->isEnabled());
    EXPECT_EQ(s->getBar()->maximum(), 0);
}

TEST_F(ScrollerTest, DefaultsGrowTheRangeAndNumberOfValuesSetsTheStep)
{
    auto s = scroller("<MinValue>10</MinValue><MaxValue>20</MaxValue><NumberOfValues>4</NumberOfValues>");
    // Initial value (20 - 10) / 2 = 5 and visible range 10: 0..10, so the range grows to 0..20.
    EXPECT_EQ(s->getMin(), 0.f);
    EXPECT_EQ(s->getMax(), 20.f);
    // Seeded with values other than the expected ones, so that a call that writes nothing fails.
    float start = 1.f, end = 0.f;
    s->getVisibleRange(start, end);
    EXPECT_NEAR(start, 0.f, 0.01f);
    EXPECT_NEAR(end, 10.f, 0.02f);
    // 1000 steps shared by 4 values.
    EXPECT_EQ(s->getBar()->singleStep(), 250);
    EXPECT_EQ(s->getBar()->orientation(), Qt::Horizontal);
    auto vertical = scroller("<Axis>y</Axis>");
    EXPECT_EQ(vertical->getBar()->orientation(), Qt::Vertical);
}

TEST_F(ScrollerTest, DataHolderValueHasFiveFigures)
{
    auto s = scroller("<ViewId>speed</ViewId><MinValue>12.345678</MinValue><MaxValue>100</MaxValue>"
                      "<VisibleRange>1</VisibleRange>");
    // The value is the minimum itself, so the bar stands at 0 and rounding to bar steps cannot
    // touch the figures.
    s->setValue(12.345678f, 13.345678f);
    EXPECT_EQ(s->getData(), "12.346");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("speed"), "12.346");
    kelString spoken;
    EXPECT_TRUE(s->getAccessibleText(spoken));
    EXPECT_EQ(spoken, "12.346");
    kelDataHolder::setDataHolderValue("speed", "56.345678");
    float start = 0.f, end = 0.f;
    s->getVisibleRange(start, end);
    // One bar step is worth about 0.09 here, hence the wide tolerance: 56.345678 reads back as
    // roughly 56.30.
    EXPECT_NEAR(start, 56.3f, 0.2f);
    // Text that is not a number leaves the value where it was.
    s->setData("not a number");
    EXPECT_NEAR(s->getValue(false), start, 0.001f);
}

TEST_F(ScrollerTest, EachScrollerReportsItsOwnMoves)
{
    // Declared ahead of the scrollers, so it outlives the delegate pointers they were given.
    MoveCounter counter;
    auto a = scroller("<VisibleRange>0.5</VisibleRange>");
    auto b = scroller("<VisibleRange>0.5</VisibleRange>");
    a->setDelegate(&counter);
    b->setDelegate(&counter);
    a->getBar()->setValue(400);
    b->getBar()->setValue(400);
    EXPECT_EQ(counter.moved, (std::vector<kelScroller*>{a.get(), b.get()}));
    // Qt's bar signals a change only when the value differs, so setting 400 again adds no move.
    a->getBar()->setValue(400);
    EXPECT_EQ(counter.moved.size(), 2u);
    emit a->getBar()->sliderPressed();
    emit a->getBar()->sliderReleased();
    EXPECT_EQ(counter.pressed, 1);
    EXPECT_EQ(counter.released, 1);
}

TEST_F(ScrollerTest, ScrollAreaMovesWideContent)
{
    auto probe = std::unique_ptr<kelScroller>(new kelScroller(owner.get(), false));
    // The area is made wider by one bar thickness, which it keeps free even while no scroller
    // shows; the viewport is then exactly 200.
    const int c = int(probe->getBarSize().x);
    const kelString rect = "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>" + kelString::fromInt(200 + c) +
                           "</Width><Height>150</Height></ScreenRect>";
    auto area = std::unique_ptr<kelScrollArea>(
        new kelScrollArea(nullptr, &tool, parseXml("<ScrollableShelf>" + rect + "</ScrollableShelf>").get()));
    EXPECT_EQ(area->getScrollersShown(), std::make_pair(false, false));
    EXPECT_EQ(area->getViewport()->width(), 200);
    auto* content = new kelView(nullptr, &tool, true);
    content->setScreenRect(kelRect(0.f, 300.f, 0.f, 50.f, false));
    area->setContentView(content);
    EXPECT_EQ(content->parentWidget(), area->getViewport());
    // Lower than the viewport: made as high.
    EXPECT_EQ(content->height(), area->getViewport()->height());
    EXPECT_EQ(area->getScrollersShown(), std::make_pair(true, false));
    kelScroller* h = area->getHorizontalScroller();
    EXPECT_EQ(h->getMin(), 0.f);
    EXPECT_EQ(h->getMax(), 300.f);
    float start = 1.f, end = 0.f;
    h->getVisibleRange(start, end);
    EXPECT_NEAR(start, 0.f, 0.01f);
    EXPECT_NEAR(end, 200.f, 0.2f);
    h->getBar()->setValue(h->getBar()->maximum());
    // At its end the bar shows the last 200 pixels of the content: 200 - 300 = -100.
    EXPECT_EQ(content->x(), -100);
    EXPECT_EQ(content->width(), 300);
    // Made to fit again: the bar goes.
    content->setScreenRect(kelRect(0.f, 150.f, 0.f, 50.f, false));
    area->updateScrollers();
    EXPECT_EQ(area->getScrollersShown().first, false);
}

TEST_F(ScrollerTest, ZeroSizedScrollAreaLaysOutWithoutFault)
{
    auto area = std::unique_ptr<kelScrollArea>(new kelScrollArea(nullptr, &tool, nullptr));
    area->setScreenRect(kelRect(0.f, 0.f, 0.f, 0.f, false));
    auto* content = new kelView(nullptr, &tool, true);
    area->setContentView(content);
    area->repaint();
    area->setScreenRect(kelRect(0.f, 120.f, 0.f, 80.f, false));
    EXPECT_GE(content->width(), 0);
    // A null content is ignored: the old one stays.
    area->setContentView(nullptr);
    EXPECT_EQ(area->getContent(), content);
}

} // namespace
