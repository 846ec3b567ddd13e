// StatTraits: the check that the trait statistics share before they read a
// trait: the trait chosen in a species-trait parameter is used only when it
// belongs to the statistic's own species and is of the kind the statistic
// reads, so a stale or mismatched choice gives an empty answer instead of
// values read through the wrong trait.
#pragma once

#include "engine/core/trait.h"

namespace Vantor {

class Species;
class SpeciesTraitParameter;

namespace StatTraits {

// The parameter's trait when its species is species (not null) and its kind
// is kind; otherwise null.
Trait* traitOfKind(const SpeciesTraitParameter* parameter, Species* species, VariableType kind);

} // namespace StatTraits

} // namespace Vantor
