// The getters that answer a value fixed in the model file or read off the
// site itself: a species, a site, a text or a number chosen by a parameter,
// the current time step (optionally within a cycle) and the site the rule
// acts in. They let one rule class serve many models, since what the rule
// uses is configured per model.
//
// Each call computes its answer afresh; nothing is cached beyond the last
// value or text of the kind. The parameters are the getter's own (the base
// deletes them); the species and sites answered are only referred to.
#pragma once

#include "engine/population/valuegetterkinds.h"

namespace Vantor {

class FloatParameter;
class IntParameter;
class SiteParameter;
class SpeciesParameter;
class StringParameter;

// "Species Constant": the species of "Species", or none.
class SpeciesConstantGetter : public SpeciesGetter
{
public:
    SpeciesConstantGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    Species* getSpecies(Individual* focal, SimulationSite* site) override;

private:
    SpeciesParameter* mSpecies = nullptr;
};

// "Site Constant": the run-time site of the model site of "Site", or none.
class SiteConstantGetter : public SiteGetter
{
public:
    SiteConstantGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    SimulationSite* getSite(Individual* focal, SimulationSite* site) override;

private:
    SiteParameter* mSite = nullptr;
};

// "Site Of Individual": the site it is asked in.
class SiteOfIndividualGetter : public SiteGetter
{
public:
    using SiteGetter::SiteGetter;
    SimulationSite* getSite(Individual* focal, SimulationSite* site) override;
};

// "String Constant": the text of "Constant".
class StringConstantGetter : public StringGetter
{
public:
    StringConstantGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    kelString getString(Individual* focal, SimulationSite* site) override;

private:
    StringParameter* mConstant = nullptr;
};

// "Number Constant": the number of "Constant".
class NumberConstantGetter : public NumericalGetter
{
public:
    NumberConstantGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    float getNumber(Individual* focal, SimulationSite* site) override;

private:
    FloatParameter* mConstant = nullptr;
};

// "Current Timestep": the site's time step, modulo "Timesteps per cycle"
// when that is above 0; 0 without a site.
class CurrentTimeGetter : public NumericalGetter
{
public:
    CurrentTimeGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    float getNumber(Individual* focal, SimulationSite* site) override;

private:
    IntParameter* mCycle = nullptr;
};

} // namespace Vantor
