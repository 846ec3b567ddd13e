// The main window's menus (built-in and the lab's own), its status bar,
// icon, authoring hooks and closing through the quit action.
#include "app/core/nuveloapp.h"
#include "app/ui/access/audiograph.h"
#include "app/ui/loupe.h"
#include "app/ui/timesteplabel.h"
#include "tests/app/ui/uitestsupport.h"
#include "toolkit/base/actionorigin.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

using nuvelo::MainFrame;

namespace {

// Gives the texts in menu order, so comparing with a list checks the order as well as the content.
kelStringVector itemTexts(const QMenu* menu)
{
    kelStringVector texts;
    for (const QAction* item : menu->actions())
        texts.push_back(kelString::fromQString(item->text()));
    return texts;
}

// Compares the whole text and returns the first match, or null if there is none. Tests that use
// the result without a check rely on the item being there.
QAction* item(const QMenu* menu, const char* text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

class MainFrameTest : public UiTest
{
protected:
    // Parses the named lab files, forgets the previous lab and hands all roots over in one call,
    // since merging menus of the same name across files is part of what is tested. The result is
    // false when no menu was made.
    bool loadMenus(std::initializer_list<const char*> files)
    {
        kelXMLElementVector roots;
        for (const char* file : files) {
            // The raw pointers in "roots" stay valid when this vector grows, because only the
            // owning pointers move and not the trees.
            roots_.push_back(loadLab(file));
            roots.push_back(roots_.back().get());
        }
        forgetLab();
        return frame().loadCustomMenus(roots);
    }
    // Owns the parsed trees until the fixture is destroyed, so the trees of an earlier loadMenus
    // call in the same test also remain alive.
    std::vector<std::unique_ptr<kelXMLElement>> roots_;
};

TEST_F(MainFrameTest, IdentityAndMissingIcon)
{
    // Without a current window frame() has to build a new one, which puts the alert about the
    // missing icon into this test's own list.
    delete MainFrame::instance();
    MainFrame& window = frame();
    EXPECT_EQ(kelViewable::findViewable("MainWindow"), &window);
    EXPECT_TRUE(window.isType("MainFrame"));
    EXPECT_TRUE(window.isType("NativeView"));
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second,
              "Unable to locate icon file: " +
                  kelString::fromQString(QCoreApplication::applicationDirPath()) +
                  "/windowtitlebar_icon32.png");
}

TEST_F(MainFrameTest, BuiltInMenusPerformTheirActions)
{
    // Set before createMenus builds the Help menu, whose expected items below include "Check For
    // Updates...".
    kelProperty::setProperty("enable.updates", "true");
    EXPECT_FALSE(loadMenus({"two_bands.xml"})) << "no CustomMenu: nothing made";
    frame().createMenus();
    EXPECT_EQ(frame().menuBarNames(), (kelStringVector{"File", "Edit", "Tools", "Help"}));
    EXPECT_EQ(itemTexts(frame().findMenu("File")),
              (kelStringVector{"Load Simulation Data...", "Save Simulation Data...", "Close Window",
                               "Exit"}));
    EXPECT_EQ(itemTexts(frame().findMenu("Help")),
              (kelStringVector{"Version Info", "Check For Updates..."}));
    EXPECT_EQ(item(frame().findMenu("Edit"), "Copy")->shortcut(), QKeySequence("Ctrl+C"));
    struct Case { const char* menu; const char* text; const char* action; };
    // Each row finds its item by menu and text and triggers it as a click would. The sink is
    // emptied per row, so the comparison also fails if an item sends more than its one action.
    for (const Case& c : {Case{"File", "Exit", "action=quit"},
                          Case{"File", "Close Window", "action=closeactivewindow"},
                          Case{"Edit", "Paste", "action=paste"},
                          Case{"Tools", "Chi-square Calculator", "action=openchisquare"},
                          Case{"Help", "Check For Updates...", "action=checkforupdates"}}) {
        sink.actions.clear();
        item(frame().findMenu(c.menu), c.text)->trigger();
        EXPECT_EQ(sink.actions, (kelStringVector{c.action})) << c.text;
    }
}

// The Audible menu stands just before Help, also when the window's menus
// are built again for the next lab.
TEST_F(MainFrameTest, AudibleStandsBeforeHelp)
{
    kelProperty::setProperty("audible.menu", "true");
    // Reads the texts from the menu bar itself, left to right, so a second "Audible" or one in the
    // wrong place would show up.
    auto bar = [this] {
        kelStringVector texts;
        for (const QAction* action : frame().menuBar()->actions())
            texts.push_back(kelString::fromQString(action->text()));
        return texts;
    };
    // The first round builds the menus on a forgotten lab and the next two rebuild them. An
    // "Audible" entry left over from the round before would make the list too long. SCOPED_TRACE
    // adds the round number to a failure message.
    for (int lab = 0; lab < 3; ++lab) {
        SCOPED_TRACE(lab);
        forgetLab();
        frame().createMenus();
        nuvelo::AudioGraph::createAudibleMenu();
        EXPECT_EQ(bar(), (kelStringVector{"File", "Edit", "Tools", "Audible", "Help"}));
    }
    kelProperty::setProperty("audible.menu", "false");
}

// A built-in item that opens a lab window is there to use only when the lab
// has that window: without it the item is disabled instead of answering
// with "Unable to find window".
TEST_F(MainFrameTest, TheChiSquareItemNeedsTheLabsWindow)
{
    frame().createMenus();
    // The pointer is taken before any interface is loaded and used after both loads, so loading
    // must switch the existing item on or off and not replace it.
    QAction* chiSquare = item(frame().findMenu("Tools"), "Chi-square Calculator");
    ASSERT_TRUE(chiSquare);
    auto without = parseXml("<Interface><MainPanel><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>200</Width>"
                            "<Height>100</Height></ScreenRect></MainPanel></Interface>");
    ASSERT_TRUE(frame().loadInterface({without.get()}));
    EXPECT_FALSE(chiSquare->isEnabled());

    // The same panel as before plus a floating window with the id "ChiSquareCalc". That window is
    // the only difference, so it is what enables the item.
    auto with = parseXml("<Interface><MainPanel><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>200</Width>"
                         "<Height>100</Height></ScreenRect></MainPanel>"
                         "<FloatingWindow><ViewId>ChiSquareCalc</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                         "<Width>50</Width><Height>50</Height></ScreenRect></FloatingWindow></Interface>");
    ASSERT_TRUE(frame().loadInterface({with.get()}));
    EXPECT_TRUE(chiSquare->isEnabled());
    sink.actions.clear();
    chiSquare->trigger();
    EXPECT_EQ(sink.actions, (kelStringVector{"action=openchisquare"}));
}

TEST_F(MainFrameTest, DeveloperMenuComesWithDevMode)
{
    // The property has to be set before createMenus, because the menu is expected right after that
    // call.
    kelProperty::setProperty("dev.mode", "true");
    frame().createMenus();
    EXPECT_EQ(frame().menuBarNames(), (kelStringVector{"File", "Edit", "Tools", "Dev", "Help"}));
    QAction* perform = item(frame().findMenu("Dev"), "Perform Action...");
    ASSERT_TRUE(perform);
    EXPECT_EQ(perform->shortcut(), QKeySequence("Ctrl+Shift+A"));
    sink.actions.clear();
    perform->trigger();
    EXPECT_EQ(sink.actions, (kelStringVector{"action=performactionfrominput"}));
    // The lab's menus take the place of the built-in Edit, Tools and Help, while "Dev" stays and
    // stands last. "File" is now the lab's own.
    EXPECT_TRUE(loadMenus({"menus_b.xml"}));
    EXPECT_EQ(frame().menuBarNames(), (kelStringVector{"Model", "File", "Dev"}));
}

TEST_F(MainFrameTest, LabMenusMergeByNameAndEachItemRunsItsOwnList)
{
    EXPECT_TRUE(loadMenus({"menus_a.xml", "menus_b.xml"}));
    // "File" asked for again moves to the end of the bar.
    EXPECT_EQ(frame().menuBarNames(), (kelStringVector{"Locked", "Model", "File"}));
    // One QMenu holds the merged result, so the items of both files are checked through this
    // single pointer.
    QMenu* file = frame().findMenu("File");
    EXPECT_EQ(itemTexts(file), (kelStringVector{"Save Notes", "Desktop Only", "Reset", "Export"}))
        << "the Mac item and the update item are left out";
    EXPECT_EQ(item(file, "Save Notes")->shortcut().toString(QKeySequence::PortableText),
              "Ctrl+Shift+S");
    EXPECT_FALSE(frame().findMenuEntry("Locked")->isEnabled()) << "an empty Enabled is false";
    // The disabled menu also sends an action for all its items while loading. It is the only
    // action that loading these files sends.
    EXPECT_EQ(sink.actions,
              (kelStringVector{"action=enablemenuitem*item=all*enabled=false*menu=Locked"}));

    // Checkable, checked and disabled are separate states of one item, and all three must be in
    // place right after loading.
    QAction* paused = item(frame().findMenu("Model"), "Paused");
    EXPECT_TRUE(paused->isCheckable());
    EXPECT_TRUE(paused->isChecked());
    EXPECT_FALSE(paused->isEnabled());

    sink.actions.clear();
    // "Reset" exists in both "File" and "Model", so an item's text alone does not identify it.
    // Each must run the list given in its own menu, and the one in "Model" runs two actions in
    // order.
    item(file, "Reset")->trigger();
    EXPECT_EQ(sink.actions, (kelStringVector{"action=reset*menu=file"}));
    sink.actions.clear();
    item(frame().findMenu("Model"), "Reset")->trigger();
    EXPECT_EQ(sink.actions, (kelStringVector{"action=reset*menu=model", "action=second"}));

    // The accessible tree lists both files' items under one "File".
    const kelXMLElement* tree = frame().getMainMenuTree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->getChildText("Text"), "Main Menu");
    kelXMLElementVector entries;
    tree->getChildrenWithTags(entries, "AccessMenuItem");
    ASSERT_EQ(entries.size(), 3u);
    // "File" comes first in the tree although it stands last on the bar, so asking for it again
    // moves the menu but not its tree entry.
    EXPECT_EQ(entries[0]->getChildText("Text"), "File");
    kelXMLElementVector fileItems;
    entries[0]->getChildrenWithTags(fileItems, "AccessMenuItem");
    kelStringVector texts;
    for (const kelXMLElement* e : fileItems)
        texts.push_back(e->getChildText("Text"));
    // The tree has five items where the menu has four: "Check For Updates..." is listed here even
    // though the menu leaves it out. Positions in the two lists therefore differ from the third
    // item on, for example "Reset" is at index 2 in the menu and at index 3 here.
    EXPECT_EQ(texts, (kelStringVector{"Save Notes", "Desktop Only", "Check For Updates...", "Reset",
                                      "Export"}));
    EXPECT_EQ(fileItems[0]->getChildText("Action"), "action=savenotes*from=a");
}

TEST_F(MainFrameTest, EnablingItemsAndConditionsAndClearing)
{
    EXPECT_TRUE(loadMenus({"menus_b.xml", "bad_elements.xml"}));
    EXPECT_FALSE(frame().findMenu("Hidden")) << "a false condition skips the menu";
    EXPECT_EQ(itemTexts(frame().findMenu("Lab")), (kelStringVector{"Run"}));
    // An unknown menu name gives false and changes nothing, even though "Run" does exist in
    // another menu.
    EXPECT_FALSE(frame().enableMenuItem("Nope", "Run", false));
    // "ALL" is not looked up as an item's text but stands for every item of the menu, and capitals
    // are accepted.
    EXPECT_TRUE(frame().enableMenuItem("Model", "ALL", false));
    for (const QAction* a : frame().findMenu("Model")->actions())
        EXPECT_FALSE(a->isEnabled());
    // Enabling one item after disabling all of them must bring back only that item, so "Paused" is
    // still disabled below.
    EXPECT_TRUE(frame().enableMenuItem("Model", "Reset", true));
    EXPECT_TRUE(item(frame().findMenu("Model"), "Reset")->isEnabled());
    EXPECT_FALSE(item(frame().findMenu("Model"), "Paused")->isEnabled());

    frame().clearCustomMenus();
    EXPECT_TRUE(frame().menuBarNames().empty());
    EXPECT_FALSE(frame().findMenu("Model"));
    sink.actions.clear();
    // After clearing, the name "Reset" must not lead to the action list of a removed item, so
    // nothing may reach the sink.
    frame().onCustomMenuItem("Reset");
    EXPECT_TRUE(sink.actions.empty());
}

TEST_F(MainFrameTest, ADownloadedModulesMenuConditionsTellNoGuessOfASecret)
{
    kelProperty::setProperty("proxy.password", "s3cret-pw");
    // Whether the menu whose condition guesses the secret is shown.
    auto shown = [this](nuvelo::ActionOrigin lab, const char* guess) {
        // Without this a "Guess" menu left by the previous call would still be found and the
        // answer would not belong to this guess.
        frame().clearCustomMenus();
        const std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(
            kelString("<Lab><CustomMenu conditions=\"$$_proxy.password_$$~") + guess +
                "\"><Name>Guess</Name><MenuItem><Name>Item</Name><Action>action=test</Action></MenuItem>"
                "</CustomMenu></Lab>",
            false, false));
        // The origin is a global setting that loadCustomMenus works under, so it is set just for
        // that call and the former value is put back before returning. The answer can be read
        // afterwards because the menu was made or skipped during the load.
        const nuvelo::ActionOrigin before = nuvelo::LabContentOrigin::get();
        nuvelo::LabContentOrigin::set(lab);
        frame().loadCustomMenus({root.get()});
        nuvelo::LabContentOrigin::set(before);
        return frame().findMenu("Guess") != nullptr;
    };
    // "s3cret" is part of the property's value and "wr0ng" is not. The test asks only that both
    // guesses get the same answer, whichever it is, because a difference between them is what
    // would tell something about the value.
    EXPECT_EQ(shown(nuvelo::ActionOrigin::DownloadedModule, "s3cret"),
              shown(nuvelo::ActionOrigin::DownloadedModule, "wr0ng"));
    // The lab's own menus read it, so the condition can tell them apart.
    EXPECT_NE(shown(nuvelo::ActionOrigin::InstalledContent, "s3cret"),
              shown(nuvelo::ActionOrigin::InstalledContent, "wr0ng"));
    frame().clearCustomMenus();
    kelProperty::setProperty("proxy.password", "");
}

TEST_F(MainFrameTest, ClosingAsksToQuitAndACancelKeepsTheWindowOpen)
{
    frame().show();
    // Stands in for the quit handler: a lab's "AboutToQuit" listener set
    // "CancelQuitEvent", so the handler clears the quit-accepted flag.
    bool cancel = true;
    // The sink calls this while close() is still running, so the flag is already cleared when
    // close() decides whether the window may go. The lambda refers to the local "cancel", which
    // lets the second attempt below change its behaviour.
    sink.onAction = [&cancel](const kelString& action) {
        if (action == "action=quit" && cancel)
            MainFrame::setQuitAccepted(false);
    };
    EXPECT_FALSE(frame().close());
    EXPECT_TRUE(frame().isVisible());
    EXPECT_EQ(sink.actions, (kelStringVector{"action=quit"}));
    cancel = false;
    // Nothing in this test sets the flag back to true after the cancelled attempt. The second
    // close succeeds only if each attempt starts out as accepted.
    EXPECT_TRUE(frame().close());
    EXPECT_FALSE(frame().isVisible());
}

TEST_F(MainFrameTest, StatusMessagesReachTheStatusLabel)
{
    kelProperty::setProperty("mainframe.statusbar", "true");
    frame().setupStatusBar();
    // The window is not shown in this test, so isVisible() would be false in any case. isHidden()
    // tells whether the bar itself was hidden.
    EXPECT_FALSE(frame().statusBar()->isHidden());
    // One call has to reach two places: the window's own status bar and the text that
    // StatusMessageLabel keeps statically.
    frame().showStatusMessage("Running 3 models");
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Running 3 models");
    EXPECT_EQ(nuvelo::StatusMessageLabel::statusMessage(), "Running 3 models");
    kelProperty::setProperty("mainframe.statusbar", "false");
    // The property is read again on each call, so the same window can lose its bar without being
    // rebuilt.
    frame().setupStatusBar();
    EXPECT_TRUE(frame().statusBar()->isHidden());
}

TEST_F(MainFrameTest, LoupeTogglesAndAuthoringDialogsUseTheInstalledMakers)
{
    frame().toggleLoupe(2.f, 80);
    ASSERT_TRUE(frame().getLoupe());
    EXPECT_TRUE(frame().getLoupe()->isOn());
    // As wide as asked; its height may be cut where the pointer is near
    // the top of the screen.
    EXPECT_EQ(frame().getLoupe()->width(), 80);
    EXPECT_LE(frame().getLoupe()->height(), 80);
    // The loupe exists by now, so this call only switches it off and the next switches it on
    // again. Their 3 and 10 are ignored, which is why the magnification is still 2 at the end.
    frame().toggleLoupe(3.f, 10);
    EXPECT_FALSE(frame().getLoupe()->isOn());
    frame().toggleLoupe(3.f, 10);
    EXPECT_EQ(frame().getLoupe()->getMagnification(), 2.f) << "it keeps what it was made with";

    kelStringVector folders;
    int made = 0;
    MainFrame::AuthoringDialogs dialogs;
    // The lambda writes to the locals "made" and "folders" by reference, so it must not stay
    // installed beyond this test. The empty set of dialogs installed further down takes it out
    // again.
    dialogs.makePrepareChapterDialog = [&](const kelString& labs, const kelString& xslt,
                                           QWidget* parent) {
        ++made;
        folders = {labs, xslt};
        // With Qt::Window the widget is a window of its own, yet its parent still owns and deletes
        // it.
        return new QWidget(parent, Qt::Window);
    };
    MainFrame::setAuthoringDialogs(dialogs);
    // Both folders are derived from this path. "/base/labs/Pond" lies in "/base/labs", which is
    // the first folder, and "xslt" beside "labs" gives "/base/xslt" as the second.
    nuvelo::NuveloApp::setCurrentModulePath("/base/labs/Pond");
    frame().showPrepareChapterDialog();
    frame().showPrepareChapterDialog();
    EXPECT_EQ(made, 1) << "made on first use";
    EXPECT_EQ(folders, (kelStringVector{"/base/labs", "/base/xslt"}));
    MainFrame::setAuthoringDialogs({});
    nuvelo::NuveloApp::setCurrentModulePath("");
}

} // namespace
