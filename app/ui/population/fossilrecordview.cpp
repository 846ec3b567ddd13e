/*
 * Samples individuals from a model's sites at configured time steps and turns the finished record
 * into a grid of images. configureWithXML reads steps, sites and sampler and decides usable_,
 * without which doStep samples nothing. doStep then adds one packet per site until there are as
 * many as time steps, and layOutGrid builds the cells from them. Sites, packets and columns are
 * matched by index, so samples_ has to stay as long as sites_. Cells refer to individuals inside
 * the packets, so reset deletes the cells before it clears the packets.
 */
#include "app/ui/population/fossilrecordview.h"

#include "app/core/modelreadgate.h"
#include "app/ui/population/infowindow.h"
#include "engine/core/individual.h"
#include "engine/core/modelsite.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/modelsampler.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/kelcloneableobject.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {

const char* const kErrorPrefix = "FossilRecordView::configureWithXML Error: ";

// Null when the packet holds no individual under the default key; makeCell and isNewForm pass over
// such packets.
Vantor::Individual* fossilOf(const kelDataPacket& packet)
{
    return dynamic_cast<Vantor::Individual*>(packet.getObject(kelDataPacket::kDefaultKey));
}

} // namespace

// ---------------------------------------------------------------- FossilRecordSmartImage

FossilRecordSmartImage::FossilRecordSmartImage(FossilRecordView* view, const kelString& id,
                                               Vantor::Individual* individual,
                                               Vantor::ModelSite* site,
                                               Vantor::VisibleModel* model)
    : kelSmartImage(view, id, false), ModelUser(view->getModel()), view_(view), site_(site),
      individual_(std::make_unique<UIIndividual>(individual, model, kelString()))
{
    bindModel(view->getModelName());
}

FossilRecordSmartImage::~FossilRecordSmartImage()
{
    // The fossil's copy goes with the samples: so does its window.
    InfoWindow::closeFossilWindows(individual_->getIndividual());
}

void FossilRecordSmartImage::onDoubleClick(const kelPosition&, bool, bool, kelView*)
{
    // When no configuration has the view's name, the double click does nothing.
    const kelXMLElement* configuration = InfoWindow::configuration(view_->getInfoWindowConfigName());
    if (!configuration)
        return;
    InfoWindow::openForFossil(view_->getGraphicsTool(), configuration,
                        dynamic_cast<Vantor::VisibleModel*>(getModel()),
                        view_->mapToGlobal(getPosition()), *individual_,
                        site_ ? site_->getSimulationSite() : nullptr);
}

// ---------------------------------------------------------------- FossilRecordView

FossilRecordView::FossilRecordView(kelViewable* parent, kelGraphicsTool* tool,
                                   kelXMLElement* element)
    : kelView(parent, tool, true), DoStepper(this), AbstractInterfacePanel(this, nullptr)
{
    addType("FossilRecordView");
    addType("InfoViewParent");
    addContextMenuItem("Copy View", this);
    addContextMenuItem("Print", this);
    FossilRecordView::configureWithXML(element);
}

FossilRecordView::~FossilRecordView()
{
    reset();
    deleteInfoViewTemplates();
}

Vantor::VisibleModel* FossilRecordView::visibleModel() const
{
    return dynamic_cast<Vantor::VisibleModel*>(getModel());
}

void FossilRecordView::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelView::configureWithXML(element);
    loadLayoutAndChildren(element);
    DoStepper::configure(getViewId(), element);
    loadInfoViewTemplates(element);
    // Old cells and packets go first: they belong to the previous sites and steps, and a
    // reconfigured view must not mix them with the new ones.
    reset();
    timesteps_.clear();
    sites_.clear();
    comparedTraits_.clear();
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "Timestep");
    for (const kelXMLElement* child : children) {
        const int32_t step = int32_t(child->getIntValue());
        timesteps_.push_back(step);
        // A range of one step, so each listed step is a sampling time of its own.
        addRange(step, step);
    }
    Vantor::VisibleModel* model = visibleModel();
    children.clear();
    element->getChildrenWithTags(children, "Site");
    for (const kelXMLElement* child : children) {
        // An unknown site is reported and left out, which moves the later sites one column to the
        // left; it does not make the view unusable.
        Vantor::ModelSite* site = model ? model->getModelSite(child->getText()) : nullptr;
        if (site)
            sites_.push_back(site);
        else
            kelTools::alert("Fossil Record Error", kErrorPrefix + kelString("model site unknown: ") +
                                                 child->getText());
    }
    children.clear();
    element->getChildrenWithTags(children, "ComparisonTrait");
    for (const kelXMLElement* child : children)
        comparedTraits_.push_back(child->getText());
    changedImage_ = element->getChildText("ChangedImage");
    unchangedImage_ = element->getChildText("UnchangedImage");
    infoWindowConfigName_ = element->getChildText("InfoWindowConfigName");
    const kelString font = element->getChildText("TimestepLabelFont");
    if (!font.isEmpty())
        setFontName(font);

    // Collects what is missing so that a single alert can name it all.
    kelStringVector missing;
    sampler_.reset();
    kelXMLElement* samplerElement = element->getChild("ModelSampler");
    if (!samplerElement) {
        missing.push_back("ModelSampler");
    } else if (model) {
        kelStringVector errors;
        sampler_.reset(Vantor::ModelSampler::makeSampler(samplerElement, model, errors));
        if (!sampler_)
            missing.push_back("a usable ModelSampler (" + kelString::joinWithComma(errors) + ")");
    }
    const kelXMLElement* grid = element->getChild("GridRect");
    if (grid)
        gridRect_ = kelRect(grid, true);
    else
        missing.push_back("GridRect");
    for (const char* key : {"ChangedImage", "UnchangedImage", "InfoWindowConfigName"})
        if (element->getChildText(key).isEmpty())
            missing.push_back(key);
    // When this is true sampler_ is set: with a model, an absent or failed sampler has left an
    // entry in missing. sampleSites relies on that and uses sampler_ without a test.
    usable_ = missing.empty() && model;
    if (!missing.empty())
        kelTools::alert("Fossil Record Error", kErrorPrefix + getViewId() + " needs " +
                                             kelString::joinWithComma(missing) +
                                             "; nothing is sampled.");
    // One empty list per accepted site. sampleSites appends to the lists together, so
    // samples_.back() can speak for their common length.
    samples_.assign(sites_.size(), {});
    listenTo("SimulationReset", ModelUser::getModelName());
}

void FossilRecordView::doStep()
{
    Vantor::VisibleModel* model = visibleModel();
    if (!usable_ || !model || modelInStep(model))
        return;
    sampleSites();
}

// Packets are matched to timesteps_ by position, the first call filling row 0. With 3 time steps
// and 2 sites, the third call makes both lists 3 long and lays out the grid; a fourth returns at
// the size test. The test for empty sites_ has to come before back().
void FossilRecordView::sampleSites()
{
    if (!usable_ || sites_.empty())
        return;
    // A full record waits for a reset before it samples again.
    if (samples_.back().size() >= timesteps_.size())
        return;
    for (size_t j = 0; j < sites_.size(); ++j) {
        sampler_->setSite(sites_[j]);
        sampler_->sample();
        kelDataPacket packet;
        sampler_->getCurrentDataValues(packet);
        samples_[j].push_back(std::move(packet));
    }
    if (samples_.back().size() == timesteps_.size())
        layOutGrid();
}

size_t FossilRecordView::sampleCount(size_t siteIndex) const
{
    return siteIndex < samples_.size() ? samples_[siteIndex].size() : 0;
}

// Screen y grows downward, so row 0 is measured from max.y. For a grid from y 0 to 100 with 4
// steps the row height is 25: index 0 gives 87.5, cut to 87, and index 3 gives 12. timesteps_ must
// not be empty, because it is the divisor.
float FossilRecordView::rowCentre(size_t timestepIndex) const
{
    const float rowHeight = float(int((gridRect_.max.y - gridRect_.min.y) / float(timesteps_.size())));
    return float(int(gridRect_.max.y - float(timestepIndex) * rowHeight - rowHeight / 2.f));
}

void FossilRecordView::layOutGrid()
{
    const size_t n = timesteps_.size(), m = sites_.size();
    if (n == 0 || m == 0)
        return;
    // The column width is cut to whole pixels: 100 pixels for 3 sites give 33, with centres at
    // min.x plus 16, 49 and 82, and the spare pixel stays at the right edge.
    const int w = int((gridRect_.max.x - gridRect_.min.x) / float(m));
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < m; ++j) {
            if (cellAt(i, j))
                continue;
            makeCell(i, j);
            // Looked up again because makeCell adds nothing when the packet has no individual.
            if (FossilRecordSmartImage* cell = cellAt(i, j))
                cell->moveTo(kelPosition(float(int(float(j) * float(w) + gridRect_.min.x +
                                                    float(w) / 2.f)),
                                         rowCentre(i)));
        }
    }
    update();
}

// Compares with the samples of earlier rows in all sites, the individual's own site included. Row
// 0 has no earlier row, so its individuals are new forms. Two equal individuals in the same row do
// not see each other, and both count as new. With no ComparisonTrait configured, the comparison is
// made without a trait list.
bool FossilRecordView::isNewForm(Vantor::Individual* individual, size_t timestepIndex) const
{
    for (const std::vector<kelDataPacket>& site : samples_) {
        for (size_t earlier = 0; earlier < timestepIndex && earlier < site.size(); ++earlier) {
            Vantor::Individual* other = fossilOf(site[earlier]);
            if (!other)
                continue;
            const bool same = comparedTraits_.empty()
                                  ? individual->hasSameTraitValues(other)
                                  : individual->hasSameTraitValues(other, comparedTraits_);
            if (same)
                return false;
        }
    }
    return true;
}

void FossilRecordView::makeCell(size_t i, size_t j)
{
    if (j >= samples_.size() || i >= samples_[j].size())
        return;
    Vantor::Individual* individual = fossilOf(samples_[j][i]);
    if (!individual)
        return;
    const kelString id = getViewId() + "_" + sites_[j]->getName() + "_" +
                         kelString::fromInt(timesteps_[i]);
    auto* cell = new FossilRecordSmartImage(this, id, individual, sites_[j], visibleModel());
    cell->addImage(isNewForm(individual, i) ? changedImage_ : unchangedImage_, kelString(),
                   nullptr);
    // The three vectors run in parallel: entry k of each describes the same cell, and cellAt
    // depends on that.
    cells_.push_back(cell);
    cellRows_.push_back(i);
    cellColumns_.push_back(j);
}

FossilRecordSmartImage* FossilRecordView::cellAt(size_t i, size_t j) const
{
    for (size_t k = 0; k < cells_.size(); ++k)
        if (cellRows_[k] == i && cellColumns_[k] == j)
            return cells_[k];
    return nullptr;
}

// Deleting a cell closes the info windows of its fossil, which must happen while the packet still
// holds that individual. Only the inner lists are emptied: samples_ keeps one list per site, so
// sampling can start again without a new configuration.
void FossilRecordView::reset()
{
    for (FossilRecordSmartImage* cell : cells_)
        delete cell;
    cells_.clear();
    cellRows_.clear();
    cellColumns_.clear();
    for (std::vector<kelDataPacket>& site : samples_)
        site.clear();
    update();
}

void FossilRecordView::handleEvent(kelEvent event, Broadcaster* sender)
{
    kelView::handleEvent(event, sender);
    if (event.isEvent("SimulationReset"))
        reset();
}

void FossilRecordView::render()
{
    kelView::render();
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || timesteps_.empty())
        return;
    const kelString font = getFontName();
    tool->setColor(0.f, 0.f, 0.f, 1.f);
    // The labels use the same rowCentre as the cells, so both stay level. They are drawn even
    // before the grid has cells.
    for (size_t i = 0; i < timesteps_.size(); ++i)
        tool->drawText(kelString::fromInt(timesteps_[i]), font, 2, 0, false, nullptr,
                       kelPosition(gridRect_.min.x - 4.f, rowCentre(i)));
}

} // namespace nuvelo
