#include "toolkit/views/graph/kelframerenderers.h"

#include "toolkit/base/alert.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

using namespace kelGraphXML;

namespace {

kelPosition pixelOf(const kelGraph* graph, float x, float y)
{
    kelPosition pixel;
    int xo = 0, yo = 0;
    graph->dataToScreen(kelPosition(x, y), pixel, xo, yo);
    return pixel;
}

// The first of the tags that the element has.
std::optional<float> firstFloat(const kelXMLElement* element, std::initializer_list<const char*> tags)
{
    for (const char* tag : tags)
        if (auto v = optionalFloat(element, tag))
            return v;
    return std::nullopt;
}

bool startsWith(const kelString& text, char c) { return !text.isEmpty() && text.toLower().charAt(0) == c; }

} // namespace

// ---------------------------------------------------------------- axes

kelAxisRenderer::kelAxisRenderer(kelGraph* graph, kelXMLElement* element)
    : kelGraphRenderer(graph, element)
{
    kelAxisRenderer::configureWithXML(element);
}

void kelAxisRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    xLocation_ = optionalFloat(element, "Axes.XLocation");
    yLocation_ = optionalFloat(element, "Axes.YLocation");
}

void kelAxisRenderer::layout()
{
    const kelRect p = getGraph()->getPlotRect();
    const float y0 = yLocation_ ? pixelOf(getGraph(), 0.f, *yLocation_).y : p.max.y;
    const float x0 = xLocation_ ? pixelOf(getGraph(), *xLocation_, 0.f).x : p.min.x;
    hFrom = kelPosition(p.min.x, y0);
    hTo = kelPosition(p.max.x, y0);
    vFrom = kelPosition(x0, p.max.y);
    vTo = kelPosition(x0, p.min.y);
}

void kelAxisRenderer::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    tool->setColor(getColor());
    tool->setPenWidth(float(getThickness()));
    tool->drawLine(hFrom, hTo);
    tool->drawLine(vFrom, vTo);
}

// ---------------------------------------------------------------- line

kelLineRenderer* kelLineRenderer::create(kelGraph* graph, kelXMLElement* element)
{
    if (!element || !element->getChild("Orientation") || !element->getChild("Value")) {
        kelString id = element ? element->getChildText("RendererId") : kelString();
        kelTools::alert(kelString(), "Line renderer '" + id +
                                         "' needs both Orientation and Value: it is not drawn.");
        return nullptr;
    }
    return new kelLineRenderer(graph, element);
}

kelLineRenderer::kelLineRenderer(kelGraph* graph, kelXMLElement* element)
    : kelGraphRenderer(graph, element)
{
    addKind(kLineRenderer);
    kelLineRenderer::configureWithXML(element);
}

void kelLineRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    if (element->getChild("Orientation"))
        horizontal_ = startsWith(element->getChildText("Orientation"), 'h');
    value_ = floatOr(element, "Value", value_);
}

void kelLineRenderer::layout()
{
    const kelRect v = getGraph()->getVisibleBounds();
    if (horizontal_) {
        const float x1 = getXMin() ? std::max(*getXMin(), v.min.x) : v.min.x;
        const float x2 = getXMax() ? std::min(*getXMax(), v.max.x) : v.max.x;
        from = pixelOf(getGraph(), x1, value_);
        to = pixelOf(getGraph(), x2, value_);
    } else {
        const float y1 = getYMin() ? std::max(*getYMin(), v.min.y) : v.min.y;
        const float y2 = getYMax() ? std::min(*getYMax(), v.max.y) : v.max.y;
        from = pixelOf(getGraph(), value_, y1);
        to = pixelOf(getGraph(), value_, y2);
    }
}

void kelLineRenderer::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    tool->setColor(getColor());
    tool->setPenWidth(float(getThickness()));
    tool->drawLine(from, to);
}

bool kelLineRenderer::setProperty(const kelString& name, const kelString& value)
{
    if (name == "Value")
        value_ = value.trimmed().toFloat();
    else if (name == "Orientation")
        horizontal_ = startsWith(value, 'h');
    else
        return kelGraphRenderer::setProperty(name, value);
    layout();
    getGraph()->update();
    return true;
}

// ---------------------------------------------------------------- axis label

kelAxisLabelRenderer::kelAxisLabelRenderer(kelGraph* graph, kelXMLElement* element)
    : kelGraphRenderer(graph, element)
{
    kelAxisLabelRenderer::configureWithXML(element);
}

void kelAxisLabelRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    text_ = element->getChildText("AxisLabel.Text");
    yAxis_ = startsWith(element->getChildText("AxisLabel.Axis"), 'y');
    fraction_ = firstFloat(element, {"AxisLabel.Position", "AxisLabel.RelativePosition"}).value_or(0.5f);
    location_ = firstFloat(element, {yAxis_ ? "AxisLabel.XLocation" : "AxisLabel.YLocation",
                                     "AxisLabel.Location"});
}

void kelAxisLabelRenderer::layout()
{
    const kelGraph* g = getGraph();
    const kelRect p = g->getPlotRect();
    const kelPosition centre = p.getIntegerCenter();
    if (yAxis_) {
        const float x = location_ ? pixelOf(g, *location_, 0.f).x : p.min.x;
        position = kelPosition(x - fraction_ * g->getBorderLeft(), centre.y);
    } else {
        const float y = location_ ? pixelOf(g, 0.f, *location_).y : p.max.y;
        position = kelPosition(centre.x, y + fraction_ * g->getBorderBottom());
    }
}

void kelAxisLabelRenderer::render()
{
    if (kelGraphicsTool* tool = getGraphicsTool())
        tool->drawText(text_, getFontName(), 0, 0, yAxis_, nullptr, position);
}

// ---------------------------------------------------------------- title

kelTitleRenderer::kelTitleRenderer(kelGraph* graph, kelXMLElement* element)
    : kelGraphRenderer(graph, element)
{
    kelTitleRenderer::configureWithXML(element);
}

void kelTitleRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    title_ = element->getChildText("Title");
}

void kelTitleRenderer::layout()
{
    const kelRect p = getGraph()->getPlotRect();
    position = kelPosition(p.getIntegerCenter().x, p.min.y / 2.f);
}

void kelTitleRenderer::render()
{
    if (kelGraphicsTool* tool = getGraphicsTool())
        tool->drawText(title_, getFontName(), 0, 0, false, nullptr, position);
}

// ---------------------------------------------------------------- tick marks

kelTickMarkRenderer::kelTickMarkRenderer(kelGraph* graph, kelXMLElement* element)
    : kelGraphRenderer(graph, element)
{
    kelTickMarkRenderer::configureWithXML(element);
}

void kelTickMarkRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    xAxis_ = !element->getChild("Ticks.Axis") || startsWith(element->getChildText("Ticks.Axis"), 'x');
    location_ = optionalFloat(element, xAxis_ ? "Ticks.YLocation" : "Ticks.XLocation");
    majorNumber_ = std::max(2, intOr(element, "Ticks.MajorNumber", 2));
    minorNumber_ = std::max(0, intOr(element, "Ticks.MinorNumber", 0));
    majorLength_ = intOr(element, "Ticks.MajorLength", 10);
    minorLength_ = intOr(element, "Ticks.MinorLength", 5);
    showMajorValues_ = boolOr(element, "Ticks.ShowMajorValues", true);
    showMinorValues_ = boolOr(element, "Ticks.ShowMinorValues", false);
    majorGridLines_ = boolOr(element, "Ticks.ShowMajorGridLines", false);
    minorGridLines_ = boolOr(element, "Ticks.ShowMinorGridLines", false);
    sigFigs_ = intOr(element, "Ticks.SigFigs", 2);
}

kelString kelTickMarkRenderer::labelFor(float value, bool xAxis) const
{
    const float scale = xAxis ? getGraph()->getDisplayScaleX() : getGraph()->getDisplayScaleY();
    return kelTools::formatSignificant(scale > 0.f ? value * scale : value, sigFigs_);
}

void kelTickMarkRenderer::layout()
{
    ticks_.clear();
    const kelGraph* g = getGraph();
    const kelRect p = g->getPlotRect();
    const kelRect v = g->getVisibleBounds();
    const int k = majorNumber_ - 1;
    const int halfMajor = majorLength_ / 2;
    const int halfMinor = minorLength_ / 2;
    float base = 0.f;
    if (xAxis_)
        base = location_ ? pixelOf(g, 0.f, *location_).y : float(int(p.max.y));
    else
        base = location_ ? pixelOf(g, *location_, 0.f).x : float(int(p.min.x));
    const float s = xAxis_ ? (p.max.x - p.min.x) / float(k) : (p.max.y - p.min.y) / float(k);
    const float d = xAxis_ ? (v.max.x - v.min.x) / float(k) : (v.max.y - v.min.y) / float(k);
    const float minorS = s / float(minorNumber_ + 1);
    const float minorD = d / float(minorNumber_ + 1);
    const float labelRow = base - float(halfMajor) + float(majorLength_) + 2.f;
    const float labelColumn = base - float(halfMajor) - 2.f;

    for (int i = 0; i <= k; ++i) {
        kelTickMark major;
        major.major = true;
        const float u = xAxis_ ? p.min.x + float(i) * s : p.max.y - float(i) * s;
        if (xAxis_) {
            major.start = kelPosition(u, majorGridLines_ ? p.min.y : base - float(halfMajor));
            major.end = kelPosition(u, base - float(halfMajor) + float(majorLength_));
            major.labelPosition = kelPosition(u, labelRow);
            major.hAlign = 0;
            major.vAlign = 3;
        } else {
            major.start = kelPosition(base - float(halfMajor), u);
            major.end = kelPosition(majorGridLines_ ? p.max.x : base - float(halfMajor) + float(majorLength_), u);
            major.labelPosition = kelPosition(labelColumn, u);
            major.hAlign = 2;
            major.vAlign = 0;
        }
        kelPosition dataPoint;
        g->screenToData(major.labelPosition, dataPoint);
        const float value = xAxis_ ? dataPoint.x : dataPoint.y;
        if (showMajorValues_)
            major.label = labelFor(value, xAxis_);
        ticks_.push_back(major);
        if (i == k)
            break;
        for (int j = 1; j <= minorNumber_; ++j) {
            kelTickMark minor;
            minor.hAlign = major.hAlign;
            minor.vAlign = major.vAlign;
            if (xAxis_) {
                const float x = u + float(j) * minorS;
                minor.start = kelPosition(x, base - float(halfMinor));
                minor.end = kelPosition(x, base - float(halfMinor) + float(minorLength_));
                minor.labelPosition = kelPosition(x, labelRow);
            } else {
                const float y = u - float(j) * minorS;
                minor.start = kelPosition(base - float(halfMinor), y);
                minor.end = kelPosition(base - float(halfMinor) + float(minorLength_), y);
                minor.labelPosition = kelPosition(labelColumn, y);
            }
            if (showMinorValues_)
                minor.label = labelFor(value + float(j) * minorD, xAxis_);
            ticks_.push_back(minor);
        }
    }
}

void kelTickMarkRenderer::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    tool->setPenWidth(float(getThickness()));
    for (const kelTickMark& t : ticks_) {
        tool->setColor(getColor());
        tool->drawLine(t.start, t.end);
        if (!t.label.isEmpty())
            tool->drawText(t.label, getFontName(), t.hAlign, t.vAlign, false, nullptr, t.labelPosition);
    }
}
