// kelInstrumentationEvent: one recorded step of a student's work, kept by
// the usage-event recorder inside the scene that was current.
//
// A plain record: the recorder owns every event and changes its flags only
// under its lock; the flags only ever go from false to true.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/time/keltimestamp.h"

struct kelInstrumentationEvent
{
    static constexpr const char* kActionKind = "ACTION";

    kelTimestamp time;     // UTC, when recorded
    kelString kind;        // "ACTION"
    bool uploaded = false; // part of a block sent to the cloud store
    bool saved = false;    // part of a block written to a file
    kelStringVector arguments; // each key "=" value, as recorded
};
