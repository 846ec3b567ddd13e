// kelStatLoader: builds a statistic from its "Stat" element for the views that
// show it (graphs, tables, images). The engine's model is one.
#pragma once

#include "toolkit/text/kelstring.h"

class kelStat;
class kelXMLElement;

class kelStatLoader
{
public:
    virtual ~kelStatLoader() = default;

    // A new statistic owned by the caller, or null; problems are appended to
    // errors.
    virtual kelStat* loadStatistic(kelXMLElement* element, kelStringVector* errors) = 0;
};
