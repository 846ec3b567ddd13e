/*
 * Answers questions for a species, site, text or number from a parameter the getter registers on
 * itself, or from the site passed in; the individual is ignored throughout. A constructor here
 * calls its own class's initParameters, and the get methods then read the parameter anew at each
 * question. Where there is nothing to read, the answer is neutral: null, an empty text or 0.
 */
#include "engine/population/constantgetters.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/stringparameter.h"

namespace Vantor {

SpeciesConstantGetter::SpeciesConstantGetter(kelString name, kelString nickname,
                                             VisibleModel* model)
    : SpeciesGetter(std::move(name), std::move(nickname), model)
{
    SpeciesConstantGetter::initParameters();
}

void SpeciesConstantGetter::initParameters()
{
    // The null test makes a repeated call harmless: without it a second call would register
    // another "Species" parameter and drop the pointer to the first.
    if (!mSpecies)
        mSpecies = addSpeciesParameter("Species");
}

Species* SpeciesConstantGetter::getSpecies(Individual*, SimulationSite*)
{
    return mSpecies ? mSpecies->getSpecies() : nullptr;
}

SiteConstantGetter::SiteConstantGetter(kelString name, kelString nickname, VisibleModel* model)
    : SiteGetter(std::move(name), std::move(nickname), model)
{
    SiteConstantGetter::initParameters();
}

void SiteConstantGetter::initParameters()
{
    if (!mSite)
        mSite = addSiteParameter("Site");
}

SimulationSite* SiteConstantGetter::getSite(Individual*, SimulationSite*)
{
    // The parameter leads to a model site, while callers work on the run-time one, so there are
    // two hops; null at either gives null.
    ModelSite* site = mSite ? mSite->getSite() : nullptr;
    return site ? site->getSimulationSite() : nullptr;
}

SimulationSite* SiteOfIndividualGetter::getSite(Individual*, SimulationSite* site)
{
    return site;
}

StringConstantGetter::StringConstantGetter(kelString name, kelString nickname,
                                           VisibleModel* model)
    : StringGetter(std::move(name), std::move(nickname), model)
{
    StringConstantGetter::initParameters();
}

void StringConstantGetter::initParameters()
{
    if (!mConstant)
        mConstant = addStringParameter("Constant", false, nullptr, "");
}

kelString StringConstantGetter::getString(Individual*, SimulationSite*)
{
    // Stored before returning, so the remembered text is the answer just given.
    mLastText = mConstant ? mConstant->getString() : kelString();
    return mLastText;
}

NumberConstantGetter::NumberConstantGetter(kelString name, kelString nickname,
                                           VisibleModel* model)
    : NumericalGetter(std::move(name), std::move(nickname), model)
{
    NumberConstantGetter::initParameters();
}

void NumberConstantGetter::initParameters()
{
    if (!mConstant)
        mConstant = addFloatParameter("Constant", false, 0.0f, 0.0f, 0.0f);
}

float NumberConstantGetter::getNumber(Individual*, SimulationSite*)
{
    mLastValue = mConstant ? mConstant->getFloat() : 0.0f;
    return mLastValue;
}

CurrentTimeGetter::CurrentTimeGetter(kelString name, kelString nickname, VisibleModel* model)
    : NumericalGetter(std::move(name), std::move(nickname), model)
{
    CurrentTimeGetter::initParameters();
}

void CurrentTimeGetter::initParameters()
{
    if (!mCycle)
        mCycle = addIntParameter("Timesteps per cycle", false, 0, 0, 0);
}

float CurrentTimeGetter::getNumber(Individual*, SimulationSite* site)
{
    // The caller cannot tell this 0 from a real time step 0.
    if (!site)
        return 0.0f;
    const uint32_t t = site->getTimestep();
    const int cycle = mCycle ? mCycle->getInt() : 0;
    // With a cycle of 24, step 50 gives 50 % 24 = 2; with 0 or a negative cycle it gives 50. The
    // test also keeps a zero divisor, or a negative one turned into a huge unsigned number, out of
    // the modulo.
    return float(cycle > 0 ? t % uint32_t(cycle) : t);
}

} // namespace Vantor
