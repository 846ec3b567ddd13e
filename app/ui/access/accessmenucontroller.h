// AccessMenuController: the keyboard and speech logic of access menus, which
// let a user who cannot see the screen run a lab with the keyboard alone.
//
// One controller shows one menu at a time: it speaks the title or the
// selected entry, moves the selection with the arrow keys, opens sub-menus
// and folder listings, and on Enter runs the chosen entry's action strings.
// A menu session runs from the first menu shown to the menu being closed;
// while it runs the controller's widget holds the keyboard and the action
// manager holds back every action without "nopause=true" (its
// `queuesPaused`). The accessible prompts show a menu and wait, in a local
// event loop, for the session marker to go; a prompt during a session
// replaces the shown menu and returns when that session ends.
//
// The controller is abstract: the one on-screen form is the HTML panel
// (AccessMenuHtmlPanel). The process-wide panel slot names the controller
// that the "accessmenu" action and the prompts use; the panel fills it when
// it is made, and a controller installed with setPanel takes its place.
//
// Origin: an entry's and a close action's texts are performed with the
// less trusted of the menu's own origin (AccessMenuItem::definedBy) and the
// origin of whatever opened the session's menus, so a page that defines a
// menu or opens the lab's menu gets no more than a page's reach when the
// student presses Enter.
//
// Ownership: named menus are owned by the process-wide map; menus made per
// request (definition texts, folder listings) are owned by the controller
// and kept until the next session starts, so that no entry whose actions
// are running is freed under them. The shown menu is not owned. The session
// marker is held by QPointer. Main (GUI) thread only; every operation may be
// re-entered from the nested loops of the prompts.
#pragma once

#include "app/ui/access/accessmenuitem.h"
#include "toolkit/text/kelstring.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;
class kelXMLElement;

namespace nuvelo {

class AccessMenuController
{
public:
    // Data holders (empty group).
    static constexpr const char* kResultHolder = "AccessMenuResult";
    static constexpr const char* kPromptHolder = "PROMPT_USER_RESPONSE";

    AccessMenuController();
    virtual ~AccessMenuController();

    AccessMenuController(const AccessMenuController&) = delete;
    AccessMenuController& operator=(const AccessMenuController&) = delete;

    // Shows the menu with the entry of that text selected; null hides the
    // widget and ends the menu session.
    virtual void showMenu(AccessMenuItem* menu, const kelString& selectText);
    // Speaks the entry, or the shown menu's title for null.
    virtual void selectItem(AccessMenuItem* entry);
    // Draws the menu's title and entries.
    virtual void displayMenu(AccessMenuItem* menu) = 0;
    // The widget that takes the keyboard and is shown or hidden.
    virtual QWidget* getWidget() = 0;
    // Shows the widget, raised and holding the keyboard, while a menu is
    // shown; hides it and lets the keyboard go when the session ends. An
    // on-screen form may choose where it shows.
    virtual void presentWidget(QWidget* widget);
    virtual void withdrawWidget(QWidget* widget);

    // True when the key was used; unused keys may go on to the page.
    bool handleKey(QKeyEvent* event);

    void selectNext();
    void selectPrevious();
    void selectIndex(int index);
    void selectByText(const kelString& text);
    void performSelected();
    void enterSelected();
    void goBack();
    void closeMenu();

    AccessMenuItem* shownMenu() const { return shownMenu_; }
    int selectedIndex() const { return selectedIndex_; }
    AccessMenuItem* selectedEntry() const;
    bool inSession() const { return !marker_.isNull(); }
    QObject* sessionMarker() const { return marker_.data(); }

    // Takes ownership of a menu made for one request; it lives at least
    // until the next session starts. Returns it.
    AccessMenuItem* adopt(AccessMenuItem* menu);

    // The listing of a folder (null when nothing, or no folder, is there),
    // defined by that origin. The caller owns the result.
    static AccessMenuItem* makeDirectoryMenu(const kelString& folder, bool foldersOnly,
                                             ActionOrigin origin = ActionOrigin::InstalledContent);

    // Named menus.
    static AccessMenuItem* findMenu(const kelString& name);
    // Takes ownership; replaces (and deletes) a menu of the same name.
    static void addMenu(const kelString& name, AccessMenuItem* menu);
    static void clearMenus();
    // Empties the named menus, then adds each top-level "AccessMenuItem"
    // child of the roots whose "Text" is not empty, under that text; they
    // are the loaded lab's (LabContentOrigin).
    static void loadMenus(const std::vector<kelXMLElement*>& roots);

    // The controller the action and the prompts use: the installed one, or
    // the one the panel maker makes on first use (the HTML panel, which the
    // web floor installs when the program starts; null without one).
    static AccessMenuController* panel();
    static void setPanelMaker(std::function<AccessMenuController*()> maker);
    // The installed controller, or null; makes none.
    static AccessMenuController* installed();
    // Installs a controller (null removes it). A controller that is
    // destroyed removes itself.
    static void setPanel(AccessMenuController* controller);

    // The "accessmenu" action: a folder listing when something exists at
    // dirpath, else a menu of the definition text when it is not empty,
    // else the named menu (none when unknown); shown on the panel. A
    // listing or a definition is the asking action's (origin); the folder
    // is one the caller let that origin read.
    static void showFromAction(const kelString& menuName, const kelString& selectText,
                               const kelString& definition, const kelString& folder,
                               bool foldersOnly, ActionOrigin origin = ActionOrigin::InstalledContent);

    // Accessible prompts; each answers the chosen value ("" for Escape) and
    // leaves it in "PROMPT_USER_RESPONSE".
    static kelString promptAlert(const kelString& message);
    static kelString promptOptions(const kelString& title, const kelString& options,
                                   const kelString& selected);
    static kelString promptFilePath(const kelString& startFolder, bool foldersOnly,
                                    const kelString& defaultName, bool saving);
    static kelString promptText(const kelString& title, const kelString& fieldText);

protected:
    // Moves the selection without speaking or drawing.
    void setSelectedIndex(int index) { selectedIndex_ = index; }

private:
    void setHold(bool on);
    // Says the text and remembers it as the menu's own speech.
    void say(const kelString& text);
    // Stops the speech when it is still the menu's own: what a chosen
    // entry's actions had said (a window announcing itself, a spoken text)
    // goes on after the menu closes.
    void stopOwnSpeech();
    void performThroughManager(const kelString& action, ActionOrigin origin);
    // Shows the menu on the panel and waits for the session to end; the
    // answer of "AccessMenuResult", stored in "PROMPT_USER_RESPONSE".
    kelString waitForAnswer(AccessMenuItem* menu, const kelString& selectText,
                            const kelString& spoken);

    AccessMenuItem* shownMenu_ = nullptr;
    int selectedIndex_ = 0;
    kelStringVector sessionCloseActions_;
    ActionOrigin sessionCloseOrigin_ = ActionOrigin::InstalledContent;
    // The least trusted origin of the actions that opened the session's
    // menus; installed content again once it closes.
    ActionOrigin opener_ = ActionOrigin::InstalledContent;
    QPointer<QObject> marker_;
    quint64 ownSpeech_ = 0;
    std::vector<std::unique_ptr<AccessMenuItem>> sessionMenus_;
    std::vector<std::unique_ptr<AccessMenuItem>> retiredMenus_;
};

} // namespace nuvelo
