// SpeciesTraitParameter: a species and one of its traits ("species trait"),
// as text "Species.Trait". Removing the species clears both members;
// removing the trait from the species clears the trait and keeps the
// species.
#pragma once

#include "engine/parameters/pairparameter.h"

namespace Vantor {

class Species;
class Trait;

using SpeciesTraitPair = std::pair<Species*, Trait*>;

struct SpeciesTraitKind
{
    static constexpr const char* typeName = "species trait";
    static constexpr const char* valueTag = "SpeciesTraitParameterValue";
    static constexpr const char* ownerTag = "SpeciesName";
    static constexpr const char* partTag = "TraitName";
    static constexpr const char* ownerWord = "Species";
    static constexpr const char* partWord = "Trait";
    static constexpr bool kDefaultOwnerSaysDefault = false;
    static Species* findOwner(VisibleModel* model, const kelString& name);
    static Trait* findPart(Species* species, const kelString& name);
    static kelString ownerName(Species* species);
    static kelString partName(Trait* trait);
};

class SpeciesTraitParameter : public PairParameter<Species, Trait, SpeciesTraitKind>
{
public:
    SpeciesTraitParameter(const kelString& name, VisibleModel* model);

    Species* getSpecies() const { return getOwner(); }
    Trait* getTrait() const { return getPart(); }
    void forgetSpecies(Species* species) override;
    void forgetSpeciesTrait(Species* species, Trait* trait) override;
};

} // namespace Vantor
