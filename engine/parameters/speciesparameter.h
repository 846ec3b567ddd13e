// SpeciesParameter: a reference to one of the model's species ("species"),
// chosen by name; cleared when the model removes that species.
//
// SpeciesKind is also the lookup of the other kinds that name species (the
// species list, the species number map, the species-trait kinds).
#pragma once

#include "engine/parameters/objectparameter.h"

namespace Vantor {

class Species;

struct SpeciesKind
{
    static constexpr const char* typeName = "species";
    static Species* find(VisibleModel* model, const kelString& name);
    static kelString nameOf(Species* species);
};

class SpeciesParameter : public ObjectParameter<Species, SpeciesKind>
{
public:
    SpeciesParameter(const kelString& name, VisibleModel* model);

    Species* getSpecies() const { return getObject(); }
    void forgetSpecies(Species* species) override;
};

} // namespace Vantor
