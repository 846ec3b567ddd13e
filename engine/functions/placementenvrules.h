// The environment rules that place new objects at random, or as transects,
// into an environment with an object layer: rectangles and circles where
// they overlap none of the objects already there (under a buffer), and
// transects, long strips across the whole site, evenly spaced or at random.
// A placement that finds no free place within its attempts is skipped; an
// object of another shape in the layer ends the attempts for the object
// being placed.
#pragma once

#include "engine/functions/patchenvrules.h"

namespace Vantor {

class PlacementEnvRuleMF : public PatchEnvRuleMF
{
public:
    using PatchEnvRuleMF::PatchEnvRuleMF;

protected:
    // The whole part of count, plus one when its fraction is greater than a
    // draw.
    static int countOf(float count);
    // Adds the rectangle when no rectangle of the layer overlaps it grown by
    // buffer; false, nothing added, otherwise. giveUp is set when the layer
    // holds an object that is not a rectangle.
    bool placeRect(const PatchTarget& target, const kelRect& rect, float buffer, bool& giveUp);
};

// The random placers of a number of shapes: their last four roles and the
// start of their placing.
class RandomPlacementEnvRuleMF : public PlacementEnvRuleMF
{
public:
    using PlacementEnvRuleMF::PlacementEnvRuleMF;

protected:
    struct Plan {
        int count = 0;
        float buffer = 0.0f;
        int attempts = 0;
        float fraction = -1.0f;
    };
    // Declares the count role, "buffer", "fraction of area to sample" and
    // "placement attempts", in this order.
    void declarePlacementRoles(const char* countRole, float countDefault);
    // False when the checks fail; a plan of no shapes for a grid layer.
    bool beginPlacement(PatchTarget& target, Plan& plan);

private:
    FloatInput mCount, mBuffer, mFraction;
    IntInput mAttempts;
};

class CreateRandNonOverlapRectsEnvRuleMF : public RandomPlacementEnvRuleMF
{
public:
    CreateRandNonOverlapRectsEnvRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doRule() override;

private:
    FloatInput mWidth, mHeight;
};

class CreateRandNonOverlapCirclesEnvRuleMF : public RandomPlacementEnvRuleMF
{
public:
    CreateRandNonOverlapCirclesEnvRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doRule() override;

private:
    FloatInput mRadius;
};

class TransectsRuleMF : public PlacementEnvRuleMF
{
public:
    TransectsRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doRule() override;

private:
    BoolInput mHorizontal, mEvenlySpaced;
    IntInput mAttempts;
    FloatInput mBuffer, mFraction, mWidth, mCount;
};

} // namespace Vantor
