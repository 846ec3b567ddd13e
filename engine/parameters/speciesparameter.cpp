/*
 * Finds species by name in the model and reads their names back, for ObjectParameter and the other
 * kinds built on SpeciesKind; a removed species goes to forget.
 */
#include "engine/parameters/speciesparameter.h"

#include "engine/core/species.h"

namespace Vantor {

Species* SpeciesKind::find(VisibleModel* model, const kelString& name)
{
    return model->getSpecies(name);
}

kelString SpeciesKind::nameOf(Species* species)
{
    return species->getName();
}

SpeciesParameter::SpeciesParameter(const kelString& name, VisibleModel* model)
    : ObjectParameter(name, model)
{
}

void SpeciesParameter::forgetSpecies(Species* species)
{
    forget(species);
}

} // namespace Vantor
