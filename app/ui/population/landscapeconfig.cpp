// The landscape's XML face: the lab-wide draw scales and transplant default,
// and a landscape's own keys (its sites, layers, environment styles, species
// draw order, tool looks and spawn spacings).
#include "app/ui/population/landscape.h"

#include "app/core/labsession.h"
#include "app/core/modelmanager.h"
#include "app/ui/drawtool.h"
#include "app/ui/population/landscaperenderer.h"
#include "app/ui/population/landscapesmartimage.h"
#include "engine/core/environment.h"
#include "engine/core/modelsite.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/views/keltextimageinfo.h"
#include "toolkit/xml/kelxmlelement.h"

#include <set>

namespace nuvelo {

namespace {

// Wraps the map in a type of its own, because LabSession::owned is asked for its object by type
// alone.
struct LabDrawScales
{
    std::map<char, LandscapeDrawScale> byKey;
};

// Hands out the session's own map, so what loadDrawScales and clearDrawScales do to it is seen by
// each landscape configured afterwards.
std::map<char, LandscapeDrawScale>& labDrawScales()
{
    return LabSession::owned<LabDrawScales>().byKey;
}

// Returned by reference so that the same function serves to read the default and to set it.
bool& allowTransplantLastDefault()
{
    return LabSession::instance().settings().allowTransplantLastIndiv;
}

// An index character: the first character, the backquote for an empty text.
char indexChar(const kelString& text)
{
    return text.isEmpty() ? '`' : text.at(0);
}

// Starts from the defaults of LandscapeDrawScale, and an absent Index, Visibility or Scale leaves
// its default in place. An Index that is present but empty gives the backquote.
LandscapeDrawScale readDrawScale(const kelXMLElement* element)
{
    LandscapeDrawScale scale;
    if (const kelXMLElement* index = element->getChild("Index"))
        scale.index = indexChar(index->getText());
    scale.name = element->getChildText("Name");
    const kelXMLElement* visibility = element->getChild("Visibility");
    // "ModelVisibility" is a second spelling, looked at only when "Visibility" is absent.
    if (!visibility)
        visibility = element->getChild("ModelVisibility");
    if (visibility)
        scale.visibility = float(visibility->getFloatValue());
    if (const kelXMLElement* s = element->getChild("Scale"))
        scale.scale = float(s->getFloatValue());
    return scale;
}

// The ruler's keys: on the landscape itself, and as a "Ruler" child's own
// keys, which override them.
const struct
{
    // The order of the rows matters: configureTools picks them by number, from 0 for the units to
    // 7 for the label font. A row put in between would shift the tags of those after it.
    const char* landscapeKey;
    const char* rulerKey;
} kRulerKeys[] = {{"RulerUnits", "Units"},
                  {"RulerSigFigs", "SigFigs"},
                  {"RulerColor", "LineColor"},
                  {"RulerThickness", "LineThickness"},
                  {"RulerLabelBorderColor", "LabelOutlineColor"},
                  {"RulerLabelBorderThickness", "LabelOutlineThickness"},
                  {"RulerLabelFillColor", "LabelBackgroundColor"},
                  {"RulerLabelFont", "LabelFont"}};

// Adds to the map without clearing it. A scale whose index is already there replaces the older
// one, so of two DrawScale elements with index "1" the later one stays.
void readDrawScales(const kelXMLElement* element, std::map<char, LandscapeDrawScale>& into)
{
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "DrawScale");
    for (const kelXMLElement* child : children) {
        const LandscapeDrawScale scale = readDrawScale(child);
        into[scale.index] = scale;
    }
}

} // namespace

// Adds to the lab-wide scales already loaded; a null element changes nothing. Landscapes copy
// these scales while they are configured, so a later load does not reach one that is already set
// up.
void Landscape::loadDrawScales(const kelXMLElement* element)
{
    if (element)
        readDrawScales(element, labDrawScales());
}

void Landscape::clearDrawScales()
{
    labDrawScales().clear();
}

// Read when a landscape is configured, so it has to be set before that to have an effect there.
void Landscape::setAllowTransplantLastIndivDefault(bool allow)
{
    allowTransplantLastDefault() = allow;
}

const kelStringVector& Landscape::readKeys()
{
    // Put together once, on the first call, from the keys of both bases and the landscape's own.
    // The ruler keys come from kRulerKeys, so this list and configureTools cannot drift apart on
    // them.
    static const kelStringVector keys = [] {
        kelStringVector all = kelView::readKeys();
        const kelStringVector& stepper = DoStepper::readKeys();
        all.insert(all.end(), stepper.begin(), stepper.end());
        all.insert(all.end(), {"LandscapeSmartImage", "AllowTransplantLastIndiv", "DrawScales", "SpeciesDrawOrder",
                               "DrawLayerOrdering", "Environment", "CanDeleteIndividuals", "MultipleSelection",
                               "SpawnTool", "SiteData", "SpawnSpacing", "EdgeEnvironment", "StartSite", "Ruler",
                               "InfoViewTemplate"});
        for (const auto& key : kRulerKeys)
            all.emplace_back(key.landscapeKey);
        return all;
    }();
    return keys;
}

// The order of the steps carries meaning. The draw scales must be complete before the sites are
// read, since a site without its own indices takes them from there, and the start site can be
// chosen only once the sites are in place. Much of the rest looks things up in the visible model
// and is left out when there is none. A null element changes nothing.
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
        // The alert needs an Image element: a picture that asks for no image has no names either,
        // and that is no mistake.
        if (child->getChild("Image") && image->getImageNames().empty())
            kelTools::alert("Image Error", "Landscape '" + getViewId() + "': LandscapeSmartImage '" +
                                             image->getId() + "' has no image that can be found.");
    }

    // The landscape's own key wins; without it the lab's default is copied now, and later changes
    // of that default do not reach this landscape.
    allowTransplantLast_ =
        element->getChildBool("AllowTransplantLastIndiv", allowTransplantLastDefault());

    // The landscape's own list replaces the lab's and is not merged with it: with '0', '1' and '2'
    // in the lab and just '1' here, only '1' remains. A DrawScales element without entries does
    // not fall back to the lab's scales either.
    drawScales_.clear();
    if (const kelXMLElement* scales = element->getChild("DrawScales"))
        readDrawScales(scales, drawScales_);
    else
        drawScales_ = labDrawScales();
    // Ensures at least one scale, so that a site without indices of its own still has one to start
    // with.
    if (drawScales_.empty())
        drawScales_['0'] = LandscapeDrawScale();

    configureSpeciesOrder(element);
    configureLayers(element);
    configureEnvironments(element);

    // These broadcasts are heard on the channel of the landscape's own model, the same name its
    // actions send "IndividualEvent" on.
    const kelString channel = getModelName();
    for (const char* name :
         {"ConfigureNucleotideDrawing", "IndividualListChanged", "SiteSelected", "SiteNameChanged",
          "SiteRemoved", "SpeciesRemoved", "DeselectUIIndividuals", "SimulationReset", "ModelEvent",
          "IndividualEvent", "Transplantation", "CustomActionConfiguration", "MouseModeChanged",
          "SpatialObjectDeleted", "SimulationLoaded"})
        listenTo(name, channel);
    // These two are heard on the all-models channel as well, so that one sent to no particular
    // model also arrives.
    listenTo("DeselectUIIndividuals", Broadcaster::kAllModels);
    listenTo("MouseModeChanged", Broadcaster::kAllModels);

    // Configuring again starts without sites and without a current one; the records are rebuilt
    // below.
    current_ = nullptr;
    sites_.clear();
    title_ = "";

    // The present value is passed as the default, so an absent key changes nothing.
    settings_.canDelete = element->getChildBool("CanDeleteIndividuals", settings_.canDelete);
    settings_.multipleSelection =
        element->getChildBool("MultipleSelection", settings_.multipleSelection);

    // Spacings may stand inside SpawnTool or directly in the landscape. The landscape's own are
    // read further down, so for a species named in both places that value is set last.
    if (const kelXMLElement* spawn = element->getChild("SpawnTool"))
        configureSpawnSpacings(spawn);

    kelXMLElementVector siteElements;
    element->getChildrenWithTags(siteElements, "SiteData");
    // A model named that the lab does not have (a misspelt "ModelId") is the
    // author's to mend; one whose file failed was reported with the file.
    const ModelManager* manager = ModelManager::instance();
    // Without a manager nobody can say that a file failed, so the alert is shown then too.
    if (!siteElements.empty() && !getVisibleModel() && !(manager && manager->anyModelFailedToLoad())) {
        kelStringVector names;
        for (const kelXMLElement* site : siteElements)
            names.push_back(site->getChildText("Name"));
        // An empty or absent ModelId stands for the default model, and the message says so in
        // place of a name.
        const kelString named = element->getChildText("ModelId");
        const kelString model = named.isEmpty() ? kelString("the default model") : "the model '" + named + "'";
        kelTools::alert("Site not defined", "The landscape '" + getViewId() + "' names " + model +
                                                ", which this lab does not have; its sites (" +
                                                kelString::joinWithCommaSpace(names) + ") cannot be shown.");
    }
    for (kelXMLElement* site : siteElements)
        configureSiteData(site);

    configureSpawnSpacings(element);
    configureTools(element);
    operations_.setEdgeEnvironment(element->getChildText("EdgeEnvironment"));

    // Comes last because the site is chosen by name among the records built above. Without
    // StartSite no site is chosen here.
    if (const kelXMLElement* start = element->getChild("StartSite"))
        setSite(start->getText());
}

// Called once with the SpawnTool element and once with the landscape's own. An entry is passed
// over silently when the model lacks its species or it has no Spacing; without a model that holds
// for each entry.
void Landscape::configureSpawnSpacings(const kelXMLElement* parent)
{
    Vantor::VisibleModel* model = getVisibleModel();
    kelXMLElementVector spacings;
    parent->getChildrenWithTags(spacings, "SpawnSpacing");
    for (const kelXMLElement* spacing : spacings) {
        Vantor::Species* species =
            model ? model->getSpecies(spacing->getChildText("Species")) : nullptr;
        const kelXMLElement* value = spacing->getChild("Spacing");
        if (species && value)
            operations_.setSpawnSpacing(species, float(value->getFloatValue()));
    }
}

// Builds the record of one site. A site the model does not have is reported but still recorded,
// with a null modelSite, so readers of the record must allow for that.
void Landscape::configureSiteData(kelXMLElement* element)
{
    auto record = std::make_unique<LandscapeSiteData>();
    record->name = element->getChildText("Name");
    Vantor::VisibleModel* model = getVisibleModel();
    record->modelSite = model ? model->getModelSite(record->name) : nullptr;
    // Without a model (its file failed and was reported) no site can be
    // found, and saying so would be a second alert for the same fault.
    if (model && !record->modelSite) {
        kelTools::alert("Site not defined",
                        "Landscape::configureWithXML() - Site does not exist with name: " +
                            record->name + " for model: " + getModelName());
    }
    record->backgroundColor.loadFromChild(element, "BackgroundColor");
    // The record owns a copy, so the gradient does not depend on how long the XML lives.
    if (const kelXMLElement* gradient = element->getChild("BackgroundGradient"))
        record->backgroundGradient.reset(gradient->clone());
    record->units = element->getChildText("Units");
    kelXMLElementVector indices;
    element->getChildrenWithTags(indices, "DrawScaleIndex");
    for (const kelXMLElement* index : indices)
        record->allowedIndices.push_back(indexChar(index->getText()));
    // Without indices of its own, a site allows each scale of the landscape, in ascending order of
    // key.
    if (indices.empty()) {
        for (const auto& entry : drawScales_)
            record->allowedIndices.push_back(entry.first);
    }
    // Without a start index the first allowed one is taken. With scales '0', '2' and '5' and
    // neither tag given, all three are allowed and the site starts at '0'. Where the site lists
    // "5" and then "2", it starts at '5'.
    if (const kelXMLElement* start = element->getChild("StartScaleIndex"))
        record->drawScaleIndex = indexChar(start->getText());
    else
        record->drawScaleIndex = record->allowedIndices.empty() ? '0' : record->allowedIndices[0];
    // The view starts at the middle of the site. Without a model site there are no bounds to take
    // it from, and the focus keeps its initial value.
    if (record->modelSite)
        record->focus = record->modelSite->getLandscapeBounds().getCenter();
    kelXMLElementVector pictures;
    element->getChildren(pictures, {"Image", "ExpChoiceLabel", "Label"});
    for (kelXMLElement* picture : pictures)
        record->pictures.push_back(std::make_unique<kelTextImageInfo>(nullptr, picture));
    const kelString name = record->name;
    // A second SiteData of the same name replaces the first record, which is destroyed with its
    // pictures.
    sites_[name] = std::move(record);
}

// Fills the groups of species from the landscape's own order or, failing that, from the one
// DrawTool holds for the model.
void Landscape::configureSpeciesOrder(kelXMLElement* element)
{
    Vantor::VisibleModel* model = getVisibleModel();
    if (!model)
        return;
    groups_.clear();
    if (const kelXMLElement* order = element->getChild("SpeciesDrawOrder")) {
        // Commas part the groups and hyphens the species within one: "A-B, C" gives the groups {A,
        // B} and {C}. Double quotes are given to both splits, for names that hold a separator
        // themselves.
        for (const kelString& groupText : kelString::split(order->getText(), ',', "\"")) {
            kelStringVector names;
            kelString::splitQuotedChar(names, groupText.trimmed(), '-', "\"");
            std::vector<Vantor::Species*> group;
            for (const kelString& name : names) {
                if (Vantor::Species* species = model->getSpecies(name.trimmed()))
                    group.push_back(species);
            }
            // Unknown names are dropped, but their group is still added, so it may be empty.
            groups_.push_back(group);
        }
        // An order given here shuts out the one from DrawTool, even when none of its names is
        // known.
        return;
    }
    if (const kelStringVector* order =
            DrawTool::instance()->getSpeciesDrawOrder(model->getModelName())) {
        // This list knows no groups: each species found becomes a group of its own, and an unknown
        // name leaves no empty one behind.
        for (const kelString& name : *order) {
            if (Vantor::Species* species = model->getSpecies(name))
                groups_.push_back({species});
        }
    }
}

// Rebuilds two lists in the same order: layerRenderers_ with everything that takes part, and
// layers_ with just those that are LandscapeRenderers. Both hold plain pointers; the owners are
// ownLayers_ and movedRenderers_, which is why the lists can be cleared freely.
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
    // The background goes first whatever the ordering says, and for that reason its tag is skipped
    // in the loop below; otherwise it would be listed twice.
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
                // A renderer taken before, by an earlier child or an earlier configuration, is
                // already owned here. It is listed again but must not be taken or stored a second
                // time, since two owners would both delete it.
                for (const auto& taken : movedRenderers_)
                    moved = moved || taken.get() == found;
                if (found && !moved && takeRenderer(found)) {
                    // A renderer taken over from elsewhere gets this view's graphics tool.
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
            // A tag that matches no layer of the landscape is ignored.
            if (LandscapeRenderer* layer = own(tag.constData())) {
                named.insert(tag);
                add(layer);
            }
        }
        // These three are added at the end when the ordering leaves them out; other layers it
        // leaves out are not shown. An ordering of Individuals and Ruler thus gives Background,
        // Individuals, Ruler, EdgePoints, DragRect.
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

// Rebuilds the drawing styles from scratch. They are cleared before the model is asked for, so
// without a model there are none, and an environment the model lacks is passed over silently.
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
            // Starts from the defaults of LandscapeStateStyle, so an absent thickness or quantity
            // limit keeps its default.
            LandscapeStateStyle one;
            one.color.loadFromChild(state, "Color");
            if (const kelXMLElement* t = state->getChild("Thickness"))
                one.thickness = t->getIntValue();
            one.fill = state->getChildBool("Fill", false);
            one.image = state->getChildText("Image");
            if (const kelXMLElement* v = state->getChild("MinQuantValue"))
                one.minQuantValue = float(v->getFloatValue());
            if (const kelXMLElement* v = state->getChild("MaxQuantValue"))
                one.maxQuantValue = float(v->getFloatValue());
            const kelXMLElement* name = state->getChild("Name");
            // A state without a Name is filed under its position, counted from 0 over all State
            // elements, named ones included: an unnamed second state gets "1". If two states share
            // a key, the later one stays.
            style.states[name ? name->getText() : kelString::fromInt(int(i))] = one;
        }
        styles_.push_back(std::move(style));
    }
}

void Landscape::configureTools(kelXMLElement* element)
{
    // Each absent key keeps the current value; a Ruler child overrides the
    // landscape-level ruler keys.
    LandscapeToolStyle& style = settings_.style;
    // Both helpers write only when the tag is present. An empty text element does count as present
    // and empties the value.
    auto readInt = [](const kelXMLElement* parent, const char* tag, int& value) {
        if (const kelXMLElement* child = parent->getChild(tag))
            value = child->getIntValue();
    };
    auto readText = [](const kelXMLElement* parent, const char* tag, kelString& value) {
        if (const kelXMLElement* child = parent->getChild(tag))
            value = child->getText();
    };
    if (const kelXMLElement* spawn = element->getChild("SpawnTool")) {
        style.spawnOutline.loadFromChild(spawn, "OutlineColor");
        readInt(spawn, "OutlineThickness", style.spawnOutlineThickness);
        style.spawnLabelOutline.loadFromChild(spawn, "LabelOutlineColor");
        readInt(spawn, "LabelOutlineThickness", style.spawnLabelOutlineThickness);
        style.spawnLabelBackground.loadFromChild(spawn, "LabelBackgroundColor");
        readText(spawn, "LabelFont", style.spawnLabelFont);
    }
    const auto& keys = kRulerKeys;
    const kelXMLElement* ruler = element->getChild("Ruler");
    // The first pass reads the landscape's ruler keys, the second those of the Ruler child, and
    // each overwrites only what it finds. RulerThickness 2 with a LineThickness of 4 in the child
    // ends as 4; without the child's tag it stays 2.
    for (int pass = 0; pass < 2; ++pass) {
        const kelXMLElement* from = pass == 0 ? element : ruler;
        if (!from)
            continue;
        auto key = [&](int i) { return pass == 0 ? keys[i].landscapeKey : keys[i].rulerKey; };
        readText(from, key(0), style.rulerUnits);
        readInt(from, key(1), style.rulerSigFigs);
        style.rulerColor.loadFromChild(from, key(2));
        readInt(from, key(3), style.rulerThickness);
        style.rulerLabelBorder.loadFromChild(from, key(4));
        readInt(from, key(5), style.rulerLabelBorderThickness);
        style.rulerLabelFill.loadFromChild(from, key(6));
        readText(from, key(7), style.rulerLabelFont);
    }
    // The old templates go first, so that configuring again does not pile up a second set.
    infoViews_.deleteInfoViewTemplates();
    infoViews_.loadInfoViewTemplates(element);
}

} // namespace nuvelo
