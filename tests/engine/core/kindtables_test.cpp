// Every name-to-maker family answers its names through its kind table, in the
// order menus and model files list them.
#include "engine/core/modelrule.h"
#include "engine/core/modeltimer.h"
#include "engine/parameters/modelstat.h"
#include "engine/parameters/parameterfactory.h"
#include "engine/population/alleletotraitmap.h"
#include "engine/population/infogetterfactory.h"
#include "engine/population/salmongetterfactory.h"
#include "engine/population/traitfilterfactory.h"
#include "toolkit/maths/functions/kelfunctionfactory.h"

#include <gtest/gtest.h>

using namespace Vantor;

namespace {

// One row of the comparison: what a kind table answers and what it has to answer. The vectors are
// compared whole, so a missing name, an extra one, a changed letter or two names swapped each make
// the row fail.
struct Family {
    // Only a label, printed when the row fails so that the reader knows which table to look at.
    const char* family;
    // Filled by calling names() while the array is being built, and held by value, so the row does
    // not depend on the table afterwards.
    kelStringVector names;
    kelStringVector expected;
};

} // namespace

// Adding, renaming, removing or moving a kind in one of these tables fails here until the expected
// list is changed along with it. A new kind therefore needs its place in the order chosen on
// purpose, not just an entry somewhere in the table.
TEST(KindTables, EveryFamilyListsItsNamesInOrder)
{
    // The tables are reached through static functions that differ in name: chain for info getters,
    // factoryTable for model rules, discreteKinds and quantitativeKinds for the two trait maps,
    // and kinds for the others. "Base Plus Trait" stands in two rows, as the last info getter and
    // as the only salmon getter. Each family has a table of its own, so the two entries do not
    // clash.
    const Family families[] = {
        {"info getters",
         InfoGetterFactory::chain().names(),
         {"Random Individual Search (Single Species)",
          "Closest Individual Search NS (Single Species)",
          "Circular Individual Search (Single Species)",
          "Circular Individual Search (Multiple Species)",
          "Fixed Rectangular Individual Search (Single Species)",
          "Fixed Rectangular Individual Search (Multiple Species)",
          "Floating Rectangular Individual Search 1 (Single Species)",
          "Floating Rectangular Individual Search 1 (Multiple Species)",
          "Floating Rectangular Individual Search 2 (Single Species)",
          "Floating Rectangular Individual Search 2 (Multiple Species)",
          "Closest Individual Search (Single Species)",
          "Similar Trait Individual Search",
          "Closest Individual Search (Multiple Species)",
          "Closest Individual Search (Ordered Species)",
          "Closest Preferred Individual Search",
          "Pick Random From All",
          "Trajectory Individual Search (Multiple Species)",
          "Species Individual Trait Value",
          "Closest Position in Discrete Environment Search",
          "Self Position",
          "Random in Rect Search",
          "Species Ahead",
          "Species Constant",
          "Site Constant",
          "String Constant",
          "Number Constant",
          "Current Timestep",
          "Species Quant Trait Value",
          "Site Quant Trait Value",
          "Site Trait Value",
          "Site Of Individual",
          "Species Discrete Trait Value",
          "Discrete Environment State Value",
          "Site Discrete Trait Value",
          "Base Plus Trait"}},
        {"salmon getters", SalmonGetterFactory::kinds().names(), {"Base Plus Trait"}},
        {"trait filters", TraitFilterFactory::kinds().names(), {"discrete", "quantitative"}},
        {"functions",
         kelFunctionFactory::kinds().names(),
         {"poly", "polyflex", "polyxy", "sin", "combo", "log", "exp", "discrete exponential",
          "inverse exponential", "logistic", "discrete logistic", "sigmoid", "quadratic",
          "gaussian", "von bertalanffy", "beverton holt", "ricker", "varn flow temp",
          "linear capped", "simple decay", "synthesis", "cycd synthesis", "apc synthesis",
          "rb synthesis", "cyca synthesis", "dna replication", "repair damage", "cyca decay",
          "random uniform", "random normal"}},
        {"statistics",
         ModelStat::kinds().names(),
         {"POP_SIZE",
          "POP_SIZE_SPATIAL",
          "POP_SIZE_IN_OBJECTS",
          "EST_POP_SIZE",
          "TRAIT_HISTOGRAM",
          "DISCRETE_TRAIT_FREQ",
          "MEAN_TRAIT",
          "MAX_TRAIT",
          "MIN_TRAIT",
          "SUM_TRAIT",
          "STD_DEV_TRAIT",
          "MEAN_TRAIT_IN_OBJECTS",
          "MAX_TRAIT_IN_OBJECTS",
          "MIN_TRAIT_IN_OBJECTS",
          "SUM_TRAIT_IN_OBJECTS",
          "STD_DEV_TRAIT_IN_OBJECTS",
          "AVG_POSITION",
          "QUANT_SITE_TRAIT",
          "DISCRETE_SITE_TRAIT",
          "ACCUMULATE_SITE_TRAIT",
          "AVERAGE_SITE_TRAIT",
          "RANDOM_INDIVIDUAL",
          "GENETIC_DISTANCE",
          "BASE_PROPORTION",
          "ALLELE_FREQUENCY",
          "GENOTYPE_FREQUENCY",
          "GENOTYPE_FREQUENCIES",
          "CURRENT_TIME",
          "PARAMETER_VALUE",
          "AVERAGE_OF_VALUES",
          "DISCRETE_ENV_AREA",
          "POP_SIZE_IN_DISCRETE_ENV",
          "POP_DENSITY_IN_DISCRETE_ENV",
          "AVG_POP_DENSITY_IN_DISCRETE_ENV",
          "BIOMASS_DENSITY",
          "OBJECT_BOUNDED_AREA",
          "OBJECT_AREA",
          "OBJECT_POSITION",
          "NUM_OBJECTS",
          "NONZERO_OBJECTS",
          "AVG_OBJECT_VALUE",
          "LAMBDA",
          "GROWTH_RATE",
          "DISCRETE_TRAIT_PROPORTION",
          "AVG_CHAIN_LENGTH",
          "TRAIT_VS_TRAIT",
          "SIMPSONS_DIVERSITY_INDEX",
          "SAMPLED_SPECIES",
          "NEW_SAMPLED_SPECIES",
          "CUMULATIVE_SAMPLED_SPECIES",
          "NUM_SAMPLED_SPECIES",
          "NUM_NEW_SAMPLED_SPECIES",
          "CUMULATIVE_NUM_SAMPLED_SPECIES",
          "IMMIGRATION_RATE",
          "EXTINCTION_RATE",
          "TURNOVER_RATE"}},
        {"model rules",
         ModelRule::factoryTable().names(),
         {"Tree Builder", "Settle Random Site", "HIV Transmission 1", "HIV Transmission 2",
          "Combine Site Trait Values", "Move Individuals Between Sites",
          "Set Float Parameter With Function", "Transplant"}},
        {"timers",
         ModelTimer::kinds().names(),
         {"Fixed Timestep", "Periodic", "Timestep Block", "Loosely Periodic"}},
        {"parameter types",
         ParameterFactory::kinds().names(),
         {"float", "int", "string", "bool", "string vector", "compare type", "double vector",
          "environment", "site", "site trait", "site number map", "species", "species trait",
          "species number map", "species vector", "species trait vector", "species sequence",
          "individual", "individual vector"}},
        {"discrete trait maps",
         AlleleToDiscTraitMap::discreteKinds().names(),
         {"SimpleHaploidDiscMap", "SimpleDominanceMap", "IncompleteDominanceMap",
          "MultipleAlleleMap"}},
        {"quantitative trait maps",
         AlleleToQuantTraitMap::quantitativeKinds().names(),
         {"SimplePolygenicMap", "GeneralPolygenicMap"}},
    };
    // An EXPECT lets the loop go on after a mismatch, so one run reports every family that differs
    // and not just the first.
    for (const Family& family : families)
        EXPECT_EQ(family.names, family.expected) << family.family;
}

// Whether upper and lower case count as different belongs to each table, not to the lookup as a
// whole. Making one table stricter or looser changes which spellings it accepts, so the refused
// spellings below matter as much as the accepted ones.
TEST(KindTables, EachFamilyMatchesAsItsModelFilesSpell)
{
    // Statistic ids, timers and parameter types are exact; trait filter
    // words are not.
    EXPECT_TRUE(ModelStat::kinds().contains("POP_SIZE"));
    // Differs from the listed "POP_SIZE" in case alone, so nothing but the case can be the reason
    // it is refused. The timer and the parameter type below are chosen in the same way, against
    // "Periodic" and "float".
    EXPECT_FALSE(ModelStat::kinds().contains("pop_size"));
    EXPECT_FALSE(ModelTimer::kinds().contains("periodic"));
    EXPECT_FALSE(ParameterFactory::kinds().contains("Float"));
    // The table lists this word as "discrete", all in small letters. This line and the next try
    // one capital and then capitals throughout.
    EXPECT_TRUE(TraitFilterFactory::kinds().contains("Discrete"));
    EXPECT_TRUE(TraitFilterFactory::kinds().contains("QUANTITATIVE"));
}

// Here refusal is handed a name and gives back the whole message. These texts reach callers: the
// model rule sentence is also the one that makeModelRule and loadModelRule put into their error
// lists for a name they cannot make. The comparison is exact, down to quotes and full stops.
TEST(KindTables, RefusalsKeepEachFamilysWords)
{
    EXPECT_EQ(ModelStat::kinds().refusal("NOPE"), "'NOPE' is not a known statistic.");
    EXPECT_EQ(ModelRule::factoryTable().refusal("Nope"), "ModelRule 'Nope' is not a known rule.");
    EXPECT_EQ(ModelTimer::kinds().refusal("Nope"), "Timer 'Nope' is not known.");
    // The name is repeated in the message just as it was given, in small letters, and not in the
    // spelling the table lists.
    EXPECT_EQ(InfoGetterFactory::chain().refusal("base plus trait"),
              "Information Getter 'base plus trait' is not a known rule.");
    // This family's message neither repeats the name nor ends with a full stop, so one pattern
    // with the name filled in could not serve all families.
    EXPECT_EQ(AlleleToDiscTraitMap::discreteKinds().refusal("X"),
              "Allele to trait map not recognized");
}
