/*
 * Draws a data set as joined points and marks, with an optional linear fit, value box, playback
 * marker and MIDI pitch. Data flows in two stages: layout turns the current data set into pixel
 * points with a kind and a break flag each, and render and renderOverlay draw from those arrays
 * without reading the data again. Layout must therefore run after a data change and before
 * drawing. The statistic variant at the end fills the data sets from its statistics at each
 * timestep and then lays out again. MIDI messages pass through sendMidi, which drops them while no
 * instrument is set.
 */
#include "toolkit/views/graph/kelscattergraphrenderer.h"

#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"
#include "toolkit/data/kelstat.h"
#include "toolkit/data/kelstatloader.h"
#include "toolkit/maths/functions/kelpolynomialfunctions.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/graph/kelfunctionrenderer.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/graph/kelinfopanel.h"
#include "toolkit/views/kelmidiplayer.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

using namespace kelGraphXML;

namespace {

constexpr int kNoteOn = 144;
constexpr int kNoteOff = 128;
constexpr int kProgramChange = 192;
constexpr int kPitchBend = 224;

// The names computeLinearFit publishes. clearLinearFitHolders walks this list, so a holder added
// there must be added here or it keeps its old text when the fit is hidden.
const char* const kFitHolders[] = {"linear_fit_rval", "linear_fit_slope", "linear_fit_intercept",
                                   "linear_fit_samplesize", "linear_fit_label"};

// Replaces every "TAG[n]" of the text by the value with n significant figures.
void replaceBracketed(kelString& text, const kelString& tag, float value)
{
    // The tag includes its opening bracket, so "X_VALUE[3]" is replaced by the value with 3
    // figures. The search restarts after each replacement, and a tag without a closing bracket
    // ends it, leaving the rest of the text as it is.
    for (int at = text.QByteArray::indexOf(tag); at >= 0; at = text.QByteArray::indexOf(tag)) {
        const int open = at + tag.size();
        const int close = text.QByteArray::indexOf(']', open);
        if (close < 0)
            return;
        const int figures = text.mid(open, close - open).trimmed().toInt();
        text = text.left(at) + kelTools::formatSignificant(value, figures) + text.mid(close + 1);
    }
}

QColor qcolor(const kelColor& c) { return c.toQColor(); }

} // namespace

kelScatterGraphRenderer::kelScatterGraphRenderer(kelGraph* graph, kelXMLElement* element)
    : kelDataSetRenderer(graph, element)
{
    // Runs this class's version only, since a derived class is not yet built here. A null element
    // returns at once, which the statistic variant relies on.
    kelScatterGraphRenderer::configureWithXML(element);
    ensureDataSetGroup();
    addKind(kScatterRenderer);
    for (const char* name : {"SimulationStarted", "SimulationStopped", "StartMidi", "StopMidi"})
        listenTo(name, Broadcaster::kAllModels);
}

kelScatterGraphRenderer::~kelScatterGraphRenderer() = default;

const kelStringVector& kelScatterGraphRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelDataSetRenderer::readKeys(), &kelInfoBoxRenderer::infoBoxKeys()}, {"Scatter.ConnectPoints", "Scatter.PointImage", "Scatter.PointRadius", "Scatter.LastPointColor", "LinearFit.Color", "LinearFit.Thickness", "LinearFit.MinX", "LinearFit.MaxX", "GreaterThanColor", "LessThanColor", "MidiChannel", "MidiNote", "PlaybackColor", "MidiInstrument"});
    return keys;
}

void kelScatterGraphRenderer::configureWithXML(kelXMLElement* element)
{
    // Settings that are absent keep their present value, so the method can be called again with an
    // element that names only what changes.
    if (!element)
        return;
    kelDataSetRenderer::configureWithXML(element);
    configureInfoBox(element);
    connectPoints_ = boolOr(element, "Scatter.ConnectPoints", connectPoints_);
    if (element->getChild("Scatter.PointImage"))
        pointImage_ = element->getChildText("Scatter.PointImage");
    pointRadius_ = intOr(element, "Scatter.PointRadius", pointRadius_);
    // A scratch colour: the optional colours are assigned only when one was read, so an unset one
    // stays empty and render can tell that no fill or special last point is wanted.
    kelColor c;
    if (readColor(element, "Scatter.LastPointColor", c))
        lastPointColor_ = c;
    readColor(element, "LinearFit.Color", fitColor_);
    fitThickness_ = intOr(element, "LinearFit.Thickness", fitThickness_);
    if (auto v = optionalFloat(element, "LinearFit.MinX"))
        fitMinX_ = v;
    if (auto v = optionalFloat(element, "LinearFit.MaxX"))
        fitMaxX_ = v;
    if (readColor(element, "GreaterThanColor", c))
        greaterThan_ = c;
    if (readColor(element, "LessThanColor", c))
        lessThan_ = c;
    midiChannel_ = intOr(element, "MidiChannel", midiChannel_);
    midiNote_ = intOr(element, "MidiNote", midiNote_);
    readColor(element, "PlaybackColor", playbackColor_);
    // Comes after the channel is read, because sendMidi stamps the message with midiChannel_. An
    // instrument of -1 turns sound off, and the program change is then dropped.
    if (element->getChild("MidiInstrument")) {
        midiInstrument_ = intOr(element, "MidiInstrument", -1);
        sendMidi(kProgramChange, midiInstrument_, 0);
    }
}

void kelScatterGraphRenderer::ensureDataSetGroup()
{
    // Leaves existing groups alone, so the empty default set appears only when there is nothing
    // else to hold data.
    if (getGroupCount() > 0)
        return;
    auto* group = new kelFloatDataSetGroup();
    auto* set = new kelFloatDataSet(kelString());
    set->getColumn(1, true);
    group->addDataSet(set);
    addDataSetGroup(group);
    setCurrentGroupIndex(0);
}

bool kelScatterGraphRenderer::getDataRange(int axis, float& min, float& max)
{
    if (getGroupCount() == 0)
        return false;
    kelFloatDataSetGroup* group = getCurrentDataSetGroup();
    kelFloatDataSet* set = group ? group->getCurrentDataSet() : nullptr;
    // Axis 1 reads the x column and any other axis the y column. A missing set or column reports
    // the range 0 to 0 and still returns true; only the absence of groups returns false.
    const kelFloatData* column = set ? set->getColumn(axis == 1 ? 0 : 1, false) : nullptr;
    min = column ? column->getMinimum() : 0.f;
    max = column ? column->getMaximum() : 0.f;
    return true;
}

void kelScatterGraphRenderer::setEnabled(bool enabled)
{
    kelDataSetRenderer::setEnabled(enabled);
    // Ends a sounding note here, as a disabled renderer would otherwise leave it without its note
    // off.
    if (!enabled)
        stopMidiNote();
    // The fit follows its own flag, so one hidden by hideLinearFit does not reappear when the
    // scatter is enabled again.
    if (fit_)
        fit_->setEnabled(fitShown_);
}

// ---------------------------------------------------------------- layout

void kelScatterGraphRenderer::layout()
{
    if (!isEnabled())
        return;
    // points_, kinds_ and breaks_ are parallel: each push to one needs a push to the others, since
    // render indexes all three alike.
    points_.clear();
    kinds_.clear();
    breaks_.clear();
    // The index refers to the old points, so it is dropped with them and found again below.
    nearest_ = -1;
    kelGraph* graph = getGraph();
    const kelRect p = graph->getPlotRect();
    kelFloatDataSetGroup* group = getCurrentDataSetGroup();
    kelFloatDataSet* set = group ? group->getCurrentDataSet() : nullptr;
    if (set) {
        const std::vector<float>& xs = set->getColumn(0, true)->getValues();
        const std::vector<float>& ys = set->getColumn(1, true)->getValues();
        const kelGraphMapping map = graph->getMapping();
        const std::optional<kelPosition>& click = graph->getClickPoint();
        const auto& xMin = getXMin();
        const auto& xMax = getXMax();
        const auto& yMin = getYMin();
        const auto& yMax = getYMax();
        const bool limited = xMin || xMax || yMin || yMax;
        points_.reserve(xs.size());
        kinds_.reserve(xs.size());
        breaks_.reserve(xs.size());
        // A gathered run begins at its first point shown.
        const std::vector<size_t>& starts = getRunStarts();
        size_t nextStart = 0;
        bool startsRun = false;
        for (size_t i = 0; i < xs.size(); ++i) {
            // Takes in every start up to i, and startsRun then stays set until a point is really
            // added. With a start at 50 and point 50 outside the limits, the break goes to point
            // 51. The starts must be in ascending order.
            for (; nextStart < starts.size() && starts[nextStart] <= i; ++nextStart)
                startsRun = true;
            const float x = xs[i];
            // A y column shorter than the x column reads as 0 for the missing rows.
            const float y = i < ys.size() ? ys[i] : 0.f;
            if (limited && ((xMin && x < *xMin) || (xMax && x > *xMax) || (yMin && y < *yMin) ||
                            (yMax && y > *yMax)))
                continue;
            float px = 0.f, py = 0.f;
            int xo = 0, yo = 0;
            map.map(x, y, px, py, xo, yo);
            // Points off the plot sideways are dropped, while those above or below are kept as
            // kOutside, because the line towards them still has to be drawn up to the edge.
            if (xo != 0)
                continue;
            const unsigned char kind = yo == 0 ? kInside : kOutside;
            bool crossing = false;
            // kinds_ ends with a real point here, never a crossing, as each crossing is followed
            // by its point in the same pass. A new run gets no crossing since nothing joins it to
            // the point before.
            if (!kinds_.empty() && !startsRun) {
                const unsigned char last = kinds_.back();
                crossing = (last == kOutside && kind == kInside) || (last == kInside && kind == kOutside);
            }
            if (click) {
                const float dx = px - click->x, dy = py - click->y;
                const float d = std::sqrt(dx * dx + dy * dy);
                // The best distance is held by the graph, so a point must beat what the graph
                // already has, not only this renderer's points. On a tie the earlier claim stands.
                if (d < graph->getBestDistance()) {
                    // A crossing is pushed ahead of this point, so the index allows for it: with 7
                    // points gathered, the point lands at 7 without a crossing and at 8 with one.
                    nearest_ = int(points_.size()) + (crossing ? 1 : 0);
                    graph->claimInfoBox(this, d);
                }
            }
            if (crossing) {
                const QPointF& prev = points_.back();
                const double x1 = prev.x(), y1 = prev.y(), x2 = px, y2 = py;
                // Chooses the edge that was crossed. The lower one applies when the new point lies
                // beyond it, or when an inside point follows one with a larger pixel y, which
                // means the line came from below.
                const bool bottom = yo == 1 || (kind == kInside && y1 > y2);
                const double e = bottom ? double(p.max.y) : double(p.min.y);
                QPointF c;
                // Vertical and level lines are handled apart because the general case divides by
                // x2 - x1 and then by the slope.
                if (x2 == x1)
                    c = QPointF(x1, e);
                else if (y2 == y1)
                    c = QPointF((x1 + x2) / 2.0, y1);
                else {
                    // Solves the line through both points for y = e. From (100, 180) to (110, 220)
                    // with the edge at 200 the slope is 4, so x = (200 - (220 - 440)) / 4 = 105.
                    const double m = (y2 - y1) / (x2 - x1);
                    c = QPointF((e - (y2 - m * x2)) / m, e);
                }
                points_.push_back(c);
                kinds_.push_back(kCrossing);
                breaks_.push_back(0);
            }
            points_.emplace_back(double(px), double(py));
            kinds_.push_back(kind);
            // A flag of 1 means that no line joins this point to the one before it. The very first
            // point has no predecessor and gets 0.
            breaks_.push_back(startsRun && !breaks_.empty() ? 1 : 0);
            startsRun = false;
        }
        // Keeps a note that is already sounding at the pitch of the last timestep's y; a silent
        // renderer sends no bend from here.
        const int step = getLastTimestepSeen();
        if (!points_.empty() && noteSounding_ && step >= 0 && step < int(points_.size()))
            bendMidiPitch(step < int(ys.size()) ? ys[size_t(step)] : 0.f);
    }
    // A shown fit is worked out again so that it follows the data. computeLinearFit lays out the
    // fit's own renderer, not this one, so the call does not come back here.
    if (fit_ && fitShown_)
        computeLinearFit(true);
    graph->update();
}

// ---------------------------------------------------------------- drawing

void kelScatterGraphRenderer::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    // Both the tool and its painter are needed, as the drawing below goes partly through each.
    if (!tool || !tool->getPainter())
        return;
    QPainter* painter = tool->getPainter();
    kelGraph* graph = getGraph();
    const kelRect p = graph->getPlotRect();
    const size_t n = points_.size();
    tool->setColor(getColor());
    tool->setPenWidth(float(getThickness()));

    segments_.clear();
    if (connectPoints_ && n > 1) {
        // With thin lines, a run of joined vertical segments in one pixel
        // column covers the same pixels as one segment over the run's span:
        // dense data draws one segment per column instead of one per point.
        const bool mergeColumns = getThickness() <= 1;
        const double top = double(p.min.y), bottom = double(p.max.y);
        bool run = false;
        double runX = 0.0, runEnd = 0.0;
        size_t runAt = 0;
        for (size_t i = 0; i + 1 < n; ++i) {
            const unsigned char a = kinds_[i], b = kinds_[i + 1];
            // A break ends the column run as well, so the segments of two gathered runs are never
            // merged into one.
            if (breaks_[i + 1]) {
                run = false;
                continue;
            }
            // The fills are drawn before the visibility test below, so a pair outside the plot is
            // filled too. Clamping both heights to the plot keeps the polygon within it.
            if (lessThan_ || greaterThan_) {
                const double y1 = std::clamp(points_[i].y(), top, bottom);
                const double y2 = std::clamp(points_[i + 1].y(), top, bottom);
                // Starts one pixel right of the left point, which is where the preceding quad
                // ended.
                const double x1 = points_[i].x() + 1.0, x2 = points_[i + 1].x();
                if (lessThan_) {
                    const QPointF quad[4] = {{x1, y1}, {x2, y2}, {x2, bottom - 1.0}, {x1, bottom - 1.0}};
                    painter->setPen(Qt::NoPen);
                    painter->setBrush(qcolor(*lessThan_));
                    painter->drawPolygon(quad, 4);
                }
                if (greaterThan_) {
                    const QPointF quad[4] = {{x1, y1}, {x2, y2}, {x2, top}, {x1, top}};
                    painter->setPen(Qt::NoPen);
                    painter->setBrush(qcolor(*greaterThan_));
                    painter->drawPolygon(quad, 4);
                }
            }
            // Draws inside to inside, inside to crossing and crossing to inside. For inside,
            // crossing, outside this gives the first piece only, so the line stops at the plot's
            // edge.
            if (!((a == kInside && b != kOutside) || (a == kCrossing && b == kInside))) {
                run = false;
                continue;
            }
            // Whole pixels make the equality tests of the run below exact.
            const QPointF from(std::floor(points_[i].x()), std::floor(points_[i].y()));
            const QPointF to(std::floor(points_[i + 1].x()), std::floor(points_[i + 1].y()));
            if (mergeColumns && from.x() == to.x()) {
                // Extends the stored segment only when this one starts where the last ended. For y
                // 10 to 30, 30 to 20 and 20 to 40 the segment grows to 10..40. runEnd is kept
                // apart because the stored ends are the span's extremes, not the place where the
                // path stopped.
                if (run && runX == from.x() && runEnd == from.y()) {
                    QLineF& seg = segments_[runAt];
                    seg.setLine(runX, std::min({seg.y1(), seg.y2(), to.y()}), runX,
                                std::max({seg.y1(), seg.y2(), to.y()}));
                    runEnd = to.y();
                    continue;
                }
                run = true;
                runX = from.x();
                runEnd = to.y();
                // The index that the emplace_back below will fill, so later segments of the run
                // can find and stretch it.
                runAt = segments_.size();
            } else {
                run = false;
            }
            segments_.emplace_back(from, to);
        }
        QPen pen(qcolor(getColor()));
        pen.setWidth(getThickness());
        painter->setPen(pen);
        painter->drawLines(segments_.data(), int(segments_.size()));
    }

    // Marks, at whole pixels: a mark on a pixel that already has one draws
    // the same pixels again, so each pixel is drawn once. The last point is
    // drawn on its own, in its own colour.
    const size_t last = n ? n - 1 : 0;
    if (pointImage_.isEmpty() && pointRadius_ > 0) {
        const int w = std::max(1, graph->width()), h = std::max(1, graph->height());
        // One byte for each pixel of the graph, cleared on every draw because the points may have
        // moved.
        covered_.assign(size_t(w) * size_t(h), 0);
        markRects_.clear();
        const int r = pointRadius_;
        for (size_t i = 0; i + 1 < n; ++i) {
            if (kinds_[i] != kInside)
                continue;
            const int x = int(std::lround(points_[i].x())), y = int(std::lround(points_[i].y()));
            // A centre outside the graph has no byte in the table, so it skips the lookup and is
            // added without the duplicate test.
            if (x >= 0 && y >= 0 && x < w && y < h) {
                unsigned char& seen = covered_[size_t(y) * size_t(w) + size_t(x)];
                if (seen)
                    continue;
                seen = 1;
            }
            markRects_.emplace_back(x - r, y - r, 2 * r, 2 * r);
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(qcolor(getColor()));
        // At radius 1 the marks are 2 by 2 pixels and go out as rectangles in a single call;
        // larger ones are drawn as ellipses one by one.
        if (r == 1)
            painter->drawRects(markRects_.data(), int(markRects_.size()));
        else
            for (const QRect& m : markRects_)
                painter->drawEllipse(m);
        // Drawn after the other marks, so it lies on top of any that overlap it. Without a colour
        // of its own it takes the renderer's.
        if (n && kinds_[last] == kInside) {
            painter->setBrush(qcolor(lastPointColor_.value_or(getColor())));
            const QPointF& q = points_[last];
            painter->drawEllipse(QRectF(std::lround(q.x()) - r, std::lround(q.y()) - r, 2.0 * r, 2.0 * r));
        }
    } else if (!pointImage_.isEmpty()) {
        // Images go on every inside point, the last included, with neither the pixel table nor the
        // last point's colour. With no image and a radius of 0 there are no marks at all.
        for (size_t i = 0; i < n; ++i)
            if (kinds_[i] == kInside)
                tool->drawImage(pointImage_, graph, true, 0.f,
                                kelPosition(float(points_[i].x()), float(points_[i].y())));
    }
    tool->setColor(getColor());
    tool->setPenWidth(float(getThickness()));

    // Several renderers can share the graph, and only the one holding the claim asks for an
    // overlay, so one box is shown.
    setHasOverlay(showInfoBox && graph->getInfoBoxClaimant() == this);
    if (hasPlaybackMarker()) {
        tool->setColor(playbackColor_);
        painter->drawLine(markerTop_, markerBottom_);
        tool->setColor(getColor());
    }
}

kelString kelScatterGraphRenderer::infoText(float x, float y) const
{
    // A label of its own replaces the whole text, and the x and y labels are then not used. The
    // empty result for HIDE_LABEL makes renderOverlay draw no box.
    if (!label.isEmpty()) {
        if (label == "HIDE_LABEL")
            return kelString();
        kelString text = label;
        // The bracketed forms must go first: "X_VAL" is also the start of "X_VALUE[3]", and
        // replacing it earlier would leave "UE[3]" behind the number.
        replaceBracketed(text, "X_VALUE[", x);
        replaceBracketed(text, "Y_VALUE[", y);
        text.replace("X_VAL", kelTools::formatSignificant(x, xSigFigs));
        text.replace("Y_VAL", kelTools::formatSignificant(y, ySigFigs));
        return kelDataHolder::expandMacros(text);
    }
    kelString text;
    const bool showX = xLabel != "HIDE_LABEL";
    if (showX)
        text = xLabel + ": " + kelTools::formatSignificant(x, xSigFigs);
    if (yLabel != "HIDE_LABEL") {
        // The separator is needed only when the x part is there, so hiding x leaves no leading
        // comma.
        if (showX)
            text += ", ";
        text += yLabel + ": " + kelTools::formatSignificant(y, ySigFigs);
    }
    return text;
}

void kelScatterGraphRenderer::renderOverlay()
{
    kelInfoPanel* panel = getInfoPanel();
    // Nothing is near the mouse, or the points are gone: a panel is hidden, and the box is simply
    // not drawn.
    if (nearest_ < 0 || nearest_ >= int(points_.size())) {
        if (panel)
            panel->setPanelVisible(false);
        return;
    }
    kelGraph* graph = getGraph();
    const float px = float(points_[size_t(nearest_)].x());
    const float py = float(points_[size_t(nearest_)].y());
    kelGraphicsTool* tool = getGraphicsTool();
    // A panel takes the place of the box, so this branch returns after drawing only the dot.
    if (panel) {
        kelDataPacket packet;
        packet.addInt(nearest_, "dataIndex");
        // Placed before it is made visible, so it does not first show at its old position. If the
        // panel refuses the index, its visibility is left as it was.
        panel->placePanelAt(px, py);
        if (panel->selectDataIndex(packet))
            panel->setPanelVisible(true);
        if (tool) {
            tool->setColor(dotColor);
            tool->fillCircle(dotRadius, kelPosition(px, py));
        }
        return;
    }
    kelPosition data;
    // The figures are worked back from the pixel rather than read from the data set. A display
    // scale above 0 then multiplies them, so 2 with a scale of 10 shows as 20; 0 or less leaves
    // them unscaled.
    graph->screenToData(kelPosition(px, py), data);
    if (graph->getDisplayScaleX() > 0.f)
        data.x *= graph->getDisplayScaleX();
    if (graph->getDisplayScaleY() > 0.f)
        data.y *= graph->getDisplayScaleY();
    const kelString text = infoText(data.x, data.y);
    if (!text.isEmpty())
        drawInfoBox(graph, tool, px, py, text);
}

// ---------------------------------------------------------------- export and playback

kelStringVector kelScatterGraphRenderer::getExportLines()
{
    kelStringVector lines;
    if (getGroupCount() == 0)
        return lines;
    kelFloatDataSetGroup* group = getCurrentDataSetGroup();
    // Export reads set 0 of the current group directly, not points_, so rows that layout leaves
    // out for the limits are written too.
    kelFloatDataSet* set = group ? group->getDataSet(0) : nullptr;
    // The heading comes before the checks on the set, so a group without data still exports its
    // heading line, while having no group exports nothing.
    lines.push_back(getXOutputLabel() + "\t" + getYOutputLabel());
    if (!set)
        return lines;
    const kelFloatData* xs = set->getColumn(0, false);
    const kelFloatData* ys = set->getColumn(1, false);
    if (!xs)
        return lines;
    for (size_t i = 0; i < xs->size(); ++i) {
        const float y = ys ? ys->getValueAt(unsigned(i)) : 0.f;
        lines.push_back(kelTools::formatSignificant(xs->getValues()[i], getXOutputSigFigs()) + "\t" +
                        kelTools::formatSignificant(y, getYOutputSigFigs()));
    }
    return lines;
}

bool kelScatterGraphRenderer::playbackStep(int step)
{
    kelFloatDataSetGroup* group = getCurrentDataSetGroup();
    kelFloatDataSet* set = group ? group->getCurrentDataSet() : nullptr;
    const kelFloatData* xs = set ? set->getColumn(0, false) : nullptr;
    // With no data the note is ended and the marker's two ends are put at (-1, -1), so no earlier
    // position remains.
    if (!xs || xs->size() == 0) {
        stopMidiNote();
        markerTop_ = markerBottom_ = QPointF(-1.0, -1.0);
        return false;
    }
    kelGraph* graph = getGraph();
    const int n = int(xs->size());
    // Past the last row the step is held there and playback ends: step 12 of 10 rows becomes 10.
    // The timer is stopped before isPlaying is asked, so the note can end in this same call.
    if (step > n) {
        step = n;
        graph->setPlaybackStep(step);
        graph->stopPlaybackTimer();
    }
    if (graph->isPlaying())
        startMidiNote();
    else
        stopMidiNote();
    // Steps count from 1 and rows from 0: step 1 reads row 0, step 10 row 9, and step 0 also reads
    // row 0.
    const int j = std::max(0, step - 1);
    const kelFloatData* ys = set->getColumn(1, false);
    const float x = xs->getValueAt(unsigned(j));
    const float y = ys ? ys->getValueAt(unsigned(j)) : 0.f;
    bendMidiPitch(y);
    kelPosition pixel;
    int xo = 0, yo = 0;
    // Only the x pixel is used; the marker spans the plot's full height whatever y is, and the two
    // outside flags are not looked at.
    graph->dataToScreen(kelPosition(x, y), pixel, xo, yo);
    const kelRect p = graph->getPlotRect();
    markerTop_ = QPointF(double(pixel.x), double(p.min.y));
    markerBottom_ = QPointF(double(pixel.x), double(p.max.y));
    return true;
}

// ---------------------------------------------------------------- linear fit

void kelScatterGraphRenderer::clearLinearFitHolders()
{
    for (const char* name : kFitHolders)
        kelDataHolder::setDataHolderValue(name, kelString(), kelString());
}

void kelScatterGraphRenderer::hideLinearFit()
{
    // With no fit made yet there is nothing to hide, and the holders are left untouched. Otherwise
    // the fit renderer is kept, only disabled, so computeLinearFit can use it again.
    if (!fit_)
        return;
    fitShown_ = false;
    fit_->setEnabled(false);
    // A hidden fit publishes nothing: its old figures would still read as current.
    clearLinearFitHolders();
}

void kelScatterGraphRenderer::computeLinearFit(bool showLabel)
{
    // The fit takes set 0 and all of its rows; the MinX and MaxX settings bound the drawn line,
    // not the data behind the figures.
    kelFloatDataSet* set = getDataSet(0, true);
    if (!set)
        return;
    const kelFloatData* xc = set->getColumn(0, true);
    const kelFloatData* yc = set->getColumn(1, true);
    const size_t n = xc->size();
    if (n < 2)
        return;
    kelGraph* graph = getGraph();
    // Made once, on the first fit, and reused afterwards. It is marked as excluded from rescaling,
    // since the line is derived from the data and is no data itself.
    if (!fit_) {
        fit_ = new kelFunctionRenderer(graph, nullptr);
        fit_->setFunction(new kelPolynomialFunction(graph->getValueManager(), nullptr));
        fit_->setExcludedFromRescale(true);
        fit_->setRendererId(getRendererId() + "_linearfit");
        graph->addDrawnRenderer(fit_);
    }
    fitShown_ = true;
    fit_->setEnabled(true);
    fit_->setInterval(fitMinX_, fitMaxX_);
    fit_->setColor(fitColor_);
    fit_->setThickness(fitThickness_);
    fit_->setPointRadius(0);
    fit_->setConnectPoints(true);

    // Sums for a least squares line. For (0,1), (1,3), (2,5) they give dx = 3*5 - 3*3 = 6, dy =
    // 3*35 - 9*9 = 24 and num = 3*13 - 9*3 = 12, so the slope is 2, the intercept (9 - 6) / 3 = 1
    // and R2 144 / 144 = 1.
    double sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < n; ++i) {
        const float x = xc->getValues()[i];
        const float y = yc->getValueAt(unsigned(i));
        sx += x;
        sy += y;
        sxy += double(x * y);
        sxx += double(x * x);
        syy += double(y * y);
    }
    const double dn = double(n);
    const double dx = dn * sxx - sx * sx;
    const double dy = dn * syy - sy * sy;
    // dx is 0 when all x are equal and dy when all y are, and both are divisors below. Such data
    // shows no fit, not even a level line, and hideLinearFit undoes the enabling done above.
    if (std::fabs(dx) < 1e-7 || std::fabs(dy) < 1e-7) {
        hideLinearFit();
        return;
    }
    const double num = dn * sxy - sy * sx;
    const float slope = float(double(float(num)) / dx);
    const float intercept = float(sy - double(slope) * sx) / float(n);
    const float numF = float(num);
    const float r2 = float(double(numF * numF) / (dy * dx));
    const kelString r2Text = kelTools::formatSignificant(r2, 3);
    const kelString slopeText = kelTools::formatSignificant(slope, 3);
    const kelString interceptText = kelTools::formatSignificant(intercept, 3);
    kelDataHolder::setDataHolderValue("linear_fit_rval", r2Text);
    kelDataHolder::setDataHolderValue("linear_fit_slope", slopeText);
    kelDataHolder::setDataHolderValue("linear_fit_intercept", interceptText);
    kelDataHolder::setDataHolderValue("linear_fit_samplesize", kelString::fromInt(int(n)));
    kelDataHolder::setDataHolderValue(
        "linear_fit_label",
        showLabel ? "R2: " + r2Text + "  s: " + slopeText + "  y0: " + interceptText : kelString());

    const kelRect v = graph->getVisibleBounds();
    // An unset end falls back to the visible bounds, so the line then spans the view.
    const float lo = fitMinX_.value_or(v.min.x);
    const float hi = fitMaxX_.value_or(v.max.x);
    if (kelFunction* f = fit_->getFunction()) {
        if (kelValue* interval = f->getValueForRole("calc interval")) {
            // Five steps cover the interval, for example 2 for 0 to 10; a straight line needs no
            // finer sampling.
            const float step = (hi - lo) / 5.f;
            interval->setValue(&step, "float");
        }
        // The cast holds because the function given to fit_ above is a polynomial; a different
        // kind set there would break it. The slope goes first, then the intercept.
        static_cast<kelPolynomialFunction*>(f)->setCoefficients({slope, intercept});
    }
    // Has to follow the interval and the coefficients, as the fit's points are laid out from them.
    fit_->layout();
    fit_->setEnabled(true);
    graph->update();
}

// ---------------------------------------------------------------- events and MIDI

void kelScatterGraphRenderer::handleEvent(kelEvent event, Broadcaster*)
{
    if (event.isEvent("simulationloaded"))
        runReplaced();
    else if (event.isEvent("simulationstarted") || event.isEvent("startmidi"))
        startMidiNote();
    else if (event.isEvent("simulationstopped") || event.isEvent("stopmidi"))
        stopMidiNote();
}

void kelScatterGraphRenderer::sendMidi(int status, int data1, int data2)
{
    // The single gate for all messages: with instrument -1 nothing is recorded, whatever the
    // caller checked.
    if (midiInstrument_ == -1)
        return;
    kelMidiPlayer::sendEvent(status, data1, data2, midiChannel_);
}

void kelScatterGraphRenderer::startMidiNote()
{
    // A repeated start is ignored, so a simulation start and a MIDI start one after the other give
    // one note on, matched by one note off.
    if (midiInstrument_ == -1 || !isEnabled() || noteSounding_)
        return;
    sendMidi(kNoteOn, midiNote_, 127);
    noteSounding_ = true;
}

void kelScatterGraphRenderer::stopMidiNote()
{
    // Does not ask whether the renderer is enabled, because setEnabled calls it after disabling
    // and the note must still end.
    if (!noteSounding_)
        return;
    sendMidi(kNoteOff, midiNote_, 127);
    noteSounding_ = false;
}

void kelScatterGraphRenderer::bendMidiPitch(float y)
{
    if (midiInstrument_ == -1)
        return;
    const kelRect b = getGraph()->getVisibleBounds();
    const float span = b.max.y - b.min.y;
    // Places y within the visible range, with an empty range counting as the bottom. For bounds 0
    // to 10, y 5 gives 127 and y 10 gives 255, while y 0 gives -1 and is clamped to 0. Values
    // outside the view stay at the ends.
    const float fraction = span != 0.f ? (y - b.min.y) / span : 0.f;
    const float value = std::clamp((fraction - 0.5f) * 256.f + 127.f, 0.f, 255.f);
    sendMidi(kPitchBend, 0, int(value));
}

// ---------------------------------------------------------------- statistic scatter

kelStatScatterGraphRenderer::kelStatScatterGraphRenderer(kelGraph* graph, kelXMLElement* element,
                                                         kelStatLoader* loader)
    : kelScatterGraphRenderer(graph, nullptr), loader_(loader)
{
    // The base was given a null element, so nothing has been read yet. Everything is read here,
    // once loader_ is set, as loading the statistics needs it.
    kelStatScatterGraphRenderer::configureWithXML(element);
}

kelStatScatterGraphRenderer::~kelStatScatterGraphRenderer() = default;

const kelStringVector& kelStatScatterGraphRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelScatterGraphRenderer::readKeys()}, {"Stat", "KelStat"});
    return keys;
}

void kelStatScatterGraphRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelScatterGraphRenderer::configureWithXML(element);
    if (!loader_)
        return;
    // Adds to stats_ without clearing it, so configuring again keeps the statistics already
    // loaded, and their order decides which column each one feeds.
    for (kelStat* stat : loader_->loadStatChildren(element))
        stats_.emplace_back(stat);
}

void kelStatScatterGraphRenderer::updateData(int t)
{
    if (t < 0 || stats_.empty())
        return;
    kelFloatDataSetGroup* group = getCurrentDataSetGroup();
    if (!group)
        return;
    // A second update for the same step replaces the last values instead of appending, so it adds
    // no extra point.
    const bool sameStep = t == getLastTimestepSeen();
    bool appended = false;
    for (size_t c = 0; c < stats_.size(); ++c) {
        kelStat* stat = stats_[c].get();
        // Statistics go in pairs, x then y: numbers 0 and 1 fill the columns of set 0, numbers 2
        // and 3 those of set 1.
        kelFloatDataSet* set = getDataSet(int(c / 2), true);
        kelDataPacket packet;
        stat->getCurrentDataValues(packet);
        const kelStatResultType type = stat->getStatResultType();
        if (type == SRT_KEYED_FLOAT_VECTORS) {
            // Asked for with true first, because the two calls below pass false and use the result
            // unchecked. Vectors replace both columns whole, so they never count as an appended
            // point.
            set->getColumn(1, true);
            set->getColumn(0, false)->setValues(packet.getFloats("x"));
            set->getColumn(1, false)->setValues(packet.getFloats("y"));
            continue;
        }
        // Stays 0 for a result type that is neither int nor float, so the column still gets a
        // value for this step.
        float value = 0.f;
        if (type == SRT_INT) {
            bool currentTime = false;
            // A statistic that throws on being asked for its ID is treated as an ordinary integer
            // one. CURRENT_TIME takes the step t itself instead of the packet's value.
            try {
                currentTime = stat->getStatIDString() == "CURRENT_TIME";
            } catch (const StatTypeException&) {
            }
            value = currentTime ? float(t) : float(packet.getInt());
        }
        else if (type == SRT_FLOAT)
            value = packet.getFloat();
        kelFloatData* column = set->getColumn(int(c % 2), true);
        // An empty column counts as appended even within the same step, since its first value is a
        // new point.
        appended = appended || !sameStep || column->size() == 0;
        if (sameStep)
            column->setLastValue(value, 0.f);
        else
            column->append(value, 0.f);
    }
    // Recorded once for the call, after all columns are filled, however many statistics added a
    // value.
    if (appended)
        recordPointStep(t);
}

void kelStatScatterGraphRenderer::updateForTimestep(int t)
{
    // The base class goes first, so that layout gathers the points from the data as it stands
    // after this step.
    kelDataSetRenderer::updateForTimestep(t);
    layout();
}
