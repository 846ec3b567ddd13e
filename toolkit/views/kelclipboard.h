// Clipboard helpers: copy, cut and paste in whatever widget holds the
// keyboard focus (a lab page's web view, a one-line edit or a text edit),
// and putting a text on the clipboard.
//
// The web engine gives the focus to an inner child of its view, so the focus
// widget and its parent are both tested for a web view, for all three
// commands alike. The view layer cannot reach the web engine itself: the
// application installs a web edit handler that triggers the page's own
// Copy, Cut or Paste action; without one a web view is left alone. Web views
// are recognised by their class name, so nothing here links the web engine.
//
// Results: false when no widget has the focus (the clipboard is untouched),
// else true, even when the focus widget is of a kind that has nothing to do.
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

class QWidget;

namespace kelTools {

enum class EditCommand { Copy, Cut, Paste };
using WebEditHandler = std::function<void(QWidget* webView, EditCommand command)>;

// Installs (or with an empty function removes) the application's handler.
void setWebEditHandler(WebEditHandler handler);

bool clipboardCopy();
bool clipboardCut();
bool clipboardPaste();
// The text (UTF-8) becomes the clipboard's text; always true.
bool setClipboardText(const kelString& text);

} // namespace kelTools
