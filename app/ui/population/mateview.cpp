/*
 * Builds landscapes that bring a model site of their own and governs what may be dropped on them.
 * Construction has two steps: completeElement adds the site and the keys naming it before the
 * Landscape base reads the element, then the constructor reads the name back from that same
 * element. During a drag, canAcceptDrag stops the panel's crossing and asks the virtual
 * acceptsPayload, which the offspring view overrides to refuse. A drop repeats that check,
 * transplants the individual and moves it to the middle of the site.
 */
#include "app/ui/population/mateview.h"

#include "app/ui/population/zuveeroro.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/individual.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/views/modeluser.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {

void addText(kelXMLElement* parent, const char* tag, const kelString& text)
{
    parent->addChild(new kelXMLElement(tag, text));
}

// Looks up the text of ModelId, or of Model when that text is empty. A model of another type than
// ConstructableModel gives null, because the caller needs to add a site to it.
Vantor::ConstructableModel* modelOf(const kelXMLElement* element)
{
    ModelDirectory* directory = ModelDirectory::instance();
    if (!directory)
        return nullptr;
    kelString id = element->getChildText("ModelId");
    if (id.isEmpty())
        id = element->getChildText("Model");
    auto* model = dynamic_cast<Vantor::VisibleModel*>(directory->findModel(id));
    return dynamic_cast<Vantor::ConstructableModel*>(model);
}

} // namespace

// Changes the element in place, so the constructor still finds the added keys once the base is
// built. With no element, no model or no new site it returns before adding a key.
kelXMLElement* MateView::completeElement(kelXMLElement* element)
{
    Vantor::ConstructableModel* model = element ? modelOf(element) : nullptr;
    if (!model)
        return element;
    const kelRect screen(element->getChild("ScreenRect"), false);
    // Moves the rectangle to the origin and keeps its size: a screen rectangle from 100 to 300
    // across and 50 to 150 down gives bounds of 0 to 200 and 0 to 100.
    kelRect bounds(0.f, screen.max.x - screen.min.x, 0.f, screen.max.y - screen.min.y, true);
    const kelString siteName = model->getUniqueSiteName();
    Vantor::ModelSite* site = model->addSite(siteName, bounds, false, -1);
    if (!site)
        return element;
    // The parents and offspring are the tool's: they neither live through
    // the model's steps nor receive settlers.
    site->setReserved(true);
    // An existing but empty ViewId is taken out first, so that the element does not end up with
    // two. A site named S gives the id S_MateView.
    if (element->getChildText("ViewId").isEmpty()) {
        if (kelXMLElement* old = element->getChild("ViewId")) {
            element->removeChild(old);
            delete old;
        }
        addText(element, "ViewId", siteName + "_MateView");
    }
    auto* scales = new kelXMLElement("DrawScales");
    auto* scale = new kelXMLElement("DrawScale");
    addText(scale, "Index", "0");
    addText(scale, "Scale", "1.0");
    scales->addChild(scale);
    element->addChild(scales);
    // Goes behind any StartSite the element already has; the constructor depends on this order
    // when it takes the last one.
    addText(element, "StartSite", siteName);
    auto* data = new kelXMLElement("SiteData");
    addText(data, "Name", siteName);
    // Refers to the DrawScale added above with Index 0.
    addText(data, "DrawScaleIndex", "0");
    addText(data, "StartScaleIndex", "0");
    if (const kelXMLElement* color = element->getChild("BackgroundColor"))
        data->addChild(color->clone());
    element->addChild(data);
    return element;
}

MateView::MateView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : Landscape(parent, tool, completeElement(element))
{
    addType("MateView");
    // The start site added last is the view's own.
    kelXMLElementVector starts;
    if (element)
        element->getChildrenWithTags(starts, "StartSite");
    // An element that completeElement returned early may still hold a StartSite from elsewhere;
    // the DrawScales check keeps such a name from being taken as the view's own when no scales
    // were added.
    if (!starts.empty() && element->getChild("DrawScales"))
        ownSite_ = starts.back()->getText();
    if (Vantor::ModelSite* site = ownSite_.isEmpty() || !getVisibleModel()
                                      ? nullptr
                                      : getVisibleModel()->getModelSite(ownSite_))
        modelRect_ = site->getLandscapeBounds();
}

ZuveREroro* MateView::panel() const
{
    for (kelViewable* up = getParentViewable(); up; up = up->getParentViewable())
        if (auto* found = dynamic_cast<ZuveREroro*>(up))
            return found;
    return nullptr;
}

// Reads the running site afresh at each call. The list is empty when the view has no site of its
// own or that site has no simulation site.
std::vector<Vantor::Individual*> MateView::individualsOfSpecies() const
{
    std::vector<Vantor::Individual*> found;
    Vantor::VisibleModel* model = getVisibleModel();
    Vantor::ModelSite* modelSite = model && !ownSite_.isEmpty() ? model->getModelSite(ownSite_)
                                                                : nullptr;
    Vantor::SimulationSite* site = modelSite ? modelSite->getSimulationSite() : nullptr;
    if (!site)
        return found;
    ZuveREroro* owner = panel();
    Vantor::Species* wanted = owner ? owner->getSpecies() : nullptr;
    for (Vantor::Species* species : model->getAllSpecies()) {
        if (wanted && species != wanted)
            continue;
        for (Vantor::Individual* individual : site->getLiveIndividuals(species))
            found.push_back(individual);
    }
    return found;
}

// Refuses drags that start in this view, drags of several individuals, and a second parent while
// one is held. Without a species set on the panel, a single individual of whatever species will
// do.
bool MateView::acceptsPayload()
{
    DragSource* source = DragSource::active();
    if (!source || source == this || source->getKind() != "individual" ||
        source->getIndividuals().size() != 1)
        return false;
    if (individualsOfSpecies().size() == 1)
        return false;
    ZuveREroro* owner = panel();
    Vantor::Species* wanted = owner ? owner->getSpecies() : nullptr;
    if (!wanted)
        return true;
    // The payload names its individual by serial, so the species comes from the UI record with the
    // same serial; without such a record the drag is refused.
    const uint64_t serial = source->getIndividuals().front();
    for (const UIIndividual& record : source->getUIIndividuals())
        if (record.getSerial() == serial)
            return record.getSpecies() == wanted;
    return false;
}

bool MateView::canAcceptDrag()
{
    // Any drag over the crossing views pauses the crossing.
    if (ZuveREroro* owner = panel())
        owner->stopCrossing();
    return acceptsPayload();
}

bool MateView::acceptsDragAt(const kelPosition&)
{
    return canAcceptDrag();
}

bool MateView::dropAt(const kelPosition& p)
{
    // Checked before take(), so a refused drop does not take the drag source.
    if (!canAcceptDrag())
        return false;
    // The parent must be in place before it is centred, so the transplant
    // is carried out here rather than posted.
    auto* from = dynamic_cast<Landscape*>(DragSource::take());
    if (!from)
        return false;
    const kelPosition at = screenToModel(p);
    const bool moved = from->transplantIndividuals(getSiteName(), &at, -1);
    from->refresh();
    // Read again after the transplant, because the list from before does not hold the newcomer.
    // With no individual there, nothing is centred.
    const std::vector<Vantor::Individual*> held = individualsOfSpecies();
    Vantor::SimulationSite* site = getSimulationSite();
    if (held.size() == 1 && site)
        site->relocateIndividual(held.front(), site->getLandscapeBounds().getCenter());
    refresh();
    update();
    return moved;
}

MateOffspringView::MateOffspringView(kelViewable* parent, kelGraphicsTool* tool,
                                     kelXMLElement* element)
    : MateView(parent, tool, element)
{
    addType("MateOffspringView");
}

// The inherited canAcceptDrag still runs, so a drag over the offspring stops the crossing although
// it is refused.
bool MateOffspringView::acceptsPayload()
{
    return false;
}

} // namespace nuvelo
