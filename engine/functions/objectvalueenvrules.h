// The environment rules that write values into the objects of an object
// layer: the number of individuals of some species inside each object, or a
// given value into every object or into the one whose centre is nearest a
// point (which may be published to two model values and recorded in an
// individual list trait of a species).
#pragma once

#include "engine/functions/environmentrulemf.h"
#include "engine/parameters/valuebyid.h"

namespace Vantor {

class IndividualImp;
class SpatialObject;

class SetObjValPopSizeEnvRuleMF : public EnvironmentRuleMF
{
public:
    SetObjValPopSizeEnvRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doRule() override;

private:
    SpeciesVectorInput mSpecies;
    std::vector<IndividualImp*> mFound;
};

class SetObjValEnvRuleMF : public EnvironmentRuleMF
{
public:
    SetObjValEnvRuleMF(const kelString& name, VisibleModel* model);

protected:
    bool doRule() override;
    // Appends the object's id, as a number, to the "objects species trait"
    // list of every individual of that trait's species in the site.
    void recordObjectForSpecies(SpatialObject* object);

private:
    // Writes the rule's value into the object.
    void setValue(SpatialObject* object, bool discrete);

    StringInput mDiscreteValue;
    FloatInput mQuantValue;
    StringInput mMode;
    FloatInput mX, mY;
    StringInput mXValueName, mYValueName;
    WriteById<float> mXValue, mYValue;
    SpeciesTraitInput mObjectsTrait;
};

} // namespace Vantor
