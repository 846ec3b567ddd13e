/*
 * Writes values into the spatial objects that the rule's environment keeps in its object layer,
 * either a head count of individuals per object or one given value. Both rules first check the
 * kind of the environment, since that kind decides the object class they cast to, then fetch the
 * layer and walk its objects. The rule with a given value takes each chosen object through the
 * same two steps, the write and then the record in the individuals' list trait. A rule fails when
 * its environment or layer does not fit, yet succeeds when no object in a filled layer qualified.
 */
#include "engine/functions/objectvalueenvrules.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/visiblemodel.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantspatialobject.h"
#include "engine/environment/spatialobject.h"
#include "engine/population/individualgrid.h"
#include "engine/population/individualimp.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"

namespace Vantor {

using FunctionHelpers::centreOf;
using FunctionHelpers::circleOf;
using FunctionHelpers::objectLayerOf;

SetObjValPopSizeEnvRuleMF::SetObjValPopSizeEnvRuleMF(const kelString& name, VisibleModel* model)
    : EnvironmentRuleMF(name, model)
{
    addInput("species", "species vector", &mSpecies.bound, false);
}

bool SetObjValPopSizeEnvRuleMF::doRule()
{
    Environment* environment = getEnvironment();
    SimulationSiteImp* site = getSite();
    // Only a quantitative environment passes, because the count is later stored through an
    // unchecked cast to QuantSpatialObject.
    if (!environment || environment->getEnvVariableType() != VARIABLE_QUANTITATIVE)
        return false;
    ObjectEnvLayer* layer = objectLayerOf(site, environment);
    const std::vector<Species*>& species = mSpecies.read();
    // With no species given the rule fails before it touches an object, so the old values stay.
    if (!layer || species.empty())
        return false;
    const IndividualGrid& grid = site->getIndividualGrid();
    for (const auto& entry : layer->objects()) {
        kelProjectile* shape = entry.second->getShape();
        if (!shape)
            continue;
        // The member vector serves one object after another and has to start empty, since its size
        // becomes the object's value.
        mFound.clear();
        // Individuals are looked up by circle or by rectangle; an object of another shape, or with
        // no shape, keeps the value it had.
        if (kelMovingCircle* circle = circleOf(entry.second))
            grid.getIndividualsWithinDistance(circle->getCenter(), circle->getRadius(), mFound,
                                              species);
        else if (shape->getShapeType() == kelSpatialObject::kRect)
            grid.getIndividualsInRect(*static_cast<kelMovingRect*>(shape), mFound, species);
        else
            continue;
        static_cast<QuantSpatialObject*>(entry.second)->setValue(float(mFound.size()));
    }
    return true;
}

SetObjValEnvRuleMF::SetObjValEnvRuleMF(const kelString& name, VisibleModel* model)
    : EnvironmentRuleMF(name, model)
{
    addStringInput("discrete value", &mDiscreteValue.bound, "");
    addFloatInput("quantitative value", &mQuantValue.bound, false, 0, 0, 0.0f);
    addStringInput("object select mode", &mMode.bound, "none");
    addFloatInput("object x", &mX.bound, false, 0, 0, 0.0f);
    addFloatInput("object y", &mY.bound, false, 0, 0, 0.0f);
    addStringInput("object x value name", &mXValueName.bound, "");
    addStringInput("object y value name", &mYValueName.bound, "");
    addInput("objects species trait", "species trait", &mObjectsTrait.bound, false);
}

// The flag must match the environment's kind, as neither cast is checked at run time.
void SetObjValEnvRuleMF::setValue(SpatialObject* object, bool discrete)
{
    if (discrete)
        static_cast<DiscreteSpatialObject*>(object)->setValue(mDiscreteValue.read());
    else
        static_cast<QuantSpatialObject*>(object)->setValue(mQuantValue.read());
}

void SetObjValEnvRuleMF::recordObjectForSpecies(SpatialObject* object)
{
    const SpeciesTraitPair& pair = mObjectsTrait.read();
    if (!pair.first || !pair.second || pair.second->getTraitType() != VARIABLE_QUANT_LIST)
        return;
    SimulationSiteImp* site = getSite();
    SimulationSite::IndividualList* individuals = site ? site->getIndividuals(pair.first) : nullptr;
    if (!individuals)
        return;
    const float id = object->getIdNumber();
    for (Individual* individual : *individuals) {
        auto* holder = static_cast<IndividualImp*>(individual);
        // Works on a copy of the list and sets it back whole. An id that is already there is added
        // again, so each further evaluation that picks the object lengthens the list.
        std::vector<float> list = holder->getQuantListTraitValue(pair.second);
        list.push_back(id);
        holder->setQuantListTraitValue(pair.second, std::move(list));
    }
}

bool SetObjValEnvRuleMF::doRule()
{
    Environment* environment = getEnvironment();
    SimulationSiteImp* site = getSite();
    if (!environment || !site)
        return false;
    const VariableType kind = environment->getEnvVariableType();
    if (kind != VARIABLE_DISCRETE && kind != VARIABLE_QUANTITATIVE)
        return false;
    ObjectEnvLayer* layer = objectLayerOf(site, environment);
    if (!layer || layer->objects().empty())
        return false;
    const bool discrete = kind == VARIABLE_DISCRETE;
    const QString mode = mMode.read().toQString();
    if (mode.compare("all", Qt::CaseInsensitive) == 0) {
        for (const auto& entry : layer->objects()) {
            setValue(entry.second, discrete);
            recordObjectForSpecies(entry.second);
        }
        return true;
    }
    // Any mode other than the two known ones, such as "none", succeeds and leaves the objects
    // alone.
    if (mode.compare("nearest center", Qt::CaseInsensitive) != 0)
        return true;
    const float px = mX.read(), py = mY.read();
    SpatialObject* nearest = nullptr;
    kelPosition nearestCentre;
    float best = 0.0f;
    for (const auto& entry : layer->objects()) {
        kelPosition centre;
        if (!centreOf(entry.second, centre))
            continue;
        const float dx = centre.x - px, dy = centre.y - py;
        const float squared = dx * dx + dy * dy;
        // Squared distances order the centres just as distances do, so no root is needed. From the
        // point (0, 0), centres (3, 4) and (1, 2) give 25 and 5, and the second wins. The strict
        // comparison keeps the earlier object on a tie.
        if (!nearest || squared < best) {
            nearest = entry.second;
            nearestCentre = centre;
            best = squared;
        }
    }
    if (!nearest)
        return true;
    setValue(nearest, discrete);
    recordObjectForSpecies(nearest);
    const kelString& xName = mXValueName.read();
    const kelString& yName = mYValueName.read();
    // The centre is published only when both names are given; one name alone writes neither value.
    if (!xName.isEmpty() && !yName.isEmpty()) {
        mXValue.write(getModel(), xName, nearestCentre.x);
        mYValue.write(getModel(), yName, nearestCentre.y);
    }
    return true;
}

} // namespace Vantor
