/*
 * Pairs a species with one of its sequences: the model finds the species by name, and the species
 * then finds the sequence. Removing the species goes to forgetOwner.
 */
#include "engine/parameters/speciessequenceparameter.h"

#include "engine/population/sequence.h"
#include "engine/population/speciesimp.h"

namespace Vantor {

Species* SpeciesSequenceKind::findOwner(VisibleModel* model, const kelString& name)
{
    return model->getSpecies(name);
}

Sequence* SpeciesSequenceKind::findPart(Species* species, const kelString& name)
{
    // getSequence is called on SpeciesImp, so another kind of species, or a null one, gives null
    // here.
    auto* imp = dynamic_cast<SpeciesImp*>(species);
    return imp ? imp->getSequence(name) : nullptr;
}

kelString SpeciesSequenceKind::ownerName(Species* species)
{
    return species->getName();
}

kelString SpeciesSequenceKind::partName(Sequence* sequence)
{
    return sequence->getName();
}

SpeciesSequenceParameter::SpeciesSequenceParameter(const kelString& name, VisibleModel* model)
    : PairParameter(name, model)
{
}

void SpeciesSequenceParameter::forgetSpecies(Species* species)
{
    forgetOwner(species);
}

} // namespace Vantor
