// The statistic factory (ModelStat::makeStatistic) and the statistic element
// reader (ModelStat::loadStatistic): one kind table from the ids stored in
// lab content and model files to the class each makes, built on first use
// and searched in order by exact, case-sensitive id.
#include "engine/parameters/modelstat.h"

#include "engine/core/visiblemodel.h"
#include "engine/parameters/accumulatesitetraitstat.h"
#include "engine/parameters/allelefrequencystat.h"
#include "engine/parameters/averageobjectvaluestat.h"
#include "engine/parameters/averagepopdensityindiscreteenvstat.h"
#include "engine/parameters/avgchainlengthstat.h"
#include "engine/parameters/averagepositionstat.h"
#include "engine/parameters/averagevaluestat.h"
#include "engine/parameters/baseproportionsstat.h"
#include "engine/parameters/biomassdensitystat.h"
#include "engine/parameters/currenttimestat.h"
#include "engine/parameters/discreteenvareastat.h"
#include "engine/parameters/discretetraitproportionstat.h"
#include "engine/parameters/estpopsizefromobjectsstat.h"
#include "engine/parameters/geneticdistancestat.h"
#include "engine/parameters/genotypefrequenciesstat.h"
#include "engine/parameters/genotypefrequencystat.h"
#include "engine/parameters/growthratestat.h"
#include "engine/parameters/immextratestat.h"
#include "engine/parameters/lambdastat.h"
#include "engine/parameters/nonzeroobjectstat.h"
#include "engine/parameters/numobjectsstat.h"
#include "engine/parameters/objectareastat.h"
#include "engine/parameters/objectboundedareastat.h"
#include "engine/parameters/objectpositionstat.h"
#include "engine/parameters/parametervaluestat.h"
#include "engine/parameters/popdensityindiscreteenvstat.h"
#include "engine/parameters/popsizeindiscreteenvstat.h"
#include "engine/parameters/popsizeinobjectsstat.h"
#include "engine/parameters/popsizespatialstat.h"
#include "engine/parameters/popsizestat.h"
#include "engine/parameters/randomindividualstat.h"
#include "engine/parameters/sampledspeciesstat.h"
#include "engine/parameters/simpsonsdiversityindexstat.h"
#include "engine/parameters/sitetraitstat.h"
#include "engine/parameters/speciestraitsummaryinobjectsstat.h"
#include "engine/parameters/traithistogramstat.h"
#include "engine/parameters/traitvstraitstat.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace {

// Serves the classes whose constructor takes only the model. The id asked for is dropped here, so
// two rows may name the same class: "TRAIT_HISTOGRAM" and "DISCRETE_TRAIT_FREQ" both make a
// TraitHistogramStat, and only the factory id set afterwards in makeStatistic tells the two apart.
template <typename Stat>
ModelStat* plain(const kelString&, VisibleModel* model)
{
    return new Stat(model);
}

// Serves the classes that stand behind several ids and need to know which one was asked for:
// "MEAN_TRAIT" and "MAX_TRAIT" both make a SpeciesTraitSummaryStat, and the id handed to the
// constructor is the only difference between them. A class of this sort registered through plain
// would not compile unless it also had a constructor taking the model alone.
template <typename Stat>
ModelStat* byId(const kelString& id, VisibleModel* model)
{
    return new Stat(id, model);
}

} // namespace

// The table is a local static, so it is built once, at the first call, and does not depend on the
// order in which other static objects are set up. Callers get a reference to that one table, which
// stays valid until the program shuts down.
const kelKindTable<ModelStat::Maker>& ModelStat::kinds()
{
    // Each row pairs a stored id with a maker of the common Maker signature, which is why both
    // templates take an id even though plain ignores it. The ids are matched against text in saved
    // elements, so renaming one makes the elements that carry the old id fail to load. The text
    // after the rows is the pattern for refusal, with the id in place of %1.
    static const kelKindTable<Maker> table({
        {"POP_SIZE", &plain<PopSizeStat>},
        {"POP_SIZE_SPATIAL", &plain<PopSizeSpatialStat>},
        {"POP_SIZE_IN_OBJECTS", &plain<PopSizeInObjectsStat>},
        {"EST_POP_SIZE", &plain<EstPopSizeFromObjectsStat>},
        {"TRAIT_HISTOGRAM", &plain<TraitHistogramStat>},
        {"DISCRETE_TRAIT_FREQ", &plain<TraitHistogramStat>},
        {"MEAN_TRAIT", &byId<SpeciesTraitSummaryStat>},
        {"MAX_TRAIT", &byId<SpeciesTraitSummaryStat>},
        {"MIN_TRAIT", &byId<SpeciesTraitSummaryStat>},
        {"SUM_TRAIT", &byId<SpeciesTraitSummaryStat>},
        {"STD_DEV_TRAIT", &byId<SpeciesTraitSummaryStat>},
        {"MEAN_TRAIT_IN_OBJECTS", &byId<SpeciesTraitSummaryInObjectsStat>},
        {"MAX_TRAIT_IN_OBJECTS", &byId<SpeciesTraitSummaryInObjectsStat>},
        {"MIN_TRAIT_IN_OBJECTS", &byId<SpeciesTraitSummaryInObjectsStat>},
        {"SUM_TRAIT_IN_OBJECTS", &byId<SpeciesTraitSummaryInObjectsStat>},
        {"STD_DEV_TRAIT_IN_OBJECTS", &byId<SpeciesTraitSummaryInObjectsStat>},
        {"AVG_POSITION", &plain<AveragePositionStat>},
        {"QUANT_SITE_TRAIT", &plain<SiteTraitStat>},
        {"DISCRETE_SITE_TRAIT", &plain<DiscreteSiteTraitStat>},
        {"ACCUMULATE_SITE_TRAIT", &plain<AccumulateSiteTraitStat>},
        {"AVERAGE_SITE_TRAIT", &plain<AverageSiteTraitStat>},
        {"RANDOM_INDIVIDUAL", &plain<RandomIndividualStat>},
        {"GENETIC_DISTANCE", &plain<GeneticDistanceStat>},
        {"BASE_PROPORTION", &plain<BaseProportionsStat>},
        {"ALLELE_FREQUENCY", &plain<AlleleFrequencyStat>},
        // Genotype, time and value statistics.
        {"GENOTYPE_FREQUENCY", &plain<GenotypeFrequencyStat>},
        {"GENOTYPE_FREQUENCIES", &plain<GenotypeFrequenciesStat>},
        {"CURRENT_TIME", &plain<CurrentTimeStat>},
        {"PARAMETER_VALUE", &plain<ParameterValueStat>},
        {"AVERAGE_OF_VALUES", &plain<AverageValueStat>},
        // Discrete-environment statistics.
        {"DISCRETE_ENV_AREA", &plain<DiscreteEnvAreaStat>},
        {"POP_SIZE_IN_DISCRETE_ENV", &plain<PopSizeInDiscreteEnvStat>},
        {"POP_DENSITY_IN_DISCRETE_ENV", &plain<PopDensityInDiscreteEnvStat>},
        {"AVG_POP_DENSITY_IN_DISCRETE_ENV", &plain<AveragePopDensityInDiscreteEnvStat>},
        {"BIOMASS_DENSITY", &plain<BiomassDensityStat>},
        // Object statistics.
        {"OBJECT_BOUNDED_AREA", &plain<ObjectBoundedAreaStat>},
        {"OBJECT_AREA", &plain<ObjectAreaStat>},
        {"OBJECT_POSITION", &plain<ObjectPositionStat>},
        {"NUM_OBJECTS", &plain<NumObjectsStat>},
        {"NONZERO_OBJECTS", &plain<NonzeroObjectStat>},
        {"AVG_OBJECT_VALUE", &plain<AverageObjectValueStat>},
        // Population change, trait and diversity, sampled species.
        {"LAMBDA", &plain<LambdaStat>},
        {"GROWTH_RATE", &plain<GrowthRateStat>},
        {"DISCRETE_TRAIT_PROPORTION", &plain<DiscreteTraitProportionStat>},
        {"AVG_CHAIN_LENGTH", &plain<AvgChainLengthStat>},
        {"TRAIT_VS_TRAIT", &plain<TraitVsTraitStat>},
        {"SIMPSONS_DIVERSITY_INDEX", &plain<SimpsonsDiversityIndexStat>},
        {"SAMPLED_SPECIES", &byId<SampledSpeciesStat>},
        {"NEW_SAMPLED_SPECIES", &byId<SampledSpeciesStat>},
        {"CUMULATIVE_SAMPLED_SPECIES", &byId<SampledSpeciesStat>},
        {"NUM_SAMPLED_SPECIES", &byId<SampledSpeciesStat>},
        {"NUM_NEW_SAMPLED_SPECIES", &byId<SampledSpeciesStat>},
        {"CUMULATIVE_NUM_SAMPLED_SPECIES", &byId<SampledSpeciesStat>},
        {"IMMIGRATION_RATE", &byId<ImmExtRateStat>},
        {"EXTINCTION_RATE", &byId<ImmExtRateStat>},
        {"TURNOVER_RATE", &byId<ImmExtRateStat>},
    }, "'%1' is not a known statistic.");
    return table;
}

// Looks the id up, runs the maker and stamps the result with the id. The last parameter is unnamed
// because an unknown id is reported by the null result alone; loadStatistic turns that into a
// message. The new statistic is not registered with the model here, so a caller that wants that
// does it itself.
ModelStat* ModelStat::makeStatistic(const kelString& statId, VisibleModel* model, kelStringVector*)
{
    const Maker* maker = kinds().makerFor(statId);
    if (!maker)
        return nullptr;
    ModelStat* stat = (*maker)(statId, model);
    // Must follow construction, since plain never passes the id on. The stamp is what gets written
    // as "StatisticID": a statistic asked for as "DISCRETE_TRAIT_FREQ" is saved under that id
    // again, whatever id its class reports.
    stat->setFactoryId(statId);
    return stat;
}

// Works in a fixed order: find the id, make the statistic, configure it, load its parameters,
// register it. The only null results come before a statistic exists, so nothing has to be released
// on those paths. Once one is made it is returned, even if later steps add messages.
ModelStat* ModelStat::loadStatistic(kelXMLElement* element, LoadContext& context)
{
    VisibleModel* model = context.model;
    kelStringVector& messages = context.errors;
    // A null element takes the same path as one without the child, so past the check below the
    // element can be used without testing it again.
    kelXMLElement* idElement = element ? element->getChild("StatisticID") : nullptr;
    if (!idElement) {
        messages.push_back("A statistic element has no StatisticID.");
        return nullptr;
    }
    const kelString statId = idElement->getText(false);
    ModelStat* stat = makeStatistic(statId, model, &messages);
    if (!stat) {
        // The only message for an unknown id, as makeStatistic leaves the list it is given
        // untouched.
        messages.push_back(kinds().refusal(statId));
        return nullptr;
    }
    const kelString group = element->getChildText("DataHolderGroup");
    // A reserved group is reported but does not stop the load: the statistic is still configured,
    // loaded and returned.
    if (kelDataHolder::isReservedGroup(group)) {
        messages.push_back("The '" + statId + "' statistic cannot be a data holder of the group '" +
                           group + "', which holds the application's configuration.");
    }
    stat->configureWithXML(element, model);
    // A virtual call, so a subclass can read children of its own. It comes before registration, so
    // the parameters have been read by the time this function hands the statistic to the model.
    stat->loadParameters(element, context);
    // Without a model the statistic is still returned, only unregistered.
    if (model)
        model->registerParameterOwner(stat);
    return stat;
}

} // namespace Vantor
