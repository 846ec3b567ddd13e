// The kinds of info getter that answer with one value: a yes or no, a
// number, a species, a site or a text. Unlike the individual and position
// kinds they keep no cached answer: each call computes afresh, and reset only
// clears the got-info flag. The numerical and text kinds remember the last
// value a class chose to keep (the constants do), until the next call
// overwrites it.
//
// The answers refer to species and sites of the model; the getters own none.
#pragma once

#include "engine/population/infogetter.h"

namespace Vantor {

class Individual;
class SimulationSite;
class Species;

class BooleanGetter : public InfoGetter
{
public:
    using InfoGetter::InfoGetter;
    int getInfoType() override;
    // true here.
    virtual bool getBoolean(Individual* focal, SimulationSite* site);
};

class NumericalGetter : public InfoGetter
{
public:
    using InfoGetter::InfoGetter;
    int getInfoType() override;
    // 0 here.
    virtual float getNumber(Individual* focal, SimulationSite* site);
    float getLastValue() const { return mLastValue; }

protected:
    float mLastValue = 0.0f;
};

class SpeciesGetter : public InfoGetter
{
public:
    using InfoGetter::InfoGetter;
    int getInfoType() override;
    // None here.
    virtual Species* getSpecies(Individual* focal, SimulationSite* site);
};

class SiteGetter : public InfoGetter
{
public:
    using InfoGetter::InfoGetter;
    int getInfoType() override;
    // None here.
    virtual SimulationSite* getSite(Individual* focal, SimulationSite* site);
};

class StringGetter : public InfoGetter
{
public:
    using InfoGetter::InfoGetter;
    int getInfoType() override;
    // "" here.
    virtual kelString getString(Individual* focal, SimulationSite* site);
    kelString getLastText() const { return mLastText; }

protected:
    kelString mLastText;
};

} // namespace Vantor
