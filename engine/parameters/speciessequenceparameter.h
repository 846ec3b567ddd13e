// SpeciesSequenceParameter: a species and one of its genome's sequences
// ("species sequence"), as text "Species.Sequence"; in a model file it uses
// the species-trait value element with a "SequenceName" child. Removing the
// species clears both members, so the pair never outlives its species.
#pragma once

#include "engine/parameters/pairparameter.h"

namespace Vantor {

class Sequence;
class Species;

using SpeciesSequencePair = std::pair<Species*, Sequence*>;

struct SpeciesSequenceKind
{
    static constexpr const char* typeName = "species sequence";
    static constexpr const char* valueTag = "SpeciesTraitParameterValue";
    static constexpr const char* ownerTag = "SpeciesName";
    static constexpr const char* partTag = "SequenceName";
    static constexpr const char* ownerWord = "Species";
    static constexpr const char* partWord = "Sequence";
    static constexpr bool kDefaultOwnerSaysDefault = false;
    static Species* findOwner(VisibleModel* model, const kelString& name);
    // Null for a species without a genome of its own.
    static Sequence* findPart(Species* species, const kelString& name);
    static kelString ownerName(Species* species);
    static kelString partName(Sequence* sequence);
};

class SpeciesSequenceParameter : public PairParameter<Species, Sequence, SpeciesSequenceKind>
{
public:
    SpeciesSequenceParameter(const kelString& name, VisibleModel* model);

    Species* getSpecies() const { return getOwner(); }
    Sequence* getSequence() const { return getPart(); }
    void forgetSpecies(Species* species) override;
};

} // namespace Vantor
