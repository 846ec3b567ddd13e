/*
 * Spreads one combination of trait values through a population, then looks for the next. While
 * searching, the rule compares parents with a stored target; the first that differs becomes the
 * new target and the search stops. In later steps parents are replaced by clones, with twice as
 * many for the target type, until no other type is left and the search resumes. Steps end with a
 * cull down to the target size if needed. mTarget and mSearching carry this state between steps,
 * and resetRule must clear both.
 */
#include "engine/rules/population/traitspreaderrule.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/population/populationcull.h"

namespace Vantor {

TraitSpreaderPopRule::TraitSpreaderPopRule(kelString name, kelString nickname,
                                           VisibleModel* model, Species* species)
    : CloningRule(std::move(name), std::move(nickname), model, species)
{
    TraitSpreaderPopRule::initParameters();
}

TraitSpreaderPopRule::~TraitSpreaderPopRule() = default;

void TraitSpreaderPopRule::initParameters()
{
    mTargetSize = addIntParameter("Target population size", true, 0, 32767, 0);
    mDistance = addFloatParameter("Offspring distance", false, 0.0f, 0.0f, 1.0f);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
    mPeriod = addIntParameter("Search period", true, 0, 1000, 1);
    mTraits = addSpeciesTraitVectorParameter("Traits to compare");
}

void TraitSpreaderPopRule::resetRule()
{
    // With no target stored, the next doRule takes the first parent's type as the starting one.
    mTarget.reset();
    mSearching = true;
}

// Clones before deleting, since the parent is both the source of the clones and the centre of
// their positions.
void TraitSpreaderPopRule::replace(IndividualImp* parent, int clones, SimulationSiteImp* site)
{
    site->cloneIndividualAtPositions(
        parent, clones, positionsAround(parent, clones, mDistance->getFloat(), site),
        mCopyTraits->getBool());
    site->deleteIndividual(parent);
}

bool TraitSpreaderPopRule::isTargetType(IndividualImp* individual)
{
    return individual->hasSameTraitValues(mTarget.get(), mTraits->getTraits());
}

bool TraitSpreaderPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        SimulationSiteImp* imp = runningSiteOf(site);
        Species* species = getSpecies();
        // The loops below clone and delete while walking this list, so it must not be one that
        // those calls change.
        IndividualVector& parents = parentsIn(site);
        if (parents.empty())
            return true;
        // Keeps a copy because the individual itself may be replaced and deleted later in this
        // step.
        if (!mTarget)
            mTarget.reset(species->copyIndividual(parents.front(), false, true, site));
        const int targetSize = mTargetSize->getInt();
        // Below the target size parents are doubled; at or above it 0 means that a search leaves
        // them in place.
        const int base = int(parents.size()) < targetSize ? 2 : 0;
        int others = 0;
        if (mSearching) {
            // A period of 0 searches in every step.
            const int period = mPeriod->getInt();
            if (period <= 0 || site->getTimestep() % uint32_t(period) == 0) {
                for (IndividualImp* individual : parents) {
                    int clones = base;
                    // mSearching is tested again for each parent because the first find turns it
                    // off: one search adopts at most one new type, which gets 4 clones while
                    // growing and 2 otherwise.
                    if (mSearching && !isTargetType(individual)) {
                        mTarget.reset(species->copyIndividual(individual, false, true, site));
                        mSearching = false;
                        clones = base > 0 ? 2 * base : 2;
                    }
                    if (clones > 0)
                        replace(individual, clones, imp);
                }
            } else if (base > 0) {
                for (IndividualImp* individual : parents)
                    replace(individual, base, imp);
            }
        } else {
            for (IndividualImp* individual : parents) {
                // At full size a parent still gives one clone and a target type two. With target
                // size 100 and 10 target types among 100 parents, that makes 20 + 90 = 110, so
                // others is 90 and the excess 10.
                int clones = base > 0 ? base : 1;
                if (isTargetType(individual))
                    clones *= 2;
                else
                    others += clones;
                replace(individual, clones, imp);
            }
            if (others == 0)
                mSearching = true;
        }
        // Counts the site's list afresh, as the replacements above have changed it.
        SimulationSite::IndividualList* all = site->getIndividuals(species);
        if (all && int(all->size()) > targetSize)
            cull(int(all->size()) - targetSize, others, site);
        return true;
    });
}

// Spares the target type only if the others outnumber the excess, as with 90 against 10. In the
// step that finds a new type others is still 0, so that cull is purely random. The caller must
// have checked that the site has a list for the species.
void TraitSpreaderPopRule::cull(int excess, int others, SimulationSite* site)
{
    SimulationSite::IndividualList* all = site->getIndividuals(getSpecies());
    mCurrent.assign(all->begin(), all->end());
    const bool spare = !mSearching && excess < others;
    PopulationCull killer(mCurrent, site);
    for (int i = 0; i < excess && !mCurrent.empty(); ++i) {
        size_t index = randomPickIndex(mCurrent.size());
        // The redraws are limited, so a target type can still be killed when the others are rare.
        for (int redraw = 0; spare && redraw < kMostSparingRedraws && isTargetType(mCurrent[index]);
             ++redraw)
            index = randomPickIndex(mCurrent.size());
        killer.killAt(index);
    }
}

} // namespace Vantor
