// kelPixel: a view coordinate as the whole pixel a widget takes. A rect read
// from an interface file may hold any number; a coordinate that is not
// finite counts as 0, and any is held within a widget's largest size, so
// that its conversion to int is always defined.
#pragma once

#include "toolkit/text/kelwholenumber.h"

#include <QWidget>

constexpr kelWholeRange kPixelRange = kelWholeRange(-QWIDGETSIZE_MAX, QWIDGETSIZE_MAX).otherwise(0);

inline int kelPixel(double value) { return kPixelRange.of(value); }
