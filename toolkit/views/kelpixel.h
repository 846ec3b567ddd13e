// kelPixel: a view coordinate as the whole pixel a widget takes. A rect read
// from an interface file may hold any number; a coordinate that is not
// finite counts as 0, and any is held within a widget's largest size, so
// that its conversion to int is always defined.
#pragma once

#include <QWidget>

#include <algorithm>
#include <cmath>

inline int kelPixel(float value)
{
    if (!std::isfinite(value))
        return 0;
    const float limit = float(QWIDGETSIZE_MAX);
    return int(std::max(-limit, std::min(limit, value)));
}
