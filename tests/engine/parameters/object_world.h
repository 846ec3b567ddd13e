// A small model for the parameter kinds that name model objects: species
// "Mouse" (traits "Size", "Colour"; sequence "Gene") and "Cat" (trait
// "Size"), sites "North" (site traits "Rain", "Heat") and "South", all
// real trait definitions held by trait owners. Objects can be added later,
// as a model file defines them further down.
#pragma once

#include "engine/population/traitownerimp.h"
#include "tests/engine/support/engine_doubles.h"

#include <memory>
#include <vector>

namespace ParameterTests {

using namespace Vantor;

inline TraitCreationInfo quantTrait(const char* name)
{
    TraitCreationInfo info;
    info.name = name;
    info.kind = VARIABLE_QUANTITATIVE;
    info.initType = TRAIT_INIT_DEFAULT_VALUE;
    info.defaultValue = 0;
    return info;
}

// A species whose traits are held by a trait owner of its own.
class TraitSpecies : public EngineDoubles::TestSpecies
{
public:
    TraitSpecies(kelString name, std::vector<const char*> traitNames) : TestSpecies(std::move(name))
    {
        for (const char* traitName : traitNames) {
            TraitCreationInfo info = quantTrait(traitName);
            traits.addTrait(&info, -1);
        }
    }
    Trait* getTrait(kelString name) override { return traits.getTrait(name); }

    TraitOwnerImp traits;
};

// A site whose site traits are held by a trait owner of its own.
class TraitSite : public EngineDoubles::TestModelSite
{
public:
    TraitSite(kelString name, std::vector<const char*> traitNames)
        : TestModelSite(std::move(name), kelRect(0, 10, 0, 10, true))
    {
        for (const char* traitName : traitNames) {
            TraitCreationInfo info = quantTrait(traitName);
            traits.push_back(owner.addTrait(&info, -1));
        }
    }

    TraitOwnerImp owner;
};

struct ObjectWorld
{
    ObjectWorld()
        : mouse("Mouse", {"Size", "Colour"}), cat("Cat", {"Size"}), north("North", {"Rain", "Heat"}),
          south("South", {})
    {
        mouse.genome().addSequence("Gene", MUTATION_NONE, 10, nullptr, nullptr, false, 0.f);
        model.species = {&mouse, &cat};
        model.sites = {&north, &south};
    }

    Trait* trait(Species* species, const char* name) { return species->getTrait(name); }
    Trait* siteTrait(const char* name) { return north.getTrait(name); }

    EngineDoubles::TestModel model;
    TraitSpecies mouse;
    TraitSpecies cat;
    TraitSite north;
    TraitSite south;
};

} // namespace ParameterTests
