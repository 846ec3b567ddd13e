/*
 * Turns a getter's display name into a new object of the matching class. The names of this table
 * and those of the salmon factory are joined in one chain, which make searches; a match yields a
 * function that constructs the getter, and a miss ends in an alert and null. The table and the
 * chain are built on first use and kept from then on.
 */
#include "engine/population/infogetterfactory.h"

#include "engine/population/areasearchgetters.h"
#include "engine/population/closestsearchgetters.h"
#include "engine/population/constantgetters.h"
#include "engine/population/infogetter.h"
#include "engine/population/positiongetters.h"
#include "engine/population/randomsearchgetters.h"
#include "engine/population/traitvaluegetters.h"
#include "engine/population/salmongetterfactory.h"
#include "toolkit/base/alert.h"

namespace Vantor {

namespace {

// One function per getter class, all with the same signature, so that their addresses fit in one
// table. A class listed there needs a constructor taking name, nickname and model, and must derive
// from InfoGetter. The strings arrive by value, so moving them on leaves the caller's own
// untouched.
template <typename Getter>
InfoGetter* makeGetter(kelString name, kelString nickname, VisibleModel* model)
{
    return new Getter(std::move(name), std::move(nickname), model);
}

} // namespace

// A new kind needs one row here. The name in a row is also what a getter saves as its
// InfoGetterName and is looked up by on loading, so changing it makes existing models fail to load
// that getter. The match is exact: "Closest Individual Search" without its ending in brackets fits
// no row of this table.
const InfoGetterFactory::Table& InfoGetterFactory::kinds()
{
    // In the order the names are matched.
    static const Table table({
        {"Random Individual Search (Single Species)", makeGetter<RandomSingleSpecIndivGetter>},
        {"Closest Individual Search NS (Single Species)", makeGetter<ClosestSingleSpecNSIndivGetter>},
        {"Circular Individual Search (Single Species)", makeGetter<CircularSingleSpecIndivGetter>},
        {"Circular Individual Search (Multiple Species)", makeGetter<CircularMultiSpecIndivGetter>},
        {"Fixed Rectangular Individual Search (Single Species)", makeGetter<FixedRectSingleSpecIndivGetter>},
        {"Fixed Rectangular Individual Search (Multiple Species)", makeGetter<FixedRectMultiSpecIndivGetter>},
        {"Floating Rectangular Individual Search 1 (Single Species)", makeGetter<FloatRectSingleSpecIndivGetter1>},
        {"Floating Rectangular Individual Search 1 (Multiple Species)", makeGetter<FloatRectMultiSpecIndivGetter1>},
        {"Floating Rectangular Individual Search 2 (Single Species)", makeGetter<FloatRectSingleSpecIndivGetter2>},
        {"Floating Rectangular Individual Search 2 (Multiple Species)", makeGetter<FloatRectMultiSpecIndivGetter2>},
        {"Closest Individual Search (Single Species)", makeGetter<ClosestSingleSpecIndivGetter>},
        {"Similar Trait Individual Search", makeGetter<SingleSpecSimilarTraitIndivGetter>},
        {"Closest Individual Search (Multiple Species)", makeGetter<ClosestMultiSpecIndivGetter>},
        {"Closest Individual Search (Ordered Species)", makeGetter<ClosestOrderedSpecIndivGetter>},
        {"Closest Preferred Individual Search", makeGetter<ClosestPreferredIndivGetter>},
        {"Pick Random From All", makeGetter<RandomFromAllIndivGetter>},
        {"Trajectory Individual Search (Multiple Species)", makeGetter<TrajectoryMultiSpecIndivGetter>},
        {"Species Individual Trait Value", makeGetter<SpeciesIndividualTraitValueGetter>},
        {"Closest Position in Discrete Environment Search", makeGetter<ClosestDiscreteEnvPosGetter>},
        {"Self Position", makeGetter<SelfPosGetter>},
        {"Random in Rect Search", makeGetter<RandomInRectPosGetter>},
        {"Species Ahead", makeGetter<SpeciesAheadGetter>},
        {"Species Constant", makeGetter<SpeciesConstantGetter>},
        {"Site Constant", makeGetter<SiteConstantGetter>},
        {"String Constant", makeGetter<StringConstantGetter>},
        {"Number Constant", makeGetter<NumberConstantGetter>},
        {"Current Timestep", makeGetter<CurrentTimeGetter>},
        {"Species Quant Trait Value", makeGetter<SpeciesQuantTraitValueGetter>},
        {"Site Quant Trait Value", makeGetter<SiteQuantTraitValueGetter>},
        {"Site Trait Value", makeGetter<SiteTraitValueGetter>},
        {"Site Of Individual", makeGetter<SiteOfIndividualGetter>},
        {"Species Discrete Trait Value", makeGetter<SpeciesDiscreteTraitValueGetter>},
        {"Discrete Environment State Value", makeGetter<DiscreteEnvironmentStateGetter>},
        {"Site Discrete Trait Value", makeGetter<SiteDiscreteTraitValueGetter>},
    }, kUnknownFormat, kelKindMatch::Exact, kNotYetFormat);
    return table;
}

const std::vector<InfoGetterFactory::Entry>& InfoGetterFactory::table()
{
    // Covers this table alone; the salmon getters are reached through chain().
    return kinds().entries();
}

const kelKindChain<InfoGetterFactory::Maker>& InfoGetterFactory::chain()
{
    // The chain keeps pointers to the tables, not copies, so they have to live as long as it does.
    // Calling kinds() here completes this factory's table before the chain is constructed, and
    // statics are destroyed in reverse order, so the chain goes first.
    static const kelKindChain<Maker> chain({&kinds(), &SalmonGetterFactory::kinds()});
    return chain;
}

// The getter is made with new and passes to the caller, who has to delete it.
InfoGetter* InfoGetterFactory::make(const kelString& name, const kelString& nickname,
                                    VisibleModel* model)
{
    if (const Maker* maker = chain().makerFor(name))
        return (*maker)(name, nickname, model);
    // The user has been told by the time null is returned, so loadGetter passes the null on
    // without a report of its own.
    kelTools::alert("MODEL ERROR", chain().refusal(name));
    return nullptr;
}

} // namespace Vantor
