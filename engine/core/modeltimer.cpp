/*
 * Makes timers by display name from one shared table and supplies what the kinds have in common:
 * declaring and reading integer parameters, XML output and an empty run-time state. A kind has to
 * override firesAt, since the version here raises.
 */
#include "engine/core/modeltimer.h"

#include "engine/core/timerkinds.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/intparameter.h"
#include "toolkit/base/alert.h"
#include "toolkit/xml/kelxmlelement.h"

#include <utility>

namespace Vantor {

namespace {

// Pairs the kind's kName with a function that makes it, so a kind needs that constant and a
// constructor taking nickname and model.
template <typename Kind>
ModelTimer::Table::Entry kind()
{
    return {Kind::kName, [](kelString nickname, VisibleModel* model) -> ModelTimer* {
                return new Kind(std::move(nickname), model);
            }};
}

} // namespace

const ModelTimer::Table& ModelTimer::kinds()
{
    // Built on the first call, so it does not depend on the start-up order of other static
    // objects.
    static const Table table({kind<FixedTimestepTimer>(), kind<PeriodicTimer>(), kind<BlockTimer>(),
                              kind<LoosePeriodicTimer>()},
                             "Timer '%1' is not known.");
    return table;
}

ModelTimer* ModelTimer::makeTimer(kelString name, kelString nickname, VisibleModel* model)
{
    if (const Maker* make = kinds().makerFor(name))
        return (*make)(std::move(nickname), model);
    kelTools::alert("MODEL ERROR", kinds().refusal(name));
    return nullptr;
}

ModelTimer::ModelTimer(kelString kindName, kelString nickname, VisibleModel* model)
    : RuleBaseOld(std::move(kindName), std::move(nickname), model)
{
}

ModelTimer::~ModelTimer()
{
    for (kelValue* parameter : mParameters)
        delete parameter;
}

bool ModelTimer::firesAt(uint32_t)
{
    VantorException::throwIllegalBaseClassCall();
}

kelXMLElement* ModelTimer::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Timer");
    addBaseXMLElements(element, "TimerName");
    return element;
}

void ModelTimer::storeState(kelStreamable*) {}

// Succeeds without reading, so a kind that keeps no state does not count as a failed load.
bool ModelTimer::loadState(kelStreamable*)
{
    return true;
}

IntParameter* ModelTimer::declare(const char* name, int defaultValue)
{
    return addIntParameter(name, true, 0, 32767, defaultValue);
}

uint32_t ModelTimer::valueOf(IntParameter* parameter)
{
    // Relies on the declared minimum of 0: a value of -1 would turn into 4294967295.
    return uint32_t(parameter->getInt());
}

} // namespace Vantor
