// GeneticStatParts: the steps the genetic statistics share: their species as
// the implementation that holds genome definitions, the sequence a "Sequence"
// parameter or the locus a "Locus" parameter names, an individual's genotype
// and its match against a wanted one, and the legacy reading that needs the
// species first.
#pragma once

#include "toolkit/text/kelstring.h"

class kelXMLElement;

namespace Vantor {

class Individual;
class Locus;
class ModelStat;
class Sequence;
class SpeciesImp;
class StringParameter;

namespace GeneticStatParts {

// Null without a species or for one that holds no genome definitions.
SpeciesImp* species(ModelStat& stat);
Sequence* sequence(ModelStat& stat, StringParameter* name);
// Null without a species or a locus of that name.
Locus* locus(ModelStat& stat, StringParameter* name);
// The individual's genotype at the one locus; false (out untouched) when it
// carries no copy of the locus, so that it matches no genotype.
bool genotypeAt(Individual* individual, Locus* locus, kelString& out);
// True when genotype, or its allele-swapped form, is exactly wanted
// (case-sensitive): Aa and aA match each other, AA matches only AA.
bool genotypeMatches(const kelString& genotype, const kelString& wanted);
// The species for a legacy element; without one the statistic's not-found
// message is appended (unless the element named a species the model lacks,
// which the statistic's own reader has named) and null returned.
SpeciesImp* legacySpecies(ModelStat& stat, kelXMLElement* element, kelStringVector& errors);
// Sets the name of the species' sequence that the element's "SequenceName"
// names (the empty text when it names none) into target.
void readSequenceName(SpeciesImp* species, kelXMLElement* element, StringParameter* target);
// Sets the name of the species' locus that the element's "LocusName" names
// into target; a missing child or an unknown locus leaves target unchanged.
void readLocusName(SpeciesImp* species, kelXMLElement* element, StringParameter* target);

} // namespace GeneticStatParts

} // namespace Vantor
