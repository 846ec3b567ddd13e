// The site-function factory table, in the order the factory tests it (the
// order users see). A row without a maker names a function that this build
// does not make; the function's own files fill it in.
#include "engine/rules/site/sitefunction.h"

#include "engine/rules/site/flowsitefunctions.h"
#include "engine/rules/site/populationsitefunctions.h"

namespace Vantor {

// The table is a function-local static, so it is built on the first call, whatever the order in
// which other static objects are initialised. Later calls return the same object, and references
// to it stay valid until static destruction at program exit.
const SiteFunction::KindTable& SiteFunction::siteFunctionKinds()
{
    // The strings are also what loadSiteFunction reads from "FunctionName", so changing one makes
    // model files that use the old text fail to load. Each maker is an instance of the make
    // template, which needs a class derived from SiteFunction with a constructor taking name,
    // nickname, model and site. The four Kel rows share one class template and differ only in the
    // input count: "Site 2 Variable Kel Function" passes 2 to SiteKelFunction. In the message at
    // the end, makeSiteFunction itself replaces %2 with the site's name, or with empty text when
    // there is no site.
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
        {"Allele Frequencies", &SiteFunction::make<AlleleFrequencyFunction>},
        {"Exponential Growth", &SiteFunction::make<ExponentialGrowthFunction>},
        {"Logistic Growth", &SiteFunction::make<LogisticGrowthFunction>},
        {"Site 0 Variable Kel Function", &SiteFunction::make<Site0VarKelFunction>},
        {"Site 1 Variable Kel Function", &SiteFunction::make<Site1VarKelFunction>},
        {"Site 2 Variable Kel Function", &SiteFunction::make<Site2VarKelFunction>},
        {"Site 3 Variable Kel Function", &SiteFunction::make<Site3VarKelFunction>},
        {"Global Carbon Cycle", &SiteFunction::make<CarbonCycleFunction>},
        {"Lotka-Volterra Predator", &SiteFunction::make<LV_PredatorFunction>},
        {"Lotka-Volterra Prey", &SiteFunction::make<LV_PreyFunction>},
        {"Grass Growth", &SiteFunction::make<GrassGrowthFunction>},
        {"Susceptibles", &SiteFunction::make<SusceptibleFunction>},
        {"Infecteds", &SiteFunction::make<InfectedFunction>},
        {"Recovereds", &SiteFunction::make<RecoveredFunction>},
        {"UpdateCompartmentFunction", &SiteFunction::make<UpdateCompartmentFunction>},
    }, "Function '%1' for site '%2' is not a known rule.");
    return table;
}

} // namespace Vantor
