/*
 * Adds up a mass over the chosen individuals and divides it by an area. A fitting trait makes each
 * individual weigh its trait value instead of counting equally. A discrete environment limits both
 * the individuals and the area to the listed states; without one, the site's bounding rectangle is
 * the area.
 */
#include "engine/parameters/biomassdensitystat.h"

#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/simulationsite.h"
#include "engine/core/trait.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"

namespace Vantor {

BiomassDensityStat::BiomassDensityStat(VisibleModel* model)
    : ModelStat("BIOMASS_DENSITY", model, kelString())
{
    addLinkType("float");
    mScalingTrait = addSpeciesTraitParameter(kScalingTrait);
    mEnvironment = addEnvironmentParameter(kEnvironment);
    mStates = addStringVectorParameter(kStates);
}

void BiomassDensityStat::calculate(kelDataPacket& packet)
{
    Species* species = getSpecies();
    if (!species)
        return;
    const float s = scalingFactor();
    Trait* trait = mScalingTrait->getTrait();
    // A trait of another species or kind is ignored, and the individuals then count equally.
    const bool useTrait = trait && mScalingTrait->getSpecies() == species &&
                          trait->getTraitType() == VARIABLE_QUANTITATIVE;
    Environment* environment = mEnvironment->getEnvironment();
    const bool useEnvironment =
        environment && environment->getEnvVariableType() == VARIABLE_DISCRETE;
    const kelStringVector& states = mStates->getStrings();
    SimulationSite* site = chosenSimulationSite();
    // A missing site sends 0, whereas a missing species above sends nothing.
    if (!site) {
        packet.addFloat(0.0f, kelDataPacket::kDefaultKey);
        return;
    }

    std::list<Individual*> individuals;
    getIndividualsForCalculation(individuals);
    float mass = 0.0f;
    for (Individual* individual : individuals) {
        // Skipping individuals outside the listed states keeps the mass on the same ground as the
        // area it is divided by.
        if (useEnvironment) {
            const kelPosition at = individual->getPosition();
            if (!mCounted.holdsAt(site, environment, states, at.x, at.y))
                continue;
        }
        // At factor 1, trait values 2 and 3 add 5, while two individuals without a usable trait
        // add 2.
        mass += useTrait ? individual->getQuantTraitValue(trait) * s : s;
    }

    float density = 0.0f;
    if (useEnvironment) {
        // With no states listed the density stays 0; it does not fall back to the whole site.
        if (!states.empty()) {
            float area = 0.0f;
            for (const kelString& state : states)
                area += site->getDiscreteEnvironmentArea(environment, state);
            density = area == 0.0f ? 0.0f : mass / area;
        }
    } else {
        const kelRect bounds = site->getLandscapeBounds();
        const float area = (bounds.max.x - bounds.min.x) * (bounds.max.y - bounds.min.y);
        // At factor 1, a mass of 5 on bounds of 10 by 5 gives 0.1, and bounds without extent give
        // 0 instead of a division by zero.
        density = area == 0.0f ? 0.0f : mass / area;
    }
    packet.addFloat(s * density, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
