// ActionGuard: what outside input may ask of the action system.
//
// Pages and downloaded modules get what a lab's pages and content need, not
// everything but a list: each performer's row (app/actions/actionperformer.h)
// carries the capability of its action, who outside the installation may use
// it (a page, a downloaded module, both or nobody), with the reason written
// beside the row, so adding an action means deciding its grant in the same
// place. A row whose grant is not decided, or a name no row holds, is refused
// for them, whatever it is and however the text travelled (origin travels
// with every stored text and value: toolkit/base/actionorigin.h). The action
// manager asks refuses() with the row before it hands an action to its
// performer: a refused action is not performed, gives 1 and logs one line
// saying so.
//
// Refusal lines go to qWarning, the log of the whole program (standard
// error; standard output carries the command-line tools' answers), through
// a log of refusals only (toolkit/base/refusallog.h): the same line is written
// at most kFullRefusals times in full; after that its repeats are counted
// and a count is written at each power of ten, so a page asking in a loop
// cannot flood the log. An action that fails for another reason is no
// refusal and says so through logActionFailure.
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
#include "toolkit/base/refusallog.h"
#include "toolkit/text/kelstring.h"

namespace nuvelo {

// Who outside the installation may use an action. Undecided is what a row
// that names no grant gets: refused, and named by the test of the tables.
enum class Grant : unsigned char { Undecided, Nobody, Page, Module, Both };

struct Capability
{
    Grant grant = Grant::Undecided;
    // Narrows a granted name: these parameters are refused all the same.
    bool (*refusedWhen)(const Action& action) = nullptr;
};

// The rows' plain grants.
namespace grant {
constexpr Capability both{Grant::Both};
constexpr Capability page{Grant::Page};
constexpr Capability module{Grant::Module};
constexpr Capability nobody{Grant::Nobody};
} // namespace grant

class ActionGuard
{
public:
    // True (after logging one line) when the action must not run for its
    // origin under its row's capability (null: no row holds the name).
    static bool refuses(const Action& action, const Capability* capability);
    // True for a page or a downloaded module.
    static bool isOutsideOrigin(Action::Origin origin);
    // True when the capability lets an action of this origin, with these
    // parameters, run; always true for the other origins.
    static bool allows(const Action& action, const Capability* capability);

    // The narrowing conditions of the rows.
    // A text file action that writes or appends.
    static bool writesText(const Action& action);
    // A setting or property action whose key is a security key.
    static bool setsSecuritySetting(const Action& action);
    static bool setsSecurityProperty(const Action& action);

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
    static constexpr int kFullRefusals = RefusalLog::kFullLines;
};

} // namespace nuvelo
