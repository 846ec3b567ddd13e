/*
 * Reads, writes and measures points and vectors of the plane. A point becomes "x,y" as text and X
 * and Y children as XML, and a constructor reads each form. Lengths and angles are worked out in
 * double precision, the segment distance in float.
 */
#include "toolkit/geometry/kelposition.h"

#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>

namespace {
// The engine's angles have always used these ten-decimal constants; keeping
// them keeps headings (and so trajectories) identical to stored runs.
constexpr double kHalfPi = 1.5707963269;
// Twice kHalfPi, so slightly above true pi; getAngle can return this value.
constexpr double kPi = 3.1415926538;
} // namespace

kelPosition::kelPosition(const kelString& text) : x(0.f), y(0.f)
{
    const int comma = text.indexOf(',');
    if (comma < 0)
        return;
    x = float(text.left(comma).toDouble());
    y = float(text.mid(comma + 1).toDouble());
}

kelPosition::kelPosition(const kelXMLElement* element)
{
    if (!element)
        return;
    if (const kelXMLElement* xElement = element->getChild("X"))
        x = float(xElement->getFloatValue(false));
    if (const kelXMLElement* yElement = element->getChild("Y"))
        y = float(yElement->getFloatValue(false));
}

kelXMLElement* kelPosition::makePointElement(const kelString& tag) const
{
    auto* element = new kelXMLElement(tag);
    element->addChild(new kelXMLElement("X", kelTools::formatShortest(x)));
    element->addChild(new kelXMLElement("Y", kelTools::formatShortest(y)));
    return element;
}

double kelPosition::distanceTo(float otherX, float otherY) const
{
    const double dx = double(x) - double(otherX);
    const double dy = double(y) - double(otherY);
    return std::sqrt(dx * dx + dy * dy);
}

float kelPosition::distanceSquaredToSegment(const kelPosition& a, const kelPosition& b) const
{
    // Position of the perpendicular's foot: 0 at a, 1 at b. For a (0, 0) and b (10, 0), the point
    // (5, 3) gives 0.5 and the result 9; (12, 0) gives 1.2, so the nearer end decides and the
    // result is 4.
    const float t = ((x - a.x) * (b.x - a.x) + (y - a.y) * (b.y - a.y))
                    / ((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    auto squared = [this](float px, float py) { return (x - px) * (x - px) + (y - py) * (y - py); };
    if (t < 0.f || t > 1.f)
        return std::min(squared(b.x, b.y), squared(a.x, a.y));
    return squared(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
}

double kelPosition::getAngle() const
{
    // Keeps a near-zero x out of the division; the zero vector gives -kHalfPi.
    if (std::fabs(x) < 1e-7)
        return y > 0.f ? kHalfPi : -kHalfPi;
    const double a = std::atan(double(y) / double(x));
    if (x < 0.f) {
        // atan covers only the right half plane: (-1, 1) gives about -0.785 and becomes 2.356,
        // (-1, -1) gives 0.785 and becomes -2.356.
        if (a < 0.0)
            return a + kPi;
        if (a > 0.0)
            return a - kPi;
        // Along the negative x axis atan gives 0, which would point the
        // heading of a mover the opposite way; the direction is pi.
        return kPi;
    }
    return a;
}

bool kelPosition::normalize()
{
    const double length = distanceTo(0.f, 0.f);
    // Written as a negation so that a length that is not a number is refused too.
    if (!(length > 0.0))
        return false;
    x = float(x / length);
    y = float(y / length);
    return true;
}

kelString kelPosition::toString() const
{
    kelString text = kelString::fromFloat(x);
    text.append(',');
    text.append(kelString::fromFloat(y));
    return text;
}
