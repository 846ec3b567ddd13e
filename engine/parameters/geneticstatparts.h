// GeneticStatParts: the steps the genetic statistics share: their species as
// the implementation that holds genome definitions, the sequence a "Sequence"
// parameter names, and the legacy reading that needs the species first.
#pragma once

#include "toolkit/text/kelstring.h"

class kelXMLElement;

namespace Vantor {

class ModelStat;
class Sequence;
class SpeciesImp;
class StringParameter;

namespace GeneticStatParts {

// Null without a species or for one that holds no genome definitions.
SpeciesImp* species(ModelStat& stat);
Sequence* sequence(ModelStat& stat, StringParameter* name);
// The species for a legacy element; without one the statistic's not-found
// message is appended and null returned.
SpeciesImp* legacySpecies(ModelStat& stat, kelStringVector& errors);
// Sets the name of the species' sequence that the element's "SequenceName"
// names (the empty text when it names none) into target.
void readSequenceName(SpeciesImp* species, kelXMLElement* element, StringParameter* target);

} // namespace GeneticStatParts

} // namespace Vantor
