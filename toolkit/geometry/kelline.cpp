/*
 * Builds and edits a polyline and tests whether a place lies close to it. Every added point ends
 * in addPoint, the one place that snaps. The hit test looks at segments, so a line with fewer than
 * two points is near nothing.
 */
#include "toolkit/geometry/kelline.h"

#include <cmath>

kelLine::kelLine(float red, float green, float blue, float alpha, int penWidth)
    : red_(red), green_(green), blue_(blue), alpha_(alpha), penWidth_(penWidth)
{
}

kelLine::kelLine(const kelLine& other)
    : kelSelectable(),
      red_(other.red_),
      green_(other.green_),
      blue_(other.blue_),
      alpha_(other.alpha_),
      penWidth_(other.penWidth_),
      points_(other.points_)
{
}

void kelLine::addPoint(float x, float y, bool snap)
{
    if (snap && !points_.empty()) {
        const kelPosition& last = points_.back();
        // From (10, 10), a snapped (14, 12) becomes (14, 10); equal differences take the else
        // branch and give a vertical segment.
        if (std::fabs(x - last.x) > std::fabs(y - last.y))
            y = last.y;
        else
            x = last.x;
    }
    points_.emplace_back(x, y);
}

void kelLine::addPointIfNew(float x, float y, bool snap)
{
    const kelPosition p(x, y);
    const size_t n = points_.size();
    if (n >= 1 && points_[n - 1] == p)
        return;
    if (n >= 2 && points_[n - 2] == p)
        return;
    addPoint(x, y, snap);
}

void kelLine::replaceLastPoint(float x, float y, bool snap)
{
    // Removed first, so snapping measures from the point before it.
    if (!points_.empty())
        points_.pop_back();
    addPoint(x, y, snap);
}

void kelLine::moveBy(float dx, float dy)
{
    for (kelPosition& p : points_) {
        p.x += dx;
        p.y += dy;
    }
}

bool kelLine::isNear(const kelPosition& p, float tolerance) const
{
    for (size_t i = 1; i < points_.size(); ++i) {
        const kelPosition& a = points_[i - 1];
        const kelPosition& b = points_[i];
        // The distance below is to the endless line through a and b, so this widened box test is
        // what rejects points beyond the ends.
        if ((a.x - tolerance > p.x && b.x - tolerance > p.x)
            || (a.x + tolerance < p.x && b.x + tolerance < p.x)
            || (a.y - tolerance > p.y && b.y - tolerance > p.y)
            || (a.y + tolerance < p.y && b.y + tolerance < p.y))
            continue;
        const double length = a.distanceTo(b.x, b.y);
        if (length == 0.0) {
            // A segment of one repeated point has no direction; what counts
            // is the distance to that point.
            if (p.distanceTo(a.x, a.y) < tolerance)
                return true;
            continue;
        }
        // For a (0, 0), b (10, 0) and p (5, 3) this is -30 / 10: distance 3, the sign telling the
        // side.
        const double d = ((double(a.y) - p.y) * (double(b.x) - a.x)
                          - (double(a.x) - p.x) * (double(b.y) - a.y))
                         / length;
        if (std::fabs(d) < tolerance)
            return true;
    }
    return false;
}
