/*
 * Sends copy, cut and paste to the widget that has the focus, and puts text on the system
 * clipboard. The three edit functions share runEdit, which looks for a web view first and passes
 * it to the handler installed by setWebEditHandler, and otherwise tries Qt's line and text
 * editors.
 */
#include "toolkit/views/kelclipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTextEdit>

namespace kelTools {

namespace {

WebEditHandler& webEditHandler()
{
    static WebEditHandler handler;
    return handler;
}

// The web view that owns the focus: the focus widget itself or its parent.
QWidget* webViewFor(QWidget* focus)
{
    // The class is tested by its name, so no web engine header is needed here.
    if (focus->inherits("QWebEngineView"))
        return focus;
    QWidget* parent = focus->parentWidget();
    return parent && parent->inherits("QWebEngineView") ? parent : nullptr;
}

// The result tells whether a widget had the focus, not whether anything was edited: a focused
// button, or a web view while no handler is set, also gives true.
bool runEdit(EditCommand command)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (QWidget* web = webViewFor(focus)) {
        if (webEditHandler())
            webEditHandler()(web, command);
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        switch (command) {
        case EditCommand::Copy: line->copy(); break;
        case EditCommand::Cut: line->cut(); break;
        case EditCommand::Paste: line->paste(); break;
        }
    } else if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        switch (command) {
        case EditCommand::Copy: text->copy(); break;
        case EditCommand::Cut: text->cut(); break;
        case EditCommand::Paste: text->paste(); break;
        }
    }
    return true;
}

} // namespace

void setWebEditHandler(WebEditHandler handler) { webEditHandler() = std::move(handler); }

bool clipboardCopy() { return runEdit(EditCommand::Copy); }
bool clipboardCut() { return runEdit(EditCommand::Cut); }
bool clipboardPaste() { return runEdit(EditCommand::Paste); }

bool setClipboardText(const kelString& text)
{
    QApplication::clipboard()->setText(text.toQString(), QClipboard::Clipboard);
    return true;
}

} // namespace kelTools
