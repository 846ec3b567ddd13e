// ImmigrationRule: the base of the rules that bring new individuals of a
// species into a site. The engine core only holds such rules (a model event
// runs one on demand); placers, number rules and the loaders come with the
// immigration rules themselves.
//
// The rule keeps the species it was made for, not owned, and may have a
// timer that it owns.
#pragma once

#include "engine/parameters/rulebaseold.h"

#include <cstdint>

namespace Vantor {

class ModelSite;
class ModelTimer;
class Species;

class ImmigrationRule : public RuleBaseOld
{
public:
    ImmigrationRule(kelString ruleName, kelString nickname, VisibleModel* model, Species* species)
        : RuleBaseOld(std::move(ruleName), std::move(nickname), model), mSpecies(species)
    {
    }

    Species* getSpecies() const { return mSpecies; }
    // Null when the rule runs at every time step.
    virtual ModelTimer* getTimer() { return nullptr; }
    // True when every site trait filter of the rule lets the site pass.
    virtual bool siteTraitFiltersPass(ModelSite* site) = 0;
    virtual void doImmigration(ModelSite* site, uint32_t timestep) = 0;
    virtual void resetGetters() {}

private:
    Species* mSpecies;
};

} // namespace Vantor
