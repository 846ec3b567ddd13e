/*
 * Puts parasites on hosts and ties each pair together through traits. One rule starts from a host
 * and creates a parasite, the other starts from a parasite and clones it onto the hosts found,
 * with mutation before the match and an infection draw after it. Both end in ParasiteLinks, where
 * link may run only after match has answered true. The constructors must call declareTraits and
 * set the status first, since match and link use those pointers.
 */
#include "engine/rules/behavior/parasiterules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/allele.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/population/locus.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"

#include <algorithm>

namespace Vantor {

void ParasiteLinks::declareTraits(ParameterOwnerImp& owner)
{
    parasiteOfHost = owner.addSpeciesTraitParameter("Parasite trait for host");
    hostOfParasite = owner.addSpeciesTraitParameter("Host trait for parasite");
    hostMatch = owner.addSpeciesTraitParameter("Match trait for host");
    parasiteMatch = owner.addSpeciesTraitParameter("Match trait for parasite");
    infection = owner.addSpeciesTraitParameter("Infection trait");
}

bool ParasiteLinks::match(IndividualImp* host, IndividualImp* parasite, SimulationSiteImp* site)
{
    Trait* onHost = traitOfSpecies(hostMatch, host->getSpecies(), VARIABLE_DISCRETE);
    Trait* onParasite = traitOfSpecies(parasiteMatch, parasite->getSpecies(), VARIABLE_DISCRETE);
    // When either side has no usable match trait there is nothing to compare, and the pair counts
    // as matching.
    if (!onHost || !onParasite)
        return true;
    if (matchStates.sameState(host, onHost, parasite, onParasite))
        return true;
    // The parasite is killed here, so a caller that gets false must neither use it nor kill it
    // again.
    site->killIndividual(parasite);
    return false;
}

// The three writes do not depend on each other: a trait that is not found skips its own write
// only. Each list is replaced and not extended, so a host infected again lists just the newest
// parasite.
void ParasiteLinks::link(IndividualImp* host, IndividualImp* parasite)
{
    if (Trait* list = traitOfSpecies(parasiteOfHost, host->getSpecies(), VARIABLE_INDIVIDUAL))
        host->setIndividualTraitValue(list, {parasite});
    if (Trait* list = traitOfSpecies(hostOfParasite, parasite->getSpecies(), VARIABLE_INDIVIDUAL))
        parasite->setIndividualTraitValue(list, {host});
    if (Trait* mark = traitOfSpecies(infection, host->getSpecies(), VARIABLE_DISCRETE))
        host->setDiscreteStateIndex(mark, statusState.indexFor(mark, status->getString()));
}

InfectWithParasiteBehRule::InfectWithParasiteBehRule(kelString name, kelString nickname,
                                                     VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mParasiteSpecies = addSpeciesParameter("Parasite species");
    mLinks.declareTraits(*this);
    mLinks.status = addStringParameter("Infected status", false, nullptr, "");
}

bool InfectWithParasiteBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    SpeciesImp* parasiteSpecies = mParasiteImp.of(mParasiteSpecies->getSpecies());
    if (!parasiteSpecies)
        return true;
    IndividualImp* parasite =
        site->createNewIndividual(parasiteSpecies, individual->getPosition(), GENDER_NONE, false);
    // The parasite has to exist before the match, which reads its state. The null test comes first
    // because creation may yield nothing.
    if (parasite && mLinks.match(individual, parasite, site))
        mLinks.link(individual, parasite);
    return true;
}

ParasiteReproductionBehRule::ParasiteReproductionBehRule(kelString name, kelString nickname,
                                                         VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mFrom(1), mAt(1)
{
    mInfectionProbability =
        addFloatParameter("Probability of infecting new host", true, 0.0f, 1.0f, 0.0f);
    mLinks.declareTraits(*this);
    mLinks.status = addStringParameter("Infected status", false, nullptr, "");
    mLocusName = addStringParameter("Locus", false, nullptr, "");
    mMutationProbability = addFloatParameter("Mutation probability", true, 0.0f, 1.0f, 0.0f);
}

void ParasiteReproductionBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                                kelStringVector& errors)
{
    if (useName != kelString("New host getter")) {
        errors.push_back("Unrecognized name '" + useName +
                         "' for the info getter in a behavior rule");
        return;
    }
    // Assigned before the test, so a getter of the wrong type clears an earlier binding, while a
    // wrong name above leaves it alone.
    mNewHostGetter = asIndividualGetter(getter);
    if (!mNewHostGetter)
        errors.push_back("Individual getter for parasite reproduction rule was not of correct type.");
}

std::vector<RuleBaseOld::GetterBinding> ParasiteReproductionBehRule::getInfoGetterUseNames()
{
    return {GetterBinding("New host getter", mNewHostGetter)};
}

Locus* ParasiteReproductionBehRule::boundLocus()
{
    Locus* locus = mLocusByName.in(getSpecies(), mLocusName->getString());
    // The lookup runs on each call, but the allele values are collected again only when it gives a
    // different locus.
    if (locus == mLocus)
        return mLocus;
    mLocus = locus;
    mAlleles.clear();
    if (mLocus)
        for (Allele* allele : mLocus->getAlleles())
            mAlleles.push_back(allele->getAlleleValue());
    // Room for all alleles, so that filling mRemaining for each copy need not allocate.
    mRemaining.reserve(mAlleles.size());
    return mLocus;
}

// Expects mRemaining to be filled by the caller and u to be below m. Such a u is spread evenly
// over 0 to m, so it also picks the allele without a second draw. With A, B and C, own allele B
// and m = 0.2, A and C remain and each covers 0.1: u = 0.05 gives index 0, A, and u = 0.15 gives
// index 1, C.
char ParasiteReproductionBehRule::mutated(char allele, float u, float m)
{
    const auto own = std::find(mRemaining.begin(), mRemaining.end(), allele);
    if (own != mRemaining.end())
        mRemaining.erase(own);
    const size_t n = mRemaining.size();
    // Must come before n - 1, which would wrap round to a huge index for zero.
    if (n == 0)
        return allele;
    // u < m, so the index is below n; the clamp guards the float rounding.
    const size_t index = std::min(n - 1, size_t(u / (m / float(n))));
    return mRemaining[index];
}

void ParasiteReproductionBehRule::infect(IndividualImp* host, IndividualImp* copy,
                                         SimulationSiteImp* site)
{
    if (Locus* locus = boundLocus()) {
        const float m = mMutationProbability->getFloat();
        mRemaining.assign(mAlleles.begin(), mAlleles.end());
        const float u1 = kelTools::randomFloat();
        if (m > u1)
            copy->setAllele1(locus, mutated(copy->getAllele1(locus), u1, m));
        // The second allele is drawn for only when the species has a multiplicity above 1.
        if (getSpecies()->getGeneticMultiplicity() > 1) {
            const float u2 = kelTools::randomFloat();
            if (m > u2)
                copy->setAllele2(locus, mutated(copy->getAllele2(locus), u2, m));
        }
        // Runs after the alleles are settled and before the match, whether or not a mutation
        // happened. Without a locus the whole block is skipped. The copy may be dead afterwards,
        // hence the test that follows.
        copy->initializeTraitValues(copy, site);
        if (!copy->isAlive())
            return;
    }
    if (!mLinks.match(host, copy, site))
        return;
    // Drawn only for a copy that matched. At a probability of 0.3, a draw of 0.25 links the copy
    // and one of 0.6 kills it.
    if (kelTools::randomFloat() > mInfectionProbability->getFloat()) {
        site->killIndividual(copy);
        return;
    }
    mLinks.link(host, copy);
}

bool ParasiteReproductionBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    if (!mNewHostGetter)
        return true;
    mFrom[0] = individual->getPosition();
    const std::vector<Individual*>& hosts =
        mNewHostGetter->findIndividuals(site, mFrom, individual);
    for (Individual* candidate : hosts) {
        auto* host = static_cast<IndividualImp*>(candidate);
        // A dead host is passed over before any copy is made for it.
        if (!host->isAlive())
            continue;
        mAt[0] = host->getPosition();
        // One copy at one position, so the front element is the only one to handle.
        const std::vector<IndividualImp*> copies =
            site->cloneIndividualAtPositions(individual, 1, mAt, false);
        // A gamete parasite makes no copy: the next host is tried.
        if (copies.empty() || !copies.front())
            continue;
        infect(host, copies.front(), site);
    }
    return true;
}

} // namespace Vantor
