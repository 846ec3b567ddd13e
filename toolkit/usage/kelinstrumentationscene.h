// kelInstrumentationScene: a scene of a lab as the usage-event recorder
// knows it, with the events recorded while it was current.
//
// Owned by the recorder, which owns the events in turn; the end stays unset
// until the next scene starts.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/time/keltimestamp.h"
#include "toolkit/usage/kelinstrumentationevent.h"

#include <memory>
#include <vector>

struct kelInstrumentationScene
{
    kelString name;
    kelTimestamp start;
    kelTimestamp end;
    std::vector<std::unique_ptr<kelInstrumentationEvent>> events; // recording order
};
