#include "engine/core/modeltimer.h"

#include "engine/core/timerkinds.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/intparameter.h"
#include "toolkit/base/alert.h"
#include "toolkit/xml/kelxmlelement.h"

#include <functional>
#include <utility>
#include <vector>

namespace Vantor {

namespace {

using TimerMaker = std::function<ModelTimer*(kelString nickname, VisibleModel* model)>;

template <typename Kind>
std::pair<kelString, TimerMaker> kind()
{
    return {Kind::kName, [](kelString nickname, VisibleModel* model) -> ModelTimer* {
                return new Kind(std::move(nickname), model);
            }};
}

// The factory table, built on first use.
const std::vector<std::pair<kelString, TimerMaker>>& timerKinds()
{
    static const std::vector<std::pair<kelString, TimerMaker>> kinds = {
        kind<FixedTimestepTimer>(), kind<PeriodicTimer>(), kind<BlockTimer>(),
        kind<LoosePeriodicTimer>()};
    return kinds;
}

} // namespace

ModelTimer* ModelTimer::makeTimer(kelString name, kelString nickname, VisibleModel* model)
{
    for (const auto& entry : timerKinds()) {
        if (entry.first.equals(name))
            return entry.second(std::move(nickname), model);
    }
    kelTools::alert("", "Timer '" + name + "' is not known.");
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
    return uint32_t(parameter->getInt());
}

} // namespace Vantor
