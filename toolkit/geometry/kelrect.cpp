/*
 * Holds the arithmetic of rectangles stored as two corners. The constructors fill min and max from
 * numbers, text, XML or a QRect, and putInOrder gives the state that contains, the border search
 * and the area code expect: min below or equal to max on each axis. expandedBy, translatedBy and
 * unitedWith return new rectangles, while centerOn and moveInside change the object itself. Where
 * whole units are wanted, floats are cut toward zero by truncated.
 */
#include "toolkit/geometry/kelrect.h"

#include "toolkit/xml/kelxmlelement.h"

#include <QRect>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {
// Whole-unit steps of the centre and of moveInside truncate toward zero.
int truncated(float value) { return int(value); }
} // namespace

kelRect::kelRect(float minX, float maxX, float minY, float maxY, bool order)
    : min(minX, minY), max(maxX, maxY)
{
    if (order)
        putInOrder();
}

kelRect::kelRect(const kelPosition& minCorner, const kelPosition& maxCorner)
    : min(minCorner), max(maxCorner)
{
    putInOrder();
}

// Copies are put in order too, as are assignments, so extents stored reversed stay so only in the
// object built with order false: min.x 5 and max.x 2 are copied as 2 and 5.
kelRect::kelRect(const kelRect& other) : kelSpatialObject(), min(other.min), max(other.max)
{
    putInOrder();
}

kelRect& kelRect::operator=(const kelRect& other)
{
    min = other.min;
    max = other.max;
    putInOrder();
    return *this;
}

kelRect::kelRect(const kelString& text, bool order) : kelRect()
{
    // The text alternates x and y, unlike the four-number constructor, which takes both x values
    // first.
    const kelStringVector parts = kelString::split(text, ',');
    if (parts.size() != 4)
        return;
    min.x = float(kelString::toLongAt(parts, 0));
    min.y = float(kelString::toLongAt(parts, 1));
    max.x = float(kelString::toLongAt(parts, 2));
    max.y = float(kelString::toLongAt(parts, 3));
    if (order)
        putInOrder();
}

kelRect::kelRect(const kelXMLElement* element, bool order) : kelRect()
{
    if (!element)
        return;
    // A size takes precedence over an end: MinX 10 with Width 5 gives max.x 15, and a MaxX beside
    // them is not read.
    auto extent = [element](const char* start, const char* size, const char* end) {
        const float low = element->getChildText(start).toFloat();
        const kelString sizeText = element->getChildText(size);
        if (!sizeText.isEmpty())
            return std::make_pair(low, low + sizeText.toFloat());
        return std::make_pair(low, element->getChildText(end).toFloat());
    };
    std::tie(min.x, max.x) = extent("MinX", "Width", "MaxX");
    std::tie(min.y, max.y) = extent("MinY", "Height", "MaxY");
    if (order)
        putInOrder();
}

// QRect reports the last cell inside it: left 0 and width 10 give right() 9, hence max.x 10 and a
// float width of 10 again.
kelRect::kelRect(const QRect& rect)
    : min(float(rect.left()), float(rect.top())),
      max(float(rect.right() + 1), float(rect.bottom() + 1))
{
}

kelXMLElement* kelRect::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Rectangle");
    element->addChild(min.makePointElement("MinPoint"));
    element->addChild(max.makePointElement("MaxPoint"));
    return element;
}

void kelRect::putInOrder()
{
    if (min.x > max.x)
        std::swap(min.x, max.x);
    if (min.y > max.y)
        std::swap(min.y, max.y);
}

bool kelRect::contains(float x, float y) const
{
    return min.x <= x && x <= max.x && min.y <= y && y <= max.y;
}

// Gives 0 at min and 1 at max: with x from 10 to 30, x = 15 yields 0.25. Points outside yield
// values below 0 or above 1.
kelPosition kelRect::toRelativePosition(float x, float y) const
{
    return {(x - min.x) / (max.x - min.x), (y - min.y) / (max.y - min.y)};
}

kelPosition kelRect::getIntegerCenter() const
{
    auto axis = [](float low, float high) {
        // An odd width is raised to the next even one before halving: 0 to 5 gives 6 / 2 = 3,
        // while 0 to 4 gives 2.
        int w = truncated(high - low);
        if (w > 0 && w % 2 == 1)
            ++w;
        return float(truncated(float(w / 2) + low));
    };
    return {axis(min.x, max.x), axis(min.y, max.y)};
}

bool kelRect::getBorderIntersection(const kelPosition& p, float dx, float dy,
                                    kelPosition* out) const
{
    if (dx == 0.f && dy == 0.f)
        return false;
    // The sides tried are those nearer to p, not those the ray points to.
    const kelPosition c = getIntegerCenter();
    const float verticalSide = p.x > c.x ? max.x : min.x;
    const float horizontalSide = p.y > c.y ? max.y : min.y;
    float x = p.x;
    if (dx != 0.f) {
        // The direction becomes the line y = s * x + b, tried on the vertical side first. A
        // direction with dx 0 has no slope; it skips this block and keeps x = p.x for the
        // horizontal side.
        const float s = dy / dx;
        const float b = p.y - s * p.x;
        const float y = s * verticalSide + b;
        if (min.y <= y && y <= max.y) {
            if (out)
                *out = kelPosition(verticalSide, y);
            return true;
        }
        // With s == 0 this is reached only when p.y lies outside the rectangle; the division then
        // gives an infinite x, which the range check below rejects.
        x = (horizontalSide - b) / s;
    }
    if (min.x <= x && x <= max.x) {
        if (out)
            *out = kelPosition(x, horizontalSide);
        return true;
    }
    return false;
}

kelRect kelRect::expandedBy(float margin) const
{
    // A negative margin may carry the sides past each other; ordering swaps them back, so 0 to 4
    // with margin -3 becomes 3 to 1 and then 1 to 3.
    return kelRect(min.x - margin, max.x + margin, min.y - margin, max.y + margin, true);
}

kelRect kelRect::translatedBy(const kelPosition& offset) const
{
    return kelRect(min + offset, max + offset);
}

kelRect kelRect::unitedWith(const kelRect& other) const
{
    return kelRect(std::min(min.x, other.min.x), std::max(max.x, other.max.x),
                   std::min(min.y, other.min.y), std::max(max.y, other.max.y), true);
}

void kelRect::centerOn(const kelPosition& p)
{
    // The size must be read before min is overwritten, because max is rebuilt from the new min.
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    min = kelPosition(p.x - w * 0.5f, p.y - h * 0.5f);
    max = kelPosition(min.x + w, min.y + h);
}

void kelRect::moveInside(const kelRect& other)
{
    // One shift per axis, with the low side first: 0 to 4 against 3 to 10 moves by 3, and 8 to 12
    // against 0 to 10 moves by -2. An overhang of less than one unit truncates to 0 and stays.
    auto shift = [](float low, float high, float otherLow, float otherHigh) {
        const int s1 = truncated(otherLow - low);
        if (s1 > 0)
            return s1;
        const int s2 = truncated(otherHigh - high);
        return s2 < 0 ? s2 : 0;
    };
    const kelPosition offset(float(shift(min.x, max.x, other.min.x, other.max.x)),
                             float(shift(min.y, max.y, other.min.y, other.max.y)));
    min = min + offset;
    max = max + offset;
}
