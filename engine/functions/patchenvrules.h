// The environment rules that draw patches and maintain a layer. The patch
// rules draw into the grid of a discrete environment (the cells inside the
// shape take the state "discrete patch value") or add a new spatial object
// to an environment with an object layer (a state for a discrete
// environment, the number "quantitative patch value" for a quantitative
// one). A quantitative environment with a grid layer is left unchanged.
//
// "Tides" raises and lowers a band of one state from the bottom of the site
// in alternating steps (high in even steps, low in odd ones) and reports the
// tide in site traits: High1, Low1, High2, Low2 over four steps.
#pragma once

#include "engine/functions/environmentrulemf.h"

#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"

#include <vector>

class kelProjectile;

namespace Vantor {

class ObjectEnvLayer;

class ResetToDiscreteDefaultEnvRuleMF : public EnvironmentRuleMF
{
public:
    using EnvironmentRuleMF::EnvironmentRuleMF;

protected:
    bool doRule() override;
};

class ClearObjectsEnvRuleMF : public EnvironmentRuleMF
{
public:
    using EnvironmentRuleMF::EnvironmentRuleMF;

protected:
    bool doRule() override;
};

class SetInitialFromCurrentEnvRuleMF : public EnvironmentRuleMF
{
public:
    using EnvironmentRuleMF::EnvironmentRuleMF;

protected:
    bool doRule() override;
};

// Where a patch goes in this evaluation: the site, the environment and its
// patch value, and the object layer when the environment has one.
struct PatchTarget {
    SimulationSiteImp* site = nullptr;
    Environment* environment = nullptr;
    bool discrete = false;
    short state = -1;
    kelString stateName;
    float number = 0.0f;
    ObjectEnvLayer* objects = nullptr;
    kelRect land;
};

// The rules that place patches of one value: the two value roles, the
// checks every patch rule makes, and the drawing of circles and rectangles.
class PatchEnvRuleMF : public EnvironmentRuleMF
{
public:
    PatchEnvRuleMF(const kelString& name, VisibleModel* model);

protected:
    // False when the environment is neither discrete nor quantitative, there
    // is no site, or the discrete patch value is not a state.
    bool preparePatch(PatchTarget& target);
    void drawCircle(const PatchTarget& target, float radius, const kelPosition& centre,
                    bool alsoInitial);
    void drawRect(const PatchTarget& target, const kelRect& rect, bool alsoInitial);
    // The new spatial object with the shape, given the layer's next id.
    void addObject(const PatchTarget& target, kelProjectile* shape);

    // √(area / π), never of a negative area.
    static float radiusForArea(float area);
    // A centre from the given coordinates, or the middle of the landscape
    // along a centred axis.
    static kelPosition centreIn(const kelRect& land, float x, float y, bool centreX, bool centreY);

private:
    StringInput mDiscreteValue;
    FloatInput mQuantValue;
};

class CreateRoundPatchEnvRuleMF : public PatchEnvRuleMF
{
public:
    CreateRoundPatchEnvRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doRule() override;

private:
    FloatInput mArea, mX, mY;
    BoolInput mCentreX, mCentreY, mInitial;
};

class CreateMultipleRoundPatchesEnvRuleMF : public PatchEnvRuleMF
{
public:
    CreateMultipleRoundPatchesEnvRuleMF(const kelString& name, VisibleModel* model);

    // The "PatchCenter" points of the file, in document order; empty when the
    // file is not found inside the experiment or lab folder or cannot be read.
    std::vector<kelPosition> readPatchCenters();

protected:
    bool doRule() override;

private:
    FloatInput mArea;
    StringInput mFileName;
    BoolInput mInitial;
};

class CreateRingOfRoundPatchesEnvRuleMF : public PatchEnvRuleMF
{
public:
    CreateRingOfRoundPatchesEnvRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doRule() override;

private:
    FloatInput mArea;
    IntInput mCount;
    BoolInput mCentreX, mCentreY;
    FloatInput mRingX, mRingY, mRingRadius;
    BoolInput mInitial;
};

class CreateRectanglePatchEnvRuleMF : public PatchEnvRuleMF
{
public:
    CreateRectanglePatchEnvRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doRule() override;

private:
    FloatInput mMinX, mMinY, mMaxX, mMaxY;
    BoolInput mInitial;
};

class TidesEnvRuleMF : public EnvironmentRuleMF
{
public:
    TidesEnvRuleMF(const kelString& name, VisibleModel* model);

    // Sets "tide site trait", when it is a discrete trait of the focal site,
    // to the tide name followed by 2 in the second half of the four-step
    // cycle and by 1 in the first.
    void setTideStateTrait(const kelString& name, uint32_t phase);

protected:
    bool doRule() override;

private:
    StringInput mTidalValue;
    FloatInput mMidline, mDisplacement;
    SiteTraitInput mStateTrait, mHeightTrait;
};

} // namespace Vantor
