// The random moves: a fixed distance (MoveBehRule::getSpeed) in a random
// direction, with the site's edge rule applied to the candidate.
//
// RandomMoveBehRule ("Random Movement"): one candidate, taken when the
// environment allows it. RandomMoveNoOverlapBehRule ("Random Movement No
// Overlap"): up to five candidates; the first with no other individual of
// the species closer than "No Overlap Radius" is taken. RandomMoveTetherBehRule
// ("Random Movement with Tether"): up to five candidates; the first strictly
// within "Tether length" of the home (from "Home base trait") and allowed by
// the environment is taken; without a home it moves as the plain rule when
// "Move if null home base" says so. BiasedRandomWalkBehRule ("Biased Random
// Walk"): keeps its heading in "Heading trait", turns at random with "Chance
// to turn", and draws a new heading when the edge rule or the allowed states
// turn it back.
//
// A candidate refused by an absorbing edge is never taken; an unset speed
// trait moves nobody.
#pragma once

#include "engine/rules/behavior/movement/movebehrule.h"

namespace Vantor {

class BoolParameter;

class RandomMoveBehRule : public MoveBehRule
{
public:
    RandomMoveBehRule(kelString name, kelString nickname, VisibleModel* model,
                      SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

protected:
    // The plain move, without the error wrapping of doRule.
    void moveRandomly(IndividualImp* individual, SimulationSiteImp* site);
};

class RandomMoveNoOverlapBehRule : public MoveBehRule
{
public:
    RandomMoveNoOverlapBehRule(kelString name, kelString nickname, VisibleModel* model,
                               SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    void move(IndividualImp* individual, SimulationSiteImp* site);

    FloatParameter* mRadius;
    // Reused between calls so that a move allocates nothing once warmed up.
    std::vector<Species*> mSpeciesList;
    std::vector<IndividualImp*> mNeighbours;
};

class RandomMoveTetherBehRule : public RandomMoveBehRule
{
public:
    RandomMoveTetherBehRule(kelString name, kelString nickname, VisibleModel* model,
                            SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    FloatParameter* mTetherLength;
    SpeciesTraitParameter* mHomeTrait;
    BoolParameter* mMoveIfNoHome;
};

class BiasedRandomWalkBehRule : public MoveBehRule
{
public:
    BiasedRandomWalkBehRule(kelString name, kelString nickname, VisibleModel* model,
                            SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

protected:
    virtual void initParameters();

private:
    void storeHeading(IndividualImp* individual, Trait* trait, float heading);

    FloatParameter* mChanceToTurn = nullptr;
    SpeciesTraitParameter* mHeadingTrait = nullptr;
};

} // namespace Vantor
