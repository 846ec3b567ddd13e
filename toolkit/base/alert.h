// kelTools::alert: the one way lower layers tell the user about a problem
// (model-loading errors, refused settings).
//
// The toolkit only knows the console form. The view layer installs a handler
// that shows a message box (or hands the text to the accessible prompt); tests
// install one that records what was said. A handler receives the texts as the
// caller gave them; the swap of an empty message below is each form's own.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

namespace kelTools {

using AlertHandler = std::function<void(const kelString& title, const kelString& message)>;

// Shows title and message through the installed handler, or in the console
// form (printAlert) when none is installed.
void alert(const kelString& title, const kelString& message);

// The console form: prints "title: message\n" on standard output, the texts
// unexpanded, or "message\n" alone when there is no title. A caller with one
// text may pass it as either argument: with an empty message the title is
// printed as the message, alone.
void printAlert(const kelString& title, const kelString& message);

// What an alert is about, which its box shows by its icon: a title that
// speaks of an error (any case: "... Error", "... Not Found", "Undefined
// ...") is Critical, one of a warning ("... Warning", "Duplicate ...") is
// Warning, every other one informs.
enum class AlertKind { Information, Warning, Critical };
AlertKind alertKindOf(const kelString& title);

// Installs a handler and returns the one it replaces (empty for the console form).
AlertHandler setAlertHandler(AlertHandler handler);

} // namespace kelTools
