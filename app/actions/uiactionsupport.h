// Readings and look-ups shared by the interface action handlers: numbers truncated the way every handler reads them,
// the one table of named colours, and the check that keeps a file an action
// writes inside the user's download folder.
//
// Used only by the UIActionPerformer's source files and the HTML performer;
// main thread only.
#pragma once

#include "app/actions/modelactionreadings.h"
#include "toolkit/text/kelstring.h"
#include "toolkit/views/kelviewable.h"

class kelBackgroundRenderer;
class kelColor;
class kelView;

namespace nuvelo {

class Action;
class HtmlView;

namespace UiReadings {

// A number read the way every action reads one (non-numbers count as 0);
// truncated also drops the fraction, as modelaction::index does.
using modelaction::number;
int truncated(const kelString& text);

// The lower-cased first character ('\0' for an empty text).
char firstLower(const kelString& text);

// The first non-empty parameter of the keys, in order.
kelString firstGiven(const Action& action, std::initializer_list<const char*> keys);

// The colour named by "color" (lower-cased; an empty name takes "r", "g" and
// "b"), alpha 1; false for a name outside the table.
bool namedColor(const Action& action, kelColor& out);

// The background renderer an image or colour action acts on: that of the
// "view" (a kelView) when given, else the renderer registered under
// "renderer" when it is a background renderer. view gets the view, if any.
kelBackgroundRenderer* backgroundTarget(const Action& action, kelView** view);

// The view whose id the parameter key holds, as a T of the kind typeName
// (kelViewable::findViewableAs); null after recording on the action why (no
// view has the id, or the one that has it is of another kind), which the
// manager reports when the handler then fails.
void recordViewFailure(const Action& action, const char* key, const kelString& why);
kelString viewIdOf(const Action& action, const char* key);
template <typename T = kelViewable>
T* viewNamed(const Action& action, const char* key, const char* typeName = nullptr)
{
    kelString why;
    T* found = kelViewable::findViewableAs<T>(viewIdOf(action, key), typeName, &why);
    if (!found)
        recordViewFailure(action, key, why);
    return found;
}

// The user's download folder, as the application object publishes it.
kelString downloadFolder();

// The cleaned path where the action may write a file it names for the user:
// inside the folder its origin saves into (ContentFolders, Use::Export: the
// download folder for the program's own content, the user's files folder
// for a page or a downloaded module), a relative one taken from there; ""
// otherwise, and for an empty path or an unset folder.
kelString writablePath(const Action& action, const kelString& path);

// Prints an HTML view: to the PDF file when pdfPath is given (only where the
// action may write, writablePath, else 1 and nothing printed), with margins
// in inches (0.5 when empty); otherwise through the print dialog.
int printHtmlView(HtmlView& view, const Action& action, const kelString& pdfPath, const kelString& margins);

} // namespace UiReadings

} // namespace nuvelo
