#include "app/ui/population/landscape.h"

#include "app/ui/drawtool.h"
#include "app/ui/population/landscaperenderer.h"
#include "app/ui/population/landscapesmartimage.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "engine/environment/spatialobject.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/listener.h"
#include "toolkit/geometry/kelcircle.h"
#include "toolkit/geometry/kelprojectile.h"
#include "toolkit/geometry/kelspatialobject.h"
#include "toolkit/geometry/kelwall.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelgradient.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/keltextimageinfo.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace nuvelo {

namespace {

std::map<char, LandscapeDrawScale>& labDrawScales()
{
    static std::map<char, LandscapeDrawScale> table;
    return table;
}

bool& allowTransplantLastDefault()
{
    static bool allow = false;
    return allow;
}

Landscape*& currentLandscape()
{
    static Landscape* landscape = nullptr;
    return landscape;
}

// An index character: the first character, the backquote for an empty text.
char indexChar(const kelString& text)
{
    return text.isEmpty() ? '`' : text.at(0);
}

bool firstIsYes(const kelString& text)
{
    if (text.isEmpty())
        return false;
    const char c = text.at(0);
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

LandscapeDrawScale readDrawScale(const kelXMLElement* element)
{
    LandscapeDrawScale scale;
    if (const kelXMLElement* index = element->getChild("Index"))
        scale.index = indexChar(index->getText());
    scale.name = element->getChildText("Name");
    const kelXMLElement* visibility = element->getChild("Visibility");
    if (!visibility)
        visibility = element->getChild("ModelVisibility");
    if (visibility)
        scale.visibility = float(visibility->getFloatValue());
    if (const kelXMLElement* s = element->getChild("Scale"))
        scale.scale = float(s->getFloatValue());
    return scale;
}

void readDrawScales(const kelXMLElement* element, std::map<char, LandscapeDrawScale>& into)
{
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "DrawScale");
    for (const kelXMLElement* child : children) {
        const LandscapeDrawScale scale = readDrawScale(child);
        into[scale.index] = scale;
    }
}

// Event arguments keep their case when given as a map, and are lower-cased
// when parsed from the event text.
kelString argument(const kelEvent& event, const char* key)
{
    const kelString exact = event.getArgument(key);
    return exact.isEmpty() ? event.getArgument(kelString(key).toLower()) : exact;
}

void readColor(const kelXMLElement* parent, const char* tag, kelColor& color)
{
    if (const kelXMLElement* child = parent->getChild(tag))
        color.loadFromXML(child);
}

bool readBool(const kelXMLElement* parent, const char* tag, bool fallback)
{
    const kelXMLElement* child = parent->getChild(tag);
    return child ? child->getBoolValue() : fallback;
}

} // namespace

Landscape::Landscape(kelViewable* parent, kelGraphicsTool*, kelXMLElement* element)
    : kelView(parent, DrawTool::instance(), true), AbstractInterfacePanel(this, nullptr), DoStepper(this)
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

void Landscape::loadDrawScales(const kelXMLElement* element)
{
    if (element)
        readDrawScales(element, labDrawScales());
}

void Landscape::clearDrawScales()
{
    labDrawScales().clear();
}

void Landscape::setAllowTransplantLastIndivDefault(bool allow)
{
    allowTransplantLastDefault() = allow;
}

Vantor::VisibleModel* Landscape::getVisibleModel() const
{
    return dynamic_cast<Vantor::VisibleModel*>(getModel());
}

Vantor::SimulationSite* Landscape::getSimulationSite() const
{
    if (!current_ || !current_->modelSite)
        return nullptr;
    return current_->modelSite->getSimulationSite();
}

bool Landscape::modelBusy() const
{
    return modelInStep(getVisibleModel());
}

// ---------------------------------------------------------------- configuration

void Landscape::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelView::configureWithXML(element);
    // Child views laid out inside the landscape, over its drawing.
    loadLayoutAndChildren(element);
    DoStepper::configure(getViewId(), element);

    // Pictures standing on the site, in model coordinates.
    kelXMLElementVector smartImages;
    element->getChildrenWithTags(smartImages, "LandscapeSmartImage");
    for (kelXMLElement* child : smartImages) {
        auto* image = new LandscapeSmartImage(this, child);
        if (child->getChild("Image") && image->getImageNames().empty())
            kelTools::alert(kelString(), "Landscape '" + getViewId() + "': LandscapeSmartImage '" + image->getId() +
                                             "' has no image that can be found.");
    }

    allowTransplantLast_ =
        readBool(element, "AllowTransplantLastIndiv", allowTransplantLastDefault());

    drawScales_.clear();
    if (const kelXMLElement* scales = element->getChild("DrawScales"))
        readDrawScales(scales, drawScales_);
    else
        drawScales_ = labDrawScales();
    if (drawScales_.empty())
        drawScales_['0'] = LandscapeDrawScale();

    configureSpeciesOrder(element);
    configureLayers(element);
    configureEnvironments(element);

    Vantor::VisibleModel* model = getVisibleModel();
    const kelString channel = getModelName();
    for (const char* name :
         {"ConfigureNucleotideDrawing", "IndividualListChanged", "SiteSelected", "SiteNameChanged",
          "SiteRemoved", "SpeciesRemoved", "DeselectUIIndividuals", "SimulationReset",
          "ModelEvent", "IndividualEvent", "Transplantation", "CustomActionConfiguration",
          "MouseModeChanged", "SpatialObjectDeleted", "SimulationLoaded"})
        listenTo(name, channel);
    listenTo("DeselectUIIndividuals", Broadcaster::kAllModels);
    listenTo("MouseModeChanged", Broadcaster::kAllModels);

    current_ = nullptr;
    sites_.clear();
    title_ = "";

    canDelete_ = readBool(element, "CanDeleteIndividuals", canDelete_);
    multipleSelection_ = readBool(element, "MultipleSelection", multipleSelection_);

    auto readSpacings = [this, model](const kelXMLElement* parent) {
        kelXMLElementVector spacings;
        parent->getChildrenWithTags(spacings, "SpawnSpacing");
        for (const kelXMLElement* spacing : spacings) {
            Vantor::Species* species =
                model ? model->getSpecies(spacing->getChildText("Species")) : nullptr;
            const kelXMLElement* value = spacing->getChild("Spacing");
            if (species && value)
                spawnSpacings_[species] = float(value->getFloatValue());
        }
    };
    if (const kelXMLElement* spawn = element->getChild("SpawnTool"))
        readSpacings(spawn);

    kelXMLElementVector siteElements;
    element->getChildrenWithTags(siteElements, "SiteData");
    for (kelXMLElement* site : siteElements)
        configureSiteData(site);

    readSpacings(element);
    configureTools(element);
    edgeEnvironment_ = element->getChildText("EdgeEnvironment");

    if (const kelXMLElement* start = element->getChild("StartSite"))
        setSite(start->getText());
}

void Landscape::configureSiteData(kelXMLElement* element)
{
    auto record = std::make_unique<LandscapeSiteData>();
    record->name = element->getChildText("Name");
    Vantor::VisibleModel* model = getVisibleModel();
    record->modelSite = model ? model->getModelSite(record->name) : nullptr;
    if (!record->modelSite) {
        kelTools::alert("Site not defined",
                        "Landscape::configureWithXML() - Site does not exist with name: " +
                            record->name + " for model: " + getModelName());
    }
    readColor(element, "BackgroundColor", record->backgroundColor);
    if (const kelXMLElement* gradient = element->getChild("BackgroundGradient"))
        record->backgroundGradient.reset(gradient->clone());
    record->units = element->getChildText("Units");
    kelXMLElementVector indices;
    element->getChildrenWithTags(indices, "DrawScaleIndex");
    for (const kelXMLElement* index : indices)
        record->allowedIndices.push_back(indexChar(index->getText()));
    if (indices.empty()) {
        for (const auto& entry : drawScales_)
            record->allowedIndices.push_back(entry.first);
    }
    if (const kelXMLElement* start = element->getChild("StartScaleIndex"))
        record->drawScaleIndex = indexChar(start->getText());
    else
        record->drawScaleIndex = record->allowedIndices.empty() ? '0' : record->allowedIndices[0];
    if (record->modelSite)
        record->focus = record->modelSite->getLandscapeBounds().getCenter();
    kelXMLElementVector pictures;
    element->getChildren(pictures, {"Image", "ExpChoiceLabel", "Label"});
    for (kelXMLElement* picture : pictures)
        record->pictures.push_back(std::make_unique<kelTextImageInfo>(nullptr, picture));
    const kelString name = record->name;
    sites_[name] = std::move(record);
}

void Landscape::configureSpeciesOrder(kelXMLElement* element)
{
    Vantor::VisibleModel* model = getVisibleModel();
    if (!model)
        return;
    groups_.clear();
    if (const kelXMLElement* order = element->getChild("SpeciesDrawOrder")) {
        for (const kelString& groupText : kelString::split(order->getText(), ',', "\"")) {
            kelStringVector names;
            kelString::splitQuotedChar(names, groupText.trimmed(), '-', "\"");
            std::vector<Vantor::Species*> group;
            for (const kelString& name : names) {
                if (Vantor::Species* species = model->getSpecies(name.trimmed()))
                    group.push_back(species);
            }
            groups_.push_back(group);
        }
        return;
    }
    if (const kelStringVector* order =
            DrawTool::instance()->getSpeciesDrawOrder(model->getModelName())) {
        for (const kelString& name : *order) {
            if (Vantor::Species* species = model->getSpecies(name))
                groups_.push_back({species});
        }
    }
}

void Landscape::configureLayers(kelXMLElement* element)
{
    // Renderers taken from the view's group stay owned here, whatever the
    // order does with them.
    layers_.clear();
    layerRenderers_.clear();
    auto own = [this](const char* kind) -> LandscapeRenderer* {
        for (const auto& layer : ownLayers_) {
            if (kelString(layer->getKind()) == kind)
                return layer.get();
        }
        return nullptr;
    };
    auto add = [this](kelViewRenderer* renderer) { layerRenderers_.push_back(renderer); };
    add(own("Background"));
    const kelXMLElement* ordering = element->getChild("DrawLayerOrdering");
    if (!ordering) {
        for (const char* kind : {"LandscapeImages", "GridEnvironments", "ObjectEnvironments",
                                 "Title", "Individuals", "Ruler", "EdgePoints", "DragRect"})
            add(own(kind));
    } else {
        std::set<kelString> named;
        kelXMLElementVector children;
        ordering->getChildren(children, kelStringVector(), false);
        for (const kelXMLElement* child : children) {
            const kelString tag = child->getName();
            if (tag == "Renderer") {
                const kelString id = child->getText();
                kelViewRenderer* found = kelViewRenderer::findRenderer(id);
                bool moved = false;
                for (const auto& taken : movedRenderers_)
                    moved = moved || taken.get() == found;
                if (found && !moved && takeRenderer(found)) {
                    found->setGraphicsTool(getGraphicsTool());
                    movedRenderers_.emplace_back(found);
                    moved = true;
                }
                if (found && moved)
                    add(found);
                continue;
            }
            if (tag == "Background")
                continue;
            if (LandscapeRenderer* layer = own(tag.constData())) {
                named.insert(tag);
                add(layer);
            }
        }
        for (const char* kind : {"Ruler", "EdgePoints", "DragRect"}) {
            if (!named.count(kind))
                add(own(kind));
        }
    }
    for (kelViewRenderer* renderer : layerRenderers_) {
        if (auto* layer = dynamic_cast<LandscapeRenderer*>(renderer))
            layers_.push_back(layer);
    }
}

void Landscape::configureEnvironments(kelXMLElement* element)
{
    styles_.clear();
    Vantor::VisibleModel* model = getVisibleModel();
    if (!model)
        return;
    kelXMLElementVector environments;
    element->getChildrenWithTags(environments, "Environment");
    for (const kelXMLElement* env : environments) {
        Vantor::Environment* environment = model->getEnvironment(env->getChildText("Name"));
        if (!environment)
            continue;
        LandscapeEnvironmentStyle style;
        style.environment = environment;
        kelXMLElementVector states;
        env->getChildrenWithTags(states, "State");
        for (size_t i = 0; i < states.size(); ++i) {
            const kelXMLElement* state = states[i];
            LandscapeStateStyle one;
            readColor(state, "Color", one.color);
            if (const kelXMLElement* t = state->getChild("Thickness"))
                one.thickness = t->getIntValue();
            one.fill = readBool(state, "Fill", false);
            one.image = state->getChildText("Image");
            if (const kelXMLElement* v = state->getChild("MinQuantValue"))
                one.minQuantValue = float(v->getFloatValue());
            if (const kelXMLElement* v = state->getChild("MaxQuantValue"))
                one.maxQuantValue = float(v->getFloatValue());
            const kelXMLElement* name = state->getChild("Name");
            style.states[name ? name->getText() : kelString::fromInt(int(i))] = one;
        }
        styles_.push_back(std::move(style));
    }
}

void Landscape::configureTools(kelXMLElement* element)
{
    // Each absent key keeps the current value; a Ruler child overrides the
    // landscape-level ruler keys.
    LandscapeToolStyle& style = toolStyle_;
    auto readInt = [](const kelXMLElement* parent, const char* tag, int& value) {
        if (const kelXMLElement* child = parent->getChild(tag))
            value = child->getIntValue();
    };
    auto readText = [](const kelXMLElement* parent, const char* tag, kelString& value) {
        if (const kelXMLElement* child = parent->getChild(tag))
            value = child->getText();
    };
    if (const kelXMLElement* spawn = element->getChild("SpawnTool")) {
        readColor(spawn, "OutlineColor", style.spawnOutline);
        readInt(spawn, "OutlineThickness", style.spawnOutlineThickness);
        readColor(spawn, "LabelOutlineColor", style.spawnLabelOutline);
        readInt(spawn, "LabelOutlineThickness", style.spawnLabelOutlineThickness);
        readColor(spawn, "LabelBackgroundColor", style.spawnLabelBackground);
        readText(spawn, "LabelFont", style.spawnLabelFont);
    }
    const struct
    {
        const char* landscapeKey;
        const char* rulerKey;
    } keys[] = {{"RulerUnits", "Units"},
                {"RulerSigFigs", "SigFigs"},
                {"RulerColor", "LineColor"},
                {"RulerThickness", "LineThickness"},
                {"RulerLabelBorderColor", "LabelOutlineColor"},
                {"RulerLabelBorderThickness", "LabelOutlineThickness"},
                {"RulerLabelFillColor", "LabelBackgroundColor"},
                {"RulerLabelFont", "LabelFont"}};
    const kelXMLElement* ruler = element->getChild("Ruler");
    for (int pass = 0; pass < 2; ++pass) {
        const kelXMLElement* from = pass == 0 ? element : ruler;
        if (!from)
            continue;
        auto key = [&](int i) { return pass == 0 ? keys[i].landscapeKey : keys[i].rulerKey; };
        readText(from, key(0), style.rulerUnits);
        readInt(from, key(1), style.rulerSigFigs);
        readColor(from, key(2), style.rulerColor);
        readInt(from, key(3), style.rulerThickness);
        readColor(from, key(4), style.rulerLabelBorder);
        readInt(from, key(5), style.rulerLabelBorderThickness);
        readColor(from, key(6), style.rulerLabelFill);
        readText(from, key(7), style.rulerLabelFont);
    }
    infoViews_.deleteInfoViewTemplates();
    infoViews_.loadInfoViewTemplates(element);
}

// ---------------------------------------------------------------- sites and scales

void Landscape::setSite(const kelString& name)
{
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
    current_ = record;
    // A site the model lacks was named when its site data were read; the
    // paint need not say it again.
    if (record && !record->modelSite)
        alerted_ = true;
    if (record && record->modelSite) {
        alerted_ = false;
        const kelRect bounds = record->modelSite->getLandscapeBounds();
        const float h = bounds.max.y - bounds.min.y;
        if (h > 0.f)
            setAspectRatio((bounds.max.x - bounds.min.x) / h);
        if (kelBackgroundRenderer* background = getBackgroundRenderer()) {
            background->setBackgroundColor(record->backgroundColor);
            background->setGradient(record->backgroundGradient
                                        ? std::make_unique<kelGradient>(this, record->backgroundGradient.get())
                                        : nullptr);
        }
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
        scale.scale = -1.f;
    }
    current_->scale = std::min(mh * scale.visibility / h, mw * scale.visibility / w);
    return current_->scale;
}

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
    if (lowX > highX)
        lowX = highX = (lowX + highX) / 2.f;
    if (lowY > highY)
        lowY = highY = (lowY + highY) / 2.f;
    focusBounds_ = kelRect(lowX, highX, lowY, highY, false);
}

void Landscape::computeVisibleRect()
{
    if (!current_ || !current_->modelSite)
        return;
    const float s = current_->scale;
    kelPosition& f = current_->focus;
    f.x = std::min(std::max(f.x, focusBounds_.min.x), focusBounds_.max.x);
    f.y = std::min(std::max(f.y, focusBounds_.min.y), focusBounds_.max.y);
    const float hw = float(width()) * s / 2.f;
    const float hh = float(height()) * s / 2.f;
    visible_ = kelRect(f.x - hw, f.x + hw, f.y - hh, f.y + hh, false);
    layoutPasses_ = 2;
    ensureEnvironmentImage();
    edgeEnd1_ = edgeEnd2_ = kelPosition(0.f, 0.f);
}

void Landscape::setDrawScale(char index, const kelPosition* focus, int h, int v)
{
    if (!current_ || current_->allowedIndices.empty())
        return;
    const auto& allowed = current_->allowedIndices;
    if (std::find(allowed.begin(), allowed.end(), index) == allowed.end())
        return;
    current_->drawScaleIndex = index;
    if (focus) {
        const float s = computeScale();
        kelPosition f = *focus;
        const float halfW = float(width()) * s / 2.f; // right - left + 1 == width
        const float halfH = float(height()) * s / 2.f;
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
    environmentImageDirty_ = true;
    computeVisibleRect();
    rebuildIndividuals();
    update();
}

kelPosition Landscape::modelToScreen(const kelPosition& p) const
{
    const float w = visible_.max.x - visible_.min.x;
    const float h = visible_.max.y - visible_.min.y;
    if (w <= 0.f || h <= 0.f)
        return kelPosition(-1.f, -1.f);
    return kelPosition((p.x - visible_.min.x) / w * float(width()),
                       (1.f - (p.y - visible_.min.y) / h) * float(height()));
}

kelPosition Landscape::screenToModel(const kelPosition& p) const
{
    const float w = float(std::max(1, width()));
    const float h = float(std::max(1, height()));
    return kelPosition(p.x / w * (visible_.max.x - visible_.min.x) + visible_.min.x,
                       (1.f - p.y / h) * (visible_.max.y - visible_.min.y) + visible_.min.y);
}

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
    groupLists_.clear();
    if (!keepClicked)
        clicked_.reset();
}

int Landscape::groupOfSpecies(Vantor::Species* species) const
{
    if (groups_.empty())
        return 0;
    for (size_t i = 0; i < groups_.size(); ++i) {
        const auto& group = groups_[i];
        if (std::find(group.begin(), group.end(), species) != group.end())
            return int(i);
    }
    return -1;
}

void Landscape::reprojectIndividuals()
{
    for (UIIndividual* record : individuals_)
        record->screenPosition = modelToScreen(record->modelPosition);
}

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
            clicked_.reset(record);
        } else {
            record = new UIIndividual(individual, this);
        }
        Vantor::Species* species = record->getSpecies();
        auto found = shared.find(species);
        if (found == shared.end()) {
            Shared entry;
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
        if (group >= 0) {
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

std::vector<Vantor::Individual*> Landscape::resolveSerials(const std::vector<uint64_t>& serials) const
{
    std::vector<Vantor::Individual*> out;
    Vantor::SimulationSite* site = getSimulationSite();
    if (!site || serials.empty())
        return out;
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
    const char key = currentKey();
    for (auto group = groupLists_.rbegin(); group != groupLists_.rend(); ++group) {
        for (auto it = group->rbegin(); it != group->rend(); ++it) {
            UIIndividual* record = *it;
            if (std::fabs(p.x - record->screenPosition.x) > size.x / 2.f ||
                std::fabs(p.y - record->screenPosition.y) > size.y / 2.f)
                continue;
            const std::vector<kelString>& names = record->normalList(key);
            if (names.empty() || !tool->hitTestImage(p, names.front(), record->screenPosition))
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

void Landscape::pressAt(const kelPosition& p)
{
    pressPosition_ = p;
    UIIndividual* hit = individualAt(p);
    if (hit == clicked_.get())
        return;
    // The clicked record is a copy that outlives the list it came from; the
    // one it replaces may stand in the list, so the list takes it back.
    UIIndividual* previous = clicked_.release();
    if (previous && std::find(individuals_.begin(), individuals_.end(), previous) ==
                        individuals_.end())
        delete previous;
    if (hit)
        clicked_ = std::make_unique<UIIndividual>(*hit);
}

// ---------------------------------------------------------------- environments

const LandscapeStateStyle* Landscape::styleFor(Vantor::Environment* env,
                                               const kelString& state) const
{
    for (const auto& style : styles_) {
        if (style.environment != env)
            continue;
        const auto found = style.states.find(state);
        return found == style.states.end() ? nullptr : &found->second;
    }
    return nullptr;
}

bool Landscape::ensureEnvironmentImage()
{
    if (styles_.empty() || !current_ || !current_->modelSite || current_->scale <= 0.f)
        return false;
    const kelRect bounds = current_->modelSite->getLandscapeBounds();
    const QSize wanted(int((bounds.max.x - bounds.min.x) / current_->scale),
                       int((bounds.max.y - bounds.min.y) / current_->scale));
    if (environmentImage_.isNull() || environmentImage_.size() != wanted) {
        environmentImage_ = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
        environmentImageDirty_ = true;
    }
    return true;
}

void Landscape::paintEnvironmentImage()
{
    // Stays dirty: the first paint after the step repaints it.
    if (!mayReadEngine())
        return;
    environmentImageDirty_ = false;
    if (environmentImage_.isNull())
        return;
    ++environmentPaints_;
    environmentImage_.fill(Qt::transparent);
    Vantor::SimulationSite* site = getSimulationSite();
    Vantor::VisibleModel* model = getVisibleModel();
    if (!site || !model)
        return;
    const kelRect bounds = current_->modelSite->getLandscapeBounds();
    QPainter painter(&environmentImage_);
    const float imageW = float(environmentImage_.width());
    const float imageH = float(environmentImage_.height());
    for (Vantor::Environment* env : model->getAllEnvironments()) {
        if (env->getLayerType() != Vantor::LAYER_GRID ||
            env->getEnvVariableType() != Vantor::VARIABLE_DISCRETE)
            continue;
        const LandscapeEnvironmentStyle* style = nullptr;
        for (const auto& one : styles_)
            style = one.environment == env ? &one : style;
        if (!style)
            continue;
        const Vantor::GridSpatialInfo grid = site->getEnvironmentGridSpatialInfo(env);
        if (grid.rowCount <= 0 || grid.columnCount <= 0)
            continue;
        const float cellW = imageW / float(grid.columnCount);
        const float cellH = imageH / float(grid.rowCount);
        const float modelW = (bounds.max.x - bounds.min.x) / float(grid.columnCount);
        const float modelH = (bounds.max.y - bounds.min.y) / float(grid.rowCount);
        // Colours and tiles resolved once per state, not per cell.
        std::map<kelString, std::pair<QColor, QPixmap>> brushes;
        for (const auto& state : style->states) {
            QPixmap tile;
            if (!state.second.image.isEmpty()) {
                if (const QImage* image = DrawTool::instance()->getImage(state.second.image))
                    tile = QPixmap::fromImage(*image);
            }
            brushes[state.first] = {state.second.color.toQColor(), tile};
        }
        kelString lastState;
        const std::pair<QColor, QPixmap>* lastBrush = nullptr;
        for (int row = 0; row < grid.rowCount; ++row) {
            const float top = imageH - float(row + 1) * cellH;
            const float y = bounds.min.y + (float(row) + 0.5f) * modelH;
            for (int col = 0; col < grid.columnCount; ++col) {
                const float x = bounds.min.x + (float(col) + 0.5f) * modelW;
                const kelString state = site->getDiscreteEnvironmentValueAtPoint(env, x, y);
                if (!lastBrush || state != lastState) {
                    const auto found = brushes.find(state);
                    lastBrush = found == brushes.end() ? nullptr : &found->second;
                    lastState = state;
                    if (!lastBrush)
                        continue;
                }
                const QRectF cell(double(float(col) * cellW), double(top),
                                  double(cellW + 0.999f), double(cellH + 0.999f));
                if (!lastBrush->second.isNull())
                    painter.drawTiledPixmap(cell, lastBrush->second, QPointF(0, 0));
                else
                    painter.fillRect(cell, lastBrush->first);
            }
        }
    }
}

void Landscape::renderGridEnvironments()
{
    if (!ensureEnvironmentImage())
        return;
    if (environmentImageDirty_)
        paintEnvironmentImage();
    QPainter* painter = getGraphicsTool() ? getGraphicsTool()->getPainter() : nullptr;
    if (!painter || !painter->isActive())
        return;
    const kelPosition centre =
        modelToScreen(current_->modelSite->getLandscapeBounds().getCenter());
    painter->drawImage(QPointF(double(centre.x) - environmentImage_.width() / 2.0,
                               double(centre.y) - environmentImage_.height() / 2.0),
                       environmentImage_);
}

void Landscape::rebuildObjectDisplayLists()
{
    if (!current_ || !mayReadEngine())
        return;
    current_->objectLists.clear();
    Vantor::SimulationSite* site = getSimulationSite();
    if (!site)
        return;
    const float visibleW = visible_.max.x - visible_.min.x;
    for (const auto& style : styles_) {
        Vantor::Environment* env = style.environment;
        if (env->getLayerType() != Vantor::LAYER_OBJECT ||
            env->getEnvVariableType() != Vantor::VARIABLE_DISCRETE)
            continue;
        std::vector<LandscapeObjectRecord> list;
        for (Vantor::SpatialObject* object : site->getEnvSpatialObjects(env)) {
            LandscapeObjectRecord record;
            record.id = object->getId();
            if (auto* discrete = dynamic_cast<Vantor::DiscreteSpatialObject*>(object))
                record.state = discrete->getValue();
            record.style = styleFor(env, record.state);
            kelProjectile* shape = object->getShape();
            if (!shape)
                continue;
            record.position = modelToScreen(shape->getPosition());
            switch (shape->getShapeType()) {
            case kelSpatialObject::kRect:
                if (auto* rect = dynamic_cast<kelRect*>(shape)) {
                    record.kind = 1;
                    record.rect = kelRect(modelToScreen(kelPosition(rect->min.x, rect->max.y)),
                                          modelToScreen(kelPosition(rect->max.x, rect->min.y)));
                }
                break;
            case kelSpatialObject::kWall:
                if (auto* wall = dynamic_cast<kelWall*>(shape)) {
                    record.kind = 2;
                    record.end1 = modelToScreen(wall->getFirst());
                    record.end2 = modelToScreen(wall->getSecond());
                }
                break;
            case kelSpatialObject::kCircle:
                if (auto* circle = dynamic_cast<kelCircle*>(shape)) {
                    record.kind = 3;
                    record.position = modelToScreen(circle->getCenter());
                    record.radius = visibleW > 0.f
                                        ? circle->getRadius() * float(width()) / visibleW
                                        : 0.f;
                }
                break;
            default:
                record.kind = 0;
                break;
            }
            list.push_back(record);
        }
        current_->objectLists.push_back(std::move(list));
    }
}

void Landscape::renderObjectEnvironments()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!current_ || !tool)
        return;
    for (const auto& list : current_->objectLists) {
        for (const LandscapeObjectRecord& record : list) {
            if (record.style) {
                tool->setColor(record.style->color);
                tool->setPenWidth(float(record.style->thickness));
                if (!record.style->image.isEmpty()) {
                    tool->drawImage(record.style->image, this, true, 0.f, record.position);
                    continue;
                }
            }
            const bool fill = record.style && record.style->fill;
            const int thickness = record.style ? record.style->thickness : 2;
            switch (record.kind) {
            case 1:
                fill ? tool->fillRect(record.rect) : tool->drawRect(record.rect);
                break;
            case 2:
                tool->drawLine(record.end1, record.end2);
                break;
            case 3:
                fill ? tool->fillCircle(int(record.radius), record.position)
                     : tool->drawCircle(record.position, int(record.radius));
                break;
            default:
                tool->drawCircle(record.position, thickness);
                break;
            }
        }
    }
    if (QPainter* painter = tool->getPainter())
        painter->setOpacity(1.0);
}

const LandscapeObjectRecord* Landscape::findObjectAt(const kelPosition& p)
{
    if (!current_)
        return nullptr;
    const LandscapeObjectRecord* hit = nullptr;
    for (const auto& list : current_->objectLists) {
        for (const LandscapeObjectRecord& record : list) {
            const float t = float(record.style ? record.style->thickness : 2);
            bool inside = false;
            if (record.style && !record.style->image.isEmpty()) {
                inside = getGraphicsTool()->hitTestImage(p, record.style->image, record.position);
            } else {
                switch (record.kind) {
                case 1: {
                    kelRect r = record.rect;
                    r.putInOrder();
                    inside = p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
                    break;
                }
                case 2:
                    inside = p.distanceSquaredToSegment(record.end1, record.end2) <= t * t;
                    break;
                case 3:
                    inside = p.distanceTo(record.position.x, record.position.y) <= record.radius;
                    break;
                default:
                    inside = p.distanceTo(record.position.x, record.position.y) <= t;
                    break;
                }
            }
            if (inside)
                hit = &record;
        }
    }
    return hit;
}

// ---------------------------------------------------------------- drawing

void Landscape::alertNoSite()
{
    // Once per view until a site is shown again: an alert raised from every
    // paint would open a box that repaints the view under it, for ever.
    if (alerted_)
        return;
    alerted_ = true;
    kelTools::alert("Landscape: " + getViewId() + " has NULL draw config!", "");
}

void Landscape::render()
{
    if (!current_ || !current_->modelSite) {
        renderBackground();
        alertNoSite();
        return;
    }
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
            if (!record->alive || record->marked || p.x < 0.f || p.y < 0.f || p.x > w || p.y > h)
                continue;
            tool->drawIndividual(record, key);
        }
    }
    tool->endIndividualPass();
    needsRedraw_ = false;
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
    for (const auto& picture : current_->pictures)
        background->drawBlockAt(*picture, modelToScreen(picture->getPosition()));
}

void Landscape::renderEdgePoints()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || (edgeEnd1_.x == edgeEnd2_.x && edgeEnd1_.y == edgeEnd2_.y))
        return;
    const kelPosition a = modelToScreen(edgeEnd1_);
    const kelPosition b = modelToScreen(edgeEnd2_);
    const kelRect rect(std::min(a.x, b.x) - 1.f, std::max(a.x, b.x) + 1.f,
                       std::min(a.y, b.y) - 1.f, std::max(a.y, b.y) + 1.f, false);
    const kelColor previous = tool->setColor(1.f, 0.f, 0.f, 1.f);
    tool->fillRect(rect);
    tool->setColor(previous);
}

// ---------------------------------------------------------------- steps and events

void Landscape::doStep()
{
    Vantor::VisibleModel* model = getVisibleModel();
    if (!mayReadEngine())
        return;
    // What follows redoes whatever a step made the landscape skip.
    catchUpAfterStep(model);
    needsRedraw_ = true;
    refresh();
    edgeEnd1_ = edgeEnd2_ = kelPosition(0.f, 0.f);
    if (Vantor::SimulationSite* site = getSimulationSite()) {
        for (Vantor::Environment* env : model->getAllEnvironments()) {
            if (!site->environmentHasChangedSinceLastStep(env))
                continue;
            if (ensureEnvironmentImage())
                paintEnvironmentImage();
            Vantor::VisibleSimulationData* data = model->getVisibleSimulationData();
            lastEnvironmentStep_ = data ? int(data->getGlobalTimestep()) : -1;
            break;
        }
    }
    update();
}

void Landscape::afterStep()
{
    Vantor::VisibleModel* model = getVisibleModel();
    if (reads_.hasSkipped() && !modelInStep(model)) {
        catchUpAfterStep(model);
        refresh();
    }
    update();
}

void Landscape::catchUpAfterStep(Vantor::VisibleModel* model)
{
    reads_.takeSkipped(model);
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
        if (!idle || (arguments >= 5 &&
                      !target.equals("ALL", false) && target != getViewId()))
            return;
        const kelString species = argument(event, "Species");
        if (species.equals("null", false) || species.equals("none", false))
            nucleotideSpecies_ = nullptr;
        else if (!species.isEmpty())
            nucleotideSpecies_ = model->getSpecies(species);
        const kelString index = argument(event, "Index");
        if (!index.isEmpty())
            nucleotideIndex_ = int(index.toQString().toDouble());
        const kelString sequence = argument(event, "SequenceName");
        if (!sequence.isEmpty())
            nucleotideSequenceName_ = sequence;
        const kelString on = argument(event, "NucleotidesOn");
        if (!on.isEmpty())
            nucleotidesOn_ = firstIsYes(on);
        performAction("action=updatedosteppers*stepper=" + getViewId());
        update();
    } else if (event.isEvent("IndividualListChanged")) {
        if (idle)
            doStep();
    } else if (event.isEvent("SiteSelected")) {
        rulerStart_ = rulerEnd_ = kelPosition(0.f, 0.f);
        setSite(argument(event, "Site"));
    } else if (event.isEvent("SiteNameChanged")) {
        const kelString from = argument(event, "OldSite");
        const kelString to = argument(event, "NewSite");
        auto found = sites_.find(from);
        if (!idle || from == to || found == sites_.end())
            return;
        std::unique_ptr<LandscapeSiteData> record = std::move(found->second);
        sites_.erase(found);
        record->name = to;
        sites_[to] = std::move(record);
    } else if (event.isEvent("SiteRemoved")) {
        const kelString site = argument(event, "Site");
        for (auto it = sites_.begin(); it != sites_.end(); ++it) {
            const kelString& name = it->second->name;
            const int dash = name.lastIndexOf("-");
            if ((dash < 0 ? name : name.left(dash)) != site)
                continue;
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
        rulerStart_ = rulerEnd_ = kelPosition(0.f, 0.f);
        deleteIndividualRecords(false);
        update();
    } else if (event.isEvent("ModelEvent") || event.isEvent("IndividualEvent")) {
        doStep();
    } else if (event.isEvent("Transplantation")) {
        rulerStart_ = rulerEnd_ = kelPosition(0.f, 0.f);
        if (current_ && argument(event, "ToSite") == current_->name)
            update();
    } else if (event.isEvent("CustomActionConfiguration")) {
        const kelStringVector parts = kelString::split(argument(event, "args"), ',');
        customEvents_ = parts.size() > 0 ? parts[0] : kelString();
        customOnlyWhileRunning_ = parts.size() > 1 && firstIsYes(parts[1]);
        customAllowRect_ = parts.size() > 2 && firstIsYes(parts[2]);
    } else if (event.isEvent("MouseModeChanged")) {
        selectionRectMode_ = kelTools::getMouseModeArgument().toLower().indexOf("selectionrect") >= 0;
        rulerStart_ = rulerEnd_ = kelPosition(0.f, 0.f);
        deselectIndividuals();
        update();
    }
}

void Landscape::publishMouseValues(const kelPosition& p, int kind, bool shift, bool control)
{
    kelView::publishMouseValues(p, kind, shift, control);
    const kelPosition inside(std::min(std::max(p.x, 0.f), float(width())),
                             std::min(std::max(p.y, 0.f), float(height())));
    const kelPosition at = screenToModel(inside);
    const kelString x = kelString::fromFloat(at.x), y = kelString::fromFloat(at.y);
    kelDataHolder::setDataHolderValue("MouseModelX", x);
    kelDataHolder::setDataHolderValue("MouseModelY", y);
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

// ---------------------------------------------------------------- drag and drop

bool Landscape::canAcceptDrag()
{
    DragSource* source = DragSource::active();
    return source && (source == this || source->getKind() == "individual");
}

bool Landscape::acceptsDragAt(const kelPosition&)
{
    return canAcceptDrag();
}

bool Landscape::dropAt(const kelPosition& p)
{
    DragSource* source = DragSource::take();
    if (!source)
        return false;
    if (source != this && source->getKind() != "individual")
        return false;
    for (UIIndividual* record : individuals_) {
        if (record->highlighted) {
            record->selected = true;
            record->highlighted = false;
        }
    }
    if (source == this) {
        const kelPosition to = screenToModel(p);
        const kelPosition from = screenToModel(dragStart_);
        performAction("action=moveselectedindividuals*landscape=" + getViewId() + "*deltax=" +
                      kelString(to.x - from.x) + "*deltay=" + kelString(to.y - from.y));
        performAction("action=updatedosteppers");
    } else if (auto* other = dynamic_cast<Landscape*>(source)) {
        const kelPosition at = screenToModel(p);
        performAction("action=transplanttosite*landscape=" + other->getViewId() + "*tosite=" +
                      kelTools::escapeForAction(getSiteName()) + "*dropx=" + kelString(at.x) +
                      "*dropy=" + kelString(at.y));
    }
    update();
    return true;
}

QPixmap Landscape::getDragPixmap()
{
    if (getKind() != "individual")
        return QPixmap();
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    DrawTool* tool = DrawTool::instance();
    if (!tool->isPainting() && tool->beginPainting(&picture)) {
        for (UIIndividual* record : getSelectedIndividuals())
            tool->drawIndividual(record, currentKey());
        tool->endPainting();
    }
    return QPixmap::fromImage(picture);
}

void Landscape::dragFinished()
{
    dragStart_ = dragCurrent_ = kelPosition(10000.f, 10000.f);
}

std::vector<UIIndividual> Landscape::getUIIndividuals()
{
    std::vector<UIIndividual> copies;
    for (UIIndividual* record : getSelectedIndividuals())
        copies.push_back(*record);
    return copies;
}

} // namespace nuvelo
