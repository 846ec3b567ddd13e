#include "toolkit/views/graph/kelrescalerenderer.h"

#include "toolkit/geometry/kelrect.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/xml/kelxmlelement.h"

using namespace kelGraphXML;

kelRescaleRenderer::kelRescaleRenderer(kelGraph* graph, kelXMLElement* element)
    : kelGraphRenderer(graph, element)
{
    kelRescaleRenderer::configureWithXML(element);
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
                float t = s.stretchMax;
                for (int i = 0; i < kMaxCandidates; ++i, t += 0.01f) {
                    const float c = rnd(vMax + t * span);
                    if (start + (c - start) * s.growMax >= dMax) {
                        vMax = c;
                        changed = true;
                        break;
                    }
                }
            }
        } else if (dMax < start + s.shrinkMax * span && s.shrinkMax > s.shrinkMin) {
            float t = s.stretchMax;
            for (int i = 0; i < kMaxCandidates; ++i, t += 0.01f) {
                const float c = rnd(vMax - t * span);
                if (dMax >= start + (c - start) * s.shrinkMax) {
                    vMax = c;
                    changed = true;
                    break;
                }
            }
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
                float t = s.stretchMin;
                for (int i = 0; i < kMaxCandidates; ++i, t += 0.01f) {
                    const float c = rnd(vMin - t * span);
                    if (c + (vMax - c) * s.growMin <= dMin) {
                        vMin = c;
                        moved = true;
                        break;
                    }
                }
            }
        } else if (dMin > start + s.shrinkMin * span && s.shrinkMax > s.shrinkMin) {
            float t = s.stretchMin;
            for (int i = 0; i < kMaxCandidates; ++i, t += 0.01f) {
                const float c = rnd(vMin + t * span);
                if (c + (vMax - c) * s.shrinkMin >= dMin) {
                    vMin = c;
                    moved = true;
                    break;
                }
            }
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
