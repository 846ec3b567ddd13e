// ActionSink: how the layers below the application hand an action string to
// the one action manager without knowing it.
//
// Views, prompts and other toolkit code turn input into action strings; the
// action manager lives in the application layer above them. The manager
// derives from this interface and installs itself as the process-wide sink
// while it lives; tests install a recording sink. There may be no sink (early
// start-up, shut-down, command-line tools): callers then perform nothing.
//
// Every text is handed over with its origin (toolkit/base/actionorigin.h):
// a text stored from a page or a downloaded module is performed with that
// origin, whoever performs it later.
//
// The sink is read and set on the main thread only.
#pragma once

#include "toolkit/base/actionorigin.h"
#include "toolkit/text/kelstring.h"

namespace nuvelo {

class ActionQueueKey;

class ActionSink
{
public:
    virtual ~ActionSink();

    // Parses and performs (or queues) one action string for `model` (null: no
    // model) and gives the manager's result code. With `replaceChars` set,
    // "*replacechars=true" is appended when the text lacks it.
    virtual int performAction(const kelString& action, ActionQueueKey* model, bool replaceChars,
                              ActionOrigin origin) = 0;
    // The same for text the program itself writes (installed content).
    int performAction(const kelString& action, ActionQueueKey* model, bool replaceChars)
    {
        return performAction(action, model, replaceChars, ActionOrigin::InstalledContent);
    }
    int performAction(const OriginText& action, ActionQueueKey* model)
    {
        return performAction(action.text, model, false, action.origin);
    }

    // The installed sink, or null.
    static ActionSink* instance();
    // Installs `sink` (null removes it) and returns the one it replaces.
    static ActionSink* setInstance(ActionSink* sink);
};

} // namespace nuvelo
