/*
 * Helpers for rules that work on cell parts: finding the traits a part carries, following and
 * setting links between parts, working out where the two ends of a part lie, and adding forces,
 * torques and new parts. PartTraitCache supplies the named traits that geometryOf, addForce and
 * addTorque take. An absent link, force trait, torque trait, site or species leads to a null
 * answer or to no action.
 */
#include "engine/rules/cellmechanics/cellparts.h"

#include "engine/core/modelenums.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/core/vantortypes.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"

#include <cmath>

namespace Vantor {
namespace CellParts {

const kelString kADP("ADP");
const kelString kATP("ATP");
const kelString kADPPi("ADP-Pi");

// The returned reference points into the cache, and a later call for the same species rewrites it
// when the stamp has changed.
const NamedTraits& PartTraitCache::of(Species* species)
{
    static const NamedTraits kNone;
    if (!species)
        return kNone;
    // An owner without a stamp (0) is asked every time.
    const uint64_t stamp = species->getTraitsStamp();
    for (Entry& entry : mEntries) {
        if (entry.species != species)
            continue;
        if (entry.traitsStamp != stamp || stamp == 0) {
            entry.traitsStamp = stamp;
            entry.traits = {species->getTrait("Length"), species->getTrait("Orientation"),
                            species->getTrait("Force"), species->getTrait("Torque")};
        }
        return entry.traits;
    }
    mEntries.push_back({species, stamp,
                        {species->getTrait("Length"), species->getTrait("Orientation"),
                         species->getTrait("Force"), species->getTrait("Torque")}});
    return mEntries.back().traits;
}

// Takes a trait of whichever species the parameter names, whereas traitOfSpecies insists on a
// given one; a null parameter is allowed here.
Trait* ofAnySpecies(SpeciesTraitParameter* parameter, VariableType kind)
{
    if (!parameter || !parameter->getSpecies())
        return nullptr;
    Trait* trait = parameter->getTrait();
    return trait && trait->getTraitType() == kind ? trait : nullptr;
}

Trait* siteQuantTrait(SiteTraitParameter* parameter, SimulationSiteImp* site)
{
    if (!parameter || !site)
        return nullptr;
    Trait* trait = parameter->getTrait();
    // A trait chosen for another model site counts as unset.
    if (!trait || trait->getTraitType() != VARIABLE_QUANTITATIVE || !parameter->getSite() ||
        parameter->getSite() != site->getModelSite())
        return nullptr;
    return trait;
}

IndividualImp* firstLink(IndividualImp* part, Trait* trait)
{
    if (!part || !trait)
        return nullptr;
    const std::vector<Individual*> links = part->getIndividualTraitValue(trait);
    return links.empty() ? nullptr : static_cast<IndividualImp*>(links.front());
}

// Replaces the whole list held by the trait, and a null target empties it. Only this direction is
// written; a link back needs a second call.
void setLink(IndividualImp* part, Trait* trait, Individual* to)
{
    if (!part || !trait)
        return;
    if (to)
        part->setIndividualTraitValue(trait, std::vector<Individual*>{to});
    else
        part->setIndividualTraitValue(trait, std::vector<Individual*>());
}

// The caller passes half the length: centre (2,1), angle 0 and half 3 give (5,1) here and (-1,1)
// from minusEnd.
kelPosition Geometry::plusEnd(float half) const
{
    return kelPosition(centre.x + half * std::cos(angle), centre.y + half * std::sin(angle));
}

kelPosition Geometry::minusEnd(float half) const
{
    return kelPosition(centre.x - half * std::cos(angle), centre.y - half * std::sin(angle));
}

Geometry geometryOf(IndividualImp* part, const NamedTraits& traits, Trait* orientation)
{
    Geometry g;
    g.centre = part->getPosition();
    g.length = part->getQuantTraitValue(traits.length);
    // An orientation trait chosen by the caller goes before the cached one.
    g.angle = part->getQuantTraitValue(orientation ? orientation : traits.orientation);
    return g;
}

void addForce(IndividualImp* part, const NamedTraits& traits, float fx, float fy)
{
    if (traits.force)
        part->addToPositionTraitValue(traits.force, fx, fy);
}

void addTorque(IndividualImp* part, const NamedTraits& traits, float torque)
{
    if (traits.torque)
        part->addToQuantTraitValue(traits.torque, torque);
}

// A null species gives null, so callers may hand over a cache result untested but have to test the
// part.
IndividualImp* createPart(SimulationSiteImp* site, SpeciesImp* species, const kelPosition& at)
{
    if (!site || !species)
        return nullptr;
    return site->createNewIndividual(species, at, GENDER_NONE, false);
}

} // namespace CellParts
} // namespace Vantor
