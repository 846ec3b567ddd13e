/*
 * Draws the frame around a graph's data: axis lines, a line at a fixed value, axis labels, the
 * title and tick marks with their values. The renderers share one pattern: configureWithXML reads
 * settings, layout turns them into pixel positions, and render draws at the positions stored. A
 * changed location therefore shows only after layout has run again, as
 * kelLineRenderer::setProperty arranges. Tick marks take the most steps: layout builds ticks_,
 * writes the labels, moves them into the view and then settles which can be drawn. Pixel y grows
 * downwards, so the lower edge of the plot is max.y.
 */
#include "toolkit/views/graph/kelframerenderers.h"

#include "toolkit/base/alert.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace kelGraphXML;

namespace {

// A caller placing something across one axis passes 0 for the other coordinate and uses just the
// pixel coordinate it asked for.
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
    // The order of the tags is their rank: a later one counts only if the earlier ones give no
    // number.
    for (const char* tag : tags)
        if (auto v = optionalFloat(element, tag))
            return v;
    return std::nullopt;
}

// The text is lowered before the comparison, so c has to be a lower-case letter. "Horizontal" and
// "h" both match 'h'; an empty text matches nothing.
bool startsWith(const kelString& text, char c) { return !text.isEmpty() && text.toLower().charAt(0) == c; }

// The most significant figures a label is written with (formatSignificant's own limit).
constexpr int kMostLabelFigures = 9;

// The power of ten of the last figure the value needs: at least `figures`
// significant figures, more while they would round it by more than the
// tolerance (a bound of 725 rounded to two figures reads 730).
int lastPlaceFor(float value, int figures, float tolerance)
{
    // The value must be finite and not 0, because its logarithm is taken; writeLabels sees to
    // that. For 725 with two figures and a tolerance of 1.45, 730 is 5 off, so f becomes 3 and the
    // result is 2 - 3 + 1 = 0, the units place. 0.5 with two figures gives -1 - 2 + 1 = -2, the
    // hundredths.
    int f = figures;
    while (f < kMostLabelFigures &&
           std::fabs(kelTools::formatSignificant(value, f).toFloat() - value) > tolerance)
        ++f;
    return int(kelTools::floorFloat(kelTools::log10Float(std::fabs(value)))) - f + 1;
}

// The value with the fewest significant figures, up to `most`, that write
// it within a ten-thousandth of itself: 10000 and 0.01 read so, 31.62 reads
// 32 with two.
kelString fewestFigures(float value, int most)
{
    // Zero and non-finite values have no usable logarithm and would break the conversion to int
    // below.
    if (value == 0.f || !std::isfinite(value))
        return kelTools::formatSignificant(value, 1);
    int f = 1;
    while (f < most &&
           std::fabs(kelTools::formatSignificant(value, f).toFloat() - value) > std::fabs(value) * 1e-4f)
        ++f;
    // A place above 0 is brought down to 0, so whole digits are written out in full: 10000 needs
    // one figure and has place 4, yet is formatted as a whole number. 0.01 has place -2 and gets
    // two decimals.
    const int place = int(kelTools::floorFloat(kelTools::log10Float(std::fabs(value)))) - f + 1;
    return kelTools::formatSignificant(value, std::min(0, place));
}

} // namespace

// ---------------------------------------------------------------- axes

kelAxisRenderer::kelAxisRenderer(kelGraph* graph, kelXMLElement* element)
    : kelGraphRenderer(graph, element)
{
    kelAxisRenderer::configureWithXML(element);
}

const kelStringVector& kelAxisRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelGraphRenderer::readKeys()}, {"Axes.XLocation", "Axes.YLocation"});
    return keys;
}

void kelAxisRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    // Read afresh each time: an element without the tag takes an earlier location away, and the
    // axis returns to the edge of the plot.
    xLocation_ = optionalFloat(element, "Axes.XLocation");
    yLocation_ = optionalFloat(element, "Axes.YLocation");
}

void kelAxisRenderer::layout()
{
    const kelRect p = getGraph()->getPlotRect();
    // The locations are data values and cross over: YLocation places the horizontal line,
    // XLocation the vertical one. Without them the lines run along the lower and left edges of the
    // plot.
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
    // Checked before construction, since a line without a direction or a value has no place to go.
    // Callers have to be ready for null.
    if (!element || !element->getChild("Orientation") || !element->getChild("Value")) {
        kelString id = element ? element->getChildText("RendererId") : kelString();
        kelTools::alert("Graph Error", "Line renderer '" + id +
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

const kelStringVector& kelLineRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelGraphRenderer::readKeys()}, {"Orientation", "Value"});
    return keys;
}

void kelLineRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    // Tested for presence first, because a missing tag would read as empty text and turn a
    // horizontal line vertical. Any text that does not begin with h means vertical.
    if (element->getChild("Orientation"))
        horizontal_ = startsWith(element->getChildText("Orientation"), 'h');
    value_ = floatOr(element, "Value", value_);
}

void kelLineRenderer::layout()
{
    const kelRect v = getGraph()->getVisibleBounds();
    // The line spans the visible range, narrowed by the renderer's own limits where given: with 0
    // to 100 visible, a minimum of 20 and no maximum, it runs from 20 to 100.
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
    // render uses the stored end points, so the new value shows only once they are worked out
    // again. Names handled by the base class return before this.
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

const kelStringVector& kelAxisLabelRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelGraphRenderer::readKeys()}, {"AxisLabel.Text", "AxisLabel.Axis", "AxisLabel.Position", "AxisLabel.RelativePosition", "AxisLabel.XLocation", "AxisLabel.YLocation", "AxisLabel.Location"});
    return keys;
}

void kelAxisLabelRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    text_ = element->getChildText("AxisLabel.Text");
    // A missing axis tag reads as empty text and so means the x axis.
    yAxis_ = startsWith(element->getChildText("AxisLabel.Axis"), 'y');
    fraction_ = firstFloat(element, {"AxisLabel.Position", "AxisLabel.RelativePosition"}).value_or(0.5f);
    // This needs yAxis_ already set, as it picks the tag: a label of the y axis is moved sideways
    // by an x value, one of the x axis up or down by a y value. The plain location tag serves
    // either axis as a fallback.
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
        // The fraction is a share of the border, counted outwards from the axis: with the axis at
        // pixel 60, a left border of 60 and the default 0.5, the label sits at 30. A fraction of 0
        // puts it on the axis itself.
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

const kelStringVector& kelTitleRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelGraphRenderer::readKeys()}, {"Title"});
    return keys;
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
    // Half of the plot's upper edge is the middle of the strip above it: a plot starting at 40 has
    // its title at 20.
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

const kelStringVector& kelTickMarkRenderer::readKeys()
{
    // Both location tags are listed, though configureWithXML reads only the one that goes with the
    // chosen axis.
    static const kelStringVector keys = kelGraphXML::keysWith({&kelGraphRenderer::readKeys()}, {"Ticks.Axis", "Ticks.XLocation", "Ticks.YLocation", "Ticks.MajorNumber", "Ticks.MinorNumber", "Ticks.MajorLength", "Ticks.MinorLength", "Ticks.ShowMajorValues", "Ticks.ShowMinorValues", "Ticks.ShowMajorGridLines", "Ticks.ShowMinorGridLines", "Ticks.SigFigs"});
    return keys;
}

void kelTickMarkRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    // Settled first, since the location tag depends on it. A missing axis tag means x, while one
    // that is present must begin with x to mean it.
    xAxis_ = !element->getChild("Ticks.Axis") || startsWith(element->getChildText("Ticks.Axis"), 'x');
    location_ = optionalFloat(element, xAxis_ ? "Ticks.YLocation" : "Ticks.XLocation");
    // layout divides by the number of intervals, one less than this, so fewer than two major ticks
    // would divide by zero.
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

void kelTickMarkRenderer::writeLabels(const std::vector<size_t>& ticks, const std::vector<float>& values,
                                      float spacing)
{
    const kelGraph* g = getGraph();
    const float scale = xAxis_ ? g->getDisplayScaleX() : g->getDisplayScaleY();
    // A display scale of 0 or below counts as none and leaves the values as they are.
    const float factor = scale > 0.f ? scale : 1.f;
    // Figures of a count of 0 or below (whole numbers, fixed decimals) are
    // written as asked. On a linear axis the labels reach down to a
    // hundredth of the spacing where the values need it, one decimal place
    // for all, but never below the place the spacing itself takes with the
    // asked figures: a bound a rounding away from 0 still reads 0.
    std::vector<float> shown(values.size());
    std::transform(values.begin(), values.end(), shown.begin(), [&](float v) { return v * factor; });
    const float logBase = xAxis_ ? g->getLogBaseX() : g->getLogBaseY();
    // With a figure count of 0 or below a log axis takes the common path too, where the count goes
    // to formatSignificant unchanged.
    if (logBase > 0.f && sigFigs_ > 0) {
        // A log axis spans decades: each label takes the figures it needs
        // itself, up to the asked ones (10000, not 10000.0).
        for (size_t i = 0; i < ticks.size(); ++i)
            ticks_[ticks[i]].label = fewestFigures(shown[i], sigFigs_);
        return;
    }
    int place = INT_MAX;
    const float step = std::fabs(spacing * factor);
    const float tolerance = step / 100.f;
    // The finest place that any value needs wins. For ticks at 0, 0.5 and 1 with two figures, 0.5
    // needs place -2 and 1 needs -1, so all three get two decimals; 0 has no say.
    for (float v : shown)
        if (sigFigs_ > 0 && v != 0.f && std::isfinite(v))
            place = std::min(place, lastPlaceFor(v, sigFigs_, tolerance));
    // Keeps one tiny value from forcing decimals on the whole row. With ticks at 0.0000001, 0.5
    // and 1, the first asks for place -8, but the spacing of 0.5 allows no finer than -1 - 2 + 1 =
    // -2.
    if (place != INT_MAX && step > 0.f && std::isfinite(step))
        place = std::max(place, int(std::floor(std::log10(double(step)))) - sigFigs_ + 1);
    for (size_t i = 0; i < ticks.size(); ++i) {
        kelString& label = ticks_[ticks[i]].label;
        // INT_MAX is left when no value had a say: the values are all zero or not finite, or the
        // figure count is 0 or below.
        if (place == INT_MAX)
            label = kelTools::formatSignificant(shown[i], sigFigs_);
        else
            label = kelTools::formatSignificant(shown[i], std::min(0, place));
    }
}

void kelTickMarkRenderer::keepLabelsInView()
{
    const kelGraph* g = getGraph();
    const kelGraphicsTool* tool = g->getGraphicsTool();
    const float width = float(g->width()), height = float(g->height());
    for (kelTickMark& t : ticks_) {
        // Without a drawing tool the text cannot be measured, so the label stays where layout put
        // it.
        if (t.label.isEmpty() || !tool)
            continue;
        const kelPosition size = tool->getTextSize(t.label, getFontName());
        const kelPosition& at = t.labelPosition;
        // Finds the text's upper left corner from its alignment: horizontally 1 starts at the
        // position and 2 ends there, vertically 3 hangs below it and 4 stands above it, and other
        // values centre the text.
        const float x = t.hAlign == 1 ? at.x : t.hAlign == 2 ? at.x - size.x : at.x - size.x / 2.f;
        const float y = t.vAlign == 3 ? at.y : t.vAlign == 4 ? at.y - size.y : at.y - size.y / 2.f;
        // Past the right or lower edge it moves back; the left and upper
        // edges win for a text larger than the view.
        float dx = std::min(0.f, width - (x + size.x));
        // In a view 400 wide, a text 40 wide starting at 380 gets dx = -20. One starting at -5
        // gets 0 from the line above and 5 here.
        dx = std::max(dx, -x);
        float dy = std::min(0.f, height - (y + size.y));
        dy = std::max(dy, -y);
        // Position and rectangle move by the same amount, as render draws from the one and
        // spreadLabels compares the other.
        t.labelPosition = kelPosition(at.x + dx, at.y + dy);
        t.labelRect = kelRect(x + dx, x + dx + size.x, y + dy, y + dy + size.y, false);
    }
}

void kelTickMarkRenderer::spreadLabels(float axisLine)
{
    // Along the axis (x for x-axis ticks; y, upwards, for y-axis ticks)
    // labels that would cover their neighbour are pushed apart, towards the
    // start of the axis first, where a label pinned at the view's edge
    // leaves room; one that still covers the label before it, or that the
    // view pushed across the axis line, is not drawn. Its text stays the
    // value of its tick.
    constexpr float gap = 2.f;
    const float height = float(getGraph()->height());
    for (bool major : {true, false}) {
        // Major and minor labels form separate rows, so a minor label is not tested against a
        // major one. The pointers into ticks_ stay good because nothing is added to it here.
        std::vector<kelTickMark*> row;
        for (kelTickMark& t : ticks_)
            if (t.major == major && !t.label.isEmpty())
                row.push_back(&t);
        // Each label's extent along the axis, in the order the ticks go.
        auto low = [&](const kelTickMark* t) { return xAxis_ ? t->labelRect.min.x : -t->labelRect.max.y; };
        // Negating y makes both kinds of axis run upwards in value, so the steps below need no
        // separate case; low and high swap the rectangle's edges for the same reason.
        auto high = [&](const kelTickMark* t) { return xAxis_ ? t->labelRect.max.x : -t->labelRect.min.y; };
        auto shift = [&](kelTickMark* t, float by) {
            if (xAxis_) {
                t->labelRect.min.x += by, t->labelRect.max.x += by, t->labelPosition.x += by;
            } else {
                t->labelRect.min.y -= by, t->labelRect.max.y -= by, t->labelPosition.y -= by;
            }
        };
        // The start of the axis is the left edge of the view, or its lower edge, which is -height
        // once y is negated.
        const float start = xAxis_ ? 0.f : -height;
        // Working from the end lets a push carry on to earlier labels. Extents 340 to 380 and 370
        // to 400 overlap by 380 + 2 - 370 = 12, so the first moves to 328 to 368, or less far if
        // the view's edge is nearer. A row of one or none is skipped.
        for (size_t i = row.size(); i-- > 1;) {
            const float over = high(row[i - 1]) + gap - low(row[i]);
            if (over > 0.f)
                shift(row[i - 1], -std::min(over, std::max(0.f, low(row[i - 1]) - start)));
        }
        const kelTickMark* before = nullptr;
        for (kelTickMark* t : row) {
            const kelRect& r = t->labelRect;
            // Labels belong below an x axis and to the left of a y axis; keepLabelsInView may have
            // pushed one over the line.
            const bool crossesAxis = xAxis_ ? r.min.y < axisLine : r.max.x > axisLine;
            // Compared with the last label that is drawn, not merely the last one, so a hidden
            // label does not hide its neighbour as well.
            t->drawn = !crossesAxis && !(before && high(before) + gap > low(t));
            if (t->drawn)
                before = t;
        }
    }
}

void kelTickMarkRenderer::layout()
{
    ticks_.clear();
    const kelGraph* g = getGraph();
    const kelRect p = g->getPlotRect();
    const kelRect v = g->getVisibleBounds();
    // The number of intervals, one less than the number of major ticks: five ticks make four.
    const int k = majorNumber_ - 1;
    const int halfMajor = majorLength_ / 2;
    const int halfMinor = minorLength_ / 2;
    float base = 0.f;
    // The default line is cut to a whole pixel; a given location is used as dataToScreen returns
    // it.
    if (xAxis_)
        base = location_ ? pixelOf(g, 0.f, *location_).y : float(int(p.max.y));
    else
        base = location_ ? pixelOf(g, *location_, 0.f).x : float(int(p.min.x));
    // s is the spacing in pixels, d the same spacing in data units. A plot 400 pixels wide showing
    // 0 to 200 with five major ticks has s = 100 and d = 50; four minor ticks split that into
    // steps of 20 pixels and 10 units.
    const float s = xAxis_ ? (p.max.x - p.min.x) / float(k) : (p.max.y - p.min.y) / float(k);
    const float d = xAxis_ ? (v.max.x - v.min.x) / float(k) : (v.max.y - v.min.y) / float(k);
    const float minorS = s / float(minorNumber_ + 1);
    const float minorD = d / float(minorNumber_ + 1);
    // Two pixels beyond the end of the mark. With a length of 10 the mark runs from base - 5 to
    // base + 5, and the label's top is at base + 7.
    const float labelRow = base - float(halfMajor) + float(majorLength_) + 2.f;
    const float labelColumn = base - float(halfMajor) - 2.f;
    std::vector<size_t> majors, minors;
    std::vector<float> majorValues, minorValues;

    for (int i = 0; i <= k; ++i) {
        kelTickMark major;
        major.major = true;
        const float u = xAxis_ ? p.min.x + float(i) * s : p.max.y - float(i) * s;
        if (xAxis_) {
            // A grid line and its mark are a single line: only the start moves, up to the top of
            // the plot. The end is the start of the plain mark plus the full length, so an odd
            // length loses nothing to the halving: 5 runs from base - 2 to base + 3.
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
        // The value is read back from the pixel, so it follows the graph's own mapping. The label
        // lies beside the axis, but only the coordinate along the axis is used.
        kelPosition dataPoint;
        g->screenToData(major.labelPosition, dataPoint);
        const float value = xAxis_ ? dataPoint.x : dataPoint.y;
        if (showMajorValues_) {
            // Labels are remembered by index, since ticks_ keeps growing while they are collected.
            majors.push_back(ticks_.size());
            majorValues.push_back(value);
        }
        ticks_.push_back(major);
        // Minor ticks fill the interval after a major one, and the last major tick has none.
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
            if (showMinorValues_) {
                minors.push_back(ticks_.size());
                minorValues.push_back(value + float(j) * minorD);
            }
            ticks_.push_back(minor);
        }
    }
    // The order matters: a label must have its text before it can be measured and moved into the
    // view, and spreadLabels needs the rectangles that come from that. Major and minor labels are
    // written apart, so each row gets its own number of decimals.
    writeLabels(majors, majorValues, d);
    writeLabels(minors, minorValues, minorD);
    keepLabelsInView();
    spreadLabels(base);
}

void kelTickMarkRenderer::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    tool->setPenWidth(float(getThickness()));
    // A label that spreadLabels turned down still leaves its mark: only the text is skipped.
    for (const kelTickMark& t : ticks_) {
        tool->setColor(getColor());
        tool->drawLine(t.start, t.end);
        if (!t.label.isEmpty() && t.drawn)
            tool->drawText(t.label, getFontName(), t.hAlign, t.vAlign, false, nullptr, t.labelPosition);
    }
}
