// The parasite rules. "Infect With Parasite": a host makes one parasite
// individual where it stands; when host and parasite match (or no match
// traits are set) the two are linked through individual traits and the host
// is marked infected, otherwise the parasite dies at once. "Parasite
// Reproduction": a parasite copies itself onto each new host its getter
// finds, the copy possibly mutated at one locus, and each copy that matches
// and passes the infection draw is linked the same way. Both answer true;
// neither is guarded.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/population/locusbyname.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/traitrulesupport.h"

namespace Vantor {

class FloatParameter;
class IndividualGetter;
class Locus;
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
    bool match(IndividualImp* host, IndividualImp* parasite, SimulationSiteImp* site);
    // The host lists only this parasite, the parasite its host; the host is
    // marked with the status.
    void link(IndividualImp* host, IndividualImp* parasite);

    // The host's match state against the parasite's, and the status's state.
    DiscreteStatePairing matchStates;
    DiscreteTraitState statusState;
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

class ParasiteReproductionBehRule : public BehaviorRule
{
public:
    ParasiteReproductionBehRule(kelString name, kelString nickname, VisibleModel* model,
                                SpeciesImp* species);
    // Without a bound "New host getter" a parasite finds no new host.
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;

private:
    // The copy onto one host: mutated, re-initialised, matched, drawn, linked.
    void infect(IndividualImp* host, IndividualImp* copy, SimulationSiteImp* site);
    // The rule species' locus named by "Locus", found again only when the
    // name changes; its allele values are kept with it.
    Locus* boundLocus();
    // One copy of the allele mutated on the draw u, picking uniformly among
    // the alleles left after removing the copy's own; with none left the
    // copy keeps its allele.
    char mutated(char allele, float u, float m);

    FloatParameter* mInfectionProbability;
    ParasiteLinks mLinks;
    StringParameter* mLocusName;
    FloatParameter* mMutationProbability;
    IndividualGetter* mNewHostGetter = nullptr;

    LocusByName mLocusByName;
    // The locus found last, whose alleles mAlleles holds.
    Locus* mLocus = nullptr;
    std::vector<char> mAlleles;
    std::vector<char> mRemaining;
    std::vector<kelPosition> mFrom;
    std::vector<kelPosition> mAt;
};

} // namespace Vantor
