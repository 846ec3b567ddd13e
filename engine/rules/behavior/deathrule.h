// DeathRule: the base of the behaviour rules that decide whether an
// individual dies now. It declares the two parameters every death rule has
// ("Death count site trait", "Parasite traits") and the shared step of a
// death, recordDeath, which counts the death in a site trait and removes the
// parasites the dying individual carries.
//
// A death is recordDeath, then SimulationSiteImp::killIndividual; the killing
// rule answers false so that nothing later in the individual's tree runs for
// it (kill below does all three). A rule that leaves the individual alive
// answers true.
//
// Each concrete rule's constructor calls its own initParameters, which
// declares only that rule's parameters, after the two here. The parameters
// are deleted by BehaviorRule's destructor; the rules only keep pointers.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/ruleacts.h"

namespace Vantor {

class SpeciesTraitVectorParameter;
class StringParameter;
class Species;
class Trait;

class DeathRule : public BehaviorRule
{
public:
    DeathRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);

    // Declares "Death count site trait" and "Parasite traits".
    virtual void initParameters();

    // The shared step of a death, run just before the individual is killed
    // (it does not kill it): the site trait named by "Death count site trait"
    // rises by 1; when "Parasite traits" names the dying individual's species,
    // every individual listed in its individual-kind traits of that list is
    // removed from the site.
    void recordDeath(IndividualImp* dying, SimulationSiteImp* site);
    // The same step for rules that keep these settings elsewhere: countTrait
    // (a site trait of the site's model site, or null) rises by 1, and when
    // parasiteSpecies is the dying individual's species the individuals of
    // its individual-kind traits among parasiteTraits are removed as above.
    static void recordDeath(IndividualImp* dying, SimulationSiteImp* site, Trait* countTrait,
                            Species* parasiteSpecies, const std::vector<Trait*>& parasiteTraits);

protected:
    // recordDeath, then the site kills the individual; answers false.
    bool kill(IndividualImp* individual, SimulationSiteImp* site);

    StringParameter* mDeathCountTrait = nullptr;
    SpeciesTraitVectorParameter* mParasiteTraits = nullptr;

private:
    TraitByName mCountTrait;
};

} // namespace Vantor
