#include "engine/rules/salmon/salmonpopulationrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"

namespace Vantor {

namespace {

float entryOr(const SiteNumberMapParameter* map, SimulationSite* site, float missing)
{
    const auto& numbers = map->getNumbers();
    const auto found = numbers.find(site->getModelSite());
    return found == numbers.end() ? missing : found->second;
}

} // namespace

DensityDependentSurvivalPopRule::DensityDependentSurvivalPopRule(kelString name, kelString nickname,
                                                                 VisibleModel* model,
                                                                 Species* species)
    : PopulationRule(std::move(name), std::move(nickname), model, species)
{
    mTimestep = addIntParameter("Timestep", false, 0, 0, 1);
    mYear = addIntParameter("Timesteps per year", false, 0, 0, 0);
    mCapacity = addIntParameter("Carrying capacity", false, 0, 0, 10);
    mProductivity = addFloatParameter("Productivity", false, 0.0f, 0.0f, 1.0f);
    mSiteCapacity = addSiteNumberMapParameter("Site carrying capacity", false, 0.0f, 0.0f, false, 0.0f);
    mSiteProductivity = addSiteNumberMapParameter("Site productivity", false, 0.0f, 0.0f, false, 0.0f);
    mStage = addSpeciesTraitParameter("Stage trait");
    mStageName = addStringParameter("Stage", false, nullptr, kelString());
}

DensityDependentSurvivalPopRule::~DensityDependentSurvivalPopRule()
{
    deleteOwnParameters();
}

bool DensityDependentSurvivalPopRule::loadParameters(const std::vector<kelXMLElement*>& parameterElements,
                                                     LoadContext& context)
{
    kelStringVector& errors = context.errors;
    const bool result = PopulationRule::loadParameters(parameterElements, context);
    SalmonYear::reportShortYear(getNickname(), mYear, errors);
    return result;
}

float DensityDependentSurvivalPopRule::survival(int n, int capacity, float productivity)
{
    const float perCapacity = float(n) / float(capacity);
    const double recruits = double(n) / (double(perCapacity) + 1.0 / double(productivity));
    return float(recruits / double(n));
}

bool DensityDependentSurvivalPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    const int32_t year = mYear->getInt();
    auto* running = dynamic_cast<SimulationSiteImp*>(site);
    if (year < 1 || !running)
        return true;
    if (running->getTimestep() % uint32_t(year) != uint32_t(int64_t(mTimestep->getInt())))
        return true;
    Trait* stage = mStage->getTrait();
    if (!stage || stage->getTraitType() != VARIABLE_DISCRETE)
        return true;
    int capacity = mCapacity->getInt();
    float productivity = mProductivity->getFloat();
    if (capacity < 0) {
        capacity = kelTools::roundToInt(entryOr(mSiteCapacity, site, 100.0f));
        productivity = entryOr(mSiteProductivity, site, 1.0f);
    }
    const kelString wanted = mStageName->getString();
    IndividualVector ofStage;
    for (IndividualImp* fish : individuals)
        if (fish->getDiscreteTraitValue(stage) == wanted)
            ofStage.push_back(fish);
    if (ofStage.empty())
        return true;
    const float s = survival(int(ofStage.size()), capacity, productivity);
    for (IndividualImp* fish : ofStage)
        if (kelTools::randomFloat() >= s)
            running->killIndividual(fish);
    return true;
}

} // namespace Vantor
