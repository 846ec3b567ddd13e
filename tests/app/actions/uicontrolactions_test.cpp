// The interface actions on input controls, through the action manager on the
// fixture lab: enabling across kinds, clicks played from code (with the
// readings labs rely on), button actions, choices, sliders and text edits.
#include "app/ui/actionslider.h"
#include "app/ui/textchoicebutton.h"
#include "tests/app/actions/uiactions_fixture.h"
#include "toolkit/views/button.h"
#include "toolkit/views/keltextedit.h"

namespace {

using nuvelo::Button;

class UiControlActionsTest : public UiActionsTest
{
protected:
    // Empties the holders that the lab's controls and the added action write, so that a value
    // found after an action was set by that action and not by an earlier one.
    void clearHolders()
    {
        for (const char* name : {"pushed", "flip", "chose", "added"})
            kelDataHolder::setDataHolderValue(name, kelString());
    }
};

TEST_F(UiControlActionsTest, EnableTriesTheIdAgainstEveryLaterKind)
{
    auto* go = view<Button>("go");
    ASSERT_TRUE(go);
    EXPECT_EQ(run("action=enablebutton*buttonid=go*enabled=false"), 0);
    EXPECT_FALSE(go->isButtonEnabled());
    // The id may also come as "button", and "Yes" counts as true; further down a bare "f" counts
    // as false.
    EXPECT_EQ(run("action=enablecontrol*button=go*enabled=Yes"), 0);
    EXPECT_TRUE(go->isButtonEnabled());
    // A slider's id given as a button id still reaches the slider.
    EXPECT_EQ(run("action=enablebutton*buttonid=speed*enabled=false"), 0);
    // The slider is no Button, so its state is read from the widget itself.
    EXPECT_FALSE(view("speed")->getWidget()->isEnabled());
    EXPECT_EQ(run("action=enablechoicebutton*choice=pick*enabled=f"), 0);
    EXPECT_FALSE(view("pick")->getWidget()->isEnabled());
    EXPECT_EQ(run("action=enablecontrol*slider=speed*enabled=true"), 0);
    EXPECT_TRUE(view("speed")->getWidget()->isEnabled());
    // The id exists but belongs to a text edit, which is not among the kinds tried, so the answer
    // is 1, the same as for an action with no id at all.
    EXPECT_EQ(run("action=enablebutton*buttonid=entry*enabled=false"), 1);
    EXPECT_EQ(run("action=enablebutton*enabled=false"), 1);
}

TEST_F(UiControlActionsTest, SimulateButtonReadsItsFlagsAsLabsExpect)
{
    auto* flip = view<Button>("flip");
    ASSERT_TRUE(flip);
    auto* go = view<Button>("go");
    struct Case {
        const char* action;
        const char* holder;
        const char* value;
        bool goUp;
    };
    // "down" and "up" count only a lower-case t; "selected" is lower-cased
    // first. A click runs on the release.
    const Case cases[] = {
        {"action=simulatebutton*buttonid=go*down=True*up=false", "pushed", "", true},
        {"action=simulatebutton*buttonid=go*down=true*up=false", "pushed", "", false},
        {"action=simulatebutton*buttonid=go*down=false*up=true", "pushed", "go", true},
        {"action=simulatebutton*buttonid=go", "pushed", "go", true},
        {"action=simulatebutton*buttonid=flip*selected=false", "flip", "", true},
        {"action=simulatebutton*buttonid=flip*selected=True", "flip", "on", true},
        {"action=simulatebutton*buttonid=flip*selected=TRUE", "flip", "", true},
        {"action=simulatebutton*buttonid=flip*selected=no", "flip", "off", true},
    };
    for (const Case& c : cases) {
        // Emptied before each row, so that an expected "" means this row ran nothing.
        clearHolders();
        EXPECT_EQ(run(c.action), 0) << c.action;
        EXPECT_EQ(holder(c.holder), c.value) << c.action;
        // Checked on the "flip" rows too, where "go" must stay up.
        EXPECT_EQ(go->isUp(), c.goUp) << c.action;
    }
    EXPECT_TRUE(flip->isUp());
    EXPECT_EQ(run("action=simulatebutton*buttonid=nosuchbutton"), 1);
}

TEST_F(UiControlActionsTest, ToggleStateAndAddedActions)
{
    auto* flip = view<Button>("flip");
    ASSERT_TRUE(flip);
    EXPECT_EQ(run("action=settogglebuttonstate*buttonid=flip*state=ON"), 0);
    EXPECT_FALSE(flip->isUp());
    // An unknown word counts as up. The button is down at this point, so the change can be seen.
    EXPECT_EQ(run("action=settogglebuttonstate*buttonid=flip*state=sideways"), 0);
    EXPECT_TRUE(flip->isUp());
    EXPECT_EQ(run("action=settogglebuttonstate*buttonid=flip*state=down"), 0);
    EXPECT_FALSE(flip->isUp());
    EXPECT_EQ(run("action=settogglebuttonstate*buttonid=gone*state=up"), 1);

    // "#" stands for "*" inside the added action; the old list goes first.
    clearHolders();
    // The added text is stored as "action=setdh*dh=added*value=1"; a plain "*" would have ended
    // the addaction argument after "action=setdh".
    EXPECT_EQ(run("action=addbuttonaction*actionbutton=go*addaction=action=setdh#dh=added#value=1"), 0);
    EXPECT_EQ(run("action=simulatebutton*buttonid=go"), 0);
    EXPECT_EQ(holder("added"), "1");
    EXPECT_EQ(holder("pushed"), "");
    // A missing button is answered with 0 here, unlike the 1 that settogglebuttonstate gives
    // above.
    EXPECT_EQ(run("action=addbuttonaction*actionbutton=gone*addaction=x"), 0);
}

TEST_F(UiControlActionsTest, ChoicesSlidersAndTextEdits)
{
    auto* pick = view<nuvelo::TextChoiceButton>("pick");
    ASSERT_TRUE(pick);
    clearHolders();
    // Choosing an item from code moves the index but does not run the choice's own actions, so
    // "chose" stays empty. They run only when doactions is given, as in the next call, which also
    // shows that an item can be named by "b" instead of its text, Blue.
    EXPECT_EQ(run("action=setchoiceselection*choiceid=pick*item=Green"), 0);
    EXPECT_EQ(pick->getCurrentIndex(), 1);
    EXPECT_EQ(holder("chose"), "");
    EXPECT_EQ(run("action=setchoiceselection*choice=pick*item=b*doactions=true"), 0);
    EXPECT_EQ(pick->getCurrentIndex(), 2);
    EXPECT_EQ(holder("chose"), "blue");
    // The id exists but is a slider's, so it is refused like a missing one.
    EXPECT_EQ(run("action=setchoiceselection*choiceid=speed*item=b"), 1);

    // The order given, not the button's own.
    EXPECT_EQ(run("action=configurechoicebuttonitems*choicebutton=pick*items=b,Red*selecteditem=Red"), 0);
    // An ASSERT, since the next lines index both items.
    ASSERT_EQ(pick->getItems().size(), 2u);
    EXPECT_EQ(pick->getItems()[0].text, "Blue");
    EXPECT_EQ(pick->getItems()[1].text, "Red");

    // A slider id that names nothing is a mistake the lab's author hears of.
    EXPECT_EQ(run("action=setslidervalue*slider=nosuchslider*value=3"), 1);

    auto* entry = view<kelTextEdit>("entry");
    ASSERT_TRUE(entry);
    EXPECT_EQ(run("action=settextedit*textedit=entry*value=42"), 0);
    EXPECT_EQ(entry->getText(), "42");
    // Qt reports a widget as visible only when its window is shown too, so without this the checks
    // on isVisible would fail whatever the action did.
    frame().show();
    ASSERT_TRUE(entry->isVisible());
    // "switch" flips the present state, so the edit must be visible beforehand for this to hide
    // it.
    EXPECT_EQ(run("action=showtextedit*textedit=entry*visible=switch*editable=false"), 0);
    EXPECT_FALSE(entry->isVisible());
    EXPECT_TRUE(entry->isReadOnly());
    EXPECT_EQ(run("action=showtextedit*textedit=entry*visible=yes"), 0);
    EXPECT_TRUE(entry->isVisible());
    // A button's id is no text edit, so it gets the same 1 as an id that names nothing.
    EXPECT_EQ(run("action=settextedit*textedit=go*value=1"), 1);
    EXPECT_EQ(run("action=showtextedit*textedit=gone*visible=yes"), 1);
}

} // namespace
