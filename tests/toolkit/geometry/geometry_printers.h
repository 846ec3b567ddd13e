// Readable gtest output for positions ("(x, y)" instead of raw bytes).
#pragma once

#include "toolkit/geometry/kelposition.h"

#include <ostream>

inline void PrintTo(const kelPosition& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
