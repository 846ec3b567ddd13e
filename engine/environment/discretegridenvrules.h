// The old-style rules that prepare and change a discrete environment on a
// site: stamping a rectangle, a square or vertical stripes of one state into
// its grid, resetting the grid to the default state, and reading grid cells
// or wall lines from an XML data file (see EnvironmentDataFile).
//
// Each acts in one chosen step (TimedEnvironmentRule). With an environment
// that is not discrete, a state name that is no state, or a site without the
// layer the rule writes to, a rule changes nothing.
#pragma once

#include "engine/environment/environmentrule.h"

namespace Vantor {

class BoolParameter;
class DiscreteEnvironmentImp;
class EnvironmentDataFile;
class FloatParameter;
class SiteTraitParameter;
class StringParameter;

// The shared part: the discrete environment and the state of a name.
class DiscreteEnvRule : public TimedEnvironmentRule
{
public:
    using TimedEnvironmentRule::TimedEnvironmentRule;

protected:
    DiscreteEnvironmentImp* discreteEnvironment() const;
    // The state index of the parameter's text, -1 when it is no state.
    short stateOf(const StringParameter* value) const;
};

// The shared part of the two file loaders: the "File name" parameter
// (declared first, then "Timestep") and the reading of the named data file.
class DiscreteDataFileEnvRule : public DiscreteEnvRule
{
public:
    DiscreteDataFileEnvRule(kelString name, kelString nickname, VisibleModel* model,
                            Environment* environment);

protected:
    // Loads the file the parameter names now into `file` and gives that
    // name back; false after telling the user.
    bool openDataFile(EnvironmentDataFile& file, kelString& fileName) const;

private:
    StringParameter* mFileName;
};

class LoadDiscreteGridXMLFileEnvRule : public DiscreteDataFileEnvRule
{
public:
    LoadDiscreteGridXMLFileEnvRule(kelString name, kelString nickname, VisibleModel* model,
                                   Environment* environment);
    // Every "Point" first, then every "Patch", so a patch wins over the
    // points inside it whatever the file's order.
    void doRule(SimulationSiteImp* site) override;

private:
    BoolParameter* mSetInitial;
};

class PlaceRectangleDiscreteGridPatchEnvRule : public DiscreteEnvRule
{
public:
    PlaceRectangleDiscreteGridPatchEnvRule(kelString name, kelString nickname,
                                           VisibleModel* model, Environment* environment);
    void doRule(SimulationSiteImp* site) override;

private:
    StringParameter* mValue;
    FloatParameter* mMinX;
    FloatParameter* mMaxX;
    FloatParameter* mMinY;
    FloatParameter* mMaxY;
    BoolParameter* mSetInitial;
};

class CreateSquareDiscreteGridPatchEnvRule : public DiscreteEnvRule
{
public:
    CreateSquareDiscreteGridPatchEnvRule(kelString name, kelString nickname, VisibleModel* model,
                                         Environment* environment);
    void doRule(SimulationSiteImp* site) override;

private:
    StringParameter* mValue;
    FloatParameter* mArea;
    BoolParameter* mCenterX;
    BoolParameter* mCenterY;
    FloatParameter* mMinX;
    FloatParameter* mMinY;
    SiteTraitParameter* mPerimeterTrait;
    SiteTraitParameter* mRatioTrait;
    BoolParameter* mSetInitial;
};

class CreateVerticalDiscretePatchesEnvRule : public DiscreteEnvRule
{
public:
    CreateVerticalDiscretePatchesEnvRule(kelString name, kelString nickname, VisibleModel* model,
                                         Environment* environment);
    void doRule(SimulationSiteImp* site) override;

private:
    StringParameter* mValue;
    FloatParameter* mWidth;
    IntParameter* mNumber;
    BoolParameter* mSetInitial;
};

class LoadDiscreteObjectXMLFileEnvRule : public DiscreteDataFileEnvRule
{
public:
    using DiscreteDataFileEnvRule::DiscreteDataFileEnvRule;
    // Every "Line" of the file as a wall; a line that is incomplete, has a
    // number that is not one, a "Mass" that is not positive, a value that is
    // no state or an id in use is skipped with a message.
    void doRule(SimulationSiteImp* site) override;
};

class ResetToDiscreteDefaultEnvRule : public DiscreteEnvRule
{
public:
    ResetToDiscreteDefaultEnvRule(kelString name, kelString nickname, VisibleModel* model,
                                  Environment* environment);
    // The current grid only; the initial grid keeps what it holds.
    void doRule(SimulationSiteImp* site) override;
};

} // namespace Vantor
