// AccessMenuHtmlPanel: the on-screen form of the access-menu controller, a
// web view over the whole main window that shows the current menu as a page
// of buttons ("/sharedassets/html/AccessMenu.html" of the current module's
// labs folder).
//
// The native side drives the page through three script functions,
// configureMenu(title, [labels]), selectButton(label) and onKeyPress(key),
// every value written as a JSON string literal so that a title, a file name
// or a typed key cannot close the string and run script of its own. The page
// reports the text typed into a text-field entry with the broadcast event
// "UserTextUpdated" (argument "text"). The page is shown under the
// trusted-page rule of every web view: it gets the bridge only from inside
// the labs folders.
//
// A menu shown while the main window is hidden (a lab loads out of sight,
// the window is still being made) is shown in a window of its own over the
// screen, and the panel goes back into the main window when the session
// ends. Queueing the menu until the main window shows would not do: a
// prompt's caller waits for the answer, and that caller is often the load
// that would show the window, so it would wait for ever.
//
// The page is that of the current module's labs folder (the base folder's
// before a lab is chosen), loaded again when the module's folder changed.
//
// While shown the panel holds the keyboard: Tab never moves the focus out,
// the controller's keys (Up, Down, Enter, Escape, and Left and Right off a
// text field) never reach the page, and every other key is handed to the
// page's onKeyPress.
//
// One panel per process, made on first use (`instance`) with the main window
// as parent and kept until the application ends; the experiment loader makes
// it at the end of the first lab load, so that its page has loaded by the
// first menu. Scripts sent before the page has loaded wait for it. The panel
// slot of the controller names it. Main (GUI) thread only.
#pragma once

#include "app/ui/access/accessmenucontroller.h"
#include "app/web/htmlviewwebengine.h"

namespace nuvelo {

// Qt's meta-object system needs the QObject base first.
class AccessMenuHtmlPanel : public HtmlViewWebEngine, public AccessMenuController
{
    Q_OBJECT
public:
    // The panel, made when there is none.
    static AccessMenuHtmlPanel* instance();
    // The panel, or null; makes none.
    static AccessMenuHtmlPanel* existing();

    explicit AccessMenuHtmlPanel(kelViewable* parent);
    ~AccessMenuHtmlPanel() override;

    void selectItem(AccessMenuItem* entry) override;
    void displayMenu(AccessMenuItem* menu) override;
    QWidget* getWidget() override { return this; }
    void presentWidget(QWidget* widget) override;
    void withdrawWidget(QWidget* widget) override;
    kelViewable* viewable() { return this; }

    void handleEvent(kelEvent event, Broadcaster* sender) override;
    kelString getTypeName() override { return "AccessMenuHtmlPanel"; }

    // The page's address for the current module.
    static kelString pageUrl();
    // The scripts the page is driven with.
    static kelString configureScript(const AccessMenuItem& menu);
    static kelString selectScript(const kelString& label);
    static kelString keyScript(const kelString& key);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs the script now, or once the page has loaded: a script sent to a
    // page still loading finds none of its functions.
    void runOnPage(const kelString& script);

    // Loads the page of the current module when it is not the one shown.
    void loadPage();

    bool pageLoaded_ = false;
    kelString shownPage_;
    kelStringVector waiting_;
};

} // namespace nuvelo
