/*
 * Shows one simulated site at a time as a scrollable, zoomable view and keeps a UI record for each
 * living individual on it. Choosing a site, scale or focus runs through one chain:
 * computeFocusBounds sets the scale and the limits for the focus, then computeVisibleRect clamps
 * the focus and sets the visible rectangle that modelToScreen and screenToModel use. Individuals
 * are copied from the engine by rebuildIndividuals, sorted into paint groups, and then read by
 * painting and hit testing. While a step keeps the engine from being read, the view reprojects
 * what it has and catches up later through doStep or afterStep.
 */
#include "app/ui/population/landscape.h"

#include "app/core/labsession.h"
#include "app/ui/drawtool.h"
#include "app/ui/population/landscaperenderer.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/individual.h"
#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/listener.h"
#include "toolkit/text/kelwholenumber.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelgradient.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/keltextimageinfo.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace nuvelo {

namespace {

// Returns the slot by reference, so callers both read and replace the current view through it. The
// function given to LabSession::keep puts null in the slot but leaves the slot itself in place.
Landscape*& currentLandscape()
{
    static auto* landscape =
        LabSession::keep(new Landscape*(nullptr), [](Landscape*& current) { current = nullptr; });
    return *landscape;
}

// Event arguments keep their case when given as a map, and are lower-cased
// when parsed from the event text.
kelString argument(const kelEvent& event, const char* key)
{
    // The exact key wins. "Site" is tried first and "site" only when the first gives an empty
    // string, so an argument passed as empty looks the same as one left out.
    const kelString exact = event.getArgument(key);
    return exact.isEmpty() ? event.getArgument(kelString(key).toLower()) : exact;
}

} // namespace

// The tool passed in is ignored; the view draws with the shared DrawTool. The newest landscape
// takes the current slot, whatever view held it before.
Landscape::Landscape(kelViewable* parent, kelGraphicsTool*, kelXMLElement* element)
    : kelView(parent, DrawTool::instance(), true), AbstractInterfacePanel(this, nullptr),
      DoStepper(this)
{
    addType("Landscape");
    addType("InfoViewParent");
    addContextMenuItem("Copy View", this);
    addContextMenuItem("Print", this);
    addContextMenuItem("Enlarged View", this);
    const struct
    {
        LandscapeRenderer::Step step;
        const char* kind;
    } kinds[] = {
        {&Landscape::renderBackground, "Background"},
        {&Landscape::renderGridEnvironments, "GridEnvironments"},
        {&Landscape::renderSitePictures, "LandscapeImages"},
        {&Landscape::renderIndividuals, "Individuals"},
        {&Landscape::renderTitle, "Title"},
        {&Landscape::renderObjectEnvironments, "ObjectEnvironments"},
        {&Landscape::renderRuler, "Ruler"},
        {&Landscape::renderEdgePoints, "EdgePoints"},
        {&Landscape::renderDragRect, "DragRect"},
    };
    // Each layer pairs this view with one of its own render functions and a kind name. They are
    // built before configureWithXML, so they already exist when the configuration is read.
    for (const auto& kind : kinds)
        ownLayers_.push_back(std::make_unique<LandscapeRenderer>(this, kind.step, kind.kind));
    setGraphicsTool(DrawTool::instance());
    setAcceptDrops(true);
    configureWithXML(element);
    currentLandscape() = this;
    setMouseTracking(true);
}

LandscapeSiteData::LandscapeSiteData() = default;
LandscapeSiteData::~LandscapeSiteData() = default;

void LandscapeSiteData::clearImages()
{
    pictures.clear();
}

Landscape::~Landscape()
{
    // Another landscape may have become current since, and its entry must stay. The individual
    // records need an explicit delete because individuals_ holds plain pointers.
    if (currentLandscape() == this)
        currentLandscape() = nullptr;
    deleteIndividualRecords(false);
    layers_.clear();
    layerRenderers_.clear();
}

Landscape* Landscape::current()
{
    return currentLandscape();
}

void Landscape::forgetCurrent()
{
    currentLandscape() = nullptr;
}

void Landscape::becomeCurrent()
{
    currentLandscape() = this;
}

Vantor::VisibleModel* Landscape::getVisibleModel() const
{
    // Null when the view has no model or when the model is of another kind, so callers have to
    // test the result.
    return dynamic_cast<Vantor::VisibleModel*>(getModel());
}

Vantor::SimulationSite* Landscape::getSimulationSite() const
{
    // The site records point into the model: once the lab deleted it (a view
    // deleted later than its models) they name nothing.
    if (!current_ || !current_->modelSite || !getModel())
        return nullptr;
    return current_->modelSite->getSimulationSite();
}

// True while the model is in a step. setSiteData uses it to drop records that cannot be rebuilt
// yet, and refresh uses it to hold back deletions from the site.
bool Landscape::modelBusy() const
{
    return modelInStep(getVisibleModel());
}

// ---------------------------------------------------------------- sites and
// scales

void Landscape::setSite(const kelString& name)
{
    // An empty or unknown name leaves the view without a site, and in both cases the model's own
    // selected site is not touched.
    if (name.isEmpty()) {
        setSiteData(nullptr);
        return;
    }
    LandscapeSiteData* record = findSiteData(name);
    setSiteData(record);
    if (!record)
        return;
    if (auto* model = dynamic_cast<Vantor::ConstructableModel*>(getVisibleModel())) {
        // The step reads which sites it simulates.
        if (mayReadEngine())
            model->setSelectedSite(name);
        else
            selectionPending_ = true;
    }
    refresh();
}

LandscapeSiteData* Landscape::findSiteData(const kelString& name)
{
    const auto found = sites_.find(name);
    return found == sites_.end() ? nullptr : found->second.get();
}

void Landscape::setSiteData(LandscapeSiteData* record)
{
    // The records of another site go; the new site's come after the step.
    if (record != current_ && modelBusy())
        deleteIndividualRecords(false);
    // Must be set before the geometry calls below, since they read the site through current_ and
    // return at once when it is null.
    current_ = record;
    // A site the model lacks was named when its site data were read; the
    // paint need not say it again.
    if (record && !record->modelSite)
        alerted_ = true;
    if (record && record->modelSite) {
        alerted_ = false;
        const kelRect bounds = record->modelSite->getLandscapeBounds();
        const float h = bounds.max.y - bounds.min.y;
        // A site without height would divide by zero here, so the previous aspect ratio stays. A
        // site 100 by 50 gives 2.
        if (h > 0.f)
            setAspectRatio((bounds.max.x - bounds.min.x) / h);
        if (kelBackgroundRenderer* background = getBackgroundRenderer()) {
            background->setBackgroundColor(record->backgroundColor);
            background->setGradient(
                record->backgroundGradient
                    ? std::make_unique<kelGradient>(this, record->backgroundGradient.get())
                    : nullptr);
        }
        // The order matters: computeFocusBounds stores the scale and the focus limits for this
        // site, and computeVisibleRect uses both.
        computeFocusBounds();
        DrawTool::instance()->resetMaxImageSize();
        computeVisibleRect();
    }
    deselectIndividuals();
    update();
}

kelString Landscape::getSiteName() const
{
    return current_ ? current_->name : kelString();
}

kelPosition Landscape::getFocus() const
{
    return current_ ? current_->focus : kelPosition(-1.f, -1.f);
}

// Returns model units per pixel. A configured scale is turned once into the visible fraction of
// the site, and that fraction then holds through resizes. With a 400 by 200 view, a 100 by 50 site
// and scale 0.125, the fraction is 0.5. When the view grows to 800 by 400, the result becomes
// 0.0625 and half the site is still shown.
float Landscape::computeScale()
{
    if (!current_ || !current_->modelSite)
        return 1.f;
    const kelRect bounds = current_->modelSite->getLandscapeBounds();
    const float mw = bounds.max.x - bounds.min.x;
    const float mh = bounds.max.y - bounds.min.y;
    const float w = float(std::max(1, width()));
    const float h = float(std::max(1, height()));
    LandscapeDrawScale fallback;
    auto found = drawScales_.find(current_->drawScaleIndex);
    LandscapeDrawScale& scale = found == drawScales_.end() ? fallback : found->second;
    if (scale.scale > 0.f) {
        scale.visibility = std::max(w * scale.scale / mw, h * scale.scale / mh);
        // Marks the scale as converted. If it stayed positive, the fraction would be worked out
        // anew from the current view size at each call, and a larger view would show more of the
        // site instead of a larger picture.
        scale.scale = -1.f;
    }
    current_->scale = std::min(mh * scale.visibility / h, mw * scale.visibility / w);
    return current_->scale;
}

// The limits keep the visible rectangle inside the site. With a site from 0 to 100 and 50 units
// visible, the focus may run from 25 to 75.
void Landscape::computeFocusBounds()
{
    if (!current_ || !current_->modelSite)
        return;
    const float s = computeScale();
    const kelRect bounds = current_->modelSite->getLandscapeBounds();
    const float hw = float(width()) * s / 2.f;
    const float hh = float(height()) * s / 2.f;
    float lowX = bounds.min.x + hw, highX = bounds.max.x - hw;
    float lowY = bounds.min.y + hh, highY = bounds.max.y - hh;
    // When more is visible than the site holds, the limits cross and both become the middle. With
    // 120 units visible of 100, they are 60 and 40, so the focus is fixed at 50.
    if (lowX > highX)
        lowX = highX = (lowX + highX) / 2.f;
    if (lowY > highY)
        lowY = highY = (lowY + highY) / 2.f;
    focusBounds_ = kelRect(lowX, highX, lowY, highY, false);
}

// Needs the scale and limits from computeFocusBounds, so call that first whenever the site, view
// size or draw scale has changed. A drag changes neither and may call this alone.
void Landscape::computeVisibleRect()
{
    if (!current_ || !current_->modelSite)
        return;
    const float s = current_->scale;
    // A reference, so the clamped focus is written back to the site record and is still there when
    // the user returns to that site.
    kelPosition& f = current_->focus;
    f.x = std::min(std::max(f.x, focusBounds_.min.x), focusBounds_.max.x);
    f.y = std::min(std::max(f.y, focusBounds_.min.y), focusBounds_.max.y);
    const float hw = float(width()) * s / 2.f;
    const float hh = float(height()) * s / 2.f;
    visible_ = kelRect(f.x - hw, f.x + hw, f.y - hh, f.y + hh, false);
    ensureEnvironmentImage();
    operations_.clearEdge();
}

void Landscape::setDrawScale(char index, const kelPosition* focus, int h, int v)
{
    if (!current_ || current_->allowedIndices.empty())
        return;
    const auto& allowed = current_->allowedIndices;
    // An index the site does not allow changes nothing, and neither does a site with an empty list
    // of allowed indices.
    if (std::find(allowed.begin(), allowed.end(), index) == allowed.end())
        return;
    // Set before computeScale, which picks the draw scale by this index; the half sizes below must
    // be those of the new scale.
    current_->drawScaleIndex = index;
    if (focus) {
        const float s = computeScale();
        kelPosition f = *focus;
        const float halfW = float(width()) * s / 2.f; // right - left + 1 == width
        const float halfH = float(height()) * s / 2.f;
        // The given point can stand for an edge instead of the centre: h 0 is the left edge and 2
        // the right, v 3 the top and 5 the bottom. With 400 pixels at 0.125, half the width is 25,
        // so a left edge at 10 puts the focus at 35. Other values keep the point as the centre.
        if (h == 0)
            f.x += halfW;
        else if (h == 2)
            f.x -= halfW;
        if (v == 3)
            f.y -= halfH;
        else if (v == 5)
            f.y += halfH;
        current_->focus = f;
    }
    computeFocusBounds();
    // Raised before computeVisibleRect, because that call goes on to ensureEnvironmentImage.
    environmentImageDirty_ = true;
    computeVisibleRect();
    rebuildIndividuals();
    update();
}

// Model y grows upwards and screen y downwards, so y is flipped. With 0 to 50 visible in 200
// pixels, y 40 lands at pixel 40 from the top. Before a visible rectangle exists the result is
// (-1, -1), which renderIndividuals treats as outside the view.
kelPosition Landscape::modelToScreen(const kelPosition& p) const
{
    const float w = visible_.max.x - visible_.min.x;
    const float h = visible_.max.y - visible_.min.y;
    if (w <= 0.f || h <= 0.f)
        return kelPosition(-1.f, -1.f);
    return kelPosition((p.x - visible_.min.x) / w * float(width()),
                       (1.f - (p.y - visible_.min.y) / h) * float(height()));
}

// The inverse of modelToScreen. It does not clamp, so a point outside the view gives a position
// outside the visible rectangle.
kelPosition Landscape::screenToModel(const kelPosition& p) const
{
    const float w = float(std::max(1, width()));
    const float h = float(std::max(1, height()));
    return kelPosition(p.x / w * (visible_.max.x - visible_.min.x) + visible_.min.x,
                       (1.f - p.y / h) * (visible_.max.y - visible_.min.y) + visible_.min.y);
}

// Each axis is tested by itself, so a drag blocked sideways can still move up or down. A move past
// a limit is refused whole, not shortened: with focus 30, lower limit 25 and scale 0.125, a drag
// of 80 pixels would give 20 and is ignored, while 16 pixels give 28.
void Landscape::dragByPixels(float dx, float dy)
{
    if (!current_ || !current_->modelSite)
        return;
    const float s = current_->scale;
    bool changed = false;
    const float x = current_->focus.x - dx * s;
    if (dx != 0.f && x >= focusBounds_.min.x && x <= focusBounds_.max.x) {
        current_->focus.x = x;
        changed = true;
    }
    // Added where x is subtracted, because screen y runs against model y. Both make the site
    // follow the pointer.
    const float y = current_->focus.y + dy * s;
    if (dy != 0.f && y >= focusBounds_.min.y && y <= focusBounds_.max.y) {
        current_->focus.y = y;
        changed = true;
    }
    if (!changed)
        return;
    computeVisibleRect();
    rebuildIndividuals();
    update();
}

void Landscape::onResize()
{
    kelView::onResize();
    if (!current_ || !current_->modelSite)
        return;
    // The scale depends on the view size, so limits and visible rectangle come first; the display
    // lists and screen positions are then built from the new values.
    computeFocusBounds();
    environmentImageDirty_ = true;
    computeVisibleRect();
    rebuildObjectDisplayLists();
    rebuildIndividuals();
    update();
}

// ---------------------------------------------------------------- individuals

void Landscape::deleteIndividualRecords(bool keepClicked)
{
    // The clicked record may also stand in the list; clicked_ owns it.
    for (UIIndividual* record : individuals_) {
        if (record != clicked_.get())
            delete record;
    }
    individuals_.clear();
    // The groups borrow the same pointers as individuals_, so they must be emptied with it or
    // painting would reach deleted records.
    groupLists_.clear();
    if (!keepClicked)
        clicked_.reset();
}

int Landscape::groupOfSpecies(Vantor::Species* species) const
{
    // Without configured groups all species share group 0. With groups, a species listed in none
    // gets -1, and one listed twice belongs to the first.
    if (groups_.empty())
        return 0;
    for (size_t i = 0; i < groups_.size(); ++i) {
        const auto& group = groups_[i];
        if (std::find(group.begin(), group.end(), species) != group.end())
            return int(i);
    }
    return -1;
}

// Uses the model positions stored at the last rebuild and does not touch the engine, so scrolling
// and zooming still work during a step.
void Landscape::reprojectIndividuals()
{
    for (UIIndividual* record : individuals_)
        record->screenPosition = modelToScreen(record->modelPosition);
}

// Replaces the whole list from the site's living individuals. Pointers to earlier records are
// invalid afterwards, except for a clicked record that is found again.
void Landscape::rebuildIndividuals()
{
    if (!mayReadEngine()) {
        reprojectIndividuals();
        return;
    }
    Vantor::SimulationSite* site = getSimulationSite();
    if (!site)
        return;
    // The clicked record is kept apart from the list; it is reused only when
    // its serial comes back from the site.
    std::unique_ptr<UIIndividual> clicked = std::move(clicked_);
    for (UIIndividual* record : individuals_) {
        if (record != clicked.get())
            delete record;
    }
    individuals_.clear();
    groupLists_.clear();
    bool reused = false;

    const char key = currentKey();
    DrawTool* tool = DrawTool::instance();
    Vantor::VisibleModel* model = getVisibleModel();
    const kelString modelId = model ? model->getModelName() : kelString();
    const bool orientation = tool->hasOrientationTraits(modelId);
    // Species without trait codes share one pair of picture lists.
    struct Shared
    {
        bool plain = false;
        std::vector<kelString> normal, selected;
    };
    std::unordered_map<Vantor::Species*, Shared> shared;

    const std::vector<Vantor::Individual*> living = Vantor::livingIndividuals(site);
    individuals_.reserve(living.size());
    for (Vantor::Individual* individual : living) {
        if (!individual->isAlive())
            continue;
        UIIndividual* record = nullptr;
        if (clicked && !reused && clicked->getSerial() == individual->getSerial()) {
            record = clicked.release();
            record->setIndividual(individual);
            record->selected = false;
            reused = true;
            // From here the record stands in individuals_ and is also owned by clicked_. That is
            // why the code that deletes the list passes over the clicked record.
            clicked_.reset(record);
        } else {
            record = new UIIndividual(individual, this);
        }
        Vantor::Species* species = record->getSpecies();
        auto found = shared.find(species);
        if (found == shared.end()) {
            Shared entry;
            // Pictures can be shared only if nothing makes individuals of the species look
            // different: no orientation traits, no trait codes and no nucleotide drawing. The
            // first record of the species builds the lists and later ones copy them; otherwise
            // each record builds its own.
            entry.plain = !orientation && !tool->hasTraitCodes(modelId, record->getSpeciesName()) &&
                          !isNucleotideDrawingOn(species);
            found = shared.emplace(species, std::move(entry)).first;
            record->updateImage(key);
            found->second.normal = record->normalList(key);
            found->second.selected = record->selectedList(key);
        } else if (found->second.plain) {
            record->normalPictures[key] = found->second.normal;
            record->selectedPictures[key] = found->second.selected;
        } else {
            record->updateImage(key);
        }
        individuals_.push_back(record);
        record->modelPosition = individual->getPosition();
        record->screenPosition = modelToScreen(record->modelPosition);
        const int group = groupOfSpecies(species);
        // A record in no group stays in individuals_ but is neither painted nor found by a click,
        // since both work through groupLists_.
        if (group >= 0) {
            // Lists grow on demand up to the group's index. If group 2 comes first, lists 0 and 1
            // are created empty, and the paint order still follows the group number.
            if (groupLists_.size() <= size_t(group))
                groupLists_.resize(size_t(group) + 1);
            groupLists_[size_t(group)].push_back(record);
        }
    }
    if (!reused)
        clicked_.reset();
}

void Landscape::refresh()
{
    Vantor::SimulationSite* site = getSimulationSite();
    if (site && !modelBusy()) {
        // Serials are collected first and resolved against the site together, before the first
        // deletion. An individual the site has already lost drops out in resolveSerials. The
        // rebuild afterwards then no longer sees the deleted ones.
        std::vector<uint64_t> marked;
        for (UIIndividual* record : individuals_) {
            if (record->marked && !record->alive)
                marked.push_back(record->getSerial());
        }
        for (Vantor::Individual* individual : resolveSerials(marked))
            site->deleteIndividual(individual);
    }
    rebuildIndividuals();
    rebuildObjectDisplayLists();
    update();
}

std::vector<Vantor::Individual*>
Landscape::resolveSerials(const std::vector<uint64_t>& serials) const
{
    std::vector<Vantor::Individual*> out;
    Vantor::SimulationSite* site = getSimulationSite();
    if (!site || serials.empty())
        return out;
    // One pass builds the lookup, so many serials do not each search the site. The result keeps
    // the order of the request and may be shorter, so it cannot be matched to the serials by
    // index.
    std::unordered_map<uint64_t, Vantor::Individual*> live;
    for (Vantor::Individual* individual : Vantor::livingIndividuals(site))
        live.emplace(individual->getSerial(), individual);
    for (uint64_t serial : serials) {
        const auto found = live.find(serial);
        if (found != live.end())
            out.push_back(found->second);
    }
    return out;
}

std::vector<UIIndividual*> Landscape::individualsAt(const kelPosition& p, bool firstOnly)
{
    std::vector<UIIndividual*> hits;
    DrawTool* tool = DrawTool::instance();
    const kelPosition size = tool->getMaxImageSize();
    // A turned picture reaches at most half its diagonal (and a pixel for
    // the rounding) from its point.
    const float reach = std::sqrt(size.x * size.x + size.y * size.y) / 2.f + 1.f;
    const char key = currentKey();
    // Runs backwards through groups and records, the reverse of renderIndividuals, so the first
    // hit is the one painted on top.
    for (auto group = groupLists_.rbegin(); group != groupLists_.rend(); ++group) {
        for (auto it = group->rbegin(); it != group->rend(); ++it) {
            UIIndividual* record = *it;
            if (std::fabs(p.x - record->screenPosition.x) > reach ||
                std::fabs(p.y - record->screenPosition.y) > reach)
                continue;
            const std::vector<kelString>& names = record->normalList(key);
            if (names.empty() || !tool->hitTestImage(p, names.front(), record->screenPosition, record->angle))
                continue;
            hits.push_back(record);
            if (firstOnly)
                return hits;
        }
    }
    return hits;
}

UIIndividual* Landscape::individualAt(const kelPosition& p)
{
    const std::vector<UIIndividual*> hits = individualsAt(p, true);
    return hits.empty() ? nullptr : hits.front();
}

void Landscape::deselectIndividuals()
{
    for (UIIndividual* record : individuals_) {
        record->selected = false;
        record->highlighted = false;
    }
}

std::vector<UIIndividual*> Landscape::getSelectedIndividuals() const
{
    std::vector<UIIndividual*> selected;
    for (UIIndividual* record : individuals_) {
        if (record->selected)
            selected.push_back(record);
    }
    return selected;
}

// Only announces the deselection. The flags are cleared in handleEvent, where a landscape passes
// over the event if it is itself the sender.
void Landscape::deselectAll()
{
    Broadcaster::broadcastGlobal("DeselectUIIndividuals", Broadcaster::kAllModels);
}

void Landscape::pressAt(const kelPosition& p)
{
    gesture_.press = p;
    UIIndividual* hit = individualAt(p);
    // Equal when both are null, or when the clicked record itself stands in the list after a
    // rebuild. Straight after a press clicked_ is a separate copy, so pressing the same individual
    // again replaces the copy.
    if (hit == clicked_.get())
        return;
    // The clicked record is a copy that outlives the list it came from; the
    // one it replaces may stand in the list, so the list takes it back.
    UIIndividual* previous = clicked_.release();
    if (previous &&
        std::find(individuals_.begin(), individuals_.end(), previous) == individuals_.end())
        delete previous;
    if (hit)
        clicked_ = std::make_unique<UIIndividual>(*hit);
}

// ---------------------------------------------------------------- drawing

void Landscape::alertNoSite()
{
    // Once per view until a site is shown again: an alert raised from every
    // paint would open a box that repaints the view under it, for ever.
    if (alerted_)
        return;
    alerted_ = true;
    kelTools::alert("Landscape Error", "Landscape: " + getViewId() + " has NULL draw config!");
}

void Landscape::render()
{
    // Without a usable site the layers are skipped, and just the background is painted before the
    // alert.
    if (!current_ || !current_->modelSite) {
        renderBackground();
        alertNoSite();
        return;
    }
    // Layers paint in list order, so later ones cover earlier ones.
    for (kelViewRenderer* renderer : layerRenderers_) {
        if (renderer && renderer->isEnabled())
            renderer->render();
    }
}

void Landscape::renderIndividuals()
{
    DrawTool* tool = DrawTool::instance();
    const char key = currentKey();
    const float w = float(width());
    const float h = float(height());
    tool->beginIndividualPass();
    for (const auto& group : groupLists_) {
        for (UIIndividual* record : group) {
            const kelPosition& p = record->screenPosition;
            // The test is on the individual's point, not its picture, so a picture disappears as
            // soon as its point leaves the view, even if part of it would still reach in.
            if (!record->alive || record->marked || p.x < 0.f || p.y < 0.f || p.x > w || p.y > h)
                continue;
            tool->drawIndividual(record, key);
        }
    }
    tool->endIndividualPass();
}

void Landscape::renderTitle()
{
    if (title_.isEmpty() || !getGraphicsTool())
        return;
    const kelColor black(0.f, 0.f, 0.f, 1.f);
    getGraphicsTool()->drawText(title_, getFontName(), 1, 3, false, &black, kelPosition(5.f, 0.f));
}

void Landscape::renderSitePictures()
{
    kelBackgroundRenderer* background = getBackgroundRenderer();
    if (!current_ || !background)
        return;
    // Pictures keep model positions and are projected at each paint, so scrolling and zooming need
    // no update of the pictures themselves.
    for (const auto& picture : current_->pictures)
        background->drawBlockAt(*picture, modelToScreen(picture->getPosition()));
}

void Landscape::renderEdgePoints()
{
    kelGraphicsTool* tool = getGraphicsTool();
    const kelPosition& end1 = operations_.edgeEnd1();
    const kelPosition& end2 = operations_.edgeEnd2();
    // Equal ends mean there is no edge to show.
    if (!tool || (end1.x == end2.x && end1.y == end2.y))
        return;
    const kelPosition a = modelToScreen(end1);
    const kelPosition b = modelToScreen(end2);
    // The ends may come in either order and y is flipped, hence min and max. The pixel added on
    // each side gives a straight edge some thickness: (10, 20) to (10, 80) fills 9 to 11 by 19 to
    // 81.
    const kelRect rect(std::min(a.x, b.x) - 1.f, std::max(a.x, b.x) + 1.f, std::min(a.y, b.y) - 1.f,
                       std::max(a.y, b.y) + 1.f, false);
    const kelColor previous = tool->setColor(1.f, 0.f, 0.f, 1.f);
    tool->fillRect(rect);
    tool->setColor(previous);
}

// ---------------------------------------------------------------- steps and
// events

void Landscape::doStep()
{
    Vantor::VisibleModel* model = getVisibleModel();
    if (!mayReadEngine())
        return;
    // What follows redoes whatever a step made the landscape skip.
    catchUpAfterStep(model);
    refresh();
    operations_.clearEdge();
    if (Vantor::SimulationSite* site = getSimulationSite()) {
        for (Vantor::Environment* env : model->getAllEnvironments()) {
            if (!site->environmentHasChangedSinceLastStep(env))
                continue;
            if (ensureEnvironmentImage())
                paintEnvironmentImage();
            // One changed environment is enough to have the image painted again, so the rest need
            // not be checked.
            break;
        }
    }
    update();
}

void Landscape::afterStep()
{
    Vantor::VisibleModel* model = getVisibleModel();
    // The costly rebuild happens only if a read was skipped and the step is over; the repaint is
    // requested either way.
    if (reads_.hasSkipped() && !modelInStep(model)) {
        catchUpAfterStep(model);
        refresh();
    }
    update();
}

void Landscape::catchUpAfterStep(Vantor::VisibleModel* model)
{
    reads_.takeSkipped(model);
    // With no current site the pending flag stays set, and the selection is passed on at a later
    // catch-up once a site is shown.
    if (!selectionPending_ || !current_)
        return;
    selectionPending_ = false;
    if (auto* editable = dynamic_cast<Vantor::ConstructableModel*>(model))
        editable->setSelectedSite(current_->name);
}

void Landscape::handleEvent(kelEvent event, Broadcaster* sender)
{
    kelView::handleEvent(event, sender);
    Vantor::VisibleModel* model = getVisibleModel();
    const bool idle = model && !modelInStep(model);
    if (event.isEvent("ConfigureNucleotideDrawing")) {
        const kelString target = argument(event, "Landscape");
        // The map holds the event's name too.
        const size_t arguments = event.getArguments().size() - 1;
        // With fewer than five arguments the event applies to every landscape that hears it. From
        // five on it must name this view or "ALL". Arguments left empty keep their present setting
        // below.
        if (!idle || (arguments >= 5 && !target.equals("ALL", false) && target != getViewId()))
            return;
        const kelString species = argument(event, "Species");
        if (species.equals("null", false) || species.equals("none", false))
            nucleotideSpecies_ = nullptr;
        else if (!species.isEmpty())
            nucleotideSpecies_ = model->getSpecies(species);
        const kelString index = argument(event, "Index");
        if (!index.isEmpty())
            nucleotideIndex_ = kelWholeRange(-1, INT_MAX).of(index);
        const kelString sequence = argument(event, "SequenceName");
        if (!sequence.isEmpty())
            nucleotideSequenceName_ = sequence;
        const kelString on = argument(event, "NucleotidesOn");
        if (!on.isEmpty())
            nucleotidesOn_ = on.toBool();
        performAction("action=updatedosteppers*stepper=" + kelTools::escapeForAction(getViewId()));
        update();
    } else if (event.isEvent("IndividualListChanged")) {
        if (idle)
            doStep();
    } else if (event.isEvent("SiteSelected")) {
        gesture_.rulerStart = gesture_.rulerEnd = kelPosition(0.f, 0.f);
        setSite(argument(event, "Site"));
    } else if (event.isEvent("SiteNameChanged")) {
        const kelString from = argument(event, "OldSite");
        const kelString to = argument(event, "NewSite");
        auto found = sites_.find(from);
        if (!idle || from == to || found == sites_.end())
            return;
        // The record moves to its new key without being copied, so its address stays the same and
        // current_ remains valid if this site is on screen.
        std::unique_ptr<LandscapeSiteData> record = std::move(found->second);
        sites_.erase(found);
        record->name = to;
        sites_[to] = std::move(record);
    } else if (event.isEvent("SiteRemoved")) {
        const kelString site = argument(event, "Site");
        for (auto it = sites_.begin(); it != sites_.end(); ++it) {
            const kelString& name = it->second->name;
            const int dash = name.lastIndexOf("-");
            // The record's name is compared up to its last dash, so a record "North-2" goes when
            // site "North" is removed. A name without a dash is compared whole.
            if ((dash < 0 ? name : name.left(dash)) != site)
                continue;
            // Has to be found out before the erase, which destroys the record.
            const bool shown = it->second.get() == current_;
            sites_.erase(it);
            if (shown) {
                Vantor::ModelSite* selected = model ? model->getSelectedModelSite() : nullptr;
                if (!sites_.empty() && selected)
                    setSite(selected->getName());
                else
                    setSiteData(nullptr);
            }
            break;
        }
    } else if (event.isEvent("SpeciesRemoved")) {
        deselectIndividuals();
        update();
    } else if (event.isEvent("DeselectUIIndividuals")) {
        if (sender != this) {
            deselectIndividuals();
            update();
        }
    } else if (event.isEvent("SimulationReset")) {
        gesture_.rulerStart = gesture_.rulerEnd = kelPosition(0.f, 0.f);
        // The clicked record goes too, as its individual belongs to the run that was reset. The
        // list stays empty until the next rebuild.
        deleteIndividualRecords(false);
        update();
    } else if (event.isEvent("ModelEvent") || event.isEvent("IndividualEvent")) {
        doStep();
    } else if (event.isEvent("Transplantation")) {
        gesture_.rulerStart = gesture_.rulerEnd = kelPosition(0.f, 0.f);
        if (current_ && argument(event, "ToSite") == current_->name)
            update();
    } else if (event.isEvent("CustomActionConfiguration")) {
        // The parts are taken by position and missing ones fall back to empty or false.
        // "Pick,true" sets the event to "Pick", turns on the running-only setting and leaves the
        // rectangle off.
        const kelStringVector parts = kelString::split(argument(event, "args"), ',');
        settings_.customEvents = parts.size() > 0 ? parts[0] : kelString();
        settings_.customOnlyWhileRunning = parts.size() > 1 && parts[1].toBool();
        settings_.customAllowRect = parts.size() > 2 && parts[2].toBool();
    } else if (event.isEvent("MouseModeChanged")) {
        settings_.selectionRectMode =
            kelTools::getMouseModeArgument().toLower().indexOf("selectionrect") >= 0;
        gesture_.rulerStart = gesture_.rulerEnd = kelPosition(0.f, 0.f);
        deselectIndividuals();
        update();
    }
}

void Landscape::publishMouseValues(const kelPosition& p, int kind, bool shift, bool control)
{
    kelView::publishMouseValues(p, kind, shift, control);
    // A drag can leave the view, so the point is clamped to its borders first: x 1000 in a view
    // 800 wide is published as the model position at 800.
    const kelPosition inside(std::min(std::max(p.x, 0.f), float(width())),
                             std::min(std::max(p.y, 0.f), float(height())));
    const kelPosition at = screenToModel(inside);
    const kelString x = kelString::fromFloat(at.x), y = kelString::fromFloat(at.y);
    kelDataHolder::setDataHolderValue("MouseModelX", x);
    kelDataHolder::setDataHolderValue("MouseModelY", y);
    // Press and release go to separate values, so both ends of a drag can be read after the
    // release. The site is recorded at the press alone.
    if (kind == kPress) {
        kelDataHolder::setDataHolderValue("MouseDownModelX", x);
        kelDataHolder::setDataHolderValue("MouseDownModelY", y);
        if (current_)
            kelDataHolder::setDataHolderValue("MouseDownSite", current_->name);
    } else if (kind == kRelease) {
        kelDataHolder::setDataHolderValue("MouseUpModelX", x);
        kelDataHolder::setDataHolderValue("MouseUpModelY", y);
    }
}

} // namespace nuvelo
