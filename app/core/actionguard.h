// ActionGuard: what outside input may ask of the action system.
//
// Pages and downloaded modules get what a lab's pages and content need, not
// everything but a list: one capability table names each action they may
// use, and for whom (a page, a downloaded module or both), with the reason
// written beside the row. A name the table does not grant is refused for
// them, whatever it is and however the text travelled (origin travels with
// every stored text: toolkit/base/actionorigin.h). The action manager asks
// refuses() before it hands an action to any performer: a refused action is
// not performed, gives 1 and logs one line saying so.
//
// Refusal lines go to qWarning, the log of the whole program (standard
// error; standard output carries the command-line tools' answers). The same
// line is written at most kFullRefusals times in full; after that its
// repeats are counted and a count is written at each power of ten, so a page
// asking in a loop cannot flood the log.
//
// The folders a path from content may reach are ContentFolders' rules
// (app/core/contentfolders.h).
//
// The settings that steer the server, updates, proxy, developer mode and
// usage records are security keys: an action sets them only when it comes
// from the command line or the user, or in developer mode.
//
// Main thread only.
#pragma once

#include "app/core/action.h"
#include "toolkit/text/kelstring.h"

namespace nuvelo {

class ActionGuard
{
public:
    // True (after logging one line) when the action must not run for its
    // origin.
    static bool refuses(const Action& action);
    // True for a page or a downloaded module.
    static bool isOutsideOrigin(Action::Origin origin);
    // True when the capability table lets an action of this origin, with
    // these parameters, run; always true for the other origins.
    static bool allows(const Action& action);

    // The settings that steer servers, the cloud account, updates, the proxy,
    // usage records and the user modes: pages never write them, a module's
    // properties never carry them, and actions set them only from the
    // command line, user input or developer mode.
    static bool isSecurityKey(const kelString& key);
    // Whether an action of this origin may set a security key.
    static bool maySetSecurityKey(Action::Origin origin);

    // "a page" or "a downloaded module", as the refusal lines name them.
    static const char* originName(Action::Origin origin);

    // Logs one line for a refused action or path through qWarning, the
    // log of the whole program, within the repeat bound above.
    static void logRefusal(const kelString& text);
    static constexpr int kFullRefusals = 10;
};

} // namespace nuvelo
