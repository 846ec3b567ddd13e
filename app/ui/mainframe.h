// MainFrame: the application's one main window. A QMainWindow that is also a
// viewable ("MainWindow", types "MainFrame" and "NativeView"), so views,
// actions and scenes address it like any other view.
//
// It holds the lab's central panel, built from the interface files by
// loadInterface (mainframeinterface.cpp), the menu bar with the built-in
// menus or the lab's own (mainframemenus.cpp), the status bar, and the tool
// windows that actions open: the magnifier and the authoring dialogs. Every
// menu item keeps its action strings on its own QAction and hands them to the
// action sink when chosen. Closing the window asks the application to quit
// through "action=quit", so that a lab can cancel it ("CancelQuitEvent").
//
// The authoring dialogs belong to a layer above the application; that layer
// installs their makers (setAuthoringDialogs). Without them the dialog
// operations log a line and show nothing.
//
// Ownership: the window owns its menus, the magnifier and the dialogs (as
// child widgets); the central panel is a child widget replaced per lab.
// One instance, held in a process-wide slot that the destructor clears.
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/views/kelviewable.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;

namespace nuvelo {

class Loupe;
class MainInterfacePanel;

class MainFrame : public QMainWindow, public kelViewable
{
    Q_OBJECT

public:
    // Makers of the authoring dialogs, installed by the authoring layer.
    struct AuthoringDialogs
    {
        std::function<QWidget*(const kelString& labsFolder, const kelString& xsltFolder,
                               QWidget* parent)>
            makePrepareChapterDialog;
        std::function<QWidget*(QWidget* parent)> makeQuestionEditor;
        // False when the chapter could not be loaded (the editor has said why).
        std::function<bool(QWidget* editor, const kelString& modulePath)> loadChapter;
    };

    MainFrame();
    ~MainFrame() override;

    // The main window; with create set, made when there is none.
    static MainFrame* instance(bool create = false);

    // The quit decision (QuitDecision) the close handler shares with the
    // "quit" action: it is set, "action=quit" performed, and the window
    // closes only when the lab did not cancel.
    static bool quitAccepted();
    static void setQuitAccepted(bool accepted);

    static void setAuthoringDialogs(AuthoringDialogs dialogs);

    // Interface (mainframeinterface.cpp).
    // files: the interface file of each root (the same order), named in the
    // words about the lab's mistakes.
    MainInterfacePanel* loadInterface(const kelXMLElementVector& roots, const kelStringVector& files = {});
    static kelXMLElement* findMainPanel(const kelXMLElementVector& roots,
                                        kelXMLElementVector& others);
    MainInterfacePanel* createMainPanel(kelXMLElement* element);
    MainInterfacePanel* getMainPanel() const;
    // The height the menu bar takes inside the window (0 for a native bar).
    int menuBarHeight() const;

    // Geometry.
    void setScreenRect(const kelRect& rect) override;
    void setScreenRect(const QRect& rect) { setScreenRect(kelRect(rect)); }
    kelRect getScreenRect() const override { return kelRect(geometry()); }
    void centerOnScreen();

    void setupStatusBar();
    // Shows the message in the status bar (and so in every status label).
    void showStatusMessage(const kelString& message);

    // Menus (mainframemenus.cpp).
    void clearCustomMenus();
    bool loadCustomMenus(const kelXMLElementVector& roots);
    void createMenus();
    void createDevMenu();
    // The built-in items that open a window of the lab's are enabled only
    // when the loaded lab has that window.
    void enableWindowItems();
    QMenu* getOrCreateMenu(const kelString& name);
    QMenu* findMenu(const kelString& name) const;
    QAction* findMenuEntry(const kelString& name) const;
    bool addMenuItem(QMenu* menu, const kelString& text, const kelString& shortcut,
                     const kelStringVector& actions, bool disabled, bool checkable, bool checked);
    bool enableMenuItem(const kelString& menuName, const kelString& itemText, bool enabled);
    // The menu names in menu-bar order.
    kelStringVector menuBarNames() const;
    // The action strings an item keeps.
    static kelStringVector itemActions(const QAction* item);
    // The accessible tree of the last loadCustomMenus ("Main Menu"), or null.
    const kelXMLElement* getMainMenuTree() const { return mainMenuTree_.get(); }

    // Magnifier.
    void showLoupe(float magnification, int size);
    void toggleLoupe(float magnification, int size);
    Loupe* getLoupe() const;

    // Authoring dialogs.
    void showPrepareChapterDialog();
    void showQuestionEditor();

    // kelViewable.
    bool getAccessibleText(kelString& text) override;
    void saveOwnXML(kelXMLElement*, const kelString&) override {}
    kelString getTypeName() override { return "MainFrame"; }
    void raise() override { QMainWindow::raise(); }
    void update() override { QMainWindow::update(); }
    void repaint() override { QMainWindow::repaint(); }

public Q_SLOTS:
    void onMenuTriggered(QAction* action);
    void onCustomMenuItem(const kelString& text);
    void onCentralWidgetDestroyed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A moved, resized or deactivated window is told to every view
    // ("AppWindowMoved", "AppWindowResized", "AppDeactivated"), so that
    // what floats over the panel (choice pop-ups) can close.
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Enters what the window forgets of a lab: its floating windows and
    // custom menus, the listening of the lab's panel (deleted later, it must
    // hear nothing of the next lab), and, once the lab is forgotten, its own
    // view id, which outlives every lab.
    void forgetWithLab();

    void loadWindowIcon();
    void runActions(const kelStringVector& actions);

    QPointer<MainInterfacePanel> centralPanel_;
    std::map<kelString, QMenu*> menus_;
    std::map<kelString, QAction*> menuEntries_;
    // The item added last under each text (onCustomMenuItem).
    std::map<kelString, QPointer<QAction>> itemsByText_;
    bool newMenus_ = false;
    std::unique_ptr<kelXMLElement> mainMenuTree_;
    QPointer<QWidget> prepareChapterDialog_;
    QPointer<QWidget> questionEditor_;
    QPointer<Loupe> loupe_;
    QMenuBar* menuBar_ = nullptr;
};

} // namespace nuvelo
