// Navigation menu windows: reading the menus, the keys, toggles and radio
// entries with their actions and speech, conditions, one shown window at a
// time, and the rows as painted.
#include "app/ui/access/navigationmenu.h"
#include "app/ui/access/navigationmenuwindow.h"
#include "app/ui/drawtool.h"
#include "tests/app/ui/uitestsupport.h"
#include "tests/support/test_pictures.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelspeech.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>

using nuvelo::NavigationMenu;
using nuvelo::NavigationMenuWindow;

namespace {

class NavigationTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        kelProperty::setProperty("accessible.enabled", "true");
        kelDataHolder::setDataHolderValue("audible.enabled", "true");
        kelDataHolder::setDataHolderValue("navlock", "0");
        lab.reset(kelXMLElement::fromFile(kelTest::dataPath("/access/navigation.xml")));
        ASSERT_TRUE(lab);
    }
    void TearDown() override
    {
        windows.clear();
        // Speech still under way when the process ends crashes the engine.
        kelSpeech::instance()->stop();
        kelProperty::setProperty("accessible.enabled", "");
        kelDataHolder::setDataHolderValue("audible.enabled", "");
        UiTest::TearDown();
    }
    NavigationMenuWindow* makeWindow()
    {
        windows.emplace_back(
            new NavigationMenuWindow(&frame(), nuvelo::DrawTool::instance(), lab.get()));
        return windows.back().get();
    }
    static void press(NavigationMenuWindow* window, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
    static kelString spoken() { return kelSpeech::instance()->currentText(); }
    kelStringVector takeActions()
    {
        kelStringVector out = sink.actions;
        sink.actions.clear();
        return out;
    }

    std::unique_ptr<kelXMLElement> lab;
    std::vector<std::unique_ptr<NavigationMenuWindow>> windows;
};

TEST_F(NavigationTest, EntriesReadTheirKindsTextsAndStates)
{
    NavigationMenuWindow* window = makeWindow();
    NavigationMenu* root = window->rootMenu();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->label, "Controls");
    ASSERT_EQ(root->entryCount(), 4);
    const NavigationMenu* sound = root->entryAt(0);
    EXPECT_EQ(sound->kind, NavigationMenu::Toggle);
    EXPECT_EQ(sound->selectedAudibleText, "Sound on");
    EXPECT_EQ(sound->unselectedAudibleText, "Sound off");
    const NavigationMenu* slow = root->entryAt(1)->entryAt(0);
    EXPECT_EQ(slow->kind, NavigationMenu::Radio);
    EXPECT_TRUE(slow->on);
    EXPECT_EQ(slow->selectedAudibleText, "Slow selected");
    EXPECT_EQ(root->entryAt(1)->selectedAudibleText, "Speed performed");
    // "Disabled" true or false fixes the state; other text is a condition.
    EXPECT_TRUE(root->entryAt(2)->disabled);
    EXPECT_TRUE(root->entryAt(2)->disabledCondition.isEmpty());
    EXPECT_EQ(root->entryAt(3)->disabledCondition, "$$_navlock_$$ == 1");
    EXPECT_EQ(NavigationMenu(nullptr, nullptr).label, "Missing Label");
    EXPECT_TRUE(window->showMenuByName("Other"));
    EXPECT_FALSE(window->showMenuByName("Nothing"));
    EXPECT_EQ(window->rootMenu()->label, "Other");
}

TEST_F(NavigationTest, TogglesSayOnAndOffAndRadiosSkipTheirActionsWhenAlreadyOn)
{
    NavigationMenuWindow* window = makeWindow();
    window->show();
    EXPECT_EQ(window->currentMenu(), window->rootMenu());
    EXPECT_EQ(takeActions(), kelStringVector{"action=setdh*dh=shown*value=controls"});
    EXPECT_EQ(spoken(), "Sound off"); // a toggle is said with its state

    press(window, Qt::Key_Return);
    EXPECT_EQ(spoken(), "Sound on");
    EXPECT_EQ(takeActions(), kelStringVector{"action=sound*on=true"});
    press(window, Qt::Key_Right);
    EXPECT_EQ(spoken(), "Sound off");
    EXPECT_EQ(takeActions(), kelStringVector{"action=sound*on=false"});

    press(window, Qt::Key_Down);
    takeActions();
    press(window, Qt::Key_Right); // into "Speed"
    ASSERT_EQ(window->currentMenu()->label, "Speed");
    EXPECT_EQ(spoken(), "Slow");
    press(window, Qt::Key_Return); // "Slow" is on already
    EXPECT_EQ(takeActions(), kelStringVector{"action=plain*speed=slow"});
    EXPECT_EQ(spoken(), "Slow selected");
    press(window, Qt::Key_Down);
    takeActions();
    press(window, Qt::Key_Return);
    EXPECT_EQ(takeActions(), kelStringVector{"action=speed*value=fast"});
    EXPECT_EQ(spoken(), "Fast it is");
    EXPECT_FALSE(window->currentMenu()->entryAt(0)->on);
    EXPECT_TRUE(window->currentMenu()->entryAt(1)->on);

    // Left goes up one level and keeps its selection; at the root it hides.
    press(window, Qt::Key_Left);
    EXPECT_EQ(window->currentMenu(), window->rootMenu());
    EXPECT_EQ(window->rootMenu()->selectedIndex, 1);
    EXPECT_TRUE(window->isVisible());
    press(window, Qt::Key_Left);
    EXPECT_FALSE(window->isVisible());

    // Without "audible.enabled" nothing is said, but actions still run.
    kelDataHolder::setDataHolderValue("audible.enabled", "false");
    kelSpeech::instance()->setText("");
    window->show();
    takeActions();
    press(window, Qt::Key_Up);
    press(window, Qt::Key_Return);
    EXPECT_EQ(takeActions(), (kelStringVector{"action=setdh*dh=shown*value=controls",
                                              "action=sound*on=true"}));
    EXPECT_EQ(spoken(), "");
}

TEST_F(NavigationTest, UpAndDownSkipDisabledEntriesAndWrap)
{
    NavigationMenuWindow* window = makeWindow();
    window->show();
    NavigationMenu* root = window->rootMenu();
    // Up from the first entry wraps to the last enabled one.
    press(window, Qt::Key_Up);
    EXPECT_EQ(root->selectedIndex, 3);
    EXPECT_EQ(spoken(), "Maybe");
    press(window, Qt::Key_Up);
    EXPECT_EQ(root->selectedIndex, 1); // "Locked" is skipped
    // A condition disables "Maybe" when the level is shown again.
    kelDataHolder::setDataHolderValue("navlock", "1");
    press(window, Qt::Key_Down);
    EXPECT_TRUE(root->entryAt(3)->disabled);
    EXPECT_EQ(root->selectedIndex, 3); // chosen before the level was refreshed
    press(window, Qt::Key_Down);
    EXPECT_EQ(root->selectedIndex, 0);
    press(window, Qt::Key_Up);
    EXPECT_EQ(root->selectedIndex, 1);
    // A disabled entry is not performed.
    root->selectedIndex = 2;
    takeActions();
    press(window, Qt::Key_Return);
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(NavigationTest, ASecondWindowClosesTheFirst)
{
    NavigationMenuWindow* first = makeWindow();
    NavigationMenuWindow* second = makeWindow();
    first->show();
    EXPECT_EQ(NavigationMenuWindow::shownWindow(), first);
    second->show();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(NavigationMenuWindow::shownWindow(), second);
    windows.pop_back();
    EXPECT_EQ(NavigationMenuWindow::shownWindow(), nullptr);
}

TEST_F(NavigationTest, RowsSplitTheHeightAndTheSelectedRowIsFilled)
{
    NavigationMenuWindow* window = makeWindow();
    window->show();
    ASSERT_EQ(window->rowRects().size(), 4u);
    EXPECT_EQ(window->rowRects()[1].min.y, 30.f);
    EXPECT_EQ(window->rowRects()[1].max.y, 59.f);
    press(window, Qt::Key_Down);
    const QImage image = window->grab().toImage();
    image.save(kelTest::picturePath("navigation.png"));
    // The fixture's selected colour is blue; other rows keep the background.
    EXPECT_EQ(image.pixelColor(3, 31), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(3, 58), QColor(0, 0, 255));
    EXPECT_NE(image.pixelColor(3, 5), QColor(0, 0, 255));
    EXPECT_NE(image.pixelColor(3, 65), QColor(0, 0, 255));
    // The toggle "Sound" (off) has an outlined mark: black ring, no fill.
    const int r = int(30 * 0.25f);
    const int cx = 200 - 10 - r;
    bool ring = false;
    for (int x = cx - r - 1; x <= cx + r + 1; ++x)
        ring = ring || image.pixelColor(x, 15).lightness() < 60;
    EXPECT_TRUE(ring);
    EXPECT_GT(image.pixelColor(cx, 15).lightness(), 60);
}

// On a real display the keys come from the keyboard, not from the test: a
// window driven by keys alone takes the keyboard when it opens, and gives it
// back to the lab's window when it goes.
class NavigationOnXvfb : public NavigationTest
{
protected:
    // Runs xdotool to its end while the events are served.
    static bool xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.start("xdotool", arguments);
        if (!process.waitForStarted(5000))
            return false;
        while (process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return process.exitCode() == 0;
    }
    static QString focusedWindow()
    {
        QProcess process;
        process.start("xdotool", {"getwindowfocus"});
        process.waitForFinished(5000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    template <typename Condition>
    static bool serveUntil(Condition condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
};

TEST_F(NavigationOnXvfb, TheWindowTakesTheKeysWhenItOpensAndGivesThemBack)
{
    frame().resize(600, 400);
    frame().show();
    const QString labWindow = QString::number(frame().winId());
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", labWindow}));
    ASSERT_TRUE(serveUntil([&] { return frame().isActiveWindow(); }));

    NavigationMenuWindow* window = makeWindow();
    window->show();
    ASSERT_TRUE(serveUntil([&] { return window->isActiveWindow(); }))
        << "the window did not take the keyboard";
    ASSERT_TRUE(xdotool({"key", "Down"}));
    EXPECT_TRUE(serveUntil([&] { return window->rootMenu()->selectedIndex == 1; }));
    EXPECT_EQ(spoken(), "Speed");

    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(serveUntil([&] { return !window->isVisible(); }));
    EXPECT_TRUE(serveUntil([&] { return focusedWindow() == labWindow; }))
        << "the lab's window did not get the keyboard back";
}

} // namespace
