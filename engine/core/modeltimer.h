// ModelTimer: decides in which time steps its owner acts.
//
// Site, immigration, population and model rules and model samplers may own
// one timer each; an owner without one acts in every step. The owner asks
// firesAt with the current time step and acts only when it answers true. The
// kinds are made by the display names that model files store ("Fixed
// Timestep", "Periodic", "Timestep Block", "Loosely Periodic"), matched
// exactly. Parameters are read at every call, so a change through the
// parameter interface takes effect at once.
//
// A timer is a rule: its nickname is given by its loader, its parameters are
// integers in 0 .. 32767. It belongs to its owner, which deletes it; the timer
// deletes the parameters it declared.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "toolkit/base/kelkindtable.h"

#include <cstdint>
#include <functional>

class kelStreamable;

namespace Vantor {

class IntParameter;

class ModelTimer : public RuleBaseOld
{
public:
    using Maker = std::function<ModelTimer*(kelString nickname, VisibleModel* model)>;
    using Table = kelKindTable<Maker>;
    // The kinds in the order editors list them.
    static const Table& kinds();

    // A new timer of the kind with that display name, owned by the caller; for
    // any other name the user is told "Timer '" + name + "' is not known." and
    // the result is null.
    static ModelTimer* makeTimer(kelString name, kelString nickname, VisibleModel* model);

    ~ModelTimer() override;

    // Raises VantorException "Illegal call of base class method" here.
    virtual bool firesAt(uint32_t timestep);
    // "Timer" with "TimerName", "Nickname" (when not empty) and the
    // "Parameter" elements.
    kelXMLElement* makeXMLRepresentation() override;

    // The run-time state of the kinds that keep one, for the simulation data
    // to store with a run; nothing for the others. Loading answers false for
    // a short record and then leaves the state as it was.
    virtual void storeState(kelStreamable* out);
    virtual bool loadState(kelStreamable* in);

protected:
    ModelTimer(kelString kindName, kelString nickname, VisibleModel* model);

    // Declares an integer parameter in 0 .. 32767.
    IntParameter* declare(const char* name, int defaultValue);
    static uint32_t valueOf(IntParameter* parameter);
};

} // namespace Vantor
