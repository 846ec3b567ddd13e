// SpeciesTraitVectorParameter: a species and an ordered list of its traits
// ("species trait vector"), as text "Species:T1,T2" (a text without ":" is
// cut at "." instead; an empty trait part names no trait).
//
// Names the model or the species does not know yet are kept as pending
// names (the default alike): all the names when the species is known but a
// trait is not; only the species name when the species is unknown. They stay
// until resolvePendingNames or the binding after loading looks them up
// again; a successful store clears them. Removing the species clears the
// value; removing one of its traits takes every occurrence out of the list.
// Nothing is owned.
#pragma once

#include "engine/parameters/typedparameter.h"
#include "toolkit/values/kelvalue.h"

#include <vector>

namespace Vantor {

class Species;
class Trait;

// The native value: the species with its chosen traits.
struct SpeciesTraitList
{
    Species* species = nullptr;
    std::vector<Trait*> traits;

    bool operator==(const SpeciesTraitList& other) const
    {
        return species == other.species && traits == other.traits;
    }
};

class SpeciesTraitVectorParameter : public TypedParameter<SpeciesTraitList>
{
public:
    SpeciesTraitVectorParameter(const kelString& name, VisibleModel* model);

    // 16 when the other gives no such list; 2 with fewer traits, 4 with
    // more; with as many, 1 when the species is the same and every trait of
    // each list is in the other, else 2.
    int compareWith(const SpeciesTraitList& theirs) const override;
    kelString getTypeName() const override;
    void resetToDefault() override;
    void pushToLinkedValues() override;
    void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager) override;
    void attachContext(void* context) override;
    // With a species: "SpeciesTraitParameterValue" with "SpeciesName" and one
    // "TraitName" per trait, and a "DefaultValue" of that shape when the
    // default has a species; then the link name.
    void writeXMLChildren(kelXMLElement* element) override;

    void forgetSpecies(Species* species) override;
    void forgetSpeciesTrait(Species* species, Trait* trait) override;

    Species* getSpecies() const { return value_.species; }
    const std::vector<Trait*>& getTraits() const { return value_.traits; }
    const SpeciesTraitList& getList() const { return value_; }
    const SpeciesTraitList& getDefault() const { return mDefault; }
    void setDefault(Species* species, const std::vector<Trait*>& traits);
    kelString getPendingSpeciesName() const { return mPendingSpeciesName; }
    kelStringVector getPendingTraitNames() const { return mPendingTraitNames; }
    kelString getPendingDefaultSpeciesName() const { return mPendingDefaultSpeciesName; }
    kelStringVector getPendingDefaultTraitNames() const { return mPendingDefaultTraitNames; }
    void setPendingNames(const kelString& speciesName, const kelStringVector& traitNames);
    void setPendingDefaultNames(const kelString& speciesName, const kelStringVector& traitNames);

private:
    Stored store(const SpeciesTraitList& requested) override;
    bool writeText(kelString& out, int precision) const override;
    // Names the model or the species does not know are kept as pending.
    bool readText(const kelString& text) override;
    kelString text() const;
    // The value element's names (or a "DefaultValue" of that shape); false
    // when the species name is empty or no trait is named.
    static bool readNames(const kelXMLElement* element, kelString& speciesName, kelStringVector& traitNames);
    // The species named and the traits of it found, in order.
    SpeciesTraitList lookUp(VisibleModel* model, const kelString& speciesName,
                            const kelStringVector& traitNames) const;
    void settlePendingNames(VisibleModel* model, kelStringVector* errors) override;

    kelString mPendingSpeciesName = kNothingPending;
    kelStringVector mPendingTraitNames;
    SpeciesTraitList mDefault;
    kelString mPendingDefaultSpeciesName = kNothingPending;
    kelStringVector mPendingDefaultTraitNames;
};

} // namespace Vantor
