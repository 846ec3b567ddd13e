/*
 * Finds the individuals inside a sample area and reduces them to a list of distinct species names.
 * surveyNames calls sampleIndividuals, which asks the running site's individual grid once per
 * shape of an object environment, or once for the rectangle given by the four limits.
 * speciesToSample supplies the species filter for these queries. Nothing is kept between calls, so
 * each survey reflects the site and parameters of that moment.
 */
#include "engine/parameters/sampledspeciesbase.h"

#include "engine/core/environment.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "engine/parameters/statobjects.h"
#include "engine/population/individualimp.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/geometry/kelspatialobject.h"

#include <algorithm>

namespace Vantor {

SampledSpeciesBase::SampledSpeciesBase(const kelString& statId, VisibleModel* model)
    : ModelStat(statId, model, kelString())
{
    // Qualified because a virtual call from a constructor does not reach a derived override; a
    // subclass has to register its own parameters in its own constructor.
    SampledSpeciesBase::addOwnParameters();
}

void SampledSpeciesBase::addOwnParameters()
{
    mEnvironment = addEnvironmentParameter(kEnvironment);
    mSampleAll = addBoolParameter(kSampleAllSpecies, true);
    mSpeciesToSample = addSpeciesVectorParameter(kSpeciesToSample);
    mMinX = addFloatParameter(kMinX, false, 0.0f, 0.0f, 0.0f);
    mMaxX = addFloatParameter(kMaxX, false, 0.0f, 0.0f, 0.0f);
    mMinY = addFloatParameter(kMinY, false, 0.0f, 0.0f, 0.0f);
    mMaxY = addFloatParameter(kMaxY, false, 0.0f, 0.0f, 0.0f);
}

void SampledSpeciesBase::getSuggestedDataLabels(kelDataPacket& packet)
{
    packet.addString(getStatIDString(), kelDataPacket::kDefaultKey);
}

std::vector<Species*> SampledSpeciesBase::speciesToSample()
{
    if (!mSampleAll->getBool())
        return mSpeciesToSample->getSpeciesList();
    VisibleModel* owner = model();
    return owner ? owner->getAllSpecies() : std::vector<Species*>();
}

std::vector<IndividualImp*> SampledSpeciesBase::sampleIndividuals()
{
    std::vector<IndividualImp*> found;
    ModelSite* site = getSite();
    // The cast gives null for a null pointer too, so one test covers no site, a site without a
    // simulation and a simulation of another type.
    auto* running = dynamic_cast<SimulationSiteImp*>(site ? site->getSimulationSite() : nullptr);
    if (!running)
        return found;
    const IndividualGrid& grid = running->getIndividualGrid();
    const std::vector<Species*> species = speciesToSample();
    Environment* environment = mEnvironment->getEnvironment();
    // Once an object environment is chosen, the limits are not consulted, even if it has no
    // shapes; the result is then empty.
    if (environment && environment->getLayerType() == LAYER_OBJECT) {
        for (SpatialObject* object : StatObjects::objectsOf(running, environment)) {
            kelProjectile* shape = object ? object->getShape() : nullptr;
            // Collected separately for each shape and then appended without a check for
            // duplicates, so overlapping shapes repeat an individual. surveyNames is not affected,
            // as it keeps a name once.
            std::vector<IndividualImp*> inside;
            if (!shape)
                continue;
            // Shapes other than rectangles and circles pass both tests and add nothing.
            if (shape->getShapeType() == kelSpatialObject::kRect) {
                if (auto* rect = dynamic_cast<kelMovingRect*>(shape))
                    grid.getIndividualsInRect(kelRect(rect->min, rect->max), inside, species);
            } else if (shape->getShapeType() == kelSpatialObject::kCircle) {
                if (auto* circle = dynamic_cast<kelMovingCircle*>(shape))
                    grid.getIndividualsWithinDistance(circle->getCenter(), circle->getRadius(),
                                                      inside, species);
            }
            found.insert(found.end(), inside.begin(), inside.end());
        }
        return found;
    }
    // The arguments are ordered by axis, both x limits and then both y limits, unlike the two
    // corner points used for a shape above.
    const kelRect area(mMinX->get(), mMaxX->get(), mMinY->get(), mMaxY->get(), true);
    grid.getIndividualsInRect(area, found, species);
    return found;
}

kelStringVector SampledSpeciesBase::surveyNames()
{
    kelStringVector names;
    for (IndividualImp* individual : sampleIndividuals()) {
        Species* species = individual->getSpecies();
        if (!species)
            continue;
        const kelString name = species->getName();
        // A linear search keeps the order of first appearance, which a sorted set would lose:
        // individuals of Oak, Fir, Oak give Oak, Fir.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

} // namespace Vantor
