/*
 * Holds the numbers a graph plots and keeps them in line with the model's run. A step goes through
 * updateForTimestep: followRun first decides whether the held points still belong to the run, the
 * subclass's updateData then brings the data, and only after that does lastTimestep_ move on. Text
 * given to setData becomes a packet, receive turns a packet into lists, and setDataValues stores
 * the lists, lays out and redraws. names_ holds plain pointers to sets that groups_ owns, so a
 * group's names are forgotten before the group is deleted. pointSteps_ and runStarts_ describe the
 * points and are emptied with them in clearGroups.
 */
#include "toolkit/views/graph/keldatasetrenderer.h"

#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/graph/kelrescalerenderer.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

using namespace kelGraphXML;

kelDataSetRenderer::kelDataSetRenderer(kelGraph* graph, kelXMLElement* element)
    : kelGraphRenderer(graph, element), kelDataHolder(kelString(), kelString(), false)
{
    addKind(kDataSetRenderer);
    // Named with its class because a virtual call made during construction cannot reach a
    // subclass's override; a subclass has to read its own settings in its own constructor.
    kelDataSetRenderer::configureWithXML(element);
}

kelDataSetRenderer::~kelDataSetRenderer()
{
    unregisterDataHolder();
    // The groups go while names_ still exists. names_ is declared after groups_, so member
    // destruction alone would end it first, and a set reporting its end to dataSetDestroyed would
    // find the map gone.
    clearGroups();
}

const kelStringVector& kelDataSetRenderer::readKeys()
{
    // These are the settings configureWithXML reads beyond those of kelGraphRenderer; one added
    // there belongs in this list too.
    static const kelStringVector keys = kelGraphXML::keysWith({&kelGraphRenderer::readKeys()}, {"ClearOnReset", "XOutputLabel", "YOutputLabel", "XOutputSigFigs", "YOutputSigFigs", "SequenceComparatorDataReceiver", "DataReceiver", "ArchivedDataSetLimit"});
    return keys;
}

// A setting read here that the element leaves out keeps its present value, so a second element can
// change just some of them.
void kelDataSetRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelGraphRenderer::configureWithXML(element);
    setReceiverId(getRendererId());
    setNameAndGroup(getRendererId(), kelString());
    clearOnReset_ = boolOr(element, "ClearOnReset", clearOnReset_);
    // The flag tells a label given as empty from one not given: the first is used as it is, the
    // second falls back to the graph's axis label in getXOutputLabel.
    if (element->getChild("XOutputLabel")) {
        xOutputLabel_ = element->getChildText("XOutputLabel");
        hasXOutputLabel_ = true;
    }
    if (element->getChild("YOutputLabel")) {
        yOutputLabel_ = element->getChildText("YOutputLabel");
        hasYOutputLabel_ = true;
    }
    xSigFigs_ = intOr(element, "XOutputSigFigs", xSigFigs_);
    ySigFigs_ = intOr(element, "YOutputSigFigs", ySigFigs_);
    if (element->getChild("SequenceComparatorDataReceiver"))
        dataReceiver_ = boolOr(element, "SequenceComparatorDataReceiver", false);
    else
        dataReceiver_ = boolOr(element, "DataReceiver", dataReceiver_);
    if (const kelXMLElement* limit = element->getChild("ArchivedDataSetLimit")) {
        const int n = limit->getIntValue();
        // The setting counts the groups kept besides the current one, hence one more: 3 keeps four
        // groups, 0 keeps one, and a negative number means no limit.
        archiveLimit_ = n < 0 ? -1 : n + 1;
    }
}

void kelDataSetRenderer::updateForTimestep(int t)
{
    followRun(t);
    updateData(t);
    lastTimestep_ = t;
}

size_t kelDataSetRenderer::pointCount()
{
    // This may make a group through ensureDataSetGroup, but no set or column; a missing one counts
    // as zero points.
    kelFloatDataSet* set = getDataSet(0, false);
    const kelFloatData* column = set ? set->getColumn(0, false) : nullptr;
    return column ? column->size() : 0;
}

void kelDataSetRenderer::followRun(int t)
{
    // The flag is taken down before the early return, so a load bears on one step only, even when
    // nothing is decided there.
    const bool loaded = runReplaced_;
    runReplaced_ = false;
    const int last = lastTimestep_;
    if (!followsRun() || last < 0)
        return;
    const size_t points = pointCount();
    // Steps are known only for points taken step by step: a series cleared
    // or filled by other means since starts the record again.
    if (pointSteps_.size() != points)
        pointSteps_.clear();
    const bool stepped = !pointSteps_.empty();
    // Without a load, a step back breaks the series only if the points' steps are known. With last
    // 50 and t 20, a renderer that recorded its steps stops here, while one that did not simply
    // goes on.
    const bool goesOn = loaded ? t > last && getGraph()->isNextTimestep(last, t) : t >= last || !stepped;
    if (goesOn || points == 0)
        return;
    if (ignoresGraphReset()) {
        // The count of points is the index of the next one: after 40 points the new line begins at
        // index 40. A second break before any new point must not enter the same start twice.
        if (runStarts_.empty() || runStarts_.back() != points)
            runStarts_.push_back(points);
    } else if (stepped && t <= last) {
        takeBackPointsFrom(t);
    } else {
        clearGroups();
    }
    // The step's point is a new one, whatever step came last.
    lastTimestep_ = pointSteps_.empty() || ignoresGraphReset() ? -1 : pointSteps_.back();
}

void kelDataSetRenderer::takeBackPointsFrom(int t)
{
    // lower_bound needs the steps in rising order. With steps 0, 10, 20, 30 and t 20, keep is 2:
    // the points of 0 and 10 stay, and followRun then sets lastTimestep_ to 10.
    const size_t keep =
        size_t(std::lower_bound(pointSteps_.begin(), pointSteps_.end(), t) - pointSteps_.begin());
    if (kelFloatDataSetGroup* group = getCurrentDataSetGroup()) {
        for (int s = 0; s < group->count(); ++s) {
            kelFloatDataSet* set = group->getDataSet(s);
            for (int c = 0; c < set->columnCount(); ++c) {
                kelFloatData* column = set->getColumn(c, false);
                // A series filled by other means than the steps is left alone.
                if (column && column->size() == pointSteps_.size())
                    column->truncate(keep);
            }
        }
    }
    // Shortened last, because the loop above compares each column's length with the old count.
    pointSteps_.resize(keep);
}

void kelDataSetRenderer::resetData()
{
    if (clearOnReset_)
        clearGroups();
}

// ---------------------------------------------------------------- groups and sets

kelFloatDataSetGroup* kelDataSetRenderer::getGroup(int index) const
{
    return index >= 0 && index < int(groups_.size()) ? groups_[size_t(index)].get() : nullptr;
}

kelFloatDataSetGroup* kelDataSetRenderer::getCurrentDataSetGroup()
{
    if (groups_.empty())
        ensureDataSetGroup();
    // ensureDataSetGroup is the subclass's and may add nothing, so callers have to expect null.
    if (groups_.empty())
        return nullptr;
    // An index of -1, or one past the end, stands for the newest group. That is why clearGroups
    // can leave currentGroup_ as it is.
    if (currentGroup_ < 0 || currentGroup_ >= int(groups_.size()))
        return groups_.back().get();
    return groups_[size_t(currentGroup_)].get();
}

void kelDataSetRenderer::addDataSet(kelFloatDataSet* set, const kelString& name)
{
    kelFloatDataSetGroup* group = getCurrentDataSetGroup();
    if (!group || !set)
        return;
    group->addDataSet(set);
    set->addListener(this);
    // The name passed in wins over the set's own. A name used twice leads to the later set, and a
    // set with neither name gets no entry in names_.
    const kelString key = name.isEmpty() ? set->getName() : name;
    if (!key.isEmpty())
        names_[key] = set;
}

kelFloatDataSet* kelDataSetRenderer::getDataSet(int index, bool create)
{
    kelFloatDataSetGroup* group = getCurrentDataSetGroup();
    if (!group)
        return nullptr;
    if (index < 0)
        return group->getCurrentDataSet();
    // Fills the gap up to the index: with one set present, index 3 adds three empty ones. Unlike
    // in addDataSet, they get no name entry and no listener here.
    while (create && index >= group->count())
        group->addDataSet(new kelFloatDataSet());
    return group->getDataSet(index);
}

kelFloatDataSet* kelDataSetRenderer::findDataSet(const kelString& name)
{
    if (name.isEmpty()) {
        kelFloatDataSetGroup* group = getCurrentDataSetGroup();
        return group ? group->getCurrentDataSet() : nullptr;
    }
    auto it = names_.find(name);
    return it == names_.end() ? nullptr : it->second;
}

void kelDataSetRenderer::removeDataSet(kelFloatDataSet* set)
{
    for (auto it = names_.begin(); it != names_.end(); ++it) {
        if (it->second == set) {
            names_.erase(it);
            break;
        }
    }
    if (kelFloatDataSetGroup* group = getCurrentDataSetGroup())
        group->deleteDataSet(set);
}

void kelDataSetRenderer::forgetNamesOf(const kelFloatDataSetGroup* group)
{
    // A set may stand under several names, so the whole map is searched. erase hands back the
    // following entry, which keeps the iterator valid.
    for (int i = 0; i < group->count(); ++i) {
        kelFloatDataSet* set = group->getDataSet(i);
        for (auto it = names_.begin(); it != names_.end();)
            it = it->second == set ? names_.erase(it) : std::next(it);
    }
}

void kelDataSetRenderer::addDataSetGroup(kelFloatDataSetGroup* group)
{
    if (!group)
        return;
    // Ownership passes to groups_. New groups go to the end, so trimming from the front drops the
    // oldest.
    groups_.emplace_back(group);
    if (currentGroup_ >= 0)
        currentGroup_ = std::max(currentGroup_, 1);
    trimGroups(archiveLimit_);
}

void kelDataSetRenderer::trimGroups(int limit)
{
    if (limit < 0)
        return;
    int deleted = 0;
    while (int(groups_.size()) > limit && !groups_.empty()) {
        forgetNamesOf(groups_.front().get());
        groups_.erase(groups_.begin());
        ++deleted;
    }
    // The index follows its group as the list moves up: with two groups deleted, 4 becomes 2. If
    // the chosen group was itself deleted, the oldest remaining one takes its place.
    if (currentGroup_ >= 0)
        currentGroup_ = std::max(0, currentGroup_ - deleted);
}

void kelDataSetRenderer::clearGroups()
{
    for (const auto& group : groups_)
        forgetNamesOf(group.get());
    groups_.clear();
    pointSteps_.clear();
    runStarts_.clear();
}

// ---------------------------------------------------------------- data in

void kelDataSetRenderer::receive(const kelDataPacket& packet) { receive(packet, false); }

void kelDataSetRenderer::receive(const kelDataPacket& packet, bool clear)
{
    std::vector<std::vector<float>> values, errors;
    for (const char* key : {"x", "y", "z"}) {
        std::vector<float> list = packet.getFloats(key);
        if (list.empty())
            continue;
        // Missing lists close up: a packet with only x and z fills columns 0 and 1. The errors are
        // pushed in the same turn, empty or not, so both vectors keep matching indices.
        values.push_back(std::move(list));
        errors.push_back(packet.getFloats(kelString(key) + "_error"));
    }
    // A packet without any of the three lists carries no data: clearing on
    // its word alone would wipe what the graph shows.
    if (values.empty())
        return;
    setDataValues(values, errors, clear);
}

void kelDataSetRenderer::setDataValues(const std::vector<std::vector<float>>& values,
                                       const std::vector<std::vector<float>>& errors, bool clear)
{
    kelFloatDataSet* target = getDataSet(0, !values.empty());
    if (!target)
        return;
    changing_ = true;
    // The loop runs past the given lists so that clear also empties columns that receive nothing.
    // Columns are created only for given lists, and the first missing one ends the loop.
    for (int j = 0;; ++j) {
        kelFloatData* column = target->getColumn(j, j < int(values.size()));
        if (!column)
            break;
        if (clear)
            column->clear();
        if (j >= int(values.size()))
            continue;
        const std::vector<float>& list = values[size_t(j)];
        // Errors may be fewer than the values: values 1, 2, 3 with the single error 0.1 are stored
        // with errors 0.1, 0 and 0.
        const std::vector<float>* errs = j < int(errors.size()) ? &errors[size_t(j)] : nullptr;
        column->reserve(column->size() + list.size());
        for (size_t i = 0; i < list.size(); ++i)
            column->append(list[i], errs && i < errs->size() ? (*errs)[i] : 0.f);
    }
    changing_ = false;
    // One layout serves the whole batch, since dataSetChanged ignored changes while changing_ was
    // set.
    layout();
    kelGraph* graph = getGraph();
    graph->computeDataRange(1);
    graph->computeDataRange(2);
    if (kelRescaleRenderer* rescale = graph->getRescaleRenderer()) {
        rescale->rescale(1);
        rescale->rescale(2);
    }
    graph->update();
}

void kelDataSetRenderer::dataSetChanged(int, kelFloatDataSet*)
{
    if (changing_)
        return;
    // Set during the layout so that a data change made by the layout itself does not start another
    // one.
    changing_ = true;
    layout();
    changing_ = false;
}

void kelDataSetRenderer::dataSetDestroyed(kelFloatDataSet* set)
{
    // The set is on its way out, so its address is compared and nothing is read from it.
    for (auto it = names_.begin(); it != names_.end();)
        it = it->second == set ? names_.erase(it) : std::next(it);
}

kelString kelDataSetRenderer::getData()
{
    kelFloatDataSetGroup* group = getCurrentDataSetGroup();
    kelFloatDataSet* set = group ? group->getCurrentDataSet() : nullptr;
    // The text holds names and values only; the points' errors are not written.
    if (!set)
        return kelString();
    kelString text;
    for (int c = 0; c < set->columnCount(); ++c) {
        const kelFloatData* column = set->getColumn(c, false);
        if (c > 0)
            text += ';';
        const kelString name = column->getName();
        if (!name.isEmpty())
            text += name + ":";
        const std::vector<float>& v = column->getValues();
        for (size_t i = 0; i < v.size(); ++i) {
            if (i > 0)
                text += ',';
            text += kelString::fromFloat(v[i]);
        }
    }
    return text;
}

void kelDataSetRenderer::setData(const kelString& text)
{
    kelDataPacket packet;
    // "x:1,2;y:3,4" becomes a list x of 1, 2 and a list y of 3, 4. Passing true to receive makes
    // them replace the present points instead of following them.
    const kelStringVector parts = kelString::split(text, ';');
    for (size_t i = 0; i < parts.size(); ++i) {
        const kelString& part = parts[i];
        kelString name = "data-" + kelString::fromInt(int(i) + 1);
        kelString values = part;
        const int colon = part.QByteArray::indexOf(':');
        if (colon >= 0) {
            name = part.left(colon);
            values = part.mid(colon + 1);
        }
        kelStringVector items;
        kelString::splitQuotedChar(items, values, ',', "\"");
        std::vector<float> numbers;
        numbers.reserve(items.size());
        for (const kelString& item : items)
            numbers.push_back(item.trimmed().toFloat());
        packet.addFloats(numbers, name);
    }
    receive(packet, true);
}

kelString kelDataSetRenderer::getXOutputLabel() const
{
    return hasXOutputLabel_ ? xOutputLabel_ : getGraph()->getXAxisLabel();
}

kelString kelDataSetRenderer::getYOutputLabel() const
{
    return hasYOutputLabel_ ? yOutputLabel_ : getGraph()->getYAxisLabel();
}

void kelDataSetRenderer::drawErrorBar(kelGraphicsTool* tool, const kelRect& rect, const kelColor& color,
                                      int thickness, bool horizontalCaps)
{
    tool->setColor(color);
    tool->setPenWidth(float(thickness));
    // The rectangle gives both sizes: with horizontal caps its height is the extent of the error
    // and its width that of the caps; otherwise the two change roles.
    const kelPosition c = rect.getCenter();
    if (horizontalCaps) {
        tool->drawLine(kelPosition(rect.min.x, rect.min.y), kelPosition(rect.max.x, rect.min.y));
        tool->drawLine(kelPosition(rect.min.x, rect.max.y), kelPosition(rect.max.x, rect.max.y));
        tool->drawLine(kelPosition(c.x, rect.min.y), kelPosition(c.x, rect.max.y));
    } else {
        tool->drawLine(kelPosition(rect.min.x, rect.min.y), kelPosition(rect.min.x, rect.max.y));
        tool->drawLine(kelPosition(rect.max.x, rect.min.y), kelPosition(rect.max.x, rect.max.y));
        tool->drawLine(kelPosition(rect.min.x, c.y), kelPosition(rect.max.x, c.y));
    }
}
