/*
 * Turns parameter texts and legacy XML names into species, sequence and locus objects for the
 * genetic statistics, and compares genotypes. The lookups by parameter go through species(), so a
 * statistic without a usable species gets null. Nothing is cached here: each call reads the
 * parameter's current text. The two readers use their species unchecked, so callers test the
 * result of legacySpecies first.
 */
#include "engine/parameters/geneticstatparts.h"

#include "engine/core/vantorglobals.h"
#include "engine/parameters/modelstat.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/locus.h"
#include "engine/population/sequence.h"
#include "engine/population/speciesimp.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace GeneticStatParts {

SpeciesImp* species(ModelStat& stat)
{
    // The cast gives null both for a null species and for one of another class.
    return dynamic_cast<SpeciesImp*>(stat.getSpecies());
}

Sequence* sequence(ModelStat& stat, StringParameter* name)
{
    SpeciesImp* owner = species(stat);
    return owner ? owner->getSequence(name->getString()) : nullptr;
}

Locus* locus(ModelStat& stat, StringParameter* name)
{
    SpeciesImp* owner = species(stat);
    return owner ? owner->getLocus(name->getString()) : nullptr;
}

bool genotypeAt(Individual* individual, Locus* locus, kelString& out)
{
    IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr;
    if (!imp || !imp->getLocusCopy(locus))
        return false;
    out = imp->getGenotype(std::vector<Locus*>{locus});
    return true;
}

bool genotypeMatches(const kelString& genotype, const kelString& wanted)
{
    // For aA against a wanted Aa the direct test fails and the swapped text matches, so swapping
    // one side is enough.
    return genotype == wanted || VantorGlobals::switchAlleles(genotype) == wanted;
}

SpeciesImp* legacySpecies(ModelStat& stat, kelXMLElement* element, kelStringVector& errors)
{
    SpeciesImp* owner = species(stat);
    if (!owner && stat.missingSpeciesName(element).isEmpty())
        errors.push_back(stat.notFoundMessage("Species"));
    return owner;
}

void readSequenceName(SpeciesImp* species, kelXMLElement* element, StringParameter* target)
{
    Sequence* found = species->getSequence(element->getChildText("SequenceName"));
    // An unknown sequence overwrites the target with an empty text, whereas readLocusName keeps
    // the old one.
    const kelString name = found ? found->getName() : kelString();
    target->setValue(&name, "string");
}

void readLocusName(SpeciesImp* species, kelXMLElement* element, StringParameter* target)
{
    kelXMLElement* child = element->getChild("LocusName");
    Locus* found = child ? species->getLocus(child->getText(false)) : nullptr;
    if (!found)
        return;
    const kelString name = found->getName();
    target->setValue(&name, "string");
}

} // namespace GeneticStatParts

} // namespace Vantor
