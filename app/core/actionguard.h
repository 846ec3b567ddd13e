// ActionGuard: what outside input may ask of the action system.
//
// Pages and downloaded modules can send any action string, so the names that
// change the machine (running programs, deleting or writing files, archives,
// transformations, the cloud store, settings that steer the server, content
// tools) are kept in one capability table. The action manager asks refuses()
// before it hands an action to any performer: an action of page or
// downloaded-module origin naming one of them is not performed, gives 1 and
// logs one line saying so (qWarning, which goes to standard error).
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
    // True (after printing one line) when the action must not run for its
    // origin.
    static bool refuses(const Action& action);
    // True for a page or a downloaded module.
    static bool isOutsideOrigin(Action::Origin origin);
    // True when the name is in the capability table for these parameters.
    static bool isDangerous(const Action& action);

    // The settings that steer servers, the cloud account, updates, the proxy,
    // usage records and the user modes: pages never write them, a module's
    // properties never carry them, and actions set them only from the
    // command line, user input or developer mode.
    static bool isSecurityKey(const kelString& key);
    // Whether an action of this origin may set a security key.
    static bool maySetSecurityKey(Action::Origin origin);

    // Logs one line for a refused action or path through qWarning, the
    // log of the whole program (standard error; standard output carries the
    // command-line tools' answers).
    static void logRefusal(const kelString& text);
};

} // namespace nuvelo
