// The individual-search functions: lists of individuals for the rules (all
// of some species in the focal site, the nearest to the focal individual,
// those in the objects that hold it) and filtered sub-lists by a trait.
#pragma once

#include "engine/functions/functionhelpers.h"
#include "engine/functions/modelfunction.h"
#include "engine/population/ringwindow.h"

#include <vector>

namespace Vantor {

class IndividualImp;
class IndividualGrid;
class IndividualVectorParameter;
class SpatialObject;

class IndividualMF : public ModelFunction
{
public:
    IndividualMF(const kelString& name, VisibleModel* model);

    // Appends the candidate nearest to the position within the distance
    // (the first on ties); nothing when none is within it.
    static void findClosestIndividual(float maximumDistance, const kelPosition& position,
                                      const std::vector<Individual*>& candidates,
                                      std::vector<Individual*>& result);
    // Appends up to count candidates within the distance, keeping the
    // nearest, in the order of the places they hold.
    static void findClosestIndividuals(float maximumDistance, const kelPosition& position,
                                       const std::vector<Individual*>& candidates,
                                       std::vector<Individual*>& result, int count);
    // The same choice, nearest first.
    static void findClosestIndividualsOrdered(float maximumDistance, const kelPosition& position,
                                              const std::vector<Individual*>& candidates,
                                              std::vector<Individual*>& result, int count);
    // Removes every occurrence of the individual, keeping the order.
    static void removeFromVector(std::vector<Individual*>& list, Individual* individual);

protected:
    void setIndividuals(const std::vector<Individual*>& individuals);

    IndividualVectorParameter* mResult;
    std::vector<Individual*> mFound;
};

class FindAllIndividualsMF : public IndividualMF
{
public:
    FindAllIndividualsMF(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    SiteInput mSite;
    SpeciesVectorInput mSpecies;
};

// The nearest individuals of the listed species to the focal individual
// (optionally only inside the object of an object environment that holds
// it), found by walking square rings of the site's individual grid outward
// from the focal cell. The walk goes on past the first ring that brings
// enough candidates until no cell of the next ring can be nearer than the
// n-th nearest candidate, so the result is the truly nearest. A "maximum
// individuals" at or above the candidates means all within reach.
class FindClosestIndividualsMF : public IndividualMF
{
public:
    FindClosestIndividualsMF(const kelString& name, VisibleModel* model);
    bool evaluate() override;

    // The count for "maximum individuals" m: its integer part (clamped to
    // the int range), plus one with the probability of its fraction.
    static int countFor(float maximum);

private:
    // Visits the cells of ring k inside the window once each: left column
    // and right column top to bottom, then the top row and the bottom row
    // left to right. False when the ring lies wholly outside the window.
    bool listRing(int k, const std::vector<Species*>& species);
    // No cell of ring k is nearer to the point than this.
    float innerDistance(int k, const kelPosition& at) const;
    // The squared distance of the n-th nearest candidate within reach, or
    // a negative number when fewer are within reach.
    float nthNearest(const kelPosition& at, int n, float reach);

    IndividualInput mIndividual;
    SiteInput mSite;
    SpeciesVectorInput mSpecies;
    FloatInput mMaximum, mDistance;
    BoolInput mOrder;
    EnvironmentInput mEnvironment;
    RuntimeSite mRuntime;

    // Search state of one evaluation.
    IndividualGrid* mGrid = nullptr;
    RingWindow mWindow;
    float mOriginX = 0.0f, mOriginY = 0.0f, mCellSize = 1.0f;
    SpatialObject* mContaining = nullptr;
    std::vector<IndividualImp*> mRing;
    std::vector<Individual*> mCandidates;
    std::vector<float> mDistances;
};

class FindIndividualsInOjbectMF : public IndividualMF
{
public:
    FindIndividualsInOjbectMF(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    IndividualInput mIndividual;
    SiteInput mSite;
    SpeciesVectorInput mSpecies;
    EnvironmentInput mEnvironment;
    RuntimeSite mRuntime;
};

class FilterIndividualsMF : public IndividualMF
{
public:
    FilterIndividualsMF(const kelString& name, VisibleModel* model);

protected:
    IndividualVectorInput mUnfiltered;
};

class DiscreteTraitFilterIndividualsMF : public FilterIndividualsMF
{
public:
    DiscreteTraitFilterIndividualsMF(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    SpeciesTraitInput mTrait;
    StringVectorInput mAllowed;
};

// Kinds 11 ("lowest") and 12 ("highest") keep the one individual of the
// trait's species with the smallest or largest value; the other kinds keep
// the individuals for which the engine's compareFloats(value, threshold)
// holds, and every individual of another species.
class QuantTraitFilterIndividualsMF : public FilterIndividualsMF
{
public:
    QuantTraitFilterIndividualsMF(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    SpeciesTraitInput mTrait;
    FloatInput mThreshold;
    CompareTypeInput mKind;
};

} // namespace Vantor
