/*
 * Registers one callback that turns the toolkit's copy, cut and paste commands into page actions
 * on a QWebEngineView.
 */
#include "app/web/webedithandler.h"

#include "toolkit/views/kelclipboard.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace nuvelo {

void installWebEditHandler()
{
    kelTools::setWebEditHandler([](QWidget* widget, kelTools::EditCommand command) {
        auto* view = qobject_cast<QWebEngineView*>(widget);
        // The cast gives null for a widget of another class, so the command is then dropped.
        if (!view)
            return;
        switch (command) {
        case kelTools::EditCommand::Copy: view->triggerPageAction(QWebEnginePage::Copy); break;
        case kelTools::EditCommand::Cut: view->triggerPageAction(QWebEnginePage::Cut); break;
        case kelTools::EditCommand::Paste: view->triggerPageAction(QWebEnginePage::Paste); break;
        }
    });
}

} // namespace nuvelo
