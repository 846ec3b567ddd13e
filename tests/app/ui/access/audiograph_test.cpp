// Audible graphs and the Audible menu: the list of graphs and the active
// one, the menu's presence, entries and enabled state, and the selection
// window it fills.
#include "app/core/dostepper.h"
#include "app/ui/access/audiograph.h"
#include "app/ui/access/navigationmenu.h"
#include "app/ui/access/navigationmenuwindow.h"
#include "tests/app/ui/hostedtest.h"

#include <QAction>
#include <QMenu>

using nuvelo::AudibleMenuHandler;
using nuvelo::AudioGraph;
using nuvelo::NavigationMenuWindow;

namespace {

// The fixture owns the graphs a test builds, while AudioGraph's static functions report the shared
// list and the active graph. A test takes a graph out of that list by destroying its entry in the
// vector.
class AudibleTest : public HostedUiTest
{
protected:
    void SetUp() override
    {
        HostedUiTest::SetUp();
    }
    void TearDown() override
    {
        // The graphs and the selector go before the base fixture's teardown, because the selector
        // was built on the hosted frame.
        graphs.clear();
        selector.reset();
        kelProperty::setProperty("audible.menu", "");
        HostedUiTest::TearDown();
    }
    // Builds a graph from XML with the id as its ViewId. The vector owns it, so the returned
    // pointer holds only until its entry is erased.
    AudioGraph* addGraph(const char* id)
    {
        AudioGraph* graph = build<AudioGraph>(kelString("<AudioGraph><ViewId>") + id +
                                              "</ViewId></AudioGraph>");
        // A fatal ASSERT_TRUE would not compile here, since it can only be used in functions that
        // return void.
        EXPECT_TRUE(graph);
        graphs.emplace_back(graph);
        return graph;
    }
    // The menu counts as shown only if it was made, its action is visible and the frame's menu bar
    // lists it. A null menu gives false, so this may be asked at any time.
    bool menuShown()
    {
        QMenu* menu = AudioGraph::audibleMenu();
        return menu && menu->menuAction()->isVisible() &&
               kelString::contains(frame().menuBarNames(), "Audible");
    }
    QAction* entry(const char* text) { return AudioGraph::audibleMenuEntry(text); }

    std::vector<std::unique_ptr<AudioGraph>> graphs;
    std::unique_ptr<NavigationMenuWindow> selector;
};

TEST_F(AudibleTest, WithTheSettingOffThereIsNoMenu)
{
    kelProperty::setProperty("audible.menu", "false");
    // With a graph present, only the setting can be the reason that no menu appears.
    addGraph("G1");
    AudioGraph::createAudibleMenu();
    frame().createMenus();
    EXPECT_EQ(AudioGraph::audibleMenu(), nullptr);
    EXPECT_FALSE(kelString::contains(frame().menuBarNames(), "Audible"));
}

TEST_F(AudibleTest, TheMenuShowsWithAGraphAndSelectionNeedsTwo)
{
    kelProperty::setProperty("audible.menu", "true");
    AudioGraph::createAudibleMenu();
    ASSERT_TRUE(AudioGraph::audibleMenu());
    // With the setting on, the menu is made even without graphs, but it stays hidden.
    EXPECT_FALSE(menuShown());

    AudioGraph* first = addGraph("G1");
    // The call is repeated after each change to the graphs, and the menu's state is read only
    // after it.
    AudioGraph::createAudibleMenu();
    EXPECT_TRUE(menuShown());
    // One graph leaves nothing to choose between; the entry becomes enabled below once G2 is
    // added.
    EXPECT_FALSE(entry("Select Active Graph")->isEnabled());
    EXPECT_EQ(AudioGraph::activeGraph(), first);

    // The order counts, as each row is compared with the action at the same index.
    const kelString expected[][2] = {
        {"Audio Enabled", "Ctrl+1"},      {"Play/Pause", "Ctrl+2"},
        {"Replay", "Ctrl+3"},             {"Jump Back", "Ctrl+4"},
        {"Jump Forward", "Ctrl+Shift+4"}, {"Slower", "Ctrl+5"},
        {"Faster", "Ctrl+Shift+5"},       {"Select Active Graph", "Ctrl+6"},
        {"Konfigure Active Graph", "Ctrl+7"}, {"Pop Active Graph", "Ctrl+8"},
        {"Audible Graph Help", "Ctrl+9"},
    };
    const QList<QAction*> actions = AudioGraph::audibleMenu()->actions();
    // This must be fatal, because the loop runs over the menu's actions and a longer menu would
    // read past the table. A separator would count as an action too.
    ASSERT_EQ(actions.size(), int(std::size(expected)));
    for (int i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(kelString::fromQString(actions[i]->text()), expected[i][0]);
        EXPECT_EQ(actions[i]->shortcut(), QKeySequence(expected[i][1].toQString()));
    }
    EXPECT_TRUE(actions[0]->isCheckable());

    addGraph("G2");
    AudioGraph::createAudibleMenu();
    EXPECT_TRUE(entry("Select Active Graph")->isEnabled());
    // A second graph does not take over the active slot; the first one built keeps it.
    EXPECT_EQ(AudioGraph::activeGraph(), first);
    // The menu is made once; a new lab without audible graphs hides it.
    QMenu* menu = AudioGraph::audibleMenu();
    // The fixture still owns both graphs here and destroys them in TearDown, after the list has
    // already let them go.
    AudioGraph::clearAudibleGraphs();
    AudioGraph::createAudibleMenu();
    EXPECT_EQ(AudioGraph::audibleMenu(), menu);
    EXPECT_FALSE(menuShown());
}

TEST_F(AudibleTest, ADestroyedGraphLeavesTheListAndTheActiveSlot)
{
    addGraph("G1");
    AudioGraph* second = addGraph("G2");
    // Erasing the first entry destroys G1, which was active. Only the owning pointer to G2 moves
    // down, so "second" stays valid, and the active slot becomes null and does not pass to G2.
    graphs.erase(graphs.begin());
    EXPECT_EQ(AudioGraph::audibleGraphs(), std::vector<AudioGraph*>{second});
    EXPECT_EQ(AudioGraph::activeGraph(), nullptr);
}

TEST_F(AudibleTest, SelectActiveGraphFillsTheLabsWindowInBuildOrder)
{
    kelProperty::setProperty("audible.menu", "true");
    addGraph("Prey");
    addGraph("Predator");
    AudioGraph::createAudibleMenu();
    // Without the lab's windows both commands do nothing.
    entry("Select Active Graph")->trigger();
    entry("Konfigure Active Graph")->trigger();

    auto element = parseXml("<NavigationMenuWindow><ViewId>SelectActiveGraph</ViewId>"
                            "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>160</Width>"
                            "<Height>80</Height></ScreenRect></NavigationMenuWindow>");
    // The XML holds no menus, so the entries checked below come from the graphs. The window is
    // found by its ViewId, as the next line confirms.
    selector.reset(new NavigationMenuWindow(&frame(), nuvelo::DrawTool::instance(), element.get()));
    ASSERT_EQ(kelViewable::findViewable("SelectActiveGraph"), selector.get());
    entry("Select Active Graph")->trigger();
    EXPECT_TRUE(selector->isVisible());
    nuvelo::NavigationMenu* root = selector->currentMenu();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->label, "Select Active Graph");
    ASSERT_EQ(root->entryCount(), 2);
    EXPECT_EQ(root->entryAt(0)->label, "Prey");
    // Prey was built first and is therefore the active graph, so its radio entry starts on.
    EXPECT_TRUE(root->entryAt(0)->on);
    EXPECT_EQ(root->entryAt(1)->label, "Predator");
    EXPECT_FALSE(root->entryAt(1)->on);
    // The entry carries its choice as an action string that names the graph by its ViewId.
    EXPECT_EQ(root->entryAt(1)->toggleOnActions,
              kelStringVector{"action=selectactiveaudiograph*graph=Predator"});
    EXPECT_EQ(root->entryAt(1)->kind, nuvelo::NavigationMenu::Radio);

    // Graph audio starts off, so two triggers give the "on" alert first and then the "off" one.
    entry("Audio Enabled")->trigger();
    entry("Audio Enabled")->trigger();
    EXPECT_EQ(alerts.alerts, (std::vector<std::pair<kelString, kelString>>{
                                 {"Graph Audio", "Graph audio is on."}, {"Graph Audio", "Graph audio is off."}}));
}

} // namespace
