// "Succession": ecological succession on the rule's site in two phases per
// step. Settlement places up to "Maximum number of new immigrants" new
// individuals, of a species drawn from "Species settlement probabilities",
// at random free spots (a spot is refused when its individual-grid cell is
// too crowded or an individual of the settling species is too near).
// Transition then replaces each individual present at the start of the step
// by one of a successor species drawn from its species' transition map, or
// removes it, or leaves it.
//
// The model file gives one "Parameter" element named "Species transition
// probabilities" per map; each becomes a species number map (summing to 1)
// named by its "ParameterID", belonging to the species of "Transition
// species" at the same position.
//
// The rule owns its parameters, the maps and its nearest-individual search.
#pragma once

#include "engine/rules/site/siterule.h"

#include "toolkit/geometry/kelposition.h"

#include <vector>

namespace Vantor {

class ClosestMultiSpecIndivGetter;
class FloatParameter;
class IndividualImp;
class IntParameter;
class Species;
class SpeciesImp;
class SpeciesNumberMapParameter;
class SpeciesVectorParameter;

class SuccessionSiteRule : public OwningSiteRule
{
public:
    static constexpr const char* kName = "Succession";
    static constexpr const char* kTransitionName = "Species transition probabilities";

    SuccessionSiteRule(kelString name, kelString nickname, VisibleModel* model,
                       ModelSiteImp* site);
    ~SuccessionSiteRule() override;

    void doRule(uint32_t timestep) override;
    kelXMLElement* makeXMLRepresentation() override;

    const std::vector<SpeciesNumberMapParameter*>& getTransitionMaps() const
    {
        return mTransitionMaps;
    }

    // One entry of a map, with the species the site can build.
    struct Share {
        SpeciesImp* species;
        float probability;
    };
    // The species of the first share at which the running sum of the
    // probabilities exceeds u; null when the sum never does.
    static SpeciesImp* speciesForDraw(const std::vector<Share>& shares, float u);

protected:
    bool loadRuleParameters(kelXMLElement* element, LoadContext& context) override;

private:
    static void sharesOf(const SpeciesNumberMapParameter* map, std::vector<Share>& out);
    void settle(SimulationSiteImp* site);
    bool spotIsFree(SimulationSiteImp* site, const kelPosition& spot, int density, float distance);
    void transition(SimulationSiteImp* site, IndividualImp* individual);

    IntParameter* mDensity;
    IntParameter* mImmigrants;
    FloatParameter* mDistance;
    IntParameter* mAttempts;
    SpeciesNumberMapParameter* mSettlement;
    SpeciesVectorParameter* mTransitionSpecies;
    std::vector<SpeciesNumberMapParameter*> mTransitionMaps;

    ClosestMultiSpecIndivGetter* mGetter;
    SpeciesVectorParameter* mSearchSpecies = nullptr;

    // Per-step working lists, kept to be reused.
    std::vector<IndividualImp*> mPresent;
    std::vector<Share> mSettlers;
    std::vector<Species*> mSettlerSpecies;
    std::vector<std::vector<Share>> mSuccessors;
    std::vector<IndividualImp*> mInCell;
    std::vector<kelPosition> mFrom;
};

} // namespace Vantor
