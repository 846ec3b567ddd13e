/*
 * Mates the members of one species in a site and may then kill the parents. doRule is the entry:
 * it empties the work lists kept from the last run, then either hands over to the spatial search
 * or draws random pairs from the list it was given. Both ways take the number of matings from the
 * size of that list, so it must be counted before the split by sex empties it. Deaths come last,
 * because a parent may be drawn for several matings and must exist until the final one.
 */
#include "engine/rules/population/reproducesexuallyrule.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/population/populationcull.h"

#include <algorithm>

namespace Vantor {

namespace {

constexpr float kNoLimit = 1e37f;

} // namespace

ReproduceSexuallyPopRule::ReproduceSexuallyPopRule(kelString name, kelString nickname,
                                                   VisibleModel* model, Species* species)
    : PopulationRule(std::move(name), std::move(nickname), model, species)
{
    // Naming the class fixes which initParameters runs; an override in a derived class is not
    // reached from here. The parameter pointers have no value before this call.
    ReproduceSexuallyPopRule::initParameters();
}

ReproduceSexuallyPopRule::~ReproduceSexuallyPopRule()
{
    deleteOwnParameters();
}

void ReproduceSexuallyPopRule::initParameters()
{
    mOffspring = addFloatParameter("Number of offspring per mating", true, 0.0f, kNoLimit, 0.0f);
    mMatings = addFloatParameter("Number of matings", true, 0.0f, kNoLimit, 0.0f);
    mReplacement = addBoolParameter("Use replacement?", true);
    mDistance = addFloatParameter("Offspring distance", false, 0.0f, 0.0f, 1.0f);
    mParentsDie = addBoolParameter("Parents die?", false);
    mPerCapita = addBoolParameter("Matings per capita?", false);
    mGender = addBoolParameter("Use gender?", false);
    mSpatial = addBoolParameter("Spatially restrict mates?", false);
    mMateDistance = addFloatParameter("Maximum mate distance", true, 0.0f, kNoLimit, 1.0f);
}

// Members with neither state go into neither list, and since the list read is emptied at the end,
// they take no further part: they neither mate nor die with the parents.
void ReproduceSexuallyPopRule::splitBySex(IndividualVector& individuals,
                                          IndividualVector& females, IndividualVector& males)
{
    // The "Sex" trait is found once per species met, not per member.
    const kelString sexName("Sex");
    // The order here is what the positions below mean: 0 is male and 1 is female. Swapping the two
    // words would swap the lists.
    static const kelStringVector sexes = {"Male", "Female"};
    SpeciesImp* species = nullptr;
    Trait* sexTrait = nullptr;
    DiscreteStateMatch sex;
    for (IndividualImp* individual : individuals) {
        if (individual->getSpecies() != species) {
            species = individual->getSpecies();
            sexTrait = species ? species->getTrait(sexName) : nullptr;
            sex = DiscreteStateMatch(sexTrait, sexes);
        }
        const int at = sex.positionIn(individual);
        if (at == 0)
            males.push_back(individual);
        else if (at == 1)
            females.push_back(individual);
    }
    individuals.clear();
}

// Per capita, the parameter is multiplied by the size of the list: 50 members at 0.5 give 25
// matings. Here n counts the whole list, both sexes together, not the number of possible mothers.
int ReproduceSexuallyPopRule::matingCount(size_t n) const
{
    if (mPerCapita->getBool())
        return wholePart(float(n) * mMatings->getFloat());
    return wholePart(mMatings->getFloat());
}

// The offspring are placed around the first parent, which is the female when gender is used. The
// number is drawn anew for each pair, and a draw of 0 makes no crossing at all.
void ReproduceSexuallyPopRule::cross(IndividualImp* first, IndividualImp* second,
                                     SimulationSiteImp* site)
{
    const int k = stochasticRound(mOffspring->getFloat());
    mPositions.clear();
    const float distance = mDistance->getFloat();
    const kelPosition centre = first->getPosition();
    for (int i = 0; i < k; ++i)
        mPositions.push_back(site->getRandomPositionAtDistance(distance, centre));
    if (k > 0)
        site->crossIndividualsAtPositions(first, second, k, mPositions);
}

void ReproduceSexuallyPopRule::killAll(IndividualVector& individuals, SimulationSite* site)
{
    for (IndividualImp* individual : individuals)
        site->deleteIndividual(individual);
}

bool ReproduceSexuallyPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    SimulationSiteImp* imp = runningSiteOf(site);
    // These lists are members so that their storage is reused, but they still hold pointers from
    // the last run, whose individuals may since have been deleted.
    mFemales.clear();
    mMales.clear();
    mMated.clear();
    if (mSpatial->getBool()) {
        spatial(individuals, imp);
        return true;
    }
    const size_t n = individuals.size();
    if (n >= 2) {
        const int matings = matingCount(n);
        const bool gender = mGender->getBool();
        const bool replacement = mReplacement->getBool();
        if (gender)
            splitBySex(individuals, mFemales, mMales);
        IndividualVector& a = gender ? mFemales : individuals;
        IndividualVector& b = gender ? mMales : individuals;
        // Without replacement the lists shrink and the loop may end early: 5 members and 10
        // matings asked give 2 matings, then one member is left. Without gender, a and b are the
        // same list, and the test for a single member also keeps the redraw of the second partner
        // from running for ever.
        for (int m = 0; m < matings; ++m) {
            if (a.empty() || b.empty() || (!gender && a.size() == 1))
                break;
            const size_t first = randomPickIndex(a.size());
            size_t second = randomPickIndex(b.size());
            if (!gender)
                while (second == first)
                    second = randomPickIndex(b.size());
            IndividualImp* p1 = a[first];
            IndividualImp* p2 = b[second];
            cross(p1, p2, imp);
            if (!replacement) {
                mMated.push_back(p1);
                mMated.push_back(p2);
                // The partners are looked up by pointer, not by first and second: when a and b are
                // one list, removing p1 shifts the members behind it and second may no longer
                // point at p2.
                a.erase(std::find(a.begin(), a.end(), p1));
                b.erase(std::find(b.begin(), b.end(), p2));
            }
        }
    }
    // Each parent is in just one of the four lists, since a mated pair leaves its list when it
    // enters mMated, so nobody is deleted twice. This also runs when the list was too short to
    // mate.
    if (mParentsDie->getBool()) {
        killAll(individuals, site);
        killAll(mFemales, site);
        killAll(mMales, site);
        killAll(mMated, site);
    }
    return true;
}

// Runs only with replacement, so the focal list stays the same throughout. Partners come from the
// grid and need not be in the rule's list; a partner outside it does not die with the parents.
void ReproduceSexuallyPopRule::spatial(IndividualVector& individuals, SimulationSiteImp* site)
{
    if (!mReplacement->getBool())
        return;
    const int matings = matingCount(individuals.size());
    const bool gender = mGender->getBool();
    if (gender)
        splitBySex(individuals, mFemales, mMales);
    IndividualVector& focal = gender ? mFemales : individuals;
    // With 10 matings of 3 offspring the target is 30 and the limit 150 attempts.
    const float target = float(matings) * mOffspring->getFloat();
    // Every attempt counts against the limit, also one whose pair makes no
    // offspring, so the search ends whatever the species' crossing gives.
    const long limit = target > 0.0f ? long(wholePart(5.0f * target)) : 0;
    const float reach = mMateDistance->getFloat();
    mOwnSpecies.assign(1, getSpecies());
    float produced = 0.0f;
    for (long attempt = 0; attempt < limit && !focal.empty() && produced < target; ++attempt) {
        IndividualImp* one = focal[randomPickIndex(focal.size())];
        mCandidates.clear();
        site->getIndividualGrid().getIndividualsWithinDistance(one->getPosition(), reach,
                                                               mCandidates, mOwnSpecies);
        // Filters the candidates in place: kept never runs ahead of the reading position, so no
        // unread candidate is overwritten.
        size_t kept = 0;
        for (IndividualImp* candidate : mCandidates)
            if (gender ? candidate->getGender() == GENDER_MALE : candidate != one)
                mCandidates[kept++] = candidate;
        mCandidates.resize(kept);
        if (mCandidates.empty())
            continue;
        IndividualImp* partner = mCandidates[randomPickIndex(mCandidates.size())];
        const int k = stochasticRound(mOffspring->getFloat());
        mPositions.clear();
        for (int i = 0; i < k; ++i)
            mPositions.push_back(
                site->getRandomPositionAtDistance(mDistance->getFloat(), one->getPosition()));
        // Counts the individuals the site really made, not the k asked for. The last brood may
        // pass the target: 29 made and 3 more give 32.
        if (k > 0)
            produced += float(site->crossIndividualsAtPositions(one, partner, k, mPositions).size());
    }
    if (mParentsDie->getBool()) {
        killAll(individuals, site);
        killAll(mFemales, site);
        killAll(mMales, site);
    }
}

} // namespace Vantor
