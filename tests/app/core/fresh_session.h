// An application test starts (and ends) from a fresh lab session: what the
// last test's lab brought is forgotten by its owners' own forgetters, as a
// lab change forgets it, so a new kind of lab state needs no edit in any test.
#pragma once

#include "app/core/labsession.h"

inline void forgetLab()
{
    nuvelo::LabSession::instance().forget();
}
