/*
 * Keys a number map by species and passes a removed species to forget, which drops its entry.
 */
#include "engine/parameters/speciesnumbermapparameter.h"

namespace Vantor {

SpeciesNumberMapParameter::SpeciesNumberMapParameter(const kelString& name, VisibleModel* model)
    : NumberMapParameter(name, model)
{
}

void SpeciesNumberMapParameter::forgetSpecies(Species* species)
{
    forget(species);
}

} // namespace Vantor
