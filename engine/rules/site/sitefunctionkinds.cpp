// The site-function factory table, in the order the factory tests it (the
// order users see). A row without a maker names a function that this build
// does not make; the function's own files fill it in.
#include "engine/rules/site/sitefunction.h"

#include "engine/rules/site/flowsitefunctions.h"

namespace Vantor {

const SiteFunction::KindTable& SiteFunction::siteFunctionKinds()
{
    static const KindTable table({
        {"Nutrient Pool", &SiteFunction::make<NutrientPoolFunction>},
        {"Nutrient Cycle A", &SiteFunction::make<NutrientCycleAFunction>},
        {"Constant Change", &SiteFunction::make<ConstantChangeFunction>},
        {"Exponential Decay", &SiteFunction::make<ExpDecayFunction>},
        {"Variable Decay with Threshold", &SiteFunction::make<VariableDecayThresholdFunction>},
        {"Two Store Logistic Flow", &SiteFunction::make<TwoStoreLogisticFlowFunction>},
        {"Soil Nutrient Leach", &SiteFunction::make<SoilNutrientLeachFunction>},
        {"Tree Soil Precipitation Nitrogen", &SiteFunction::make<TreeSoilPrecipNFunction>},
        {"Nutrient Uptake", &SiteFunction::make<NutrientUptakeFunction>},
        {"Nutrient Recycling", &SiteFunction::make<NutrientRecyclingFunction>},
        {"Multi Nutrient Uptake Stoichiometry", &SiteFunction::make<MultiNutrientUptakeStoichiometryFunction>},
        {"Allele Frequencies", nullptr},
        {"Exponential Growth", nullptr},
        {"Logistic Growth", nullptr},
        {"Site 0 Variable Kel Function", nullptr},
        {"Site 1 Variable Kel Function", nullptr},
        {"Site 2 Variable Kel Function", nullptr},
        {"Site 3 Variable Kel Function", nullptr},
        {"Global Carbon Cycle", &SiteFunction::make<CarbonCycleFunction>},
        {"Lotka-Volterra Predator", nullptr},
        {"Lotka-Volterra Prey", nullptr},
        {"Grass Growth", nullptr},
        {"Susceptibles", nullptr},
        {"Infecteds", nullptr},
        {"Recovereds", nullptr},
        {"UpdateCompartmentFunction", nullptr},
    }, "Function '%1' for site '%2' is not a known rule.");
    return table;
}

} // namespace Vantor
