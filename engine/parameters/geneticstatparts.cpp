#include "engine/parameters/geneticstatparts.h"

#include "engine/parameters/modelstat.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/sequence.h"
#include "engine/population/speciesimp.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace GeneticStatParts {

SpeciesImp* species(ModelStat& stat)
{
    return dynamic_cast<SpeciesImp*>(stat.getSpecies());
}

Sequence* sequence(ModelStat& stat, StringParameter* name)
{
    SpeciesImp* owner = species(stat);
    return owner ? owner->getSequence(name->getString()) : nullptr;
}

SpeciesImp* legacySpecies(ModelStat& stat, kelStringVector& errors)
{
    SpeciesImp* owner = species(stat);
    if (!owner)
        errors.push_back(stat.notFoundMessage("Species"));
    return owner;
}

void readSequenceName(SpeciesImp* species, kelXMLElement* element, StringParameter* target)
{
    Sequence* found = species->getSequence(element->getChildText("SequenceName"));
    const kelString name = found ? found->getName() : kelString();
    target->setValue(&name, "string");
}

} // namespace GeneticStatParts

} // namespace Vantor
