// The interface performer's vocabulary and dispatch: every name registered
// only in the graphical application, the names without a handler, the
// mouse-mode name that must not reach the smart-image timer, and the stepper
// refresh the demo lab posts after its reset.
#include "app/core/action.h"
#include "app/actions/uiactionperformer.h"
#include "app/core/dostepper.h"
#include "tests/app/actions/uiactions_fixture.h"
#include "toolkit/views/kelmousemode.h"

#include <set>

namespace {

using nuvelo::Action;
using nuvelo::UIActionPerformer;

// Takes the performer's own table of names and looks each one up in two managers, one made outside
// GUI mode and one made inside it. The first must know none of them, the second all of them.
TEST(UiActionVocabulary, OneHundredTwelveNamesOnlyInTheGraphicalApplication)
{
    const kelStringVector names = UIActionPerformer::actionTable().names();
    EXPECT_EQ(names.size(), 112u);
    // A set drops duplicates, so equal sizes prove that no name is listed twice.
    EXPECT_EQ(std::set<kelString>(names.begin(), names.end()).size(), names.size());
    // The web performer's names stay its own; an unregistered name stays out.
    for (const char* name : {"speakviewtext", "createinfoview", "selectmousemode", "accessmenu"})
        EXPECT_TRUE(kelString::contains(names, name)) << name;
    EXPECT_FALSE(kelString::contains(names, "cancelrestcalls"));

    // GUI mode is process-wide, so the value found here is put back at the end for the tests that
    // follow.
    const bool was = kelTools::isGuiMode();
    kelTools::setGuiMode(false);
    {
        // The mode is set before the manager is made because the names are registered at its
        // creation. Each block releases its manager; without that the second block would be handed
        // the first one's, still lacking the names.
        ActionManager* manager = ActionManager::instance();
        for (const kelString& name : names)
            EXPECT_EQ(manager->performerFor(name), nullptr) << name.constData();
        // Running a name that has no performer gives its own code, 8, apart from the 0 and 1 that
        // the handlers in the tests below answer.
        EXPECT_EQ(manager->performAction("action=showview*view=x", nullptr, false), 8);
        ActionManager::release();
    }
    kelTools::setGuiMode(true);
    {
        ActionManager* manager = ActionManager::instance();
        for (const kelString& name : names)
            EXPECT_NE(manager->performerFor(name), nullptr) << name.constData();
        ActionManager::release();
    }
    kelTools::setGuiMode(was);
}

class UiDispatchTest : public UiActionsTest
{
};

TEST_F(UiDispatchTest, NamesWithoutHandlerAndTheFixedAnswers)
{
    struct Case {
        const char* action;
        int result;
    };
    // Each row gives an action and the code it must return. A 0 does not prove that something was
    // done: the last two rows name targets that do not exist and still get 0.
    const Case cases[] = {
        {"action=saveview", 1},
        {"action=addlandscapelabel", 1},
        {"action=startcodeblocks", 1},
        {"action=editsimvaluewithblocks", 1},
        {"action=editspeciesbehrulewithblocks", 1},
        {"action=enforcewindowstack", 1},
        {"action=editmodelparameters", 0},
        {"action=loadflash", 0},
        {"action=checkforupdates", 0},
        {"action=hidefloatingwindows", 0},
        // No calculator program exists on this system.
        {"action=opencalculator", 1},
        // No landscape of that id.
        {"action=addlandscapeimage*landscape=l*site=s*image=i", 1},
        // Missing targets these two answer 0 for.
        {"action=configurechart*chart=c", 0},
        {"action=addshelfaction*shelf=s*addaction=action=quit", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.action), c.result) << c.action;
    // Checked once after the whole table, so it covers every row: the ones that answer 1 report it
    // by the code alone and raise no alert.
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(UiDispatchTest, SelectMouseModeSetsTheModeAndAnnouncesIt)
{
    struct Heard : Listener {
        void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event.getEventId()); }
        std::vector<kelString> events;
    } heard;
    // Listens for Pond alone, so the event is heard only if the action's model argument reaches
    // the broadcast. The event id arrives in lower case, as does the mode: "Spawn:Frog" is read
    // back as "spawn:frog".
    heard.listenTo("MouseModeChanged", "Pond");
    EXPECT_EQ(run("action=selectmousemode*mode=Spawn:Frog*model=Pond"), 0);
    EXPECT_EQ(kelTools::getFullMouseMode(), "spawn:frog");
    EXPECT_EQ(heard.events, (std::vector<kelString>{"mousemodechanged"}));
    EXPECT_EQ(run("action=setmousemode*mode=select"), 0);
    EXPECT_EQ(kelTools::getMouseMode(), "select");
}

// Counts the refreshes the action asks of a stepper. Bound to no loaded
// model, a stepper only redraws (afterStep) when it is refreshed.
struct CountingStepperUiactiondispatch : nuvelo::DoStepper {
    CountingStepperUiactiondispatch() : DoStepper(nullptr) {}
    void doStep() override {}
    void afterStep() override { ++redraws; }
    int redraws = 0;
};

// The counts are running totals over the table, so the order of the rows matters. Redraws of A and
// B go from 1,1 to 2,1 when B is ignored, to 3,2 when both redraw, to 3,3 when only B is named,
// and stay there for an unknown name, which still answers 0.
TEST_F(UiDispatchTest, UpdateDoSteppersRefreshesAllNamedOrAllButOne)
{
    CountingStepperUiactiondispatch a, b;
    a.registerStepper("A");
    b.registerStepper("B");
    struct Case {
        const char* action;
        // Total redraws of each stepper after this row, not the redraws the row adds.
        int a, b;
    };
    const Case cases[] = {
        {"action=updatedosteppers", 1, 1},
        {"action=updatedosteppers*ignored=B", 2, 1},
        // Redraw only: every stepper, whatever "stepper" names.
        {"action=updatedosteppers*redrawonly=TRUE*stepper=A", 3, 2},
        {"action=updatedosteppers*stepper=B", 3, 3},
        {"action=updatedosteppers*stepper=nosuchstepper", 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.action), 0) << c.action;
        EXPECT_EQ(a.redraws, c.a) << c.action;
        EXPECT_EQ(b.redraws, c.b) << c.action;
    }
}

TEST_F(UiDispatchTest, ModelLookupFollowsAStepperToItsView)
{
    // The performer is made directly, without the manager, so that modelFor can be asked on its
    // own. A stepper or renderer id that leads to no view must give null, which callers have to
    // expect.
    UIActionPerformer performer;
    std::unique_ptr<Action> noView(Action::fromText("action=updatedosteppers*stepper=nosuchview"));
    EXPECT_EQ(performer.modelFor(*noView, nullptr), nullptr);
    std::unique_ptr<Action> noRenderer(Action::fromText("action=setgraphfunctionvalues*renderer=r"));
    EXPECT_EQ(performer.modelFor(*noRenderer, nullptr), nullptr);
}

TEST_F(UiDispatchTest, PenColoursAndNucleotideSettingsAreAnnounced)
{
    // Keeps whole events rather than ids, since the test reads their arguments.
    struct Heard : Listener {
        void handleEvent(kelEvent event, Broadcaster*) override { events.push_back(event); }
        std::vector<kelEvent> events;
    } heard;
    // The pen colour belongs to no single model and is announced under ALL_MODELS; the nucleotide
    // settings go to the model the action names.
    heard.listenTo("PenColorChanged", "ALL_MODELS");
    heard.listenTo("ConfigureNucleotideDrawing", "Pond");

    EXPECT_EQ(run("action=setscribblecolor*color=Orange"), 0);
    // An ASSERT, because the lines below index the list and would read past its end if no event
    // had come.
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].getArgument("Red").toFloat(), 1.f);
    // Compared exactly, so the number must survive its trip through the event's argument as the
    // same float: Orange is 1, 0.6, 0.
    EXPECT_EQ(heard.events[0].getArgument("Green").toFloat(), 0.6f);
    EXPECT_EQ(heard.events[0].getArgument("Blue").toFloat(), 0.f);
    EXPECT_EQ(run("action=setscribblecolor*r=0.25*g=0.5*b=1"), 0);
    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(heard.events[1].getArgument("Red").toFloat(), 0.25f) << "no name: the three numbers";
    EXPECT_EQ(run("action=setscribblecolor*color=Magenta"), 1);
    EXPECT_EQ(heard.events.size(), 2u) << "an unknown colour announces nothing";

    EXPECT_EQ(run("action=configurenucleotides*model=Pond*species=Frog*index=2*sequencename=DNA"
                  "*drawnucleotides=true"),
              0);
    ASSERT_EQ(heard.events.size(), 3u);
    EXPECT_EQ(heard.events[2].getArgument("Species"), "Frog");
    EXPECT_EQ(heard.events[2].getArgument("SequenceName"), "DNA");
    EXPECT_EQ(heard.events[2].getArgument("Landscape"), "all") << "no landscape: every one";

    // Without a model or a site there is nothing to show, and no message.
    EXPECT_EQ(run("action=showsitetraitvalue*model=nosuchmodel*site=meadow*trait=Water"), 0);
    EXPECT_TRUE(alerts.alerts.empty());
}

} // namespace
