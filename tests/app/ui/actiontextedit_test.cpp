// The action text edits: the order of their lists on Return, Tab and focus
// changes, the typed text bound into action strings, and the parameter and
// trait edits on a real engine model.
#include "app/core/action.h"
#include "app/core/modelmanager.h"
#include "app/ui/actiontextedit.h"
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "engine/core/model.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "tests/app/ui/hostedtest.h"
#include "engine/core/traitvalueowner.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/values/kelvalue.h"

#include <QTest>
#include <QVBoxLayout>

using nuvelo::ActionTextEdit;
using nuvelo::ParameterTextEdit;

namespace {

// Edits are built by the loader on the shared host. Giving an edit the focus can itself run its
// gain-focus list, so the tests clear the sink after focusing and before the step they look at.
class ActionTextEditTest : public HostedUiTest
{
protected:
    // The template argument is the class the caller expects, and kind is the element name that
    // should produce it. No ViewId is added, so each test gives its own or leaves the edit to
    // number itself.
    template <typename Edit = ActionTextEdit>
    Edit* make(const kelString& keys, const char* kind = "ActionTextEdit")
    {
        return build<Edit>("<" + kelString(kind) + ">" + keys + "</" + kind + ">");
    }
    // Shows the host and gives the edit the keyboard focus.
    void focus(QWidget* edit) { ASSERT_TRUE(focusIn(host.get(), edit)); }
};

// Each action is named after its list. The keys are not in the order in which Return runs them, so
// the expected order below cannot come from the order of the element.
const char* const kLists = "<LoseFocusAction>lose</LoseFocusAction>"
                           "<DoneEditingAction>done</DoneEditingAction>"
                           "<EnterReturnAction>enter</EnterReturnAction>"
                           "<TabEnterAction>tabenter</TabEnterAction>"
                           "<GainFocusAction>gain</GainFocusAction>";

// Return ends the edit as well as entering it: the lose-focus and done lists run first, then the
// enter lists, then done a second time, and the focus is gone afterwards.
TEST_F(ActionTextEditTest, ReturnRunsLoseFocusDoneEnterDone)
{
    for (bool multi : {false, true}) {
        // The multi-line pass has a second LoseFocusAction, which is added to the first instead of
        // replacing it. It records the text as it stands when the focus is lost.
        ActionTextEdit* edit =
            make(kelString("<ViewId>e</ViewId>") + kLists +
                 (multi ? "<MultiLine>t</MultiLine><LoseFocusAction>saw=CUR_TEDIT_VALUE</LoseFocusAction>"
                        : ""));
        ASSERT_TRUE(edit);
        focus(edit);
        sink.actions.clear();
        QTest::keyClicks(edit, "ab");
        EXPECT_EQ(sink.actions.size(), 0u);
        QTest::keyClick(edit, Qt::Key_Return);
        std::vector<kelString> expected{"lose", "done", "tabenter", "enter", "done"};
        // The extra action belongs right after "lose", at index 1. Its "ab" shows that the list
        // runs before Return puts its line break into the text, although the final text does end
        // in one.
        if (multi)
            expected.insert(expected.begin() + 1, "saw=ab"); // no line break yet
        EXPECT_EQ(sink.actions, expected) << multi;
        EXPECT_FALSE(edit->hasFocus());
        EXPECT_EQ(edit->getText(), multi ? "ab\n" : "ab");
        // Both passes use the id "e", so the first edit must be gone before the second is built.
        delete edit;
    }
}

TEST_F(ActionTextEditTest, TabRunsLoseFocusAndDoneEditingOnly)
{
    ActionTextEdit* first = make(kelString("<ViewId>a</ViewId>") + kLists);
    // The second edit follows the first in Qt's default tab order because it is created later. Its
    // own gain-focus action shows where the focus went, and when.
    ActionTextEdit* second = make("<ViewId>b</ViewId><GainFocusAction>gain b</GainFocusAction>");
    ASSERT_TRUE(first && second);
    focus(first);
    sink.actions.clear();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"lose", "done", "gain b"}));
}

// Action strings are key=value pairs joined by asterisks. Typed text may hold those same
// characters, and it must come back from the parsed action unchanged, as one value.
TEST_F(ActionTextEditTest, TypedTextReachesTheActionAsOneValue)
{
    ActionTextEdit* edit =
        make("<ViewId>e</ViewId><MultiLine>t</MultiLine>"
             "<EnterReturnAction>action=say*text=CUR_TEDIT_VALUE*again=CUR_TEDIT_VALUE</EnterReturnAction>"
             "<EnterReturnAction>action=say*replacechars=true*text=CUR_TEDIT_VALUE</EnterReturnAction>");
    ASSERT_TRUE(edit);
    // The last text is the telling one: pasted in raw, it would add a second "action" key and
    // could turn "say" into "quit".
    const char* const typed[] = {"a*b=c", "50% + 1 & more?", "two\tcolumns", "x*action=quit"};
    for (const char* text : typed) {
        edit->setText(text);
        sink.actions.clear();
        // The handler is called directly, without focus or key events, so the enter list runs
        // alone and gives exactly the two actions.
        edit->enterPressed(edit);
        ASSERT_EQ(sink.actions.size(), 2u) << text;
        std::unique_ptr<nuvelo::Action> plain(nuvelo::Action::fromText(sink.actions[0]));
        std::unique_ptr<nuvelo::Action> replaced(nuvelo::Action::fromText(sink.actions[1]));
        ASSERT_TRUE(plain && replaced) << text;
        EXPECT_EQ(plain->getName(), "say") << text;
        EXPECT_EQ(plain->getParam("text"), text);
        EXPECT_EQ(plain->getParam("again"), text);
        // The three keys are action, text and again. A fourth would mean that a typed asterisk had
        // split the value.
        EXPECT_EQ(plain->getParamKeys().size(), 3u) << text;
        EXPECT_EQ(replaced->getName(), "say") << text;
        EXPECT_EQ(replaced->getParam("text"), text);
    }
    // A line break typed into a multi-line edit is one value too.
    edit->setText("one\ntwo");
    sink.actions.clear();
    edit->enterPressed(edit);
    std::unique_ptr<nuvelo::Action> lines(nuvelo::Action::fromText(sink.actions[0]));
    EXPECT_EQ(lines->getParam("text"), "one\ntwo");
}

// A value set from outside through the holder counts as a finished edit: the lose-focus list runs,
// the enter list does not. The text is formatted first, so the action sees 2.5 as "2.50", in three
// significant digits.
TEST_F(ActionTextEditTest, SettingTheDataHolderRunsTheLoseFocusList)
{
    ActionTextEdit* edit = make("<ViewId>e</ViewId><NumOnly/><SigFigs>3</SigFigs>"
                                "<LoseFocusAction>got=CUR_TEDIT_VALUE</LoseFocusAction>"
                                "<EnterReturnAction>enter</EnterReturnAction>",
                                "TextEdit");
    ASSERT_TRUE(edit);
    sink.actions.clear();
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("e", "2.5"));
    EXPECT_EQ(sink.actions, std::vector<kelString>{"got=2.50"});
    // Letters in a numbers-only edit change nothing and run nothing.
    sink.actions.clear();
    QTest::keyClicks(edit, "xyz");
    EXPECT_EQ(edit->getText(), "2.50");
    EXPECT_TRUE(sink.actions.empty());
}

// Runs the edits against a model loaded from a file. The sink both records the actions and carries
// out two of them, so a test can follow a typed value into the model and back to the edit.
class ParameterEditTest : public ActionTextEditTest
{
protected:
    void SetUp() override
    {
        ActionTextEditTest::SetUp();
        auto* model = new Vantor::Model();
        kelStringVector errors;
        ASSERT_TRUE(model->loadModel(kelTest::dataPath("/app/ui/parameter_model.xml"), &errors))
            << kelString::joinWithComma(errors).constData();
        manager.addModel("Flood", model, true);
        // Stands in for the model and interface performers: sets the
        // parameter through the model's value interface, as they do, and
        // refreshes the edit the update action names.
        sink.onAction = [this](const kelString& text) {
            std::unique_ptr<nuvelo::Action> action(nuvelo::Action::fromText(text));
            if (!action)
                return;
            // An unknown model or parameter leaves value null, and setparameter is then skipped.
            Vantor::VisibleModel* model = manager.getModel(action->getParam("model"));
            kelValue* value = model ? model->getValueForId(action->getParam("parameterid")) : nullptr;
            if (action->getName() == "setparameter" && value) {
                // setValue is given the address of the string, so the text needs a named variable
                // that outlives the call.
                const kelString typed = action->getParam("value");
                value->setValue(&typed, "string");
            } else if (action->getName() == "updateparameteredit") {
                // The edit is looked up by the id in the action; the cast gives null if no view
                // has that id or if the view is of another kind.
                auto* edit = dynamic_cast<ParameterTextEdit*>(
                    kelViewable::findViewable(action->getParam("editid")));
                if (edit)
                    edit->showParameterValue(value);
            }
        };
    }
    float modelValue()
    {
        // Starts at -1 so that a read which leaves the variable alone cannot pass for the 5 the
        // test expects. The 4 is the size of a float in bytes.
        float out = -1.f;
        manager.getModel("Flood")->getValueForId("floodValue")->getValue(&out, "float", 4);
        return out;
    }
    nuvelo::ModelManager manager;
};

TEST_F(ParameterEditTest, TypingAValueAndReturnSetsTheParameter)
{
    auto* edit = make<ParameterTextEdit>("<ViewId>flood</ViewId><ModelId>Flood</ModelId>"
                                         "<ParameterId>floodValue</ParameterId><NumOnly/>"
                                         "<LoseFocusAction>own</LoseFocusAction>",
                                         "ParameterTextEdit");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->getText(), "2.000");
    focus(edit);
    sink.actions.clear();
    // Selecting the old "2.000" first lets the typed 5 replace it instead of being added to it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_5);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(modelValue(), 5.f);
    EXPECT_EQ(edit->getText(), "5.000");
    ASSERT_EQ(sink.actions.size(), 3u);
    // The posted action names the edit's holder and not the number, so the holder must already
    // have the typed text when the action is carried out. The order matters too: the parameter is
    // set before the edit's own list runs, and the edit is refreshed last.
    EXPECT_EQ(sink.actions[0], "action=setparameter*parameterid=floodValue*value=$$_flood_$$*model=Flood");
    EXPECT_EQ(sink.actions[1], "own");
    EXPECT_EQ(sink.actions[2], "action=updateparameteredit*parameterid=floodValue*editid=flood*model=Flood");
}

TEST_F(ParameterEditTest, UnknownParameterShowsBadParamIdAndIdsAreNumbered)
{
    auto* bad = make<ParameterTextEdit>("<ModelId>Flood</ModelId><ParameterId>nope</ParameterId>",
                                        "ParameterTextEdit");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->getText(), "Bad param ID");
    EXPECT_EQ(kelDataHolder::getDataHolderValue(bad->getViewId()), "Bad param ID");
    // An edit limited to numbers cannot show the message, so the same unknown parameter gives 0 in
    // four digits there.
    auto* numeric = make<ParameterTextEdit>("<ParameterId>nope</ParameterId><NumOnly/>",
                                            "ParameterTextEdit");
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->getText(), "0.000");

    // The counter is process-wide: later edits count on from the first.
    const kelString firstId = bad->getViewId();
    // The prefix is 14 characters long, and the number follows it: after "ParamTextEdit_7" comes
    // "ParamTextEdit_8". The test compares the two ids with each other because the first number
    // depends on the edits made before.
    ASSERT_EQ(firstId.left(14), "ParamTextEdit_");
    const int first = firstId.mid(14).toInt();
    EXPECT_EQ(numeric->getViewId(), "ParamTextEdit_" + kelString::fromInt(first + 1));
    EXPECT_TRUE(kelViewable::findViewable(numeric->getViewId()) == numeric);
}

// An individual stands in here: making one needs a population's rules,
// which this model has none of. It answers as individuals do, to the
// precision asked.
struct OneTraitIndividual : Vantor::TraitValueOwner
{
    // Notes each precision asked for, then formats the one trait it has; other names give an empty
    // string. 1.23456 becomes "1.2" at two digits and "1.235" at four.
    kelString getTraitValueAsString(kelString name, int precision) override
    {
        asked.push_back(precision);
        return name == "Length" ? kelTools::formatSignificant(1.23456f, precision) : kelString();
    }
    std::vector<int> asked;
};

TEST_F(ParameterEditTest, TraitEditShowsTheTraitToItsPrecision)
{
    Vantor::VisibleModel* model = manager.getModel("Flood");
    Vantor::SimulationSite* site = model->getModelSite("Pond")->getSimulationSite();
    ASSERT_TRUE(site);
    // Declared before the edits that hold its address, so it is destroyed after them.
    OneTraitIndividual individual;
    auto element = parseXml("<TextEdit><ModelId>Flood</ModelId></TextEdit>");
    nuvelo::TraitTextEdit two(host.get(), "Length", &individual, site, model, 2, element.get());
    nuvelo::TraitTextEdit four(host.get(), "Length", &individual, site, model, 4, nullptr);
    EXPECT_EQ(individual.asked, (std::vector<int>{2, 4}));
    EXPECT_EQ(two.getText(), "1.2");
    EXPECT_EQ(four.getText(), "1.235");
    EXPECT_EQ(two.getModelName(), "Flood");
    EXPECT_TRUE(two.isType("TraitTextEdit"));
    EXPECT_FALSE(two.getViewId().isEmpty());
    EXPECT_TRUE(kelViewable::findViewable(two.getViewId()) == &two);
    // The first action carries the id the edit gave itself, so the list has to be built from
    // getViewId. The same three actions serve for both Return and loss of focus.
    const std::vector<kelString> expected{
        "action=setindividualtrait*traittextedit=" + two.getViewId(),
        "action=broadcastmessage*eventid=IndividualTraitSet*model=Flood",
        "action=updatedosteppers"};
    EXPECT_EQ(two.enterActions(), expected);
    EXPECT_EQ(two.loseFocusActions(), expected);
    // This edit was made without an element, and it gets no enter list.
    EXPECT_TRUE(four.enterActions().empty());
    // Without a model the edit is bound to none, not to the default one.
    nuvelo::TraitTextEdit none(host.get(), "Length", &individual, nullptr, nullptr, 3, nullptr);
    EXPECT_EQ(none.getModelName(), "NULL_MODEL");
    EXPECT_EQ(none.getModel(), nullptr);
}

// Return in a trait edit posts actions that name the edit by its whole id,
// whatever characters the id holds, so the trait is set on this edit.
TEST_F(ParameterEditTest, ATraitEditsActionsNameItWhateverItsId)
{
    Vantor::VisibleModel* model = manager.getModel("Flood");
    Vantor::SimulationSite* site = model->getModelSite("Pond")->getSimulationSite();
    ASSERT_TRUE(site);
    OneTraitIndividual individual;
    // The ids hold the characters that separate keys and values in an action string. The second is
    // written with an XML entity, so what the edit must end up with is listed separately in
    // decoded.
    const char* const ids[] = {"len*traittextedit=other", "len&amp;width?", "len*x=1"};
    const char* const decoded[] = {"len*traittextedit=other", "len&width?", "len*x=1"};
    for (size_t i = 0; i < std::size(ids); ++i) {
        auto element = parseXml("<TextEdit><ViewId>" + kelString(ids[i]) +
                                "</ViewId><ModelId>Flood</ModelId></TextEdit>");
        nuvelo::TraitTextEdit edit(host.get(), "Length", &individual, site, model, 2,
                                   element.get());
        ASSERT_EQ(edit.getViewId(), decoded[i]);
        focus(&edit);
        sink.actions.clear();
        QTest::keyClick(&edit, Qt::Key_Return);
        std::vector<std::unique_ptr<nuvelo::Action>> posted;
        // The lists also post a broadcast and a stepper update; just the actions that set the
        // trait are parsed.
        for (const kelString& text : sink.actions)
            if (text.startsWith("action=setindividualtrait"))
                posted.emplace_back(nuvelo::Action::fromText(text));
        ASSERT_EQ(posted.size(), 2u) << decoded[i] << ": lose focus and enter";
        for (const auto& action : posted) {
            ASSERT_TRUE(action);
            // The two checks catch different failures. A raw "len*x=1" would add a third key,
            // while a raw "len*traittextedit=other" could keep two keys but name another edit,
            // which the lookup below would reveal.
            EXPECT_EQ(action->getParamKeys().size(), 2u) << decoded[i];
            EXPECT_TRUE(kelViewable::findViewable(action->getParam("traittextedit")) == &edit)
                << decoded[i];
        }
    }
}

} // namespace
