// "Infect With Parasite": a host makes one parasite individual where it
// stands; when host and parasite match (or no match traits are set) the two
// are linked through individual traits and the host is marked infected,
// otherwise the parasite dies at once. Answers true; not guarded.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/traitrulesupport.h"

namespace Vantor {

class SpeciesParameter;
class SpeciesTraitParameter;
class StringParameter;

// The five host/parasite traits and the status, shared by the parasite rules.
struct ParasiteLinks
{
    SpeciesTraitParameter* parasiteOfHost = nullptr;
    SpeciesTraitParameter* hostOfParasite = nullptr;
    SpeciesTraitParameter* hostMatch = nullptr;
    SpeciesTraitParameter* parasiteMatch = nullptr;
    SpeciesTraitParameter* infection = nullptr;
    StringParameter* status = nullptr;

    // The five traits in their order (the status is declared by the caller).
    void declareTraits(ParameterOwnerImp& owner);
    // False, after killing the parasite, when the match traits differ.
    bool match(IndividualImp* host, IndividualImp* parasite, SimulationSiteImp* site) const;
    // The host lists only this parasite, the parasite its host; the host is
    // marked with the status.
    void link(IndividualImp* host, IndividualImp* parasite) const;
};

class InfectWithParasiteBehRule : public BehaviorRule
{
public:
    InfectWithParasiteBehRule(kelString name, kelString nickname, VisibleModel* model,
                              SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesParameter* mParasiteSpecies;
    ParasiteLinks mLinks;
    SpeciesImpCache mParasiteImp;
};

} // namespace Vantor
