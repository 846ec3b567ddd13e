// ActionOrigin: where an action text came from, and the two places the
// layers below the action manager learn it.
//
// An action text keeps the origin of whoever handed it over (installed
// content, a downloaded module, a page, the command line, what a user typed)
// wherever it is stored: a button's or a shelf item's action, a listener's
// action, a view's own actions. Whatever performs it later passes that origin
// on, so the action manager refuses for a page or a downloaded module what
// those may not do, however late and by whichever path the text runs.
//
// Two values say what a stored text gets when nothing more precise is known:
// - the lab's content origin: the origin of the lab that is loaded (the lab
//   loader sets it before it reads the lab's files). Views, listeners, menus,
//   key bindings and scenes built from the lab's files take it.
// - the performing origin: the origin of the action being performed right
//   now on this thread (the action manager opens a Performing scope around
//   each one). A broadcast raised meanwhile carries the values of that
//   action, so a listener that pastes them into its own text narrows the
//   text to it.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

namespace nuvelo {

enum class ActionOrigin { InstalledContent, DownloadedModule, Page, CommandLine, UserInput };

// The less trusted of the two: a page below a downloaded module below
// everything else.
ActionOrigin lessTrusted(ActionOrigin a, ActionOrigin b);
// True for a page or a downloaded module.
bool isOutsideOrigin(ActionOrigin origin);

// The word by which a stored file keeps an origin: "installed", "module",
// "page", "commandline", "user".
const char* storedOriginName(ActionOrigin origin);
// The origin a stored word names; fallback for an empty or unknown word.
ActionOrigin storedOrigin(const kelString& word, ActionOrigin fallback);

// An action text as it is stored, with where it came from.
struct OriginText
{
    kelString text;
    ActionOrigin origin = ActionOrigin::InstalledContent;
};
using OriginTexts = std::vector<OriginText>;

namespace LabContentOrigin {
// The origin of the loaded lab's content; installed content until a lab loader
// says otherwise. Main thread only.
ActionOrigin get();
void set(ActionOrigin origin);
} // namespace LabContentOrigin

// While it lives, current() on this thread is the given origin; the one before
// comes back when it ends. Without one, current() is installed content.
class PerformingOrigin
{
public:
    explicit PerformingOrigin(ActionOrigin origin);
    ~PerformingOrigin();
    PerformingOrigin(const PerformingOrigin&) = delete;
    PerformingOrigin& operator=(const PerformingOrigin&) = delete;

    static ActionOrigin current();

private:
    ActionOrigin previous_;
};

} // namespace nuvelo
