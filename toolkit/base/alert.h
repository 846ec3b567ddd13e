// kelTools::alert: the one way lower layers tell the user about a problem
// (model-loading errors, refused settings).
//
// The toolkit only knows the console form. The view layer installs a handler
// that shows a message box (or hands the text to the accessible prompt); tests
// install one that records what was said.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

namespace kelTools {

using AlertHandler = std::function<void(const kelString& title, const kelString& message)>;

// Shows title and message through the installed handler, or prints
// "title: message\n" to standard error when none is installed.
void alert(const kelString& title, const kelString& message);

// Installs a handler and returns the one it replaces (empty for the console form).
AlertHandler setAlertHandler(AlertHandler handler);

} // namespace kelTools
