// "Trait Spreader": the spread of a new variant through an asexual
// population held near a target size. The rule keeps a private copy of one
// individual as the current target type; every "Search period" steps it
// looks for an individual of another type, which becomes the new target, and
// from then on the target type has twice the clones of the others until no
// other type is left. Like the cloning rules it walks the site's own list.
#pragma once

#include "engine/rules/population/cloningrules.h"

#include <memory>

namespace Vantor {

class Individual;
class SpeciesTraitVectorParameter;

class TraitSpreaderPopRule : public CloningRule
{
public:
    static constexpr const char* kName = "Trait Spreader";
    // Redraws of one cull pick that fell on a spared target-type individual
    // before the pick is taken anyway (every one left may be of the type).
    static constexpr int kMostSparingRedraws = 1000;

    TraitSpreaderPopRule(kelString name, kelString nickname, VisibleModel* model,
                         Species* species);
    ~TraitSpreaderPopRule() override;
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    virtual void initParameters();
    // Forgets the target; the next step searches again.
    void resetRule() override;

    bool isSearching() const { return mSearching; }
    Individual* getTarget() const { return mTarget.get(); }

private:
    void replace(IndividualImp* parent, int clones, SimulationSiteImp* site);
    bool isTargetType(IndividualImp* individual);
    void cull(int excess, int others, SimulationSite* site);

    IntParameter* mTargetSize = nullptr;
    FloatParameter* mDistance = nullptr;
    BoolParameter* mCopyTraits = nullptr;
    IntParameter* mPeriod = nullptr;
    SpeciesTraitVectorParameter* mTraits = nullptr;

    std::unique_ptr<Individual> mTarget;
    bool mSearching = true;
    IndividualVector mCurrent;
};

} // namespace Vantor
