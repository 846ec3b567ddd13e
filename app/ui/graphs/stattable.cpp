/*
 * Shows a two-column table of labels and statistic values. Configuration turns child elements into
 * entries, each holding its statistic, its label and the last text read from it. Steps refresh
 * those texts and ask for a repaint, while painting merely draws the stored texts and computes no
 * statistic. Certain model events request a stepper update under the view's id, so the table can
 * follow changes made between steps.
 */
#include "app/ui/graphs/stattable.h"

#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/kelstat.h"
#include "toolkit/data/kelstatloader.h"
#include "toolkit/views/graph/kelgraphrenderer.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {

// Just the first letter counts, in either case: "Left" and "l" are the same. A missing key, or
// text starting with another letter, means centred. The fallback key is read only when the first
// is absent, not when it is empty.
StatTable::Align alignOf(const kelXMLElement* element, const char* key, const char* fallbackKey)
{
    const kelXMLElement* child = element->getChild(key);
    if (!child)
        child = element->getChild(fallbackKey);
    const kelString text = child ? child->getText().toLower() : kelString();
    if (text.startsWith("l"))
        return StatTable::Left;
    if (text.startsWith("r"))
        return StatTable::Right;
    return StatTable::Centre;
}

} // namespace

StatTableEntry::StatTableEntry(kelXMLElement* element, int defaultSigFigs, kelStatLoader* loader)
    : kelDataHolder(kelString(), kelString(), false), sigFigs_(defaultSigFigs)
{
    if (!element)
        return;
    // The table's default holds unless the entry has its own SigFigs.
    sigFigs_ = element->getChildInt("SigFigs", sigFigs_);
    kelXMLElement* statElement = element->getChild("Stat");
    if (!statElement)
        statElement = element->getChild("KelStat");
    // What the loader cannot make of the statistic it has said itself.
    if (statElement && loader)
        stat_.reset(loader->loadStatistic(statElement, nullptr));
    textColor_.loadFromChild(element, "TextColor");
    label_ = element->getChildText("Label");
    // The first non-empty of three tags names the data holder. With none of them the entry keeps
    // the empty name given above, and its DataHolderGroup is not read.
    kelString id = element->getChildText("DataHolderId");
    if (id.isEmpty())
        id = element->getChildText("Id");
    if (id.isEmpty())
        id = element->getChildText("ViewId");
    if (!id.isEmpty())
        setNameAndGroup(id, element->getChildText("DataHolderGroup"));
    // The entry still exists after this alert, so its row and label appear without a statistic.
    if (!statElement)
        kelTools::alert("Error", "Error(s) loading stat table entry:\nNo 'Stat' tag found while trying to load a "
                                 "statistic");
}

StatTableEntry::~StatTableEntry() = default;

// Stores the text for render(). An entry without a statistic keeps what it had.
void StatTableEntry::refresh()
{
    if (stat_)
        value_ = stat_->getDataValueText(sigFigs_);
}

StatTable::StatTable(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelView(parent, tool, true), DoStepper(this),
      statLoader_(*this, [this] { return "The stat table '" + getViewId() + "'"; })
{
    addType("StatTable");
    addContextMenuItem("Copy View", this);
    addContextMenuItem("Print", this);
    addContextMenuItem("Enlarged View", this);
    // The qualified name fixes the call to this class's own version, the one that would run during
    // construction anyway.
    StatTable::configureWithXML(element);
}

StatTable::~StatTable() = default;

void StatTable::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelView::configureWithXML(element);
    DoStepper::configure(getViewId(), element);
    const kelString model = ModelUser::getModelName();
    // handleEvent() tests for the same four names; a name added here needs adding there too, or
    // its event brings no refresh.
    for (const char* event : {"IndividualEvent", "ModelEvent", "Transplantation", "SpeciesRemoved"})
        listenTo(event, model);
    if (element->getChild("LabelWidth")) {
        labelWidth_ = element->getChildInt("LabelWidth", 0);
    } else {
        // A table 200 wide gets 100 for its labels. The base class is configured before this width
        // is read.
        labelWidth_ = width() / 2;
        kelTools::alert("Stat Table Warning",
                        "The stat table '" + getViewId() + "' has no LabelWidth; half its width is used.");
    }
    rowHeight_ = element->getChildInt("RowHeight", rowHeight_);
    // Must be read before the entries are made, since each takes it as its starting value.
    defaultSigFigs_ = element->getChildInt("DefaultSigFigs", defaultSigFigs_);
    labelAlign_ = alignOf(element, "LabelAlign", "LabelHAlign");
    valueAlign_ = alignOf(element, "ValueAlign", "ValueHAlign");

    kelStatLoader* loader = statLoader_.modelLoader() ? &statLoader_ : nullptr;
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "StatTableEntry");
    // StatEntry is looked for only when there is no StatTableEntry, so the two are not mixed.
    if (children.empty())
        element->getChildrenWithTags(children, "StatEntry");
    // These come after the entries above, grouped in the order of this list and not in document
    // order, which fixes their rows.
    for (const char* kind : {"PopulationStat", "SiteTraitStat", "AlleleFrequencyStat", "ParameterStat"}) {
        kelXMLElementVector more;
        element->getChildrenWithTags(more, kind);
        children.insert(children.end(), more.begin(), more.end());
    }
    for (kelXMLElement* child : children)
        entries_.push_back(std::make_unique<StatTableEntry>(child, defaultSigFigs_, loader));
}

void StatTable::doStep()
{
    Vantor::VisibleModel* model = getStepperModel();
    // With no model, or during a step, the old texts stay, but the repaint below is still
    // requested.
    if (model && !model->isProcessingStep())
        for (const std::unique_ptr<StatTableEntry>& entry : entries_)
            entry->refresh();
    kelView::update();
}

void StatTable::handleEvent(kelEvent event, Broadcaster* sender)
{
    kelView::handleEvent(event, sender);
    for (const char* name : {"IndividualEvent", "ModelEvent", "Transplantation", "SpeciesRemoved"})
        if (event.isEvent(name)) {
            // Goes through the stepper machinery under the id given to DoStepper::configure(),
            // instead of refreshing the entries directly.
            DoStepper::updateSteppersByName(getViewId(), false);
            return;
        }
}

// Zero tells render() there is nothing to draw. Without a RowHeight of at least 1 the height is
// shared out in whole pixels: 100 over 3 entries gives 33, and 5 over 8 gives 0.
int StatTable::rowHeight() const
{
    if (entries_.empty())
        return 0;
    return rowHeight_ >= 1 ? rowHeight_ : height() / int(entries_.size());
}

void StatTable::render()
{
    kelView::render();
    kelGraphicsTool* tool = getGraphicsTool();
    const int rows = rowHeight();
    if (!tool || rows == 0)
        return;
    const int w = width();
    const kelString& labelFont = getLabelFontName().isEmpty() ? getFontName() : getLabelFontName();
    // These are anchor points to match the alignment. With a label width of 80 in a table 200
    // wide, labels anchor at 0, 40 or 80 and values at 81, 140 or 200 for left, centre and right.
    const int labelX = labelAlign_ == Left ? 0 : labelAlign_ == Right ? labelWidth_ : labelWidth_ / 2;
    const int valueX = valueAlign_ == Left ? labelWidth_ + 1 : valueAlign_ == Right ? w : (labelWidth_ + w) / 2;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const StatTableEntry& entry = *entries_[i];
        // The middle of the row: with rows of 20, the third entry (i = 2) sits at 10 + 40 = 50.
        const float y = float(rows / 2 + int(i) * rows);
        const kelColor& color = entry.getTextColor();
        tool->drawText(entry.getLabel(), labelFont, int(labelAlign_), 0, false, &color,
                       kelPosition(float(labelX), y));
        tool->drawText(entry.getValueText(), getFontName(), int(valueAlign_), 0, false, &color,
                       kelPosition(float(valueX), y));
    }
}

} // namespace nuvelo
