// A toolkit test starts (and ends) with no lab's state in the toolkit's
// tables: they are forgotten through their own forgetters, as a lab change
// forgets them, so a table added later needs no edit in any test.
#pragma once

#include "toolkit/base/kellabstate.h"

inline void forgetToolkitLab()
{
    kelLabState::forgetAll();
}
