// The searches for the individuals nearest to where a rule searches from.
// All but the "NS" search walk square rings of the site's individual-grid
// cells outward from the cell of the first from-position, inside a window
// bounded by "Maximum search distance", and stop at the first ring that
// brings enough candidates, so a search in a crowded site touches few cells;
// the nearest candidates are then chosen (NearestSelection). The "NS" search
// ranks every individual of its species instead.
//
// A search never changes its parameters: the ordered and preferred searches
// pass the number of individuals to consider to the several-species walk as
// an argument, so no change is announced or pushed through link groups
// while a model steps.
#pragma once

#include "engine/core/textreading.h"
#include "engine/population/individualgrid.h"
#include "engine/population/nearestselection.h"
#include "engine/population/ringwindow.h"
#include "engine/population/speciesindividualgetters.h"

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IndividualImp;
class IntParameter;
class ParameterOwnerImp;
class SpeciesNumberMapParameter;
class SpeciesTraitParameter;
class StringParameter;

// The ring walk the grid searches share: the window of the current search
// and the listing of one ring's individuals.
class ClosestIndivGetter
{
public:
    virtual ~ClosestIndivGetter();

protected:
    // "Maximum search distance", "Number of individuals to find" and, with
    // ordered, "Order individuals", declared on owner unless held already.
    void declareSearchParameters(ParameterOwnerImp& owner, bool ordered);

    // False (and nothing to list) when the site has no individual grid.
    bool setUpWindow(SimulationSite* site, const kelPosition& from, float distance,
                     SearchLimitType limit);
    // Appends the individuals of the species in the cells of ring r; false,
    // listing nothing, when the rings are exhausted.
    bool listRing(int r, const std::vector<Species*>& species, std::vector<Individual*>& out) const;
    // Appends the squared distance to from of candidates[first] onwards,
    // candidates of the ring listed last, from the positions the grid gave
    // with them; a candidate not found in the ring's order is read itself.
    void addRingDistances(const std::vector<Individual*>& candidates, size_t first,
                          const kelPosition& from, std::vector<float>& distances) const;
    // Each ring judged on its own: finish(ring, candidates) filters a ring's
    // individuals into the candidates, which replace those of inner rings.
    // The candidates of the first ring that brings at least count, or of
    // the last ring listed; valid until the next search.
    template <typename Finish>
    const std::vector<Individual*>& candidatesOfOneRing(const std::vector<Species*>& species,
                                                        int count, Finish finish)
    {
        mCandidates.clear();
        for (int r = 0;; ++r) {
            mRing.clear();
            if (!listRing(r, species, mRing))
                break;
            mCandidates.clear();
            finish(mRing, mCandidates);
            if (int(mCandidates.size()) >= count)
                break;
        }
        return mCandidates;
    }
    // The same, with the candidates' squared distances to from in
    // mDistances.
    template <typename Finish>
    const std::vector<Individual*>& candidatesOfOneRing(const std::vector<Species*>& species,
                                                        int count, const kelPosition& from,
                                                        Finish finish)
    {
        candidatesOfOneRing(species, count, finish);
        mDistances.clear();
        // The candidates come from the ring listed last.
        addRingDistances(mCandidates, 0, from, mDistances);
        return mCandidates;
    }

    FloatParameter* mDistance = nullptr;
    IntParameter* mCount = nullptr;
    BoolParameter* mOrder = nullptr;
    RingWindow mWindow;
    // A search's lists, kept so that no search allocates once they have
    // grown: the ring's individuals, the candidates, their squared distances
    // and those held while choosing the nearest.
    std::vector<Individual*> mRing;
    std::vector<Individual*> mCandidates;
    std::vector<float> mDistances;
    std::vector<NearestSelection::Held> mHeld;

private:
    IndividualGrid* mGrid = nullptr;
    // The ring listed last, with the grid's positions; reused by every ring
    // of every search.
    mutable std::vector<IndividualGrid::Placed> mRingScratch;
};

// "Closest Individual Search NS (Single Species)": of the filtered
// individuals of the species, all when "Number of individuals" n reaches
// their number; otherwise the trunc(n) (at least one) whose nearest
// from-position is nearest, nearest first, earlier ones first on ties.
// Without a from-position there is nothing to be near to and it finds
// nobody unless all are asked for.
class ClosestSingleSpecNSIndivGetter : public SingleSpecIndividualGetter
{
public:
    ClosestSingleSpecNSIndivGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    FloatParameter* mCount = nullptr;
};

// "Closest Individual Search (Single Species)": each ring judged on its
// own (the filtered individuals of a ring replace those of inner rings);
// the walk stops at the first ring with enough candidates or when the rings
// run out, keeping the last ring that was listed.
class ClosestSingleSpecIndivGetter : public SingleSpecIndividualGetter, public ClosestIndivGetter
{
public:
    ClosestSingleSpecIndivGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    SearchLimitType searchLimit();

    StringParameter* mLimit = nullptr;
    // What "Search limited to" says, parsed once per text: the word is
    // asked for at every search, and is known by its identity while the
    // parameter keeps it.
    TextReading<SearchLimitType> mLimitType;
};

// "Similar Trait Individual Search": walks the rings as the single-species
// search does, then accepts, in order, the first candidate within the
// distance for which exp(-(v - w)^2 * "Selectivity") beats a uniform draw,
// v and w the focal individual's and the candidate's values of the
// quantitative "Trait to match". At most one individual is found.
class SingleSpecSimilarTraitIndivGetter : public SingleSpecIndividualGetter,
                                          public ClosestIndivGetter
{
public:
    SingleSpecSimilarTraitIndivGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    SpeciesTraitParameter* mTrait = nullptr;
    FloatParameter* mSelectivity = nullptr;
};

// "Closest Individual Search (Multiple Species)": the candidates of the
// listed species accumulate over the rings (environment-state filter, no
// trait filters) until there are enough or the rings run out.
class ClosestMultiSpecIndivGetter : public MultiSpecIndividualGetter, public ClosestIndivGetter
{
public:
    ClosestMultiSpecIndivGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

protected:
    // The search for count individuals, whatever "Number of individuals to
    // find" holds.
    void searchClosest(SimulationSite* site, std::vector<Individual*>& found,
                       const std::vector<kelPosition>& fromPositions, Individual* focal, int count);
    int countToFind() const;
};

// "Closest Individual Search (Ordered Species)": of the "Number of
// individuals to consider" nearest, up to "Number of individuals to find",
// grouped by the order of "Species to search for".
class ClosestOrderedSpecIndivGetter : public ClosestMultiSpecIndivGetter
{
public:
    ClosestOrderedSpecIndivGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    IntParameter* mConsider = nullptr;
};

// "Closest Preferred Individual Search": walks the "Number of individuals
// to consider" nearest in order and accepts the first whose species'
// preference (divided by the largest with "Normalize map?") beats a
// uniform draw.
class ClosestPreferredIndivGetter : public ClosestMultiSpecIndivGetter
{
public:
    ClosestPreferredIndivGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    IntParameter* mConsider = nullptr;
    SpeciesNumberMapParameter* mPreferences = nullptr;
    BoolParameter* mNormalize = nullptr;
};

} // namespace Vantor
