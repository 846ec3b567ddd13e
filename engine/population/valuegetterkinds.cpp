/*
 * Gives the five single-value getter kinds their fallback behaviour: each reports its own info
 * type constant, and its value method ignores both arguments and answers a fixed value unless a
 * subclass overrides it.
 */
#include "engine/population/valuegetterkinds.h"

namespace Vantor {

int BooleanGetter::getInfoType()
{
    return kBooleanInfo;
}

bool BooleanGetter::getBoolean(Individual*, SimulationSite*)
{
    return true;
}

int NumericalGetter::getInfoType()
{
    return kNumericalInfo;
}

float NumericalGetter::getNumber(Individual*, SimulationSite*)
{
    // Leaves mLastValue alone, so getLastValue does not follow this call.
    return 0.0f;
}

int SpeciesGetter::getInfoType()
{
    return kSpeciesInfo;
}

Species* SpeciesGetter::getSpecies(Individual*, SimulationSite*)
{
    return nullptr;
}

int SiteGetter::getInfoType()
{
    return kSiteInfo;
}

SimulationSite* SiteGetter::getSite(Individual*, SimulationSite*)
{
    return nullptr;
}

int StringGetter::getInfoType()
{
    return kStringInfo;
}

kelString StringGetter::getString(Individual*, SimulationSite*)
{
    return "";
}

} // namespace Vantor
