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

template <typename Getter>
InfoGetter* makeGetter(kelString name, kelString nickname, VisibleModel* model)
{
    return new Getter(std::move(name), std::move(nickname), model);
}

} // namespace

const std::vector<InfoGetterFactory::Entry>& InfoGetterFactory::table()
{
    // In the order the names are matched.
    static const std::vector<Entry> entries = {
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
    };
    return entries;
}

const InfoGetterFactory::Entry* InfoGetterFactory::find(const std::vector<Entry>& entries,
                                                        const kelString& name)
{
    for (const Entry& entry : entries) {
        if (name == kelString(entry.name))
            return &entry;
    }
    return nullptr;
}

InfoGetter* InfoGetterFactory::make(const kelString& name, const kelString& nickname,
                                    VisibleModel* model)
{
    const Entry* entry = find(table(), name);
    if (!entry) {
        if (InfoGetter* salmon = makeInfoGetterSalmon(name, nickname, model))
            return salmon;
        entry = find(SalmonGetterFactory::table(), name);
    }
    if (!entry) {
        kelTools::alert("Information Getter '" + name + "' is not a known rule.", "");
        return nullptr;
    }
    if (!entry->make) {
        kelTools::alert("Information Getter '" + name + "' cannot be made yet.", "");
        return nullptr;
    }
    return entry->make(name, nickname, model);
}

} // namespace Vantor
