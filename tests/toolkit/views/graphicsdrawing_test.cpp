// The painter-level operations of the graphics tool, checked by the pixels
// they leave in an offscreen image.
#include "tests/toolkit/views/viewtestsupport.h"
#include "tests/support/test_paths.h"

#include <QPainter>

namespace {

const kelString kData = kelTest::dataPath("/views/");

// Paints into a white 200 x 120 image with the tool's painter.
class Canvas
{
public:
    explicit Canvas(kelGraphicsTool& tool) : tool_(tool), image_(200, 120, QImage::Format_ARGB32)
    {
        image_.fill(Qt::white);
        EXPECT_TRUE(tool_.beginPainting(&image_));
        tool_.setColor(0.f, 0.f, 0.f, 1.f);
    }
    const QImage& done()
    {
        tool_.endPainting();
        return image_;
    }

private:
    kelGraphicsTool& tool_;
    QImage image_;
};

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The bounding box of the non-white pixels.
QRect inked(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgba(255, 255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(GraphicsDrawing, CentredImagesRoundTheirHalfSizesUp)
{
    kelGraphicsTool tool;
    QImage* image = tool.getImage(kData + "five_by_four.png");
    ASSERT_TRUE(image);
    // Half of 5 is 3 and half of 4 is 2: drawn from (7, 8), a hair's turn
    // drawn as none.
    for (float angle : {0.f, 0.0005f}) {
        Canvas canvas(tool);
        EXPECT_TRUE(tool.drawRotatedImage(image, true, angle, kelPosition(10.f, 10.f)));
        EXPECT_EQ(inked(canvas.done()), QRect(7, 8, 5, 4)) << angle;
    }
    // A quarter turn about (10, 10): 4 wide and 5 high around the same point.
    {
        Canvas canvas(tool);
        tool.drawRotatedImage(image, true, 90.f, kelPosition(10.f, 10.f));
        const QRect box = inked(canvas.done());
        EXPECT_EQ(box.size(), QSize(4, 5));
        EXPECT_TRUE(box.contains(10, 10));
    }
    // An 11 x 1 bar at (100, 60) covers x 94..104 of row 59; turned a
    // quarter it covers y 55..65 of column 99.
    QImage bar(11, 1, QImage::Format_ARGB32);
    bar.fill(Qt::black);
    const std::pair<float, QRect> bars[] = {{0.f, QRect(QPoint(94, 59), QPoint(104, 59))},
                                            {90.f, QRect(QPoint(99, 55), QPoint(99, 65))}};
    for (const auto& expected : bars) {
        Canvas canvas(tool);
        tool.drawRotatedImage(&bar, true, expected.first, kelPosition(100.f, 60.f));
        EXPECT_EQ(inked(canvas.done()), expected.second) << expected.first;
    }
    EXPECT_FALSE(tool.drawRotatedImage(nullptr, true, 0.f, kelPosition(10.f, 10.f)));
}

// Every pixel a centred picture leaves on the screen is one its hit test
// counts, and no other, for odd and even sizes turned a quarter at a time.
TEST(GraphicsDrawing, DrawnPixelsAreThePixelsTheHitTestCounts)
{
    kelGraphicsTool tool;
    const QSize sizes[] = {{5, 4}, {11, 1}, {3, 7}, {6, 6}, {1, 1}};
    const float angles[] = {0.f, 90.f, 180.f, 270.f};
    const kelPosition centre(60.f, 50.f);
    for (const QSize& size : sizes) {
        // Opaque pixels with a transparent one in the first corner, so a
        // half turn drawn where a quarter turn should be shows.
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::black);
        if (size.width() > 1 && size.height() > 1)
            picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
        for (float angle : angles) {
            SCOPED_TRACE(QString("%1 x %2 turned %3").arg(size.width()).arg(size.height()).arg(angle).toStdString());
            Canvas canvas(tool);
            ASSERT_TRUE(tool.drawRotatedImage(&picture, true, angle, centre));
            const QImage drawn = canvas.done();
            int mismatches = 0, inkedPixels = 0;
            for (int y = 30; y < 70; ++y) {
                for (int x = 40; x < 80; ++x) {
                    const bool ink = dark(drawn, x, y);
                    inkedPixels += ink;
                    const bool hit = kelGraphicsTool::isOpaqueAt(kelPosition(float(x), float(y)), centre,
                                                                 &picture, angle);
                    if (ink != hit && ++mismatches <= 3)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") drawn " << ink << ", hit " << hit;
                }
            }
            EXPECT_EQ(mismatches, 0);
            const int opaque = size.width() * size.height() - (size.width() > 1 && size.height() > 1);
            EXPECT_EQ(inkedPixels, opaque);
        }
    }
}

TEST(GraphicsDrawing, ThinArrowHeadPointsAreAFractionBack)
{
    kelGraphicsTool tool;
    Canvas canvas(tool);
    tool.drawArrow(kelPosition(10.f, 60.f), kelPosition(110.f, 60.f), false, 0.1f);
    const QImage& image = canvas.done();
    // Head lines end at (100, 55) and (100, 65): a tenth back, half as far aside.
    EXPECT_TRUE(dark(image, 100, 55));
    EXPECT_TRUE(dark(image, 100, 65));
    EXPECT_TRUE(dark(image, 105, 57) || dark(image, 105, 58));
    EXPECT_FALSE(dark(image, 100, 53));
    EXPECT_FALSE(dark(image, 100, 67));
    EXPECT_EQ(inked(image), QRect(10, 55, 101, 11));
}

TEST(GraphicsDrawing, WideArrowHeadAndBody)
{
    kelGraphicsTool tool;
    {
        // Head -0.25 of a 100-pixel arrow: 25 long, 50 wide at its base (x 85).
        Canvas canvas(tool);
        tool.drawWideArrow(kelPosition(10.f, 60.f), kelPosition(110.f, 60.f), -0.25f, 0.f, 0.f,
                           true, false, 10.f);
        const QImage& image = canvas.done();
        EXPECT_TRUE(dark(image, 86, 37));
        EXPECT_TRUE(dark(image, 86, 83));
        EXPECT_FALSE(dark(image, 86, 33));
        EXPECT_FALSE(dark(image, 80, 50));
        EXPECT_TRUE(dark(image, 50, 58));
        EXPECT_TRUE(dark(image, 50, 63));
        EXPECT_FALSE(dark(image, 50, 67));
        EXPECT_EQ(inked(image).left(), 10);
        EXPECT_EQ(inked(image).right(), 110);
    }
    // Gaps of 40 at both ends leave no room for a body: a body 80 wide would
    // stand out beyond the head.
    for (float gap : {0.f, 40.f}) {
        Canvas canvas(tool);
        tool.drawWideArrow(kelPosition(10.f, 60.f), kelPosition(110.f, 60.f), 25.f, gap, gap, true,
                           false, 80.f);
        const QImage& image = canvas.done();
        if (gap == 0.f) {
            EXPECT_TRUE(dark(image, 30, 25));
        } else {
            EXPECT_FALSE(dark(image, 47, 25));
            EXPECT_TRUE(dark(image, 55, 58));
            EXPECT_GE(inked(image).left(), 45);
            EXPECT_LE(inked(image).right(), 70);
        }
    }
}

TEST(GraphicsDrawing, ArcArrowBulgesAndNearlyStraightOneIsThin)
{
    kelGraphicsTool tool;
    {
        Canvas canvas(tool);
        tool.drawArcArrow(kelPosition(20.f, 80.f), kelPosition(180.f, 80.f), 2.f, -10.f, 0.f, 0.f,
                          0.5f);
        const QImage& image = canvas.done();
        // The chord's rotated side (-d.y, d.x) points down here: the arc bulges
        // below the chord, about 40 pixels at the middle.
        const QRect box = inked(image);
        EXPECT_GT(box.bottom(), 110);
        EXPECT_FALSE(dark(image, 100, 80));
    }
    {
        Canvas canvas(tool);
        tool.drawArcArrow(kelPosition(20.f, 80.f), kelPosition(180.f, 80.f), 1.f, -10.f, 0.f, 0.f,
                          0.005f);
        const QImage& image = canvas.done();
        EXPECT_TRUE(dark(image, 100, 80));
        EXPECT_EQ(inked(image).top(), 75);
        EXPECT_EQ(inked(image).bottom(), 85);
    }
}

TEST(GraphicsDrawing, OpaquePixelsAndTheFarEdge)
{
    kelGraphicsTool tool;
    const QImage* image = tool.getImage(kData + "half_transparent.png");
    ASSERT_TRUE(image);
    const kelPosition centre(50.f, 50.f);
    // The image spans 45..55: its left half is opaque.
    EXPECT_TRUE(kelGraphicsTool::isOpaqueAt(kelPosition(46.f, 50.f), centre, image));
    EXPECT_FALSE(kelGraphicsTool::isOpaqueAt(kelPosition(53.f, 50.f), centre, image));
    EXPECT_FALSE(kelGraphicsTool::isOpaqueAt(kelPosition(44.f, 50.f), centre, image));
    EXPECT_TRUE(kelGraphicsTool::isOpaqueAt(kelPosition(45.f, 45.f), centre, image));
    // Offset (width, height) lies on the border, outside the pixels.
    EXPECT_FALSE(kelGraphicsTool::isOpaqueAt(kelPosition(55.f, 55.f), centre, image));
    EXPECT_FALSE(kelGraphicsTool::isOpaqueAt(kelPosition(46.f, 50.f), centre, nullptr));
    EXPECT_TRUE(tool.hitTestImage(kelPosition(46.f, 50.f), kData + "half_transparent.png", centre));
    EXPECT_FALSE(tool.hitTestImage(kelPosition(46.f, 50.f), "no such image", centre));
}

TEST(GraphicsDrawing, PenAndColourOnlyWhilePainting)
{
    kelGraphicsTool tool;
    EXPECT_EQ(tool.setPenWidth(2.7f), -1);
    EXPECT_EQ(tool.setColor(0.2f, 0.4f, 0.6f, 0.5f), kelColor(0.f, 0.f, 0.f, 1.f));
    QImage image(10, 10, QImage::Format_ARGB32);
    ASSERT_TRUE(tool.beginPainting(&image));
    const int before = tool.getPainter()->pen().width();
    EXPECT_EQ(tool.setPenWidth(2.7f), before);
    EXPECT_EQ(tool.getPainter()->pen().width(), 2);
    EXPECT_EQ(tool.setPenWidth(1.f), 2);
    tool.setColor(1.f, 0.f, 0.f, 1.f);
    // Components times 255, truncated; the opacity is the alpha.
    const kelColor previous = tool.setColor(0.5f, 0.f, 1.f, 0.5f);
    EXPECT_EQ(previous, kelColor(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(tool.getPainter()->pen().color(), QColor(127, 0, 255, 127));
    EXPECT_DOUBLE_EQ(tool.getPainter()->opacity(), 0.5);
    EXPECT_EQ(tool.getBrush().color(), QColor(127, 0, 255, 127));
    tool.endPainting();
    // Drawing with the painter ended changes nothing and does not fault.
    tool.drawArrow(kelPosition(0.f, 0.f), kelPosition(5.f, 5.f), true, 0.2f);
    tool.fillCircle(3, kelPosition(5.f, 5.f));
    tool.drawArcArrow(kelPosition(0.f, 0.f), kelPosition(5.f, 5.f), 1.f, 0.1f, 0.f, 0.f, 0.5f);
}

TEST(GraphicsDrawing, CirclesPolygonsAndNamedImages)
{
    kelGraphicsTool tool;
    QImage* five = tool.getImage(kData + "five_by_four.png");
    ASSERT_TRUE(five);
    {
        Canvas canvas(tool);
        tool.fillCircle(10, kelPosition(30.f, 30.f));
        tool.drawCircle(kelPosition(100.f, 30.f), 10);
        tool.fillPolygon({{150.f, 10.f}, {190.f, 10.f}, {170.f, 50.f}}, true);
        const QImage& image = canvas.done();
        EXPECT_TRUE(dark(image, 30, 30));
        EXPECT_FALSE(dark(image, 100, 30));
        EXPECT_TRUE(dark(image, 90, 30) || dark(image, 91, 30));
        EXPECT_TRUE(dark(image, 170, 20));
    }
    {
        // Drawn by name from the store only: an unknown name draws nothing.
        Canvas canvas(tool);
        EXPECT_TRUE(tool.drawImage(kData + "five_by_four.png", nullptr, false, 0.f, {20.f, 20.f}));
        EXPECT_FALSE(tool.drawImage(kData + "frame1.png", nullptr, false, 0.f, {60.f, 20.f}));
        EXPECT_EQ(inked(canvas.done()), QRect(20, 20, 5, 4));
    }
    // After clearImages the draw cache holds nothing deleted.
    tool.clearImages();
    Canvas canvas(tool);
    EXPECT_FALSE(tool.drawImage(kData + "five_by_four.png", nullptr, false, 0.f, {20.f, 20.f}));
    EXPECT_TRUE(inked(canvas.done()).isEmpty());
}

} // namespace
