/*
 * Draws data columns as vertical or horizontal bars, with optional error bars, images, labels,
 * values and a box for the bar under the click point. Configuration fills the bar set
 * descriptions. layout() pairs column i with bar set i and row j with bar j, and stores each bar's
 * rectangle, shown value and hover result in the renderer. render() and the overlay read that
 * stored state, so layout() has to run after the data or the graph's bounds change. Two subclasses
 * fill the columns from statistics, one value per bar or one vector per column, and lay out again
 * on each timestep.
 */
#include "toolkit/views/graph/kelbarrenderer.h"

#include "toolkit/base/alert.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"
#include "toolkit/data/kelstat.h"
#include "toolkit/data/kelstatloader.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>

using namespace kelGraphXML;

namespace {

// Leaves text and the flag as they were when the child is absent, so defaults and earlier settings
// survive.
void readText(const kelXMLElement* element, const char* tag, kelString& text, bool* given = nullptr)
{
    if (const kelXMLElement* child = element->getChild(tag)) {
        text = child->getText();
        if (given)
            *given = true;
    }
}

// Rounds the centre down to whole coordinates, so images and texts are placed at integral
// positions: a centre of 10.5, 7.5 gives 10, 7.
kelPosition wholeCentre(const kelRect& r)
{
    const kelPosition c = r.getCenter();
    return kelPosition(std::floor(c.x), std::floor(c.y));
}

} // namespace

// ---------------------------------------------------------------- descriptions

void kelBarDescription::configure(const kelXMLElement* element)
{
    if (!element)
        return;
    // The has-flags record whether this bar states its own setting. layout() and render() test
    // those for the error bar and use the set's default when one is false; comparing values could
    // not tell a default from the same value given explicitly.
    hasColor = readColor(element, "Color", color);
    hasErrorColor = readColor(element, "ErrorColor", errorColor);
    hasErrorThickness = element->getChild("ErrorThickness") != nullptr;
    errorThickness = intOr(element, "ErrorThickness", errorThickness);
    hasErrorWidth = element->getChild("ErrorWidth") != nullptr;
    errorWidth = floatOr(element, "ErrorWidth", errorWidth);
    readText(element, "Image", image, &hasImage);
    hasImageOnBottom = element->getChild("ImageOnBottom") != nullptr;
    imageOnBottom = boolOr(element, "ImageOnBottom", imageOnBottom);
    readText(element, "Label", label);
    readColor(element, "LabelColor", labelColor);
    showLabel = boolOr(element, "ShowLabel", showLabel);
    showValue = boolOr(element, "ShowValue", showValue);
    valueSigFigs = intOr(element, "ShowValueSigFigs", valueSigFigs);
}

// The current field values serve as fallbacks, so a missing child changes nothing. Bars are
// appended in document order, and that order is the row index by which layout() matches them to
// data.
void kelBarSetDescription::configure(const kelXMLElement* element)
{
    if (!element)
        return;
    readColor(element, "DefaultColor", defaultColor);
    readColor(element, "DefaultErrorColor", defaultErrorColor);
    defaultErrorThickness = intOr(element, "DefaultErrorThickness", defaultErrorThickness);
    defaultErrorWidth = floatOr(element, "DefaultErrorWidth", defaultErrorWidth);
    readText(element, "DefaultImage", defaultImage);
    defaultImageOnBottom = boolOr(element, "DefaultImageOnBottom", defaultImageOnBottom);
    verticalLabel = boolOr(element, "VerticalLabel", verticalLabel);
    kelXMLElementVector bars;
    const_cast<kelXMLElement*>(element)->getChildrenWithTags(bars, "Bar");
    for (const kelXMLElement* b : bars) {
        // The local list of elements hides the member of the same name, hence the explicit this.
        this->bars.emplace_back();
        this->bars.back().configure(b);
    }
}

// ---------------------------------------------------------------- bar renderer

kelBarRenderer::kelBarRenderer(kelGraph* graph, kelXMLElement* element) : kelDataSetRenderer(graph, nullptr)
{
    // The base constructor is given a null element, so the description is read once, here. The
    // qualified call names this class's version, since virtual dispatch does not reach a subclass
    // during construction. Subclasses pass null as well and read their element in their own
    // constructor, when their members exist.
    addKind(kBarRenderer);
    kelBarRenderer::configureWithXML(element);
    ensureDataSetGroup();
}

const kelStringVector& kelBarRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelDataSetRenderer::readKeys(), &kelInfoBoxRenderer::infoBoxKeys()}, {"BarOrientation", "BarSpacing", "BarSet"});
    return keys;
}

void kelBarRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelDataSetRenderer::configureWithXML(element);
    configureInfoBox(element);
    const kelString orientation = element->getChildText("BarOrientation").toLower();
    // Only a text starting with "h", in either case, selects horizontal bars; an empty or
    // different text gives vertical ones.
    vertical_ = !orientation.startsWith("h");
    spacing_ = intOr(element, "BarSpacing", spacing_);
    kelXMLElementVector sets;
    element->getChildrenWithTags(sets, "BarSet");
    for (const kelXMLElement* s : sets) {
        sets_.emplace_back();
        sets_.back().configure(s);
    }
}

// Adds one group holding one unnamed, empty data set and makes it current, or does nothing if a
// group exists. Callers can therefore repeat it freely before they store values.
void kelBarRenderer::ensureDataSetGroup()
{
    if (getGroupCount() > 0)
        return;
    auto* group = new kelFloatDataSetGroup();
    group->addDataSet(new kelFloatDataSet(kelString()));
    addDataSetGroup(group);
    setCurrentGroupIndex(0);
}

// Counts the bars of the first set only. layout() pads the sets to a common minimum, so the count
// can grow there beyond the bars described in XML.
int kelBarRenderer::getBarCount() const
{
    return sets_.empty() ? 0 : int(sets_[0].bars.size());
}

// Writes to column 0, which belongs to the first bar set, with an error of 0. Returns false
// without writing if there is no such column or the index is not below getBarCount(). The
// rectangles are not recomputed here; layout() does that.
bool kelBarRenderer::setBarValue(float value, int index)
{
    kelFloatDataSetGroup* group = getGroupCount() > 0 ? getCurrentDataSetGroup() : nullptr;
    kelFloatDataSet* set = group ? group->getCurrentDataSet() : nullptr;
    kelFloatData* column = set ? set->getColumn(0, false) : nullptr;
    if (!column || sets_.empty() || index < 0 || index >= getBarCount())
        return false;
    column->setValueAt(unsigned(index), value, 0.f);
    return true;
}

void kelBarRenderer::layout()
{
    kelFloatDataSetGroup* group = getGroupCount() > 0 ? getCurrentDataSetGroup() : nullptr;
    kelFloatDataSet* data = group ? group->getCurrentDataSet() : nullptr;
    if (!data)
        return;
    // There are as many bars side by side in a slot as the larger of column count and set count,
    // so a column without a description gets a default set, and a set without a column still keeps
    // its place.
    const int e = std::max(data->columnCount(), int(sets_.size()));
    while (int(sets_.size()) < e)
        sets_.emplace_back();
    // Cleared ahead of the returns below, so that a layout that ends early does not keep the hover
    // of the previous one.
    hovering_ = false;
    if (e == 0)
        return;
    const int n = std::max(int(data->getColumn(0, true)->size()), getBarCount());
    kelGraph* graph = getGraph();
    const kelRect B = graph->getVisibleBounds();
    const kelRect P = graph->getPlotRect();
    const float span = vertical_ ? B.max.y - B.min.y : B.max.x - B.min.x;
    // Both values are divisors below: n for the slot width and span for the scale.
    if (n == 0 || span == 0.f)
        return;
    const float scale = vertical_ ? (P.max.y - P.min.y) / span : (P.max.x - P.min.x) / span;
    const float L = vertical_ ? P.max.x - P.min.x : P.max.y - P.min.y;
    // Every slot has spacing before and after it, which makes n + 1 gaps. With L = 100, spacing 4
    // and n = 3, w is (100 - 16) / 3 = 28; two sets then share a slot as bars of s = 14.
    const float w = (L - float((n + 1) * spacing_)) / float(n);
    const float s = w / float(e);
    const std::optional<kelPosition>& click = graph->getClickPoint();
    for (int i = 0; i < e; ++i) {
        kelBarSetDescription& set = sets_[size_t(i)];
        // Rows beyond the described bars get default descriptions. These stay in the set, so
        // later, shorter data still leaves slots for them, with bars of no length.
        while (int(set.bars.size()) < n)
            set.bars.emplace_back();
        const kelFloatData* column = data->getColumn(i, false);
        for (int j = 0; j < n; ++j) {
            kelBarDescription& bar = set.bars[size_t(j)];
            // A column may be missing or shorter than n. Its bar then counts as 0 and collapses
            // onto the base edge of the plot instead of being placed by the scale.
            const bool has = column && int(column->size()) > j;
            const float v = has ? column->getValueAt(unsigned(j)) : 0.f;
            const float r = has && column->getPairedValues().size() > size_t(j)
                                ? column->getPairedValues()[size_t(j)]
                                : 0.f;
            const float f = bar.hasErrorWidth ? bar.errorWidth : set.defaultErrorWidth;
            float x0, x1, y0, y1;
            // Emptied on each pass, because it is only filled for a vertical bar with a noticeable
            // error. render() skips an empty one, so horizontal bars show no error bar.
            bar.errorRect = kelRect();
            if (vertical_) {
                // Steps over j slots, then over i bars within the slot. With spacing 4, w = 28 and
                // s = 14, the bar j = 1, i = 1 starts at 1 + 4 + 32 + 14 = 51 from the left edge
                // of the plot and ends at 65.
                x0 = P.min.x + 1.f + float(spacing_) + float(j) * (float(spacing_) + w) + float(i) * s;
                x1 = x0 + s;
                y1 = P.max.y;
                // Screen y grows downwards, so a larger value gives a smaller y0. With a visible
                // range of 0 to 50 on a plot 200 high, scale is 4 and a value of 10 puts the top
                // 40 above the base. Values outside the visible range are not clamped here.
                y0 = has ? P.max.y - (v - B.min.y) * scale : P.max.y;
                if (std::fabs(r) > 0.00001f) {
                    // Centres the error bar on the bar: with f = 0.5 and s = 14 it starts 3.5 in
                    // and is 7 wide. It reaches r * scale above and below the bar's top.
                    const float ex = x0 + (1.f - f) * s * 0.5f;
                    bar.errorRect = kelRect(ex, ex + f * s, y0 - r * scale, y0 + r * scale, true);
                }
            } else {
                // Horizontal slots are counted from the bottom of the plot upwards, so the first
                // bar is the lowest.
                y1 = P.max.y - 1.f - float(spacing_) - float(j) * (float(spacing_) + w) - float(i) * s;
                y0 = y1 - s;
                x0 = P.min.x;
                x1 = has ? P.min.x + (v - B.min.x) * scale : P.min.x;
            }
            bar.barRect = kelRect(x0, x1, y0, y1, true);
            if (bar.showValue)
                bar.shownValue = v;
            // If rectangles overlap at the click point, the bar visited last supplies the hover
            // value and label.
            if (click && bar.barRect.contains(*click)) {
                hovering_ = true;
                hoverValue_ = v;
                hoverLabel_ = bar.label;
            }
        }
    }
}

// Merges the extremes of all columns of the first data set. The first column overwrites min and
// max, so the caller's initial values have no influence; on a false return they are left
// untouched.
bool kelBarRenderer::getDataRange(int axis, float& min, float& max)
{
    if (axis == 1 || getGroupCount() == 0)
        return false;
    kelFloatDataSetGroup* group = getCurrentDataSetGroup();
    kelFloatDataSet* set = group ? group->getDataSet(0) : nullptr;
    if (!set || set->columnCount() == 0)
        return false;
    for (int c = 0; c < set->columnCount(); ++c) {
        const kelFloatData* column = set->getColumn(c, false);
        min = c == 0 ? column->getMinimum() : std::min(min, column->getMinimum());
        max = c == 0 ? column->getMaximum() : std::max(max, column->getMaximum());
    }
    return true;
}

void kelBarRenderer::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    // setPenWidth hands back the previous width, which is restored after the last bar.
    const int pen = tool->setPenWidth(1.f);
    for (const kelBarSetDescription& set : sets_) {
        for (const kelBarDescription& bar : set.bars) {
            kelColor fill = set.colorOf(bar);
            // A negative red component marks a colour as not set; the renderer's own colour then
            // fills the bar. The label colour below uses the same mark.
            if (fill.red < 0.f)
                fill = getColor();
            tool->setColor(fill);
            tool->fillRect(bar.barRect);
            if (bar.errorRect.max.x - bar.errorRect.min.x > 0.f &&
                bar.errorRect.max.y - bar.errorRect.min.y > 0.f) {
                const kelColor& ec = bar.hasErrorColor ? bar.errorColor : set.defaultErrorColor;
                const int et = bar.hasErrorThickness ? bar.errorThickness : set.defaultErrorThickness;
                drawErrorBar(tool, bar.errorRect, ec, et, vertical_);
                // The error bar is drawn with its own thickness, so the width goes back to 1
                // before the next drawing.
                tool->setPenWidth(1.f);
            }
            const kelString& image = set.imageOf(bar);
            const bool onBottom = set.imageOnBottomOf(bar);
            bool imageDrawn = false;
            if (!image.isEmpty() && tool->getImage(image)) {
                const kelPosition size = tool->getImageSize(image);
                const kelPosition c = wholeCentre(bar.barRect);
                kelPosition at;
                // The point lies half the image's size plus 2 away from the bar's end, which
                // leaves a gap of 2 for an image centred on it. A 20 high image above a vertical
                // bar is placed at 12 above its top.
                if (onBottom)
                    at = vertical_ ? kelPosition(c.x, bar.barRect.max.y + size.y / 2.f + 2.f)
                                   : kelPosition(bar.barRect.min.x - size.x / 2.f - 2.f, c.y);
                else
                    at = vertical_ ? kelPosition(c.x, bar.barRect.min.y - size.y / 2.f - 2.f)
                                   : kelPosition(bar.barRect.max.x + size.x / 2.f + 2.f, c.y);
                imageDrawn = tool->drawImage(image, getView(), true, 0.f, at);
            }
            const kelColor* textColor = bar.labelColor.red >= 0.f ? &bar.labelColor : nullptr;
            const kelPosition c = wholeCentre(bar.barRect);
            if (bar.showValue) {
                const kelString text = kelTools::formatSignificant(bar.shownValue, bar.valueSigFigs);
                if (vertical_)
                    tool->drawText(text, getFontName(), 0, 4, false, textColor,
                                   kelPosition(c.x, bar.barRect.min.y - 2.f));
                else
                    tool->drawText(text, getFontName(), 1, 0, false, textColor,
                                   kelPosition(bar.barRect.max.x + 2.f, c.y));
            }
            // An image at the base takes the label's place. The test is on the image having been
            // drawn, so the label still appears when the image is unavailable.
            if (!bar.label.isEmpty() && bar.showLabel && !(onBottom && imageDrawn)) {
                if (vertical_)
                    tool->drawText(bar.label, getFontName(), 0, 3, false, textColor,
                                   kelPosition(c.x, bar.barRect.max.y + 2.f));
                else
                    tool->drawText(bar.label, getFontName(), 2, 0, false, textColor,
                                   kelPosition(bar.barRect.min.x - 2.f, c.y));
            }
        }
    }
    tool->setPenWidth(float(pen));
    // hovering_ dates from the last layout(), while the click point may have gone since; both must
    // hold for an overlay.
    setHasOverlay(getGraph()->getClickPoint().has_value() && hovering_);
}

// The renderer's label, if given, is a template; otherwise the text is the value axis label, a
// colon and the value. "HIDE_LABEL" in whichever applies yields an empty text, and renderOverlay()
// then draws no box.
kelString kelBarRenderer::overlayText() const
{
    if (!hovering_)
        return kelString();
    if (!label.isEmpty()) {
        if (label == "HIDE_LABEL")
            return kelString();
        kelString text = label;
        const int at = text.indexOf("BAR_VALUE[");
        if (at >= 0) {
            // The marker "BAR_VALUE[" is 10 characters long, so open is the first character of the
            // figure count: "BAR_VALUE[3]" prints the value with 3 significant figures. A missing
            // bracket or an empty count leaves the marker as it is.
            const int open = at + 10;
            const int close = text.indexOf("]", open);
            if (close > open) {
                const int figures = text.mid(open, close - open).toInt();
                text = text.left(at) + kelTools::formatSignificant(hoverValue_, figures) + text.mid(close + 1);
            }
        }
        // Inserted after the value, so a marker inside a bar's label is not taken for the
        // template's. Macros are expanded last and thus also within the inserted label.
        text.replace("BAR_LABEL", hoverLabel_);
        return kelDataHolder::expandMacros(text);
    }
    kelString text = vertical_ ? yLabel : xLabel;
    if (text == "HIDE_LABEL")
        return kelString();
    if (!text.isEmpty())
        text += ": ";
    return text + kelTools::formatSignificant(hoverValue_, ySigFigs);
}

void kelBarRenderer::renderOverlay()
{
    const std::optional<kelPosition>& click = getGraph()->getClickPoint();
    const kelString text = overlayText();
    if (click && !text.isEmpty())
        drawInfoBox(getGraph(), getGraphicsTool(), click->x, click->y, text);
}

// Writes a header, then one tab-separated line per bar, set after set: two sets of three bars give
// seven lines. Column 0 sets the row limit for every set, and a value lacking in a later column is
// written as 0.
kelStringVector kelBarRenderer::getExportLines()
{
    kelStringVector lines;
    kelFloatDataSetGroup* group = getGroupCount() > 0 ? getCurrentDataSetGroup() : nullptr;
    kelFloatDataSet* set = group ? group->getDataSet(0) : nullptr;
    if (!set || set->columnCount() == 0)
        return lines;
    lines.push_back(getXOutputLabel() + "\t" + getYOutputLabel());
    const size_t n = set->getColumn(0, false)->size();
    for (size_t i = 0; i < sets_.size(); ++i) {
        const kelFloatData* column = set->getColumn(int(i), false);
        for (size_t j = 0; j < n && j < sets_[i].bars.size(); ++j) {
            const kelBarDescription& bar = sets_[i].bars[j];
            const float v = column && column->size() > j ? column->getValueAt(unsigned(j)) : 0.f;
            lines.push_back(bar.label + "\t" + kelTools::formatSignificant(v, bar.valueSigFigs));
        }
    }
    return lines;
}

// ---------------------------------------------------------------- statistic values

float kelStatBarSource::numberOf(kelStat* stat)
{
    kelDataPacket packet;
    stat->getCurrentDataValues(packet);
    switch (stat->getStatResultType()) {
    case SRT_FLOAT:
        return packet.getFloat();
    case SRT_INT:
        return float(packet.getInt());
    default:
        // Alerts once and then stays quiet until allowAlertAgain(), since this runs for every
        // statistic at each update. The 0 returned keeps the bar's position in its column.
        if (!alerted_)
            kelTools::alert("Graph Error", "stat bar graphs must uses stats of type: SRT_FLOAT or SRT_INT");
        alerted_ = true;
        return 0.f;
    }
}

// On a wrong result type it returns false with values untouched, and the caller leaves that column
// out. The alert is shared with numberOf() and likewise given once.
bool kelStatBarSource::vectorOf(kelStat* stat, std::vector<float>& values)
{
    if (stat->getStatResultType() != SRT_FLOAT_VECTOR) {
        if (!alerted_)
            kelTools::alert("Graph Error", "stat histograms must uses stats of type: SRT_FLOAT_VECTOR");
        alerted_ = true;
        return false;
    }
    kelDataPacket packet;
    stat->getCurrentDataValues(packet);
    values = packet.getFloats();
    return true;
}

// ---------------------------------------------------------------- statistic bar graph

kelStatBarGraphRenderer::kelStatBarGraphRenderer(kelGraph* graph, kelXMLElement* element,
                                                 kelStatLoader* loader)
    : kelBarRenderer(graph, nullptr), loader_(loader)
{
    kelStatBarGraphRenderer::configureWithXML(element);
}

// Defined here, where kelStat is a complete type, as the owning pointers need in order to delete
// the statistics.
kelStatBarGraphRenderer::~kelStatBarGraphRenderer() = default;

void kelStatBarGraphRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelBarRenderer::configureWithXML(element);
    allowAlertAgain();
    kelXMLElementVector sets;
    element->getChildrenWithTags(sets, "BarSet");
    for (kelXMLElement* s : sets) {
        // Added even for a set without bars, so that the statistics of set i become column i, the
        // one layout() pairs with that set.
        stats_.emplace_back();
        kelXMLElementVector bars;
        s->getChildrenWithTags(bars, "Bar");
        for (kelXMLElement* b : bars) {
            kelXMLElement* statElement = b->getChild("Stat");
            if (!statElement)
                statElement = b->getChild("KelStat");
            if (!statElement || !loader_)
                continue;
            kelStringVector errors;
            if (kelStat* stat = loader_->loadStatistic(statElement, &errors))
                stats_.back().emplace_back(stat);
        }
    }
}

// Builds one column per bar set and evaluates every statistic anew; the step number is not used.
// The errors are all 0, so no error bars appear.
void kelStatBarGraphRenderer::updateData(int)
{
    std::vector<std::vector<float>> values(stats_.size()), errors(stats_.size());
    for (size_t i = 0; i < stats_.size(); ++i) {
        for (const std::unique_ptr<kelStat>& stat : stats_[i]) {
            values[i].push_back(numberOf(stat.get()));
            errors[i].push_back(0.f);
        }
    }
    ensureDataSetGroup();
    setDataValues(values, errors, true);
}

void kelStatBarGraphRenderer::updateForTimestep(int t)
{
    kelDataSetRenderer::updateForTimestep(t);
    // Comes after the base class has handled the step, so the rectangles are computed from the
    // data as it then stands.
    layout();
}

// ---------------------------------------------------------------- statistic histogram

kelStatHistogramRenderer::kelStatHistogramRenderer(kelGraph* graph) : kelBarRenderer(graph, nullptr) {}

kelStatHistogramRenderer::~kelStatHistogramRenderer() = default;

// Destroys the statistics and allows a new alert, so that the ones added next can report a wrong
// type. Data already stored is not touched.
void kelStatHistogramRenderer::clearStatistics()
{
    stats_.clear();
    allowAlertAgain();
}

void kelStatHistogramRenderer::updateData(int t)
{
    std::vector<std::vector<float>> values, errors;
    for (const std::unique_ptr<kelStat>& stat : stats_) {
        std::vector<float> column;
        if (!vectorOf(stat.get(), column))
            continue;
        // Has to precede the move, which takes the contents of column and with them the size
        // needed here.
        errors.emplace_back(column.size(), 0.f);
        values.push_back(std::move(column));
    }
    if (t == getLastTimestepSeen() && getGroupCount() > 0) {
        // The same step drawn again replaces its group (the only one).
        trimGroups(getGroupCount() - 1);
    }
    // Makes a fresh group if none is left at this point, so setDataValues() has one to fill.
    ensureDataSetGroup();
    setDataValues(values, errors, true);
}

void kelStatHistogramRenderer::updateForTimestep(int t)
{
    kelDataSetRenderer::updateForTimestep(t);
    layout();
}
