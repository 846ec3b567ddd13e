/*
 * Chooses the picture names of individuals and draws the matching stored images. configureWithXML
 * files trait codes, orientation traits and draw orders under model ids; updateIndividualImage
 * combines the codes with an individual's traits into name lists kept in its record, and
 * drawIndividual draws from those lists. New settings or traits therefore show only after
 * updateIndividualImage has run again for that record and key. The end of a lab session clears the
 * settings through a registered callback.
 */
#include "app/ui/drawtool.h"

#include "app/core/labsession.h"
#include "app/ui/population/landscape.h"
#include "app/ui/population/traitcode.h"
#include "app/ui/population/uiindividual.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/actionqueuekey.h"
#include "toolkit/views/modeluser.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>

#include <algorithm>

namespace nuvelo {

namespace {

// The id of the model that `id` names ("" names the default model), or false.
bool resolveModelId(const kelString& id, kelString& modelId)
{
    ModelDirectory* directory = ModelDirectory::instance();
    ActionQueueKey* key = directory ? directory->findModel(id) : nullptr;
    auto* model = dynamic_cast<Vantor::VisibleModel*>(key);
    if (!model)
        return false;
    // The model's own name is stored rather than the id passed in, so "" and the default model's
    // name lead to the same settings. On failure modelId is left untouched.
    modelId = model->getModelName();
    return true;
}

} // namespace

DrawTool::DrawTool()
{
    // How a lab draws its species goes with it.
    LabSession::instance().add(this, [this] {
        clearSpeciesConfigurations();
        clearSpeciesDrawOrders();
    });
}
DrawTool::~DrawTool()
{
    // The registered callback captures this object, so it has to go before the object does.
    LabSession::instance().remove(this);
}

DrawTool* DrawTool::instance()
{
    static DrawTool* tool = new DrawTool();
    return tool;
}

void DrawTool::configureWithXML(const kelXMLElement* root)
{
    if (!root)
        return;
    kelXMLElementVector children;
    root->getChildrenWithTags(children, "DrawTraitCodes");
    for (const kelXMLElement* child : children)
        loadDrawTraitCodes(child);
    children.clear();
    root->getChildrenWithTags(children, "SpeciesDrawOrder");
    for (const kelXMLElement* order : children) {
        kelStringVector names;
        kelXMLElementVector species;
        order->getChildrenWithTags(species, "Species");
        for (const kelXMLElement* one : species)
            names.push_back(one->getText());
        // An order without a ModelId child serves models that have no order of their own, and a
        // later one replaces it. An empty ModelId is different: it names the default model. An
        // order whose id finds no model is dropped.
        if (!order->getChild("ModelId")) {
            anyModelOrder_ = names;
            hasAnyModelOrder_ = true;
            continue;
        }
        kelString modelId;
        if (resolveModelId(order->getChildText("ModelId"), modelId))
            drawOrders_[modelId] = names;
    }
}

bool DrawTool::loadDrawTraitCodes(const kelXMLElement* element)
{
    if (!element)
        return false;
    kelString modelId;
    const bool resolved = resolveModelId(element->getChildText("ModelId"), modelId);
    SpeciesCodes& codes = resolved ? codes_[modelId] : unresolvedCodes_;
    kelXMLElementVector species;
    element->getChildrenWithTags(species, "Species");
    for (const kelXMLElement* one : species) {
        const kelString name = one->getChildText("Name");
        if (name.isEmpty())
            continue;
        // Read before the check for trait codes, so a species may have an orientation trait alone.
        // A repeated species replaces its trait, whereas its codes add up.
        if (const kelXMLElement* trait = one->getChild("OrientationTrait")) {
            if (resolved)
                orientation_[modelId][name] = trait->getText();
            else
                unresolvedOrientation_[name] = trait->getText();
        }
        const kelXMLElement* list = one->getChild("TraitCodes");
        if (!list)
            continue;
        // This creates the species' entry even when the list holds no codes, and hasTraitCodes
        // then answers true.
        CodeList& target = codes[name];
        kelXMLElementVector entries;
        list->getChildrenWithTags(entries, "TraitCode");
        for (const kelXMLElement* entry : entries)
            target.push_back(TraitCode::makeTraitCode(entry));
    }
    return true;
}

void DrawTool::clearSpeciesConfigurations()
{
    // Name lists already built into records are not touched here; they keep their old names until
    // rebuilt.
    codes_.clear();
    orientation_.clear();
    unresolvedCodes_.clear();
    unresolvedOrientation_.clear();
}

void DrawTool::clearSpeciesDrawOrders()
{
    drawOrders_.clear();
    anyModelOrder_.clear();
    hasAnyModelOrder_ = false;
}

// Species "Finch" with key '3' gives "Finch_3", or "Finch_3S" when selected.
kelString DrawTool::getSpeciesImageName(const kelString& species, bool selected, char key)
{
    kelString name = species;
    name += '_';
    name += key;
    if (selected)
        name += 'S';
    return name;
}

void DrawTool::updateIndividualImage(UIIndividual& record, char key)
{
    std::vector<kelString>& normal = record.normalPictures[key];
    std::vector<kelString>& selected = record.selectedPictures[key];
    normal.clear();
    selected.clear();

    if (const Landscape* landscape = record.getLandscape()) {
        // A nucleotide picture replaces the species picture and its trait codes altogether: the
        // return below leaves one name in each list. The letter at the index completes the name,
        // so G gives "NucleoG" for an unselected record.
        if (landscape->isNucleotideDrawingOn(record.getSpecies())) {
            const int index = landscape->getNucleotideIndex();
            // Outside the sequence copy: the species pictures below.
            if (index >= 0 && size_t(index) < record.sequence.size()) {
                kelString name = "Nucleo";
                name += record.sequence[size_t(index)];
                if (record.selected)
                    name += "_sel";
                normal.push_back(name);
                selected.push_back(name + "_sel");
                return;
            }
        }
    }

    // The species picture goes in first, because the loop below extends front() and later entries
    // are drawn over it. Without a model, an individual or codes for the species, this bare name
    // is what remains.
    normal.push_back(getSpeciesImageName(record.getSpeciesName(), false, key));
    selected.push_back(getSpeciesImageName(record.getSpeciesName(), true, key));

    Vantor::VisibleModel* model = record.getModel();
    Vantor::Individual* individual = record.getIndividual();
    if (!model || !individual)
        return;
    const auto forModel = codes_.find(model->getModelName());
    if (forModel == codes_.end())
        return;
    const auto forSpecies = forModel->second.find(record.getSpeciesName());
    if (forSpecies == forModel->second.end())
        return;
    const kelString keyText = kelString::fromChar(key);
    // Plain codes lengthen the base name in the order they were loaded, so that order must match
    // the stored image names. With "Finch", key '3', plain codes "red" and "big" and an overlay
    // "hat", the normal list becomes "Finch_3_red_big", "hat_3". A code with empty text adds
    // nothing.
    for (const auto& code : forSpecies->second) {
        const kelString text = code->getCode(individual);
        if (text.isEmpty())
            continue;
        if (code->isOverlay()) {
            normal.push_back(text + "_" + keyText);
            selected.push_back(text + "_" + keyText + "_" + keyText);
        } else {
            normal.front() += "_" + text;
            selected.front() += "_" + text;
        }
    }
}

QImage* DrawTool::findStoredImage(const kelString& name) const
{
    const auto found = images_.find(name);
    return found == images_.end() ? nullptr : found->second;
}

void DrawTool::beginIndividualPass()
{
    // The remembered entries are bare pointers to name text and images, good for one pass, so the
    // list is emptied at both ends.
    inPass_ = true;
    passImages_.clear();
}

void DrawTool::endIndividualPass()
{
    inPass_ = false;
    passImages_.clear();
}

// Compares the address of the text, not its letters, which is quick when records share lists;
// equal names held separately just get an entry each. Name lists must not be rebuilt during a
// pass, since freed text could have its address reused and yield another name's image. Names
// without an image are remembered too, as null.
QImage* DrawTool::passImage(const kelString& name)
{
    const char* text = name.constData();
    for (const auto& entry : passImages_) {
        if (entry.first == text)
            return entry.second;
    }
    QImage* image = findStoredImage(name);
    // Names that do not share their text would grow the list for nothing.
    if (passImages_.size() < 64)
        passImages_.emplace_back(text, image);
    return image;
}

bool DrawTool::drawIndividual(UIIndividual* record, char key)
{
    if (!record)
        return false;
    // The mark '-' stays unless an image is really drawn, so it tells a record that showed nothing
    // from one drawn with a key.
    record->lastDrawnKey = '-';
    const bool useSelected = record->selected || record->highlighted;
    const std::vector<kelString>& names =
        useSelected ? record->selectedList(key) : record->normalList(key);
    bool drawn = false;
    for (const kelString& name : names) {
        const QImage* image = inPass_ ? passImage(name) : findStoredImage(name);
        // A missing image skips that one name, so overlays can still appear without their base
        // picture.
        if (!image)
            continue;
        // The maximum only grows until resetMaxImageSize, and it counts an image even if drawing
        // it then fails.
        maxImageSize_.x = std::max(maxImageSize_.x, float(image->width()));
        maxImageSize_.y = std::max(maxImageSize_.y, float(image->height()));
        if (drawRotatedImage(image, true, record->angle, record->screenPosition)) {
            drawn = true;
            record->lastDrawnKey = key;
        }
    }
    return drawn;
}

QImage* DrawTool::makeIndividualImage(UIIndividual* record)
{
    if (!record)
        return nullptr;
    return getCompositeImage(record->normalList('9'));
}

// The pointer leads into this object's own storage, so it must not be kept across a clear or a new
// configuration. An order stored for the model wins even when it is empty.
const kelStringVector* DrawTool::getSpeciesDrawOrder(const kelString& modelId) const
{
    const auto found = drawOrders_.find(modelId);
    if (found != drawOrders_.end())
        return &found->second;
    return hasAnyModelOrder_ ? &anyModelOrder_ : nullptr;
}

bool DrawTool::hasTraitCodes(const kelString& modelId, const kelString& species) const
{
    const auto forModel = codes_.find(modelId);
    return forModel != codes_.end() && forModel->second.count(species) > 0;
}

// An empty result can mean an unknown model, an unknown species or a trait stored as empty text.
kelString DrawTool::getOrientationTrait(const kelString& modelId, const kelString& species) const
{
    const auto forModel = orientation_.find(modelId);
    if (forModel == orientation_.end())
        return kelString();
    const auto found = forModel->second.find(species);
    return found == forModel->second.end() ? kelString() : found->second;
}

} // namespace nuvelo
