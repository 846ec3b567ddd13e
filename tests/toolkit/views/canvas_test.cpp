// The global mouse mode and the drawing canvas: lines drawn, dragged and
// deleted with the mouse, the pen colour broadcast, the pen saved.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelcanvas.h"

namespace {

// A white canvas of 100 x 100 whose own MouseDownAction records "pressed", so a test can tell a
// press taken for drawing from one passed on to the view's list.
class CanvasTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        canvas = std::make_unique<kelCanvas>(nullptr, &tool);
        configure("<Canvas><BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>"
                  "<MouseDownAction>pressed</MouseDownAction></Canvas>");
        canvas->show();
    }
    void configure(const kelString& xml)
    {
        std::unique_ptr<kelXMLElement> element = parseXml(xml);
        canvas->configureWithXML(element.get());
        // Set after the configuration, because a configuration without a ScreenRect gives an empty
        // rectangle and would undo it.
        canvas->setScreenRect(kelRect(0.f, 100.f, 0.f, 100.f, false));
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // All three events are sent even if both points are equal, so a click on the canvas is a
        // drag of no length.
        sendMouse(*canvas, QEvent::MouseButtonPress, from, modifiers);
        sendMouse(*canvas, QEvent::MouseMove, to, modifiers);
        sendMouse(*canvas, QEvent::MouseButtonRelease, to, modifiers);
    }
    kelLine* addLine(float x1, float y1, float x2, float y2)
    {
        auto* line = new kelLine(0.f, 0.f, 0.f, 1.f, 2);
        line->addPoint(x1, y1, false);
        line->addPoint(x2, y2, false);
        // The canvas keeps the line from here on; the pointer returned is good only until the line
        // is deleted.
        canvas->addLine(line);
        return line;
    }
    // As a member of the derived fixture the canvas is destroyed before the base class and what
    // that holds.
    std::unique_ptr<kelCanvas> canvas;
};

TEST_F(CanvasTest, MouseModeTextSplitsAtTheFirstColonAndRecordsThePreviousMode)
{
    kelTools::setMouseMode("trash");
    // The mode before this first change is "select", the one that each test here starts in.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("previous_mousemode"), "select");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("MouseMode"), "trash");
    EXPECT_EQ(kelTools::getMouseModeArgument(), "");

    // Only the first colon divides: the mode is "stamp" and the rest, its second colon included,
    // is the argument.
    kelTools::setMouseMode("stamp:flower:red");
    EXPECT_EQ(kelTools::getMouseMode(), "stamp");
    EXPECT_EQ(kelTools::getMouseModeArgument(), "flower:red");
    EXPECT_EQ(kelTools::getFullMouseMode(), "stamp:flower:red");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("previous_mousemode"), "trash");
}

// Views that keep what they derived from the mode learn of every setting,
// the same text again included, by its revision; reading counts nothing.
TEST_F(CanvasTest, EachSettingOfTheMouseModeCountsOneRevision)
{
    // The count belongs to the whole program and may have been raised by earlier tests, so only
    // the difference from this value is checked.
    const unsigned before = kelTools::getMouseModeRevision();
    kelTools::setMouseMode("trash");
    EXPECT_EQ(kelTools::getMouseModeRevision(), before + 1);
    kelTools::getMouseMode();
    kelTools::getFullMouseMode();
    EXPECT_EQ(kelTools::getMouseModeRevision(), before + 1);
    kelTools::setMouseMode("trash");
    EXPECT_EQ(kelTools::getMouseModeRevision(), before + 2);
}

TEST_F(CanvasTest, ShiftDragInPencilDrawsOneStraightSegment)
{
    kelTools::setMouseMode("pencil");
    // The pointer goes 25 right and 4 down, then 50 right and 8 down. It moves mostly sideways, so
    // the segment keeps the starting height of 30 and ends at (70, 30). The second move shifts the
    // end point and adds no third one.
    sendMouse(*canvas, QEvent::MouseButtonPress, {20, 30}, Qt::ShiftModifier);
    sendMouse(*canvas, QEvent::MouseMove, {45, 34}, Qt::ShiftModifier);
    sendMouse(*canvas, QEvent::MouseMove, {70, 38}, Qt::ShiftModifier);
    sendMouse(*canvas, QEvent::MouseButtonRelease, {70, 38}, Qt::ShiftModifier);
    ASSERT_EQ(canvas->getLines().size(), 1u);
    const std::vector<kelPosition>& points = canvas->getLines()[0]->getPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], kelPosition(20, 30));
    EXPECT_EQ(points[1], kelPosition(70, 30));

    const QImage image = pictureOf(*canvas);
    // The stroke passes (50, 30). A slanted one would be near row 35 at that column, so (50, 36)
    // must stay light, as must (75, 30), past the end.
    EXPECT_LT(qGray(image.pixel(50, 30)), 60);
    EXPECT_GT(qGray(image.pixel(50, 36)), 200) << "no slanted stroke towards the pointer";
    EXPECT_GT(qGray(image.pixel(75, 30)), 200);
}

TEST_F(CanvasTest, FreehandPencilFollowsThePointer)
{
    kelTools::setMouseMode("pencil");
    sendMouse(*canvas, QEvent::MouseButtonPress, {10, 10});
    sendMouse(*canvas, QEvent::MouseMove, {20, 15});
    sendMouse(*canvas, QEvent::MouseMove, {30, 40});
    sendMouse(*canvas, QEvent::MouseButtonRelease, {30, 40});
    ASSERT_EQ(canvas->getLines().size(), 1u);
    // The press and the two moves give one point each; the release, at the place of the last move,
    // adds none.
    EXPECT_EQ(canvas->getLines()[0]->getPoints().size(), 3u);
    EXPECT_TRUE(sink.actions.empty()) << "drawing runs no MouseDownAction";
}

TEST_F(CanvasTest, SelectDragMovesTheLineOnlyAsFarAsTheEdge)
{
    kelLine* line = addLine(10, 50, 30, 50);
    // The pointer asks for 130 to the right but counts only up to the edge at 100, so the line
    // moves by 100 - 20 = 80. Its points go from 10 and 30 to 90 and 110: the pointer is held at
    // the edge, not the line.
    drag({20, 50}, {150, 50});
    EXPECT_EQ(line->getPoints()[0], kelPosition(90, 50));
    EXPECT_EQ(line->getPoints()[1], kelPosition(110, 50));
}

TEST_F(CanvasTest, TrashDeletesTheLineHitOrRunsTheViewsListOnEmptyCanvas)
{
    kelLine* kept = addLine(10, 80, 90, 80);
    addLine(10, 20, 90, 20);
    kelTools::setMouseMode("trash");

    // The press is 2 pixels below the line at height 20, so a near miss still hits it. The other
    // line is 58 away and stays.
    drag({50, 22}, {50, 22});
    ASSERT_EQ(canvas->getLines().size(), 1u);
    EXPECT_EQ(canvas->getLines()[0].get(), kept);
    EXPECT_TRUE(sink.actions.empty());

    // Height 50 is 30 from where either line was drawn, so nothing is hit and the press runs the
    // view's own list.
    drag({50, 50}, {50, 50});
    EXPECT_EQ(canvas->getLines().size(), 1u);
    EXPECT_EQ(sink.actions, std::vector<kelString>{"pressed"});
}

TEST_F(CanvasTest, PenColorChangedColoursOnlyNewLines)
{
    kelTools::setMouseMode("pencil");
    drag({10, 20}, {90, 20});
    // The event carries no alpha; the pen is expected opaque without it.
    Broadcaster::broadcastGlobal("PenColorChanged", Broadcaster::kAllModels,
                                 {{"Red", "1"}, {"Green", "0"}, {"Blue", "0"}});
    EXPECT_EQ(canvas->getPenColor(), kelColor(1.f, 0.f, 0.f, 1.f));
    drag({10, 60}, {90, 60});

    const QImage image = pictureOf(*canvas);
    // The first line keeps the colour it was drawn with, so a line must hold its own colour and
    // not look up the pen when painted.
    EXPECT_EQ(pixel(image, 50, 20), QColor(0, 0, 0));
    EXPECT_EQ(pixel(image, 50, 60), QColor(255, 0, 0));
}

TEST_F(CanvasTest, SavedPenComesBackOpaque)
{
    configure("<Canvas><PenSize>5</PenSize><PenColor><R>0.25</R><G>0.5</G><B>0.75</B><A>0.4</A>"
              "</PenColor></Canvas>");
    EXPECT_EQ(canvas->getPenSize(), 5);
    EXPECT_EQ(canvas->getPenColor(), kelColor(0.25f, 0.5f, 0.75f, 0.4f));
    // The caller owns the element returned, hence the unique_ptr.
    std::unique_ptr<kelXMLElement> saved(canvas->saveToXML("", nullptr));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getName(), "Canvas");

    kelCanvas copy(nullptr, &tool);
    copy.configureWithXML(saved.get());
    EXPECT_EQ(copy.getPenSize(), 5);
    // Size and colour come back, but the alpha of 0.4 does not survive saving: the copy reads 1.
    EXPECT_EQ(copy.getPenColor(), kelColor(0.25f, 0.5f, 0.75f, 1.f));
}

} // namespace
