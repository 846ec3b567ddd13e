// Access menus: definition texts and lab menus, the keys of the controller,
// folder listings, the hold on other actions and the accessible prompts.
#include "tests/app/ui/access/accesstestsupport.h"
#include "tests/app/ui/uitestsupport.h"

#include "app/ui/access/accessmenuitem.h"
#include "tests/support/test_paths.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using nuvelo::AccessMenuController;
using nuvelo::AccessMenuItem;

namespace {

TEST(AccessMenuItemTest, DefinitionTextsGiveTitleEntriesAndCloseActions)
{
    struct Case
    {
        const char* definition;
        const char* title;
        std::vector<std::pair<kelString, kelStringVector>> entries;
        kelStringVector closeActions;
    };
    const std::vector<Case> cases = {
        {"  Pick one ## Label :: action=a++x=1 :: action=b ##  Only a label ## action=done++y=2  ",
         "Pick one",
         {{"Label", {"action=a*x=1", "action=b"}}, {"Only a label", {}}},
         {"action=done*y=2"}},
        {"Just a title", "Just a title", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        AccessMenuItem menu(kelString(c.definition), nullptr);
        EXPECT_EQ(menu.text, c.title);
        ASSERT_EQ(menu.entryCount(), int(c.entries.size()));
        for (int i = 0; i < menu.entryCount(); ++i) {
            EXPECT_EQ(menu.entryAt(i)->text, c.entries[size_t(i)].first);
            EXPECT_EQ(menu.entryAt(i)->actions, c.entries[size_t(i)].second);
            EXPECT_EQ(menu.entryAt(i)->parent, &menu);
        }
        EXPECT_EQ(menu.closeActions, c.closeActions);
    }
}

TEST(AccessMenuItemTest, LabMenusAreNamedByTheirTextAndReplacedOnReload)
{
    std::unique_ptr<kelXMLElement> root(
        kelXMLElement::fromFile(kelTest::dataPath("/access/labmenus.xml")));
    ASSERT_TRUE(root);
    AccessMenuController::addMenu("Stale", new AccessMenuItem());
    AccessMenuController::loadMenus({root.get()});
    EXPECT_EQ(AccessMenuController::findMenu("Stale"), nullptr);
    // The menu without a text is not named.
    EXPECT_EQ(AccessMenuController::findMenu(""), nullptr);
    AccessMenuItem* menu = AccessMenuController::findMenu("Lab Menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->closeActions, kelStringVector{"action=setdh*dh=closedby*value=lab*nopause=true"});
    ASSERT_EQ(menu->entryCount(), 2);
    EXPECT_EQ(menu->entryAt(0)->actions, kelStringVector{"action=setdh*dh=ran*value=yes"});
    ASSERT_EQ(menu->entryAt(1)->entryCount(), 2);
    EXPECT_EQ(menu->entryAt(1)->entryAt(1)->text, "Colour");
    EXPECT_EQ(menu->entryAt(1)->entryAt(1)->parent, menu->entryAt(1));
    AccessMenuController::clearMenus();
    EXPECT_EQ(AccessMenuController::findMenu("Lab Menu"), nullptr);
}

class AccessKeysTest : public AccessTest
{
};

TEST_F(AccessKeysTest, UpAndDownWrapAndTheTitleLeadsToTheFirstEntry)
{
    AccessMenuItem three(kelString("Colours##Red##Green##Blue"), nullptr);
    AccessMenuItem one(kelString("Single##Only"), nullptr);
    struct Case
    {
        AccessMenuItem* menu;
        const char* start; // the entry shown selected; "" selects the title
        int key;
        int index;
        const char* said;
    };
    const std::vector<Case> cases = {
        {&three, "Red", Qt::Key_Up, 2, "Blue"},   {&three, "Blue", Qt::Key_Down, 0, "Red"},
        {&three, "Red", Qt::Key_Down, 1, "Green"}, {&three, "", Qt::Key_Down, 0, "Red"},
        {&three, "", Qt::Key_Up, 2, "Blue"},       {&one, "Only", Qt::Key_Up, 0, "Only"},
        {&one, "Only", Qt::Key_Down, 0, "Only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.menu->text.constData() << " " << c.start << " " << c.key);
        controller.showMenu(c.menu, c.start);
        kelSpeech::instance()->setText("");
        EXPECT_TRUE(pressKey(controller, c.key));
        EXPECT_EQ(controller.selectedIndex(), c.index);
        // One entry stays put and says nothing.
        EXPECT_EQ(spoken(), c.menu == &one ? kelString() : kelString(c.said));
        controller.closeMenu();
    }
}

TEST_F(AccessKeysTest, SubMenusAndFoldersAreSpokenAsSuch)
{
    std::unique_ptr<kelXMLElement> root(
        kelXMLElement::fromFile(kelTest::dataPath("/access/labmenus.xml")));
    AccessMenuController::loadMenus({root.get()});
    AccessMenuItem* lab = AccessMenuController::findMenu("Lab Menu");
    controller.showMenu(lab, "Settings");
    EXPECT_EQ(spoken(), "Settings menu");
    EXPECT_EQ(controller.drawn, kelStringVector{"Lab Menu"});
    // Right opens the sub-menu with its first entry said; Left comes back to it.
    EXPECT_TRUE(pressKey(controller, Qt::Key_Right));
    EXPECT_EQ(controller.shownMenu(), lab->entryAt(1));
    EXPECT_EQ(spoken(), "Speed");
    EXPECT_TRUE(pressKey(controller, Qt::Key_Left));
    EXPECT_EQ(controller.shownMenu(), lab);
    EXPECT_EQ(controller.selectedIndex(), 1);
    EXPECT_EQ(spoken(), "Settings menu");
    // Left on a top-level menu stays.
    EXPECT_TRUE(pressKey(controller, Qt::Key_Left));
    EXPECT_EQ(controller.shownMenu(), lab);
    EXPECT_FALSE(pressKey(controller, Qt::Key_A));
    controller.closeMenu();

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Plants/Roots"));
    std::unique_ptr<AccessMenuItem> listing(
        AccessMenuController::makeDirectoryMenu(kelString::fromQString(dir.path()), false));
    ASSERT_TRUE(listing);
    controller.showMenu(listing.get(), "");
    EXPECT_EQ(spoken(), kelString::fromQString(QDir(dir.path()).dirName()) + " directory");
    pressKey(controller, Qt::Key_Down);
    EXPECT_EQ(spoken(), "Plants directory");
}

TEST_F(AccessKeysTest, EnterOnAMenuActionKeepsTheSessionAndAPlainLeafClosesIt)
{
    kelDataHolder::setDataHolderValue("closed", "");
    AccessMenuController::addMenu(
        "Second", new AccessMenuItem(kelString("Second##Go::action=setdh++dh=picked++value=go"), nullptr));
    AccessMenuItem menu(kelString("Main##Next::action=accessmenu++menu=Second++selecteditem=Go"
                                  "##action=setdh++dh=closed++value=yes"),
                        nullptr);
    controller.showMenu(&menu, "Next");
    QObject* marker = controller.sessionMarker();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(manager->queuesPaused);
    EXPECT_TRUE(controller.getWidget()->isVisible());
    EXPECT_EQ(holder("AccessMenuResult"), "");

    EXPECT_TRUE(pressKey(controller, Qt::Key_Return));
    // The action showed the named menu in the same session.
    ASSERT_TRUE(controller.shownMenu());
    EXPECT_EQ(controller.shownMenu()->text, "Second");
    EXPECT_EQ(controller.sessionMarker(), marker);
    EXPECT_EQ(holder("closed"), "");
    EXPECT_EQ(holder("AccessMenuResult"), "Next");

    // A plain leaf runs its action and then the first menu's close actions.
    EXPECT_TRUE(pressKey(controller, Qt::Key_Enter));
    EXPECT_EQ(holder("picked"), "go");
    EXPECT_EQ(holder("closed"), "yes");
    EXPECT_EQ(holder("AccessMenuResult"), "Go");
    EXPECT_FALSE(controller.inSession());
    EXPECT_FALSE(controller.getWidget()->isVisible());
    EXPECT_FALSE(manager->queuesPaused);
}

// A downloaded module's own menus and the listings its actions ask for
// keep the module's origin: the student's Enter on their entries is refused
// what the module is refused, and a listing outside its folders is refused.
// The same menu of an installed lab runs.
TEST_F(AccessKeysTest, ADownloadedModulesMenusRunWithTheModulesOrigin)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const kelString mark = kelString::fromQString(scratch.path()) + "/ran";
    std::unique_ptr<kelXMLElement> lab(kelXMLElement::fromText(
        "<Lab><AccessMenuItem><Text>Lab menu</Text><AccessMenuItem><Text>Run</Text><Action>"
        "action=runprocess*cmd=touch " + mark + "</Action><Action>action=setdh*dh=entry*value=ran</Action>"
        "</AccessMenuItem></AccessMenuItem></Lab>",
        false, false));
    ASSERT_NE(lab, nullptr);
    for (nuvelo::ActionOrigin origin : {nuvelo::ActionOrigin::DownloadedModule, nuvelo::ActionOrigin::InstalledContent}) {
        const bool outside = origin == nuvelo::ActionOrigin::DownloadedModule;
        SCOPED_TRACE(outside ? "downloaded" : "installed");
        kelDataHolder::setDataHolderValue("entry", "");
        nuvelo::LabContentOrigin::set(origin);
        AccessMenuController::loadMenus({lab.get()});
        nuvelo::LabContentOrigin::set(nuvelo::ActionOrigin::InstalledContent);
        manager->performAction("action=accessmenu*menu=Lab menu*selecteditem=Run", nullptr, false);
        ASSERT_TRUE(controller.inSession());
        EXPECT_TRUE(pressKey(controller, Qt::Key_Return));
        runQueues();
        EXPECT_EQ(holder("entry"), "ran");
        // The installed lab's process is started; wait for it, within a bound.
        QElapsedTimer clock;
        clock.start();
        while (!outside && !QFileInfo::exists(mark.toQString()) && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(QFileInfo::exists(mark.toQString()), !outside);
    }
    QFile::remove(mark.toQString());

    // A listing the module asks for outside its folders.
    EXPECT_EQ(manager->performAction("action=accessmenu*dirpath=/etc*nopause=true", nullptr, false,
                                     nuvelo::ActionOrigin::DownloadedModule),
              1);
    EXPECT_FALSE(controller.inSession());
    AccessMenuController::clearMenus();
}

TEST_F(AccessKeysTest, EscapeClearsTheResultAndEndsTheSession)
{
    AccessMenuItem menu(kelString("Menu##A##B##action=setdh++dh=closed++value=escape"), nullptr);
    kelDataHolder::setDataHolderValue("closed", "");
    controller.showMenu(&menu, "B");
    kelDataHolder::setDataHolderValue("AccessMenuResult", "stale");
    kelDataHolder::setDataHolderValue("PROMPT_USER_RESPONSE", "stale");
    EXPECT_TRUE(pressKey(controller, Qt::Key_Escape));
    EXPECT_EQ(holder("AccessMenuResult"), "");
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), "");
    EXPECT_EQ(holder("closed"), ""); // Escape runs no close actions
    EXPECT_FALSE(controller.inSession());
    EXPECT_FALSE(manager->queuesPaused);
}

TEST_F(AccessKeysTest, ATitleOnlyMenuShowsAndOnlyEscapeLeavesIt)
{
    manager->performAction("action=accessmenu*menudef=Nothing here", nullptr, false);
    ASSERT_TRUE(controller.shownMenu());
    EXPECT_EQ(controller.shownMenu()->text, "Nothing here");
    for (int key : {Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left})
        EXPECT_TRUE(pressKey(controller, key));
    EXPECT_TRUE(controller.inSession());
    pressKey(controller, Qt::Key_Escape);
    EXPECT_FALSE(controller.inSession());
}

TEST_F(AccessKeysTest, AnActionWithoutAMenuHidesThePanelAndReleasesTheHold)
{
    AccessMenuItem menu(kelString("Menu##A"), nullptr);
    controller.showMenu(&menu, "A");
    ASSERT_TRUE(manager->queuesPaused);
    // Held meanwhile: it runs once the hold is off, not before.
    kelDataHolder::setDataHolderValue("later", "");
    EXPECT_EQ(manager->performAction("action=setdh*dh=later*value=ran", nullptr, false),
              nuvelo::ActionManager::kQueued);
    runQueues();
    EXPECT_EQ(holder("later"), "");

    EXPECT_EQ(manager->performAction(
                  "action=accessmenu*dirpath=/no/such/folder*menudef=*menu=Unknown*nopause=true",
                  nullptr, false),
              0);
    EXPECT_EQ(controller.shownMenu(), nullptr);
    EXPECT_FALSE(controller.inSession());
    EXPECT_FALSE(controller.getWidget()->isVisible());
    EXPECT_FALSE(manager->queuesPaused);
    runQueues();
    EXPECT_EQ(holder("later"), "ran");
}

class AccessFolderTest : public AccessTest
{
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        root = kelString::fromQString(dir.path());
        QDir d(dir.path());
        for (const char* folder : {"Animals/Birds", "Empty", "a*b=c/inner"})
            ASSERT_TRUE(d.mkpath(folder));
        QFile file(dir.path() + "/notes.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    kelStringVector entryTexts() const
    {
        kelStringVector out;
        for (int i = 0; controller.shownMenu() && i < controller.shownMenu()->entryCount(); ++i)
            out.push_back(controller.shownMenu()->entryAt(i)->text);
        return out;
    }
    void open(bool foldersOnly)
    {
        AccessMenuController::showFromAction("", "", "", root, foldersOnly);
        ASSERT_TRUE(controller.shownMenu());
    }

    QTemporaryDir dir;
    kelString root;
};

TEST_F(AccessFolderTest, ListingsOfferFoldersAndFilesOrFoldersOnly)
{
    EXPECT_EQ(AccessMenuController::makeDirectoryMenu(root + "/notes.txt", false), nullptr);
    EXPECT_EQ(AccessMenuController::makeDirectoryMenu(root + "/missing", false), nullptr);
    open(false);
    EXPECT_EQ(entryTexts(), (kelStringVector{"Animals", "Empty", "a*b=c", "notes.txt"}));
    EXPECT_EQ(controller.shownMenu()->entryAt(3)->path, root + "/notes.txt");
    EXPECT_FALSE(controller.shownMenu()->entryAt(3)->folder);
    controller.closeMenu();
    open(true);
    EXPECT_EQ(entryTexts(), (kelStringVector{"Animals", "Empty", "a*b=c"}));
}

TEST_F(AccessFolderTest, AFolderNamedWithActionCharactersOpensAndIsChosenAsItself)
{
    open(false);
    controller.selectByText("a*b=c");
    pressKey(controller, Qt::Key_Return);
    ASSERT_TRUE(controller.shownMenu());
    EXPECT_EQ(controller.shownMenu()->text, root + "/a*b=c");
    EXPECT_EQ(entryTexts(), kelStringVector{"inner"});
    controller.closeMenu();

    open(true);
    controller.selectByText("a*b=c");
    pressKey(controller, Qt::Key_Return);
    EXPECT_FALSE(controller.inSession());
    EXPECT_EQ(holder("AccessMenuResult"), root + "/a*b=c");
}

// The same for every character the action texts reserve or decode: a folder
// named with them opens, and is chosen, as itself.
TEST_F(AccessFolderTest, FoldersNamedWithAnyReservedCharactersOpenAndAreChosenAsThemselves)
{
    const char* const names[] = {"x&y?z", "a+b%21", "ends in a tab\t", "two\nlines\t",
                                 "what?*dirsonly=true"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromUtf8(name) + "/inner"));
        open(false);
        controller.selectByText(name);
        ASSERT_TRUE(controller.selectedEntry());
        ASSERT_EQ(controller.selectedEntry()->text, name);
        pressKey(controller, Qt::Key_Return);
        ASSERT_TRUE(controller.shownMenu());
        EXPECT_EQ(controller.shownMenu()->text, root + "/" + name);
        EXPECT_EQ(entryTexts(), kelStringVector{"inner"});
        controller.closeMenu();

        open(true);
        controller.selectByText(name);
        pressKey(controller, Qt::Key_Return);
        EXPECT_FALSE(controller.inSession());
        EXPECT_EQ(holder("AccessMenuResult"), root + "/" + name);
    }
}

TEST_F(AccessFolderTest, FoldersOnlyRightOpensOnlyFoldersWithSubFoldersAndLeftClimbs)
{
    open(true);
    controller.selectByText("Empty");
    pressKey(controller, Qt::Key_Right);
    EXPECT_EQ(controller.shownMenu()->text, root);
    controller.selectByText("Animals");
    pressKey(controller, Qt::Key_Right);
    EXPECT_EQ(controller.shownMenu()->text, root + "/Animals");
    EXPECT_TRUE(controller.shownMenu()->foldersOnly);
    EXPECT_EQ(entryTexts(), kelStringVector{"Birds"});

    // Left climbs one folder at a time and stops at the top-level folder.
    kelString shown = controller.shownMenu()->text;
    for (int guard = 0; guard < 64; ++guard) {
        pressKey(controller, Qt::Key_Left);
        const kelString now = controller.shownMenu()->text;
        if (now == shown)
            break;
        EXPECT_EQ(now, shown.left(shown.lastIndexOf("/")));
        shown = now;
    }
    EXPECT_EQ(shown.lastIndexOf("/"), 0);
    EXPECT_TRUE(controller.inSession());
}

TEST_F(AccessFolderTest, SavingAsksTheNameThenAFolder)
{
    queueSteps({
        [&] {
            ASSERT_TRUE(controller.shownMenu());
            EXPECT_EQ(controller.shownMenu()->text, "Choose File Name");
            ASSERT_EQ(controller.shownMenu()->entryCount(), 1);
            EXPECT_TRUE(controller.shownMenu()->entryAt(0)->isTextField());
            // What the page reports as typed.
            controller.shownMenu()->entryAt(0)->path = "seeds.csv";
            controller.selectIndex(0);
            pressKey(controller, Qt::Key_Return);
        },
        [&] {
            ASSERT_TRUE(controller.shownMenu());
            EXPECT_EQ(controller.shownMenu()->text, root);
            EXPECT_EQ(spoken(), "choose directory.  current directory is " + root);
            controller.selectByText("Animals");
            pressKey(controller, Qt::Key_Return);
        },
    });
    const kelString answer = AccessMenuController::promptFilePath(root, false, "data.csv", true);
    EXPECT_EQ(answer, root + "/Animals/seeds.csv");
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), answer);
    EXPECT_EQ(holder("AccessMenuResult"), answer);

    // Escape on the name ends it at once; a missing folder asks nothing.
    queueSteps({[&] { pressKey(controller, Qt::Key_Escape); }});
    EXPECT_EQ(AccessMenuController::promptFilePath(root, false, "data.csv", true), "");
    EXPECT_EQ(AccessMenuController::promptFilePath(root + "/missing", true, "", false), "");
    EXPECT_FALSE(controller.inSession());
}

TEST_F(AccessTest, PromptOptionsAnswersTheChoiceAndHoldsOtherActions)
{
    auto* labMenu = new AccessMenuItem(kelString("Colour##Lab entry"), nullptr);
    AccessMenuController::addMenu("Colour", labMenu);
    kelDataHolder::setDataHolderValue("later", "");
    queueSteps({
        [&] {
            EXPECT_EQ(spoken(), "Colour");
            EXPECT_EQ(controller.selectedIndex(), 1);
            EXPECT_EQ(manager->performAction("action=setdh*dh=later*value=ran", nullptr, false),
                      nuvelo::ActionManager::kQueued);
            EXPECT_EQ(manager->performAction("action=setdh*dh=now*value=ran*nopause=true",
                                             nullptr, false),
                      0);
            pressKey(controller, Qt::Key_Down);
        },
        [&] {
            runQueues(); // the step timer goes on, the held action waits
            EXPECT_EQ(holder("later"), "");
            EXPECT_EQ(holder("now"), "ran");
            pressKey(controller, Qt::Key_Return);
        },
    });
    EXPECT_EQ(AccessMenuController::promptOptions("Colour", "red,green,blue", "green"), "blue");
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), "blue");
    EXPECT_EQ(AccessMenuController::findMenu("Colour"), labMenu);
    runQueues();
    EXPECT_EQ(holder("later"), "ran");

    queueSteps({[&] { pressKey(controller, Qt::Key_Escape); }});
    EXPECT_EQ(AccessMenuController::promptOptions("Colour", "red,green", "red"), "");
    EXPECT_EQ(holder("PROMPT_USER_RESPONSE"), "");
}

TEST_F(AccessTest, APromptDuringASessionReplacesTheMenuAndReturnsWithTheSession)
{
    AccessMenuItem lab(kelString("Lab##One##Two"), nullptr);
    controller.showMenu(&lab, "One");
    QObject* marker = controller.sessionMarker();
    queueSteps({
        [&] {
            EXPECT_EQ(controller.shownMenu()->text, "Is it?");
            EXPECT_EQ(controller.sessionMarker(), marker);
            EXPECT_EQ(spoken(), "Is it?");
            pressKey(controller, Qt::Key_Return);
        },
    });
    EXPECT_EQ(AccessMenuController::promptAlert("Is it?"), "OK");
    EXPECT_FALSE(controller.inSession());
}

} // namespace

namespace {

class MainMenuTest : public UiTest
{
};

TEST_F(MainMenuTest, TheLabsMenusAreTheNamedMenuMainMenu)
{
    auto lab = loadLab("menus_a.xml");
    ASSERT_TRUE(lab);
    frame().loadCustomMenus({lab.get()});
    AccessMenuItem* menu = AccessMenuController::findMenu("Main Menu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->entryCount(), 2);
    const AccessMenuItem* file = menu->entryAt(0);
    EXPECT_EQ(file->text, "File");
    ASSERT_GE(file->entryCount(), 1);
    EXPECT_EQ(file->entryAt(0)->text, "Save Notes");
    EXPECT_EQ(file->entryAt(0)->actions, kelStringVector{"action=savenotes*from=a"});
    EXPECT_EQ(menu->entryAt(1)->text, "Locked");
}

} // namespace
