// The painter-level operations of kelGraphicsTool: pen and colour, lines,
// shapes, arrows and image drawing. Each draws only while the painter is
// active (inside a view's paint); coordinates handed to the painter as
// integers are truncated toward zero.
#include "toolkit/views/kelgraphicstool.h"

#include "toolkit/views/kelview.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace {
int trunc(float v) { return int(v); }

// Keeps the fractions, for the rounded shapes; the plain rectangles go through whole instead.
QRectF exact(const kelRect& r)
{
    return QRectF(double(r.min.x), double(r.min.y), double(r.max.x - r.min.x),
                  double(r.max.y - r.min.y));
}

QRect whole(const kelRect& r)
{
    return QRect(trunc(r.min.x), trunc(r.min.y), trunc(r.max.x) - trunc(r.min.x),
                 trunc(r.max.y) - trunc(r.min.y));
}

float length(const kelPosition& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Arc units of the painter: 1/16 degree, 5760 to the full turn.
constexpr float kFullTurn = 5760.f;
constexpr float kTwoPi = 6.28318f;
constexpr float kPi = 3.14159f;
} // namespace

// Sets pen, brush and opacity together and gives back the former pen colour, so a caller can
// restore it. The opacity stays on the painter and also fades images drawn later. While not
// painting nothing changes, brush_ included, and the result is opaque black.
kelColor kelGraphicsTool::setColor(float r, float g, float b, float a)
{
    if (!painter_->isActive())
        return kelColor(0.f, 0.f, 0.f, 1.f);
    const kelColor previous = kelColor::fromQColor(painter_->pen().color());
    const QColor c = kelColor(r, g, b, a).toQColor();
    QPen pen = painter_->pen();
    pen.setColor(c);
    painter_->setPen(pen);
    brush_ = QBrush(c);
    painter_->setBrush(brush_);
    painter_->setOpacity(double(a));
    return previous;
}

// Gives the former width so that callers can put it back, or -1 while not painting. The width is
// truncated, so 1.9 becomes 1; anything below 1 becomes 0, which Qt draws as a one-pixel line
// whatever the scale.
int kelGraphicsTool::setPenWidth(float width)
{
    if (!painter_->isActive())
        return -1;
    QPen pen = painter_->pen();
    const int previous = pen.width();
    pen.setWidth(trunc(width));
    painter_->setPen(pen);
    return previous;
}

void kelGraphicsTool::drawLine(const kelPosition& from, const kelPosition& to)
{
    if (painter_->isActive())
        painter_->drawLine(trunc(from.x), trunc(from.y), trunc(to.x), trunc(to.y));
}

void kelGraphicsTool::drawRect(const kelRect& rect, float cornerRadius)
{
    if (!painter_->isActive())
        return;
    // Rounded corners are drawn at the exact coordinates, square ones on whole pixels.
    if (cornerRadius > 0.f) {
        const QBrush keep = painter_->brush();
        painter_->setBrush(Qt::NoBrush);
        painter_->drawRoundedRect(exact(rect), double(cornerRadius), double(cornerRadius));
        painter_->setBrush(keep);
        return;
    }
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(whole(rect));
}

void kelGraphicsTool::fillRect(const kelRect& rect, float cornerRadius)
{
    if (!painter_->isActive())
        return;
    if (cornerRadius > 0.f) {
        // Without a pen the shape ends at the rectangle's edge; an outline would widen it by half
        // the pen's width. The pen is put back for later line drawing.
        const QPen keep = painter_->pen();
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(QBrush(painter_->brush().color()));
        painter_->drawRoundedRect(exact(rect), double(cornerRadius), double(cornerRadius));
        painter_->setPen(keep);
        return;
    }
    painter_->fillRect(whole(rect), brush_);
}

void kelGraphicsTool::fillCircle(int radius, const kelPosition& centre)
{
    if (!painter_->isActive())
        return;
    const QPen keep = painter_->pen();
    painter_->setPen(Qt::NoPen);
    // Set again from brush_ because an earlier outline, such as a plain drawRect, may have left
    // the painter with no brush.
    painter_->setBrush(brush_);
    painter_->drawEllipse(QRectF(double(centre.x - float(radius)), double(centre.y - float(radius)),
                                 2.0 * radius, 2.0 * radius));
    painter_->setPen(keep);
}

void kelGraphicsTool::drawCircle(const kelPosition& centre, int radius)
{
    if (!painter_->isActive())
        return;
    // The brush is lifted for the outline, so that the inside stays unpainted, and then put back.
    const QBrush keep = painter_->brush();
    painter_->setBrush(Qt::NoBrush);
    painter_->drawEllipse(QPointF(double(centre.x), double(centre.y)), double(radius),
                          double(radius));
    painter_->setBrush(keep);
}

void kelGraphicsTool::fillPolygon(const std::vector<kelPosition>& points, bool filled)
{
    if (!painter_->isActive() || points.empty())
        return;
    QPolygonF polygon;
    for (const kelPosition& p : points)
        polygon << QPointF(double(p.x), double(p.y));
    if (!filled) {
        painter_->setBrush(Qt::NoBrush);
        painter_->drawPolygon(polygon);
        return;
    }
    // The filled shape keeps the thinnest outline, in the current pen colour, so a wide pen set
    // earlier does not swell it. The former width is restored afterwards.
    const int width = setPenWidth(0.f);
    painter_->setBrush(brush_);
    painter_->drawPolygon(polygon);
    setPenWidth(float(width));
}

// The head's size f is a fraction of the arrow's length. From (0, 0) to (100, 0) with f = 0.2 the
// base is (80, 0) and the corners are (80, -10) and (80, 10): a head 20 long and 20 wide. The
// shaft runs right to the tip, under the head.
void kelGraphicsTool::drawArrow(const kelPosition& from, const kelPosition& to, bool filled,
                                float f)
{
    if (!painter_->isActive())
        return;
    drawLine(from, to);
    const kelPosition d = to - from;
    const kelPosition base = to - d * f;
    const kelPosition p1(base.x + d.y * f / 2, base.y - d.x * f / 2);
    const kelPosition p2(base.x - d.y * f / 2, base.y + d.x * f / 2);
    if (filled) {
        fillPolygon({to, p1, p2}, true);
        return;
    }
    drawLine(to, p1);
    drawLine(to, p2);
}

// The head is h long and 2 * h wide. The gaps hold the arrow back from both points: from (0, 0) to
// (100, 0) with h = 10 and gaps of 5, it starts at (5, 0), has its tip at (95, 0) and its head
// corners at (85, 10) and (85, -10).
void kelGraphicsTool::drawWideArrow(const kelPosition& from, const kelPosition& to, float h,
                                    float startGap, float endGap, bool filled, bool headOnly,
                                    float bodyWidth)
{
    if (!painter_->isActive())
        return;
    const float u = length(to - from);
    // Two equal points give no direction to draw along.
    if (!(u > 0.f))
        return;
    const kelPosition e = (to - from) * (1.f / u);
    const kelPosition n(-e.y, e.x);
    const kelPosition start = from + e * startGap;
    const kelPosition end = to - e * endGap;
    // A negative h is a fraction of the whole distance between the points, gaps included: -0.1
    // over 100 gives 10.
    if (h < 0.f)
        h = -h * u;
    const kelPosition base = end - e * h;
    const kelPosition left = base + n * h;
    const kelPosition right = base - n * h;
    // The open form is three lines; headOnly and bodyWidth have no effect on it.
    if (!filled) {
        drawLine(start, end);
        drawLine(end, left);
        drawLine(end, right);
        return;
    }
    std::vector<kelPosition> points{end, left};
    // The body is added when there is room for it: with gaps of 5 and h = 10 the points must be
    // more than 20 apart, else the head stands alone.
    if (!headOnly && u > startGap + endGap + h) {
        const kelPosition half = n * (bodyWidth / 2);
        points.insert(points.end(), {base - half, start - half, start + half, base + half});
    }
    points.push_back(right);
    const int width = setPenWidth(1.f);
    fillPolygon(points, true);
    setPenWidth(float(width));
}

// Draws an arc through from, an apex beside the chord's middle, and to. The apex lies c / 2 chord
// lengths off the chord: from (0, 0) to (100, 0) with c = 1 it is (50, 50), which makes a half
// circle. The steps are the circle through the three points, its angles in painter units, the
// gaps, the head and last the arc itself.
void kelGraphicsTool::drawArcArrow(const kelPosition& from, const kelPosition& to, float penWidth,
                                   float headSize, float startGap, float endGap, float c)
{
    if (!painter_->isActive())
        return;
    const float chord = length(to - from);
    if (!(chord > 0.f))
        return;
    if (std::abs(c) < 0.01f) {
        // Nearly straight: the thin arrow between the gaps, head as asked.
        const kelPosition e = (to - from) * (1.f / chord);
        const kelPosition start = from + e * startGap, end = to - e * endGap;
        const float span = length(end - start);
        if (!(span > 0.f) || startGap + endGap >= chord)
            return;
        // headSize is a fraction of the chord when positive and a length when negative. drawArrow
        // wants a fraction of the shortened shaft: chord 100, headSize 0.2 and gaps of 10 give s =
        // 20, span = 80 and 0.25, so the head is still 20 long.
        const float s = headSize >= 0.f ? headSize * chord : -headSize;
        setPenWidth(penWidth);
        drawArrow(start, end, true, s / span);
        return;
    }
    const kelPosition mid = (from + to) * 0.5f;
    const kelPosition d = to - from;
    const kelPosition apex = mid + kelPosition(-d.y, d.x) * (c / 2);
    float m1 = (apex.y - from.y) / (apex.x - from.x);
    // The centre's y divides by m1, so a level first side is given a slight slope.
    if (std::abs(m1) < 0.001f)
        m1 = 0.001f;
    const float m2 = (to.y - apex.y) / (to.x - apex.x);
    // The centre is where the perpendicular bisectors of from-apex and apex-to meet. In the
    // half-circle example m1 = 1 and m2 = -1, which gives the centre (50, 0) and r = 50.
    const float cx = ((from.y - to.y) * m1 * m2 + (from.x + apex.x) * m2 - (to.x + apex.x) * m1) /
                     (2 * (m2 - m1));
    const float cy = (from.y + apex.y) / 2 - (cx - (from.x + apex.x) / 2) / m1;
    const float r = length(from - kelPosition(cx, cy));
    // A vertical chord side or collinear points give no finite circle.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !(r > 0.f))
        return;
    // Painter angles grow counter-clockwise while y grows downwards, hence the minus sign. In the
    // example a0 is -2880 and a1 is 0.
    const float a0 = float(trunc(-std::atan2(from.y - cy, from.x - cx) * kFullTurn / kTwoPi));
    const float a1 = float(trunc(-std::atan2(to.y - cy, to.x - cx) * kFullTurn / kTwoPi));
    // The angle under a chord of length gap, from the cosine rule: gap 50 on r = 50 gives a cosine
    // of 0.5, 60 degrees or 960 units. The floor of -1 keeps acos defined when the gap is wider
    // than the circle; the angle is then half a turn.
    auto gapAngle = [r](float gap) {
        const float cosine = std::max(-1.f, 1 - gap * gap / (2 * r * r));
        return std::acos(cosine) * kFullTurn / kTwoPi;
    };
    const float gS = gapAngle(startGap), gE = gapAngle(endGap);
    const int start = trunc(a0 + gS);
    float span0 = a1 - a0;
    // The sweep always runs counter-clockwise from a0 to a1. Both lie within half a turn of 0, so
    // adding one turn is enough to make it positive.
    if (span0 < 0)
        span0 += kFullTurn;
    int span = trunc(span0 - (gS + gE));
    // Decided before the head shortens span: what is left after taking off the gaps must still
    // exceed them, or the arc is left out. The head does not depend on this.
    const bool drawArc = float(span) > gS + gE;
    if (std::abs(headSize) > 0.01f) {
        const float s = headSize >= 0.f ? headSize * chord : -headSize;
        const float theta = -float(trunc(a1 - gE)) * 2 * kPi / kFullTurn;
        const kelPosition endPoint(cx + r * std::cos(theta), cy + r * std::sin(theta));
        // A point slightly earlier on the sweep, which runs towards smaller theta. The line from
        // it to endPoint gives the head the arc's direction at its end.
        const float theta2 = theta + 0.02f;
        const kelPosition before(cx + r * std::cos(theta2), cy + r * std::sin(theta2));
        drawWideArrow(before, endPoint, -s, 0.f, 1.f, true, false, penWidth);
        // Takes s, as a length along the circle, off the end of the arc: s = 10 on r = 50 is about
        // 183 units.
        span = trunc(float(span) - s / (r * kTwoPi) * kFullTurn);
    }
    if (!drawArc)
        return;
    setPenWidth(penWidth);
    painter_->drawArc(QRectF(double(cx - r), double(cy - r), double(2 * r), double(2 * r)), start,
                      span);
}

bool kelGraphicsTool::drawImage(const kelString& name, kelView* view, bool centred, float angle,
                                const kelPosition& position)
{
    // The last image drawn is remembered, so that repeated drawing of one name skips the lookups.
    // storeChanged marks the memory invalid, which keeps a deleted image from being drawn. The
    // view's own image comes before the tool's, and no file is loaded here.
    if (drawCacheInvalid_ || drawName_ != name) {
        QImage* image = view ? view->getCachedImage(name) : nullptr;
        if (!image) {
            auto it = images_.find(name);
            image = it == images_.end() ? nullptr : it->second;
        }
        if (!image)
            return false;
        drawName_ = name;
        drawImage_ = image;
        drawCacheInvalid_ = false;
    }
    return drawRotatedImage(drawImage_, centred, angle, position);
}

// Scales the image to the rectangle. The result says whether there was an image, not whether it
// was drawn: it is true outside painting as well.
bool kelGraphicsTool::drawImageInRect(const QImage* image, const kelRect& rect)
{
    if (!image)
        return false;
    if (painter_->isActive())
        painter_->drawImage(QRect(trunc(rect.min.x), trunc(rect.min.y),
                                  trunc(rect.max.x - rect.min.x), trunc(rect.max.y - rect.min.y)),
                            *image);
    return true;
}

QTransform kelGraphicsTool::imagePlacement(const QImage& image, bool centred, float angle,
                                           const kelPosition& position)
{
    // Half the size rounded up: a 5 x 4 image centred on (10, 10) starts at
    // (7, 8). The hit test places the image with the same transform, so a
    // point hits exactly the pixels drawn, turned or not.
    const int hw = centred ? (image.width() + image.width() % 2) / 2 : 0;
    const int hh = centred ? (image.height() + image.height() % 2) / 2 : 0;
    QTransform placement;
    if (std::abs(angle) > 0.001f) {
        // Qt applies these in reverse: the image is first shifted by half its size, then turned
        // about that point, then moved to position. The minus sign makes a positive angle turn
        // counter-clockwise on screen.
        placement.translate(double(position.x), double(position.y));
        placement.rotate(double(-angle));
        placement.translate(-hw, -hh);
    } else {
        // An unturned image lands on whole pixels, so it is copied without being resampled.
        placement.translate(trunc(position.x - float(hw)), trunc(position.y - float(hh)));
    }
    return placement;
}

bool kelGraphicsTool::drawRotatedImage(const QImage* image, bool centred, float angle,
                                       const kelPosition& position)
{
    if (!image)
        return false;
    if (!painter_->isActive())
        return true;
    const QTransform placement = imagePlacement(*image, centred, angle, position);
    if (placement.type() <= QTransform::TxTranslate) {
        painter_->drawImage(QPointF(placement.dx(), placement.dy()), *image);
        return true;
    }
    painter_->save();
    // Combined with the transform already in force rather than replacing it; save and restore
    // confine it to this image.
    painter_->setTransform(placement, true);
    painter_->drawImage(0, 0, *image);
    painter_->restore();
    return true;
}

// The image is taken as centred. With a 5 x 4 image on (10, 10), the point (7.3, 8.9) becomes the
// pixel centre (7.5, 8.5), maps to (0.5, 0.5) and tests pixel (0, 0); x = 12.2 maps to 5.5 and
// misses. An alpha of 1 is enough for a hit.
bool kelGraphicsTool::isOpaqueAt(const kelPosition& point, const kelPosition& centre, const QImage* image,
                                 float angle)
{
    if (!image)
        return false;
    // The pixel that holds the point is hit when the image pixel drawn
    // there is opaque: its centre is taken back into the image.
    const QPointF pixelCentre(std::floor(double(point.x)) + 0.5, std::floor(double(point.y)) + 0.5);
    const QPointF inImage = imagePlacement(*image, true, angle, centre).inverted().map(pixelCentre);
    const double px = std::floor(inImage.x()), py = std::floor(inImage.y());
    if (px < 0 || py < 0 || px >= image->width() || py >= image->height())
        return false;
    return qAlpha(image->pixel(int(px), int(py))) != 0;
}

// Looks the image up with getImage, so unlike drawImage it may load it from a file.
bool kelGraphicsTool::hitTestImage(const kelPosition& point, const kelString& name,
                                   const kelPosition& centre, float angle)
{
    return isOpaqueAt(point, centre, getImage(name), angle);
}

