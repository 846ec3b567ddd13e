// SpeciesNumberMapParameter: a number for each of several species ("species
// number map"), for per-species shares, rates or weights. Removing a species
// takes its entry out and stores the rest again, so a sum limit scales them
// up.
#pragma once

#include "engine/parameters/numbermapparameter.h"
#include "engine/parameters/speciesparameter.h"

namespace Vantor {

struct SpeciesNumberMapKind : SpeciesKind
{
    static constexpr const char* typeName = "species number map";
    static constexpr const char* objectWord = "species";
    static constexpr const char* nameTag = "Species";
};

class SpeciesNumberMapParameter : public NumberMapParameter<Species, SpeciesNumberMapKind>
{
public:
    SpeciesNumberMapParameter(const kelString& name, VisibleModel* model);

    void forgetSpecies(Species* species) override;
};

} // namespace Vantor
