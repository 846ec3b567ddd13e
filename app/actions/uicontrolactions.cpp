// The interface actions on input controls: buttons, choice buttons, sliders,
// text edits, parameter edits, steppers, menu items and the developer's
// action prompt.
#include "app/actions/uiactionperformer.h"

#include "app/core/action.h"
#include "app/actions/uiactionsupport.h"
#include "app/core/dostepper.h"
#include "app/ui/actionslider.h"
#include "app/ui/mainframe.h"
#include "engine/core/modelsite.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/views/button.h"
#include "toolkit/views/kelchoicebutton.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/views/keltextedit.h"
#include "toolkit/views/kelviewable.h"

#include <QWidget>

#include <cstdint>
#include <map>

namespace nuvelo {

using namespace UiReadings;

namespace {

// The choice button under id when it is one of the two kinds of choice
// button; viewable gets the view.
kelChoiceButton* choiceButtonOf(const kelString& id, kelViewable** viewable)
{
    *viewable = kelViewable::findViewable(id);
    // The view is stored before its kind is tested, so viewable can be set while the result is
    // null. The image kind is tried first, then the text kind.
    auto* image = kelViewable::findViewableAs<kelChoiceButton>(id, "kelImageChoiceButton");
    return image ? image : kelViewable::findViewableAs<kelChoiceButton>(id, "TextChoiceButton");
}

// Sets holder prefix + name for each entry of a map of model objects to numbers.
template <typename T>
void publishNumberMap(kelValue& value, const kelString& type, const kelString& prefix)
{
    // The type text must name exactly this map, because getValue fills the variable whose address
    // it is given. When it refuses, no holder is touched.
    std::map<T*, float> numbers;
    if (!value.getValue(&numbers, type, 6))
        return;
    // Null keys are skipped because the name is read through the pointer. With prefix "n_" an
    // entry named Ant sets the holder "n_Ant". Holders set by an earlier call for objects no
    // longer in the map keep their old values.
    for (const auto& entry : numbers)
        if (entry.first)
            kelDataHolder::setDataHolderValue(prefix + entry.first->getName(),
                                              kelString::fromFloat(entry.second));
}

} // namespace

// Tries the kinds in a fixed order and stops at the first match. The choice keys are read only
// while id is still empty, and the slider keys likewise. So choiceid "c1" is tested as a text
// choice button, an image choice button and then a slider, while an id given as "button" keeps the
// other keys from being read at all. Answers 1 when no kind matches.
int UIActionPerformer::enableControl(Action& action)
{
    const bool enabled = action.getParam("enabled", true).toBool();
    // An id given under any key is tried against every later kind too.
    kelString id = firstGiven(action, {"buttonid", "button"});
    if (auto* view = kelViewable::findViewableAs<kelView>(id, "kelView")) {
        static_cast<kelViewRendererGroup*>(view)->setEnabled(enabled);
        view->update();
        return 0;
    }
    if (id.isEmpty())
        id = firstGiven(action, {"choiceid", "choice", "choicebutton"});
    if (kelViewable* text = kelViewable::findViewableAs(id, "TextChoiceButton")) {
        text->getWidget()->setEnabled(enabled);
        return 0;
    }
    if (auto* image = kelViewable::findViewableAs<Button>(id, "kelImageChoiceButton")) {
        image->setEnabled(enabled);
        return 0;
    }
    if (id.isEmpty())
        id = firstGiven(action, {"sliderid", "slider"});
    if (kelViewable* slider = kelViewable::findViewableAs(id, "ActionSlider")) {
        slider->getWidget()->setEnabled(enabled);
        return 0;
    }
    return 1;
}

int UIActionPerformer::setButtonImages(Action& action)
{
    auto* button = UiReadings::viewNamed<Button>(action, "view", "kelView");
    if (!button)
        return 1;
    // The disabled picture may come under either of two keys, "disabledupimage" winning when both
    // are given. Every picture is passed on each call, so a parameter left out is handed over as
    // it reads, not skipped.
    button->setImages(action.getParam("upimage", true), action.getParam("downimage", true),
                      firstGiven(action, {"disabledupimage", "disabledimage"}),
                      action.getParam("disableddownimage", true), action.getParam("hotimage", true),
                      false);
    button->update();
    return 0;
}

int UIActionPerformer::setToggleButtonState(Action& action)
{
    auto* button = UiReadings::viewNamed<Button>(action, "buttonid", "kelView");
    if (!button)
        return 1;
    // Only four words set a fixed state: "up" and "off" raise the button, "down" and "on" lower
    // it. Anything else, including no state at all, flips it, so two such actions in a row cancel
    // out.
    const kelString state = action.getParam("state", true).toLower();
    if (state == "up" || state == "off")
        button->setUp(true);
    else if (state == "down" || state == "on")
        button->setUp(false);
    else
        button->setUp(!button->isUp());
    button->update();
    return 0;
}

int UIActionPerformer::simulateButton(Action& action)
{
    auto* button = UiReadings::viewNamed<Button>(action, "buttonid", "kelView");
    if (!button)
        return 1;
    const kelString selected = action.getParam("selected", true);
    // "selected" counts only for a toggle button; other kinds ignore it and are pressed as usual.
    if (button->getButtonType() == Button::kToggle && !selected.isEmpty()) {
        const bool wanted = selected.toBool(BoolReading::LowerStartsWithT);
        // A toggle that is down counts as selected. With selected "true" and the button already
        // down, wanted and !isUp() are both true, so the delegate is told of the event but nothing
        // is pressed. If the button is up they differ, and control goes on to the press below.
        if (wanted == !button->isUp()) {
            if (ButtonDelegate* delegate = button->getDelegate())
                delegate->onButtonEvent(button);
            return 0;
        }
    }
    // "down" and "up" are on when empty and otherwise only for a first
    // lower-case t; "shift" and "control" are on when given and not begun
    // with a lower-case f. Labs have always written them so.
    const kelString down = action.getParam("down", true), up = action.getParam("up", true);
    const kelString shift = action.getParam("shift", true);
    const kelString control = action.getParam("control", true);
    button->press(down.isEmpty() || down.toBool(BoolReading::StartsWithLowerT),
                  up.isEmpty() || up.toBool(BoolReading::StartsWithLowerT),
                  !shift.isEmpty() && shift.toBool(BoolReading::NotStartingWithLowerF),
                  !control.isEmpty() && control.toBool(BoolReading::NotStartingWithLowerF));
    button->update();
    return 0;
}

int UIActionPerformer::addButtonAction(Action& action)
{
    auto* button = UiReadings::viewNamed<Button>(action, "actionbutton", "kelView");
    // A missing button answers 0 here, unlike in the handlers above, so the action does not count
    // as failed even though viewNamed has noted the reason on it.
    if (!button)
        return 0;
    const kelString clear = action.getParam("clearprevious", true);
    // Earlier actions are dropped unless "clearprevious" is given and does not begin with t. To
    // build up several actions on one button, each call after the first must pass something like
    // "false".
    if (clear.isEmpty() || clear.toBool(BoolReading::LowerStartsWithT))
        button->clearActions();
    kelString text = action.getParam("addaction", true);
    // Every # in the stored text becomes *, so "a#b" is kept as "a*b"; a # cannot be passed
    // through this action.
    text.replace("#", "*");
    const kelString type = action.getParam("type", true);
    // The text is stored together with the origin of the action that added it, so that origin
    // stays attached to the text. The event type falls back to "push".
    button->addEventAction({text, action.getOrigin()}, type.isEmpty() ? kelString("push") : type);
    return 0;
}

int UIActionPerformer::setChoiceSelection(Action& action)
{
    kelViewable* view = nullptr;
    kelChoiceButton* choice = choiceButtonOf(firstGiven(action, {"choiceid", "choice"}), &view);
    // choice is tested first, because view may be null when nothing has the id.
    if (!choice || !view->isType("kelChoiceButton"))
        return 1;
    const kelString item = action.getParam("item", true);
    // The selection is made before the item's actions run, so those actions find the new item
    // already selected. Without "actions" or "doactions" only the selection changes.
    choice->selectItem(item);
    if (firstGiven(action, {"actions", "doactions"}).toBool())
        choice->runItemActions(item);
    return 0;
}

int UIActionPerformer::configureChoiceButtonItems(Action& action)
{
    kelViewable* view = nullptr;
    kelChoiceButton* choice = choiceButtonOf(action.getParam("choicebutton", true), &view);
    if (!choice)
        return 0;
    const kelStringVector ids = kelString::split(action.getParam("items", true), ',');
    // The new list is picked from the button's own items by id: items "a,b" asks for a and b. The
    // picking finishes before setItems runs, since arguments are evaluated before the call.
    choice->setItems(choice->getItemsById(ids), action.getParam("selecteditem", true));
    return 0;
}

int UIActionPerformer::setSliderValue(Action& action)
{
    auto* slider = UiReadings::viewNamed<ActionSlider>(action, "slider", "ActionSlider");
    if (!slider)
        return 1;
    // Text that is not a number counts as 0, so a mistyped value moves the slider to 0 instead of
    // failing.
    slider->setSliderValue(number(action.getParam("value", true)));
    return 0;
}

int UIActionPerformer::setTextEdit(Action& action)
{
    auto* edit = UiReadings::viewNamed<kelTextEdit>(action, "textedit", "kelTextEdit");
    if (!edit)
        return 1;
    edit->setText(action.getParam("value", true));
    // The text keeps the origin of the action that wrote it, as any holder's value does.
    edit->setOrigin(kelDataHolder::readingOrigin());
    // Only the delegate is told that focus was lost; this code does not move the keyboard focus.
    // It comes after setText and setOrigin so that the delegate finds the new text and its origin
    // in place.
    if (action.getParam("losefocus", true).toBool(BoolReading::LowerStartsWithT))
        if (kelTextEditDelegate* delegate = edit->getDelegate())
            delegate->focusLost(edit);
    return 0;
}

int UIActionPerformer::showTextEdit(Action& action)
{
    auto* edit = UiReadings::viewNamed<kelTextEdit>(action, "textedit", "kelTextEdit");
    if (!edit)
        return 1;
    const kelString editable = action.getParam("editable", true);
    if (!editable.isEmpty())
        edit->setEditable(editable.toBool());
    const kelString visible = action.getParam("visible", true);
    // A word starting with s in either case, such as "switch", flips the visibility; other words
    // are read as true or false, and an empty one changes nothing. The qualified call runs
    // kelViewable's own setVisible even if a derived class overrides it.
    if (!visible.isEmpty())
        edit->kelViewable::setVisible(firstLower(visible) == 's' ? !edit->isVisible()
                                                                 : visible.toBool());
    return 0;
}

int UIActionPerformer::updateParameterEdit(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model", true));
    const kelString id = action.getParam("parameterid", true);
    // A missing model, an empty id and an unknown id all end as a null value and answer 1 before
    // anything is changed.
    kelValue* value = model && !id.isEmpty() ? model->getValueForId(id) : nullptr;
    if (!value)
        return 1;
    const kelString type = value->getTypeName().toLower();
    const kelString prefix = action.getParam("dhprefix", true);
    // The two map types write to data holders and return here, so they need no "editid". They
    // answer 0 even when the map could not be read.
    if (type == "species number map") {
        publishNumberMap<Vantor::Species>(*value, type, prefix);
        return 0;
    }
    if (type == "site number map") {
        publishNumberMap<Vantor::ModelSite>(*value, type, prefix);
        return 0;
    }
    // Stays empty when the type is none of the four below or the value cannot be read, and the
    // edit is then emptied, not left as it was. Each variable must match the type name passed
    // beside its address.
    kelString text;
    if (type == "int") {
        int32_t whole = 0;
        if (value->getValue(&whole, "int", 6))
            text = kelString::fromInt(int(whole));
    } else if (type == "float") {
        float f = 0.f;
        if (value->getValue(&f, "float", 6))
            text = kelString::fromFloat(f);
    } else if (type == "bool") {
        bool flag = false;
        if (value->getValue(&flag, "bool", 6))
            text = flag ? "true" : "false";
    } else if (type == "string") {
        value->getValue(&text, "string", 6);
    }
    auto* edit = UiReadings::viewNamed<kelTextEdit>(action, "editid", "kelTextEdit");
    if (!edit)
        return 1;
    edit->setText(text);
    return 0;
}

int UIActionPerformer::updateDoSteppers(Action& action)
{
    const kelString modelId = action.getParam("model", true);
    Vantor::VisibleModel* model = modelId.isEmpty() ? nullptr : findModel(modelId);
    const kelString redraw = action.getParam("redrawonly", true);
    // The three modes exclude each other in this order: "redrawonly" wins over "stepper", and a
    // named stepper wins over updating them all. "model" and "ignored" matter only in the last
    // mode.
    if (redraw.toBool(BoolReading::LowerStartsWithT)) {
        DoStepper::redrawAllSteppers();
        return 0;
    }
    const kelString stepper = action.getParam("stepper", true);
    if (!stepper.isEmpty()) {
        DoStepper::updateSteppersByName(stepper, false);
        return 0;
    }
    DoStepper::updateAllSteppers(model, DoStepper::findStepper(action.getParam("ignored", true)));
    return 0;
}

int UIActionPerformer::enableMenuItem(Action& action)
{
    const kelString enabled = action.getParam("enabled", true);
    // An item is enabled when "enabled" is left out, so only disabling needs the parameter.
    MainFrame::instance(true)->enableMenuItem(action.getParam("menu", true),
                                              action.getParam("item", true),
                                              enabled.isEmpty() || enabled.toBool());
    return 0;
}

int UIActionPerformer::performActionFromInput(Action& action)
{
    // A developer tool: typed action strings run only in developer mode.
    if (!kelProperty::getBoolProperty("dev.mode"))
        return 1;
    const kelString text =
        kelTools::promptText("Perform Action", "Action string:", kelString(), MainFrame::instance(true));
    // An empty text runs nothing, and the handler still answers 0. The typed action runs under the
    // origin UserInput, not that of the action that opened the prompt.
    if (!text.isEmpty())
        if (ActionSink* sink = ActionSink::instance())
            sink->performAction(text, nullptr, false, Action::Origin::UserInput);
    return 0;
}

} // namespace nuvelo
