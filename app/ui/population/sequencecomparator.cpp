/*
 * Shows a table that compares the sequences of dropped individuals with that of a reference. The
 * first individual accepted becomes the reference, fixed under the header, and later ones go into
 * scrolling rows with their count of differences. A drop copies what it needs from the running
 * site, addIndividual and makeRow build the row, and layoutRows places everything. The views_ list
 * holds the sequence views of the reference and the rows, so that the pointer moves in all of them
 * together. The reference's species, sequence name and starting index are also published through
 * data holders, followed by an action.
 */
#include "app/ui/population/sequencecomparator.h"

#include "app/ui/drawtool.h"
#include "app/ui/population/dragsource.h"
#include "app/ui/population/sequenceview.h"
#include "app/ui/population/uiindividual.h"
#include "engine/core/individual.h"
#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/keldatapacketreceiver.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/listener.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kellabel.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/views/kelscrollarea.h"
#include "toolkit/views/kelscroller.h"
#include "toolkit/views/kelviewablewidget.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace nuvelo {

namespace {

const char* const kClearQuestion =
    "Are you sure you want to delete the reference individual and all other individuals?";

// Passes the length along, since the vector has no terminating zero.
kelString lettersOf(const std::vector<char>& sequence)
{
    return kelString(QByteArray(sequence.data(), int(sequence.size())));
}

} // namespace

// ---------------------------------------------------------------- row

SequenceComparatorRow::SequenceComparatorRow(kelViewable* parent, SequenceComparator* comparator)
    : kelView(parent, comparator->getGraphicsTool(), true), comparator_(comparator)
{
    const kelColor& color = comparator->getRowColor();
    if (kelBackgroundRenderer* background = getBackgroundRenderer()) {
        // A negative red component stands for no row colour; the background is then left unfilled.
        background->setFillBackground(color.red >= 0.f);
        if (color.red >= 0.f)
            background->setBackgroundColor(color);
    }
}

SequenceComparatorRow::~SequenceComparatorRow() = default;

void SequenceComparatorRow::onMouseDown(const kelPosition&, bool, bool, kelView*)
{
    // Replaces the view framework's press entirely.
    comparator_->rowPressed(this);
}

// Column 0 is the picture, cell k uses width k + 1, and the last cell takes what is left. With
// four widths of 50 and a content width of 400, the picture starts at 2, the cells at 54, 106, 158
// and 210, and the last one is 188 wide. The widths must not be empty; configureWithXML sees to
// that by making them four.
void SequenceComparatorRow::layoutCells(const std::vector<int>& widths, int contentWidth)
{
    const int h = height();
    if (picture)
        picture->setGeometry(2, 0, widths[0], h);
    // Starts behind the picture column even when the row has no picture, as in the header, so that
    // the captions stand above their columns.
    int x = widths[0] + 4;
    for (size_t k = 0; k < cells.size(); ++k) {
        const bool last = k + 1 == cells.size();
        const int w = last ? contentWidth - x - 2 : widths[std::min(k + 1, widths.size() - 1)];
        // A view too narrow for the fixed columns would give the last cell a negative width; it is
        // held at 0.
        cells[k]->setScreenRect(
            kelRect(float(x), float(x + std::max(w, 0)), 0.f, float(h), false));
        x += w + 2;
    }
}

// ---------------------------------------------------------------- comparator

SequenceComparator::SequenceComparator(kelViewable* parent, kelGraphicsTool* tool,
                                       kelXMLElement* element)
    : kelView(parent, tool, true)
{
    addType("SequenceComparator");
    setAcceptDrops(true);
    // Publishes that no species is chosen before there is a reference.
    setNucleotideSpecies(nullptr, "", -1);
    // The scroll area has to exist before configureWithXML, which hides it or lays it out.
    scrollArea_ = new kelScrollArea(this, tool, nullptr);
    scrollArea_->setBarsInUse(false, true);
    content_ = new kelViewableWidget(scrollArea_->getViewport());
    scrollArea_->setContentView(content_);
    configureWithXML(element);
}

SequenceComparator::~SequenceComparator()
{
    // The rows go with their Qt parents; the list only refers to them.
    views_.clear();
    rows_.clear();
}

void SequenceComparator::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelView::configureWithXML(element);
    for (const char* name : {"SimulationReset", "UpdateSequenceComparator", "IndividualEvent"})
        listenTo(name, getModelName());

    const kelXMLElement* rowHeight = element->getChild("RowHeight");
    const kelXMLElement* sequence = element->getChild("SequenceName");
    // At least 1, so a zero or negative value still gives rows some height.
    if (rowHeight)
        rowHeight_ = std::max(1, rowHeight->getIntValue());
    rowColor_.loadFromChild(element, "RowColor");
    highlightColor_.loadFromChild(element, "SequenceHighlightColor");
    pointerColor_.loadFromChild(element, "SequencePointerColor");
    if (const kelXMLElement* image = element->getChild("SequencePointerImage"))
        pointerImage_ = image->getText();
    if (const kelXMLElement* label = element->getChild("GenerationLabel"))
        generationLabel_ = label->getText();
    if (const kelXMLElement* label = element->getChild("DiffsLabel"))
        diffsLabel_ = label->getText();
    if (const kelXMLElement* label = element->getChild("SiteLabel"))
        siteLabel_ = label->getText();
    if (sequence)
        sequenceName_ = sequence->getText();
    if (const kelXMLElement* widths = element->getChild("ColumnWidth")) {
        std::vector<int> read;
        for (const kelString& part : kelString::split(widths->getText(), ',')) {
            bool ok = false;
            const int value = part.trimmed().toInt(&ok);
            // Parts that are not whole numbers are skipped, and if none is left the former widths
            // stay.
            if (ok)
                read.push_back(value);
        }
        if (!read.empty())
            columnWidths_ = read;
    }
    // Brings the list to exactly four, filling up with the first width: "40,60" becomes 40, 60,
    // 40, 40, and further numbers are cut off.
    columnWidths_.resize(4, columnWidths_.empty() ? 50 : columnWidths_.front());
    if (const kelXMLElement* subtract = element->getChild("SubtractRefGenerationForPlot"))
        subtractReferenceGeneration_ = subtract->getBoolValue();

    // Without a row height or a sequence to compare there is nothing to
    // show: the view stays empty and refuses drops.
    configured_ = rowHeight && sequence && !sequenceName_.isEmpty();
    if (!configured_) {
        kelString missing;
        if (!rowHeight)
            missing = "RowHeight";
        if (!sequence || sequenceName_.isEmpty())
            missing += kelString(missing.isEmpty() ? "" : " and ") + "SequenceName";
        kelTools::alert("Sequence Comparator Error", "The sequence comparator '" + getViewId() +
                                                   "' needs " + missing +
                                                   ": it shows nothing.");
        scrollArea_->hide();
        return;
    }

    // A repeated configuration replaces the header, so that its captions and colour follow the new
    // element. Existing rows are kept.
    delete header_;
    header_ = new SequenceComparatorRow(this, this);
    addCells(header_, {generationLabel_, diffsLabel_, siteLabel_, sequenceName_});
    header_->show();
    layoutRows(false);
}

void SequenceComparator::setScreenRect(const kelRect& rect)
{
    kelView::setScreenRect(rect);
    layoutRows(false);
}

void SequenceComparator::handleEvent(kelEvent event, Broadcaster* sender)
{
    kelView::handleEvent(event, sender);
    // The empty message means that the table is cleared without asking.
    if (event.isEvent("SimulationReset"))
        deleteRow(-1, "");
    else if (event.isEvent("UpdateSequenceComparator") || event.isEvent("IndividualEvent"))
        update();
}

// ---------------------------------------------------------------- drops

bool SequenceComparator::canAcceptDrag()
{
    DragSource* source = DragSource::active();
    return configured_ && source && source->getKind() == "individual";
}

bool SequenceComparator::acceptsDragAt(const kelPosition&)
{
    return canAcceptDrag();
}

bool SequenceComparator::dropAt(const kelPosition&)
{
    if (!canAcceptDrag())
        return false;
    DragSource* source = DragSource::take();
    // The view's own model comes first; the model of the drag is used only if there is none. The
    // site is then looked up there by the name the drag source gives.
    auto* model = dynamic_cast<Vantor::VisibleModel*>(getModel());
    if (!model)
        model = source->getDragModel();
    Vantor::ModelSite* site = model ? model->getModelSite(source->getSiteName()) : nullptr;
    Vantor::SimulationSite* running = site ? site->getSimulationSite() : nullptr;
    if (!running)
        return false;
    // Read once, so that individuals dropped together share one generation.
    const int generation = int(running->getTimestep());
    // Copies of what is shown, read now: the rows never touch the engine again.
    std::unordered_map<uint64_t, Vantor::Individual*> live;
    // Indexes the living individuals by serial, so the site is walked once and not for each
    // dropped individual. Serials no longer alive are skipped, and the drop still counts as
    // accepted.
    for (Vantor::Individual* individual : Vantor::livingIndividuals(running))
        live.emplace(individual->getSerial(), individual);
    for (uint64_t serial : source->getIndividuals()) {
        const auto found = live.find(serial);
        if (found == live.end())
            continue;
        UIIndividual copy(found->second, model, sequenceName_);
        copy.updateImage('0');
        addIndividual(copy, generation, source->getSiteName());
    }
    update();
    return true;
}

// ---------------------------------------------------------------- rows

void SequenceComparator::addIndividual(const UIIndividual& record, int generation,
                                       const kelString& site)
{
    Vantor::Species* species = record.getSpecies();
    // Individuals without the compared sequence, or of a species without sequences, are passed
    // over silently and so cannot become the reference.
    if (!configured_ || record.sequence.empty() || !species || species->getAllSequences().empty())
        return;
    const kelString letters = lettersOf(record.sequence);
    if (reference_) {
        if (SequenceComparatorRow* row = makeRow(record, generation, site, content_))
            rows_.push_back(row);
    } else {
        // The reference is a child of this view, not of the scrolled content, and is not in rows_.
        // It therefore stays in place and has no row index.
        reference_ = makeRow(record, generation, site, this);
        if (!reference_)
            return;
        reference_->show();
        referenceSequence_ = letters;
        // The pointer information starts at the middle of the sequence: 101 letters give index 50.
        // The values are stored before the action below, which names this comparator.
        setNucleotideSpecies(species, sequenceName_, int(referenceSequence_.length()) / 2);
        performAction("action=configurenucleotides*sequencecomparator=" +
                      kelTools::escapeForAction(getViewId()));
    }
    layoutRows(true);
}

// Builds a complete row and enters its sequence view in views_, but leaves it to the caller to
// keep the row in reference_ or rows_.
SequenceComparatorRow* SequenceComparator::makeRow(const UIIndividual& record, int generation,
                                                   const kelString& site, kelViewable* parent)
{
    const kelString letters = lettersOf(record.sequence);
    auto* row = new SequenceComparatorRow(parent, this);
    row->generation = generation;
    row->siteName = site;

    row->picture = new QLabel(row);
    row->picture->setAlignment(Qt::AlignCenter);
    row->picture->setAutoFillBackground(false);
    // The composite image belongs to this function and is freed at its end; the pixmap made from
    // it is a separate copy.
    std::unique_ptr<QImage> image(
        DrawTool::instance()->getCompositeImage(record.normalList('0')));
    if (image)
        row->picture->setPixmap(QPixmap::fromImage(*image));

    auto* view = new SequenceView(row, getGraphicsTool(), highlightColor_, pointerColor_);
    // A new row takes over the current pointer position, so it lines up with the rows already
    // there.
    view->setSequence(letters, pointerIndex_);
    view->setFontName(getFontName());
    view->setPointerImage(pointerImage_);
    if (kelBackgroundRenderer* background = view->getBackgroundRenderer())
        background->setFillBackground(false);
    row->sequenceView = view;
    // No species is set while the first row is being built, so that row's own letters become the
    // reference before compareWith needs them. This also replaces letters left from a table that
    // was cleared, as removeRows does not reset them.
    if (!referenceSpecies_) {
        referenceSequence_ = letters;
        setNucleotideSpecies(record.getSpecies(), sequenceName_, int(letters.length()) / 2);
    }
    row->differences = view->compareWith(referenceSequence_);
    // A negative generation is shown as an empty cell.
    addCells(row, {generation < 0 ? kelString() : kelString::fromInt(generation),
                   kelString::fromInt(row->differences), site});
    // Must come after the labels: layoutCells gives the remaining width to the last cell, and the
    // sequence needs it.
    row->cells.push_back(view);
    views_.push_back(view);
    row->show();
    return row;
}

void SequenceComparator::addCells(SequenceComparatorRow* row, const kelStringVector& texts)
{
    for (const kelString& text : texts) {
        auto* label = new kelLabel(row, getGraphicsTool(), text, getFontName());
        if (kelBackgroundRenderer* background = label->getBackgroundRenderer())
            background->setFillBackground(false);
        row->cells.push_back(label);
    }
}

// Falls back on the view's width while the viewport has none yet.
int SequenceComparator::contentWidth() const
{
    kelView* viewport = scrollArea_->getViewport();
    return viewport && viewport->width() > 0 ? viewport->width() : width();
}

// Stacks the header, the reference and the scroll area. With a row height of 20 and a view 200
// high, they take 0 to 20, 20 to 40 and 40 to 200. Does nothing until the view is configured, so
// setScreenRect may come earlier.
void SequenceComparator::layoutRows(bool scrollToEnd)
{
    if (!configured_)
        return;
    const int h = rowHeight_;
    const float w = float(width());
    if (header_) {
        header_->setScreenRect(kelRect(0.f, w, 0.f, float(h), false));
        header_->layoutCells(columnWidths_, width());
    }
    if (reference_) {
        reference_->setScreenRect(kelRect(0.f, w, float(h), float(2 * h), false));
        reference_->layoutCells(columnWidths_, width());
    }
    scrollArea_->setScreenRect(
        kelRect(0.f, w, float(2 * h), float(std::max(2 * h, height())), false));
    // Done before the viewport's width and height are read below, as the rows depend on them.
    scrollArea_->layoutScrollers();
    const int contentW = contentWidth();
    for (size_t k = 0; k < rows_.size(); ++k) {
        rows_[k]->setScreenRect(
            kelRect(0.f, float(contentW), float(int(k) * h), float(int(k + 1) * h), false));
        rows_[k]->layoutCells(columnWidths_, contentW);
    }
    const float contentH = float(int(rows_.size()) * h);
    kelView* viewport = scrollArea_->getViewport();
    const float visible = viewport ? float(viewport->height()) : 0.f;
    // The part of the content that does not fit: ten rows of 20 in a viewport 160 high leave 40.
    const float overflow = std::max(0.f, contentH - visible);
    float fraction = 1.f;
    // Keeps the present scroll position as a fraction of the overflow, so it carries over when
    // rows are added or removed. With an overflow of 40, a fraction of 0.25 puts the content at
    // -10. Without a visible bar, -1 selects the end of the content.
    if (!scrollToEnd) {
        kelScroller* bar = scrollArea_->getVerticalScroller();
        fraction = bar && bar->getBar()->isVisible() ? bar->getValue(true) : -1.f;
    }
    const float y = fraction >= 0.f ? -(overflow * fraction) : -overflow;
    content_->setScreenRect(kelRect(0.f, float(contentW), y, y + contentH, false));
    scrollArea_->updateScrollers();
    update();
}

// Acts in the "trash" mouse mode only, and not on the header. The row is not deleted here: an
// action goes out with this view's id, the row's index and the question to ask. The index is -1
// for the reference, which stands for the whole table.
void SequenceComparator::rowPressed(SequenceComparatorRow* row)
{
    if (kelTools::getMouseMode() != "trash" || row == header_)
        return;
    const kelString prefix =
        "action=deleteseqcomprow*sequencecomparator=" + kelTools::escapeForAction(getViewId());
    if (row == reference_) {
        performAction(prefix + "*row=-1*message=" + kelTools::escapeForAction(kClearQuestion));
        return;
    }
    const auto found = std::find(rows_.begin(), rows_.end(), row);
    if (found != rows_.end())
        performAction(prefix + "*row=" + kelString::fromInt(int(found - rows_.begin())) +
                      "*message=" + kelTools::escapeForAction("Delete row?"));
}

// A negative row means the reference and with it the whole table, since the differences have no
// meaning without it. An empty message skips the question, and an index past the end is ignored
// without asking.
void SequenceComparator::deleteRow(int row, const kelString& message)
{
    if (row >= 0) {
        if (row < int(rows_.size()) &&
            (message.isEmpty() || kelTools::promptYesNo("", message, true, this)))
            removeRows(row);
    } else if (message.isEmpty() || kelTools::promptYesNo("", message, true, this)) {
        removeRows(-1);
        views_.clear();
    }
    layoutRows(false);
}

// Deletes without asking; deleteRow has put the question by then. An index below 0 empties the
// table and publishes "none" as the species.
void SequenceComparator::removeRows(int index)
{
    if (index < 0) {
        for (SequenceComparatorRow* row : rows_)
            delete row;
        rows_.clear();
        delete reference_;
        reference_ = nullptr;
        views_.clear();
        setNucleotideSpecies(nullptr, "", -1);
        return;
    }
    if (index >= int(rows_.size()))
        return;
    SequenceComparatorRow* row = rows_[size_t(index)];
    rows_.erase(rows_.begin() + index);
    // Taken out before the row is deleted, because the sequence view is the row's child and goes
    // with it; a pointer left in views_ would dangle at the next pointer move.
    views_.erase(std::remove(views_.begin(), views_.end(), row->sequenceView), views_.end());
    delete row;
}

// ---------------------------------------------------------------- pointer and data

void SequenceComparator::setPointerIndex(int index)
{
    // Reaches the reference as well as the rows. The index is kept for rows made later.
    for (SequenceView* view : views_)
        view->setPointerIndex(index);
    pointerIndex_ = index;
}

// Places the pointer by its share of the range each view reports, so views with different ranges
// get different indices. A range from 10 to 20 and a fraction of 0.5 give 15.
void SequenceComparator::setPointerRelative(float fraction)
{
    for (SequenceView* view : views_) {
        const int first = view->getFirstIndex(), last = view->getLastIndex();
        // The conversion to int cuts off decimals; the tiny addition keeps a fraction that
        // rounding left just below a whole index from falling to the one before.
        view->setPointerIndex(
            int(float(first) + float(last - first) * (fraction + 0.000001f)));
    }
    // Taken from the view added last, or 0 when there are none.
    pointerIndex_ = views_.empty() ? 0 : views_.back()->getPointerIndex();
}

// An empty name or a negative index leaves the stored value as it was, so clearing the species
// changes that entry alone. The action follows once the values are in place.
void SequenceComparator::setNucleotideSpecies(Vantor::Species* species,
                                              const kelString& sequenceName, int index)
{
    referenceSpecies_ = species;
    kelDataHolder::setDataHolderValue("nucleotide_species",
                                      species ? species->getName() : kelString("none"), "");
    if (!sequenceName.isEmpty())
        kelDataHolder::setDataHolderValue("nucleotide_seqname", sequenceName, "");
    if (index >= 0)
        kelDataHolder::setDataHolderValue("nucleotide_seqindex", kelString::fromInt(index), "");
    performAction("action=configurenucleotides");
}

// Sends one point per row, generation against differences. The reference is not in rows_ and gives
// no point, but without it nothing is sent.
void SequenceComparator::sendDataPacket(const kelString& receiverId)
{
    if (!reference_ || receiverId.isEmpty())
        return;
    kelDataPacketReceiver* receiver = kelDataPacketReceiver::findReceiver(receiverId);
    if (!receiver)
        return;
    kelDataPacket packet;
    // With subtraction on, a reference from generation 10 puts a row from generation 25 at x = 15;
    // otherwise x is 25.
    const int base = subtractReferenceGeneration_ ? reference_->generation : 0;
    for (const SequenceComparatorRow* row : rows_) {
        // A row of another length has no difference count to plot.
        if (row->differences < 0)
            continue;
        packet.addFloat(float(row->generation - base), "x");
        packet.addFloat(float(row->differences), "y");
    }
    receiver->receive(packet);
}

} // namespace nuvelo
