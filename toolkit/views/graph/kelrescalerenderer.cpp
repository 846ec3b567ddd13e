#include "toolkit/views/graph/kelrescalerenderer.h"

#include "toolkit/geometry/kelrect.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/xml/kelxmlelement.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

using namespace kelGraphXML;

kelRescaleRenderer::kelRescaleRenderer(kelGraph* graph, kelXMLElement* element)
    : kelGraphRenderer(graph, element)
{
    kelRescaleRenderer::configureWithXML(element);
}

const kelStringVector& kelRescaleRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelGraphRenderer::readKeys()}, {"Rescale.GrowThresholds", "Rescale.ShrinkThresholds", "Rescale.StretchValues", "Rescale.FixedSizes", "Rescale.SigFigs", "Rescale.PrettyTickValues", "Rescale.RescaleMin", "Rescale.RescaleMax"});
    return keys;
}

void kelRescaleRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    if (const kelXMLElement* r = element->getChild("Rescale.GrowThresholds")) {
        const kelRect t(r, false);
        x_.growMin = t.min.x, x_.growMax = t.max.x, y_.growMin = t.min.y, y_.growMax = t.max.y;
    }
    if (const kelXMLElement* r = element->getChild("Rescale.ShrinkThresholds")) {
        const kelRect t(r, false);
        x_.shrinkMin = t.min.x, x_.shrinkMax = t.max.x, y_.shrinkMin = t.min.y, y_.shrinkMax = t.max.y;
    }
    if (const kelXMLElement* r = element->getChild("Rescale.StretchValues")) {
        const kelRect t(r, false);
        x_.stretchMin = t.min.x, y_.stretchMin = t.min.y, x_.stretchMax = t.max.x, y_.stretchMax = t.max.y;
    }
    if (const kelXMLElement* p = element->getChild("Rescale.FixedSizes")) {
        x_.fixedSize = floatOr(p, "X", x_.fixedSize);
        y_.fixedSize = floatOr(p, "Y", y_.fixedSize);
    }
    if (const kelXMLElement* p = element->getChild("Rescale.SigFigs")) {
        x_.sigFigs = int(floatOr(p, "X", float(x_.sigFigs)));
        y_.sigFigs = int(floatOr(p, "Y", float(y_.sigFigs)));
    }
    pretty_ = boolOr(element, "Rescale.PrettyTickValues", pretty_);
    rescaleMin_ = boolOr(element, "Rescale.RescaleMin", rescaleMin_);
    rescaleMax_ = boolOr(element, "Rescale.RescaleMax", rescaleMax_);
}

void kelRescaleRenderer::render()
{
    // Drawn with the others: the data may have changed since the last step
    // or data change (a series edited in place), so the range is taken anew.
    kelGraph* graph = getGraph();
    graph->computeDataRange(1);
    graph->computeDataRange(2);
    rescale(1);
    rescale(2);
}

namespace {

// A float setting or bound as the decimal it was written as (0.2f reads 0.2,
// not 0.200000003): the candidates are worked out from whole figures, so a
// bound that should land on 0 lands on 0.
double asWritten(float value)
{
    if (!std::isfinite(value))
        return double(value);
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    *written.ptr = '\0';
    return std::strtod(text, nullptr);
}

// The candidate rnd(base + direction * (stretch + 0.01 * i) * span), worked
// out in double and first snapped to a millionth of the span's power of ten:
// what is left below that is rounding noise of the sum, not a figure.
class Candidates
{
public:
    template <typename Round>
    Candidates(float base, double direction, float stretch, float span, Round rnd)
        : base_(asWritten(base)), direction_(direction), stretch_(asWritten(stretch)), span_(asWritten(span)),
          grain_(std::pow(10.0, std::floor(std::log10(std::fabs(span_))) - 6.0)), rnd_(rnd)
    {
    }

    float at(double i) const
    {
        double raw = base_ + direction_ * (stretch_ + 0.01 * i) * span_;
        if (std::isfinite(grain_) && grain_ > 0.0)
            raw = std::round(raw / grain_) * grain_;
        return std::abs(raw) <= double(std::numeric_limits<float>::max()) ? rnd_(float(raw))
                                                                           : std::numeric_limits<float>::infinity();
    }

private:
    double base_, direction_, stretch_, span_, grain_;
    std::function<float(float)> rnd_;
};

// The first of the candidates, i = 0, 1, 2..., that the test accepts,
// written to `found`; false when none can be. Each test compares a bound
// moved linearly by the candidate with a data extreme, and the candidates
// move one way, so once a candidate is accepted every later one is too: the
// index is doubled until one is accepted, then the first accepted index is
// found by halving the gap. The stretch is worked out from the index each
// time, so no error adds up over a long search. A search ends where the
// candidates leave the finite floats: there no later candidate can be
// accepted.
template <typename Test>
bool firstAccepted(const Candidates& candidates, Test accepts, float& found)
{
    auto candidate = [&](double i) { return candidates.at(i); };
    if (accepts(candidate(0.0))) {
        found = candidate(0.0);
        return true;
    }
    double rejected = 0.0;
    double accepted = 1.0;
    for (;;) {
        const float c = candidate(accepted);
        if (!std::isfinite(c))
            return false;
        if (accepts(c))
            break;
        rejected = accepted;
        accepted *= 2.0;
    }
    while (accepted - rejected > 1.0) {
        const double middle = std::floor((rejected + accepted) / 2.0);
        if (accepts(candidate(middle)))
            accepted = middle;
        else
            rejected = middle;
    }
    found = candidate(accepted);
    return true;
}

} // namespace

bool kelRescaleRenderer::rescale(int axis)
{
    kelGraph* graph = getGraph();
    const float logBase = axis == 1 ? graph->getLogBaseX() : graph->getLogBaseY();
    if (logBase > 0.f || !graph->hasDataRange(axis))
        return false;
    const AxisSettings& s = settings(axis);
    kelRect visible = graph->getVisibleBounds();
    const kelRect extent = graph->getScrollExtent();
    float vMin = axis == 1 ? visible.min.x : visible.min.y;
    float vMax = axis == 1 ? visible.max.x : visible.max.y;
    const float span = vMax - vMin;
    // A candidate never moves on an empty span.
    if (span == 0.f)
        return false;
    const float eMin = axis == 1 ? extent.min.x : extent.min.y;
    const float eMax = axis == 1 ? extent.max.x : extent.max.y;
    const float dMin = graph->getDataMin(axis);
    const float dMax = graph->getDataMax(axis);
    auto rnd = [&s](float v) { return kelTools::formatSignificant(v, s.sigFigs).toFloat(); };
    const float start = vMin;
    bool moved = false;

    if (rescaleMax_) {
        bool changed = false;
        if (dMax > start + s.growMax * span) {
            if (eMax > vMax && eMax > dMax) {
                vMax = eMax;
                changed = true;
            } else {
                changed = firstAccepted(
                    Candidates(vMax, 1.0, s.stretchMax, span, rnd),
                    [&](float c) { return start + (c - start) * s.growMax >= dMax; }, vMax);
            }
        } else if (dMax < start + s.shrinkMax * span && s.shrinkMax > s.shrinkMin) {
            changed = firstAccepted(
                Candidates(vMax, -1.0, s.stretchMax, span, rnd),
                [&](float c) { return dMax >= start + (c - start) * s.shrinkMax; }, vMax);
        }
        if (changed && s.fixedSize > 0.f)
            vMin = vMax - s.fixedSize;
        moved = changed;
    }

    if (rescaleMin_ && !(s.fixedSize > 0.f)) {
        if (dMin < start + s.growMin * span) {
            if (eMin < vMin && eMin < dMin) {
                vMin = eMin;
                moved = true;
            } else {
                moved = firstAccepted(
                            Candidates(vMin, -1.0, s.stretchMin, span, rnd),
                            [&](float c) { return c + (vMax - c) * s.growMin <= dMin; }, vMin) ||
                        moved;
            }
        } else if (dMin > start + s.shrinkMin * span && s.shrinkMax > s.shrinkMin) {
            moved = firstAccepted(
                        Candidates(vMin, 1.0, s.stretchMin, span, rnd),
                        [&](float c) { return c + (vMax - c) * s.shrinkMin >= dMin; }, vMin) ||
                    moved;
        }
    }

    if (!moved)
        return false;
    if (axis == 1) {
        visible.min.x = vMin;
        visible.max.x = vMax;
    } else {
        visible.min.y = vMin;
        visible.max.y = vMax;
    }
    graph->setVisibleBounds(visible);
    return true;
}
