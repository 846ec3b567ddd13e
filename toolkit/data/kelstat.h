// kelStat: the toolkit's statistic base, a data holder that also tells which
// statistic it is and what kind of result it produces.
//
// The engine's statistics derive from it (with an empty name and group unless
// their element gives them); graphs and tables branch on the result kind.
// Holders made this way are owned by their model, never by the registry.
#pragma once

#include "toolkit/data/keldataholder.h"

// The kinds of result a statistic produces.
enum kelStatResultType {
    SRT_NONE,
    SRT_INT,
    SRT_FLOAT,
    SRT_STRING,
    SRT_POSITION,
    SRT_INDIVIDUAL,
    SRT_INT_VECTOR,
    SRT_FLOAT_VECTOR,
    SRT_STRING_VECTOR,
    SRT_STRING_FLOAT_VECTOR,
    SRT_KEYED_FLOAT_VECTORS,
    SRT_MOVING_SUM,
    SRT_MOVING_AVERAGE
};

// Raised by operations a statistic kind must override but did not.
class StatTypeException
{
public:
    explicit StatTypeException(const kelString& msg) : message(msg) {}
    kelString message;
};

class kelStat : public kelDataHolder
{
public:
    explicit kelStat(const kelString& name = kelString(), const kelString& group = kelString());

    // The statistic's id text; the base throws StatTypeException.
    virtual kelString getStatIDString();
    virtual kelStatResultType getStatResultType() = 0;
};
