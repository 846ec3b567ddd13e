// "Reproduce Sexually": pairs individuals of the rule's species and lets
// each pair produce offspring by crossing, once in a time step. Panmictic
// mating pairs any two members of the rule's list (or a female with a
// male), with or without replacement; spatial mating pairs a random member
// with a random partner of the whole site within "Maximum mate distance".
// Optionally the parent generation dies after mating.
#pragma once

#include "engine/rules/population/populationrule.h"

#include "toolkit/geometry/kelposition.h"

#include <vector>

namespace Vantor {

class BoolParameter;
class FloatParameter;
class SimulationSiteImp;

class ReproduceSexuallyPopRule : public PopulationRule
{
public:
    static constexpr const char* kName = "Reproduce Sexually";
    ReproduceSexuallyPopRule(kelString name, kelString nickname, VisibleModel* model,
                             Species* species);
    ~ReproduceSexuallyPopRule() override;
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    virtual void initParameters();

    // Moves the members whose "Sex" is "Male" or "Female" into the lists;
    // the list read is left empty.
    static void splitBySex(IndividualVector& individuals, IndividualVector& females,
                           IndividualVector& males);

private:
    int matingCount(size_t n) const;
    void cross(IndividualImp* first, IndividualImp* second, SimulationSiteImp* site);
    void spatial(IndividualVector& individuals, SimulationSiteImp* site);
    void killAll(IndividualVector& individuals, SimulationSite* site);

    FloatParameter* mOffspring;
    FloatParameter* mMatings;
    BoolParameter* mReplacement;
    FloatParameter* mDistance;
    BoolParameter* mParentsDie;
    BoolParameter* mPerCapita;
    BoolParameter* mGender;
    BoolParameter* mSpatial;
    FloatParameter* mMateDistance;

    IndividualVector mFemales;
    IndividualVector mMales;
    IndividualVector mMated;
    IndividualVector mCandidates;
    std::vector<kelPosition> mPositions;
    std::vector<Species*> mOwnSpecies;
};

} // namespace Vantor
