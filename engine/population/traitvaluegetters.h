// The getters that read a trait value of the focal individual or of the
// site, or the state of a discrete environment under the focal individual;
// and the individual search that answers the individuals the focal
// individual holds in an individual trait.
//
// The value getters compute afresh on every call and store what they answer
// as the last value or text of their kind. Without a focal individual (or a
// site, for the site traits) they answer the kind's empty value (0 or "")
// without touching anything. The parameters are the getter's own; traits,
// species and environments are only referred to.
#pragma once

#include "engine/core/traitbyname.h"
#include "engine/population/individualgetter.h"
#include "engine/population/valuegetterkinds.h"

namespace Vantor {

class EnvironmentParameter;
class FloatParameter;
class SiteTraitParameter;
class SpeciesTraitParameter;
class StringParameter;
class StringVectorParameter;
class Trait;

// "Species Quant Trait Value": the focal individual's value of the trait
// of "Trait" (whatever the focal individual's species); 0 when the
// parameter names no species or no trait.
class SpeciesQuantTraitValueGetter : public NumericalGetter
{
public:
    SpeciesQuantTraitValueGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    float getNumber(Individual* focal, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mTrait = nullptr;
};

// "Species Discrete Trait Value": the focal individual's state of the trait
// of "Trait"; "" when the parameter names no species or no trait.
class SpeciesDiscreteTraitValueGetter : public StringGetter
{
public:
    SpeciesDiscreteTraitValueGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    kelString getString(Individual* focal, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mTrait = nullptr;
};

// "Site Trait Value": the site's value of the site trait of "Trait".
class SiteTraitValueGetter : public NumericalGetter
{
public:
    SiteTraitValueGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    float getNumber(Individual* focal, SimulationSite* site) override;

private:
    SiteTraitParameter* mTrait = nullptr;
};

// "Site Quant Trait Value": the site's value of the trait named by the text
// of "Trait".
class SiteQuantTraitValueGetter : public NumericalGetter
{
public:
    SiteQuantTraitValueGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    float getNumber(Individual* focal, SimulationSite* site) override;

private:
    StringParameter* mTraitName = nullptr;
    TraitByName mTrait;
};

// "Site Discrete Trait Value": the site's state of the trait named by the
// text of "Trait".
class SiteDiscreteTraitValueGetter : public StringGetter
{
public:
    SiteDiscreteTraitValueGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    kelString getString(Individual* focal, SimulationSite* site) override;

private:
    StringParameter* mTraitName = nullptr;
    TraitByName mTrait;
};

// "Discrete Environment State Value": the state name of the cell of
// "Environment" under the focal individual; "" for an unset or
// quantitative environment.
class DiscreteEnvironmentStateGetter : public StringGetter
{
public:
    DiscreteEnvironmentStateGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    kelString getString(Individual* focal, SimulationSite* site) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
};

// "Species Individual Trait Value": the individuals the focal individual
// holds as its value of the individual trait of "Trait", when the focal
// individual is of the parameter's species. The site, the from-positions
// and the environment parameters are not used, and the focal individual is
// not taken out.
class SpeciesIndividualTraitValueGetter : public IndividualGetter
{
public:
    SpeciesIndividualTraitValueGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
    StringVectorParameter* mAllowedStates = nullptr;
    SpeciesTraitParameter* mTrait = nullptr;
};

// "Species Ahead": declares a heading trait and a speed for model files
// that set them, but has no rule of its own for choosing a species and
// answers none.
class SpeciesAheadGetter : public SpeciesGetter
{
public:
    SpeciesAheadGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    Species* getSpecies(Individual* focal, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mHeading = nullptr;
    FloatParameter* mSpeed = nullptr;
};

} // namespace Vantor
