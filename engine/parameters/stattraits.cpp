/*
 * Guards the reading of a trait: parameter, species and kind are checked in turn, and a mismatch
 * at one of them gives null.
 */
#include "engine/parameters/stattraits.h"

#include "engine/parameters/speciestraitparameter.h"

namespace Vantor {

namespace StatTraits {

Trait* traitOfKind(const SpeciesTraitParameter* parameter, Species* species, VariableType kind)
{
    if (!parameter || !species || parameter->getSpecies() != species)
        return nullptr;
    Trait* trait = parameter->getTrait();
    return trait && trait->getTraitType() == kind ? trait : nullptr;
}

} // namespace StatTraits

} // namespace Vantor
