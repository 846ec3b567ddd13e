#include "app/ui/actiontextedit.h"

#include "app/core/modelmanager.h"
#include "engine/core/traitvalueowner.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <iterator>

namespace nuvelo {

namespace {

constexpr const char* kValueWord = "CUR_TEDIT_VALUE";

void appendTexts(kelXMLElement* element, const char* tag, kelStringVector& list)
{
    kelXMLElementVector children;
    element->getChildren(children, {tag});
    for (const kelXMLElement* child : children)
        list.push_back(child->getText());
}

} // namespace

// ---- ActionTextEdit ----

ActionTextEdit::ActionTextEdit(kelViewable* parent, const kelString& viewId, bool numbersOnly,
                               bool multiLine)
    : kelTextEdit(parent, viewId, numbersOnly, multiLine)
{
    setDelegate(this);
}

ActionTextEdit::ActionTextEdit(kelViewable* parent, kelXMLElement* element)
    : kelTextEdit(parent, static_cast<kelXMLElement*>(nullptr))
{
    setDelegate(this);
    ActionTextEdit::configureWithXML(element);
}

const kelStringVector& ActionTextEdit::readKeys()
{
    static const kelStringVector keys = [] {
        kelStringVector all = kelTextEdit::readKeys();
        all.insert(all.end(), {"TabEnterAction", "EnterReturnAction", "LoseFocusAction", "DoneEditingAction",
                               "GainFocusAction"});
        return all;
    }();
    return keys;
}

void ActionTextEdit::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    configureTextEdit(element);
    appendTexts(element, "TabEnterAction", enterActions_);
    appendTexts(element, "EnterReturnAction", enterActions_);
    appendTexts(element, "LoseFocusAction", loseFocusActions_);
    appendTexts(element, "DoneEditingAction", doneEditingActions_);
    appendTexts(element, "GainFocusAction", gainFocusActions_);
    configuration_.reset(element->clone());
}

void ActionTextEdit::saveOwnXML(kelXMLElement* element, const kelString&)
{
    // The viewable's own keys are written by the viewable; the text written
    // is the one shown now, not the one the lab started it with.
    static const char* const written[] = {"ViewId", "EditId", "ScreenRect", "Font", "Visible",
                                          "Transparent", "Text", "StartValue"};
    if (configuration_) {
        kelXMLElementVector children;
        configuration_->getAllChildren(children);
        for (const kelXMLElement* child : children) {
            const kelString name = child->getName();
            if (std::none_of(std::begin(written), std::end(written), [&](const char* w) { return name == w; }))
                element->addChild(child->clone());
        }
    }
    element->addChild(new kelXMLElement("Text", getText()));
    // An editor fills its own background, so the viewable's reading of its
    // widget would call every edit transparent: the edit keeps what it was
    // configured with, its frame included.
    if (kelXMLElement* transparent = element->getChild("Transparent"))
        transparent->setText(configuration_ && configuration_->getChild("Transparent")
                                 ? configuration_->getChildText("Transparent")
                                 : kelString("false"));
}

kelString ActionTextEdit::bindValue(const kelString& action, const kelString& text)
{
    if (action.indexOf(kValueWord) < 0)
        return action;
    kelString value = text;
    // With character replacement on, the action layer first decodes "%xx"
    // and "+" over the whole string. The escaping below keeps the text from
    // switching it on itself.
    if (action.indexOf("replacechars=true") >= 0) {
        value.replace("%", "%25");
        value.replace("+", "%2B");
    }
    kelString bound = action;
    bound.replace(kValueWord, kelTools::escapeForAction(value));
    return bound;
}

void ActionTextEdit::runActions(const kelStringVector& list)
{
    // A copy: an action may reconfigure this edit.
    const kelStringVector actions = list;
    for (const kelString& action : actions) {
        // An action the text is bound into runs with the text's origin too:
        // a text a page wrote is the page's, however the student sends it.
        const bool takesText = action.indexOf(kValueWord) >= 0;
        performAction(nuvelo::OriginText{bindValue(action, getText()), takesText ? getOrigin() : getContentOrigin()});
    }
}

bool ActionTextEdit::enterPressed(kelTextEdit*)
{
    // Giving up the focus runs the lose-focus and done-editing lists; an edit
    // without the focus (a key sent to it directly) runs them the same way.
    if (hasFocus())
        clearFocus();
    else
        focusLost(this);
    runActions(enterActions_);
    runActions(doneEditingActions_);
    return true;
}

bool ActionTextEdit::focusLost(kelTextEdit*)
{
    runActions(loseFocusActions_);
    runActions(doneEditingActions_);
    return true;
}

bool ActionTextEdit::focusGained(kelTextEdit*)
{
    runActions(gainFocusActions_);
    return true;
}

void ActionTextEdit::setData(const kelString& text)
{
    setText(text);
    runActions(loseFocusActions_);
}

// ---- ParameterTextEdit ----

int ParameterTextEdit::sCounter = 0;

ParameterTextEdit::ParameterTextEdit(kelViewable* parent, kelXMLElement* element)
    : ActionTextEdit(parent, static_cast<kelXMLElement*>(nullptr))
{
    ParameterTextEdit::configureWithXML(element);
}

const kelStringVector& ParameterTextEdit::readKeys()
{
    static const kelStringVector keys = [] {
        kelStringVector all = ActionTextEdit::readKeys();
        all.emplace_back("ParameterId");
        return all;
    }();
    return keys;
}

void ParameterTextEdit::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    ModelUser::configure(element);
    ActionTextEdit::configureWithXML(element);
    if (getViewId().isEmpty()) {
        const kelString id = "ParamTextEdit_" + kelString::fromInt(sCounter++);
        addToViewMap(id, this, true);
        setViewId(id);
        setNameAndGroup(id, "");
    }
    const kelXMLElement* parameter = element->getChild("ParameterId");
    if (!parameter)
        return;
    const kelString id = kelTools::escapeForAction(parameter->getText());
    const kelString& view = getViewId();
    const kelString model = kelTools::escapeForAction(getModelName());
    loseFocusActions_.insert(loseFocusActions_.begin(), "action=setparameter*parameterid=" + id +
                                                            "*value=$$_" + view + "_$$" +
                                                            "*model=" + model);
    loseFocusActions_.push_back("action=updateparameteredit*parameterid=" + id + "*editid=" +
                                kelTools::escapeForAction(view) + "*model=" + model);
    ModelManager* manager = ModelManager::instance();
    Vantor::VisibleModel* owner = manager ? manager->modelForKey(getModel()) : nullptr;
    showParameterValue(owner ? owner->getValueForId(parameter->getText()) : nullptr);
}

bool ParameterTextEdit::showParameterValue(kelValue* value)
{
    if (!value) {
        // Showing the text runs the lose-focus list, whose update action
        // comes back here: the second time only the text is shown.
        if (reportingBadId_) {
            setText("Bad param ID");
            return false;
        }
        reportingBadId_ = true;
        setData("Bad param ID");
        reportingBadId_ = false;
        return false;
    }
    kelString text;
    value->getValue(&text, "string", significantFigures());
    setText(text);
    return true;
}

// ---- TraitTextEdit ----

TraitTextEdit::TraitTextEdit(kelViewable* parent, const kelString& traitName,
                             Vantor::TraitValueOwner* individual, Vantor::SimulationSite* site,
                             Vantor::VisibleModel* model, int precision, kelXMLElement* element)
    : ActionTextEdit(parent, static_cast<kelXMLElement*>(nullptr)),
      traitName_(traitName),
      individual_(individual),
      site_(site)
{
    addType("TraitTextEdit");
    ModelManager* manager = ModelManager::instance();
    const kelString modelId = model && manager ? manager->getModelId(model) : kelString();
    // An unknown model must not fall back on the default one.
    bindModel(modelId.isEmpty() ? kelString("NULL_MODEL") : modelId);
    if (element) {
        configureTextEdit(element);
        ModelUser::configure(element);
        if (getViewId().isEmpty()) {
            const kelString id = kelString::uniqueTimeId();
            addToViewMap(id, this, true);
            setViewId(id);
            setNameAndGroup(id, "");
        }
        const kelString actions[] = {
            "action=setindividualtrait*traittextedit=" + kelTools::escapeForAction(getViewId()),
            "action=broadcastmessage*eventid=IndividualTraitSet*model=" +
                kelTools::escapeForAction(getModelName()),
            "action=updatedosteppers",
        };
        for (const kelString& action : actions) {
            enterActions_.push_back(action);
            loseFocusActions_.push_back(action);
        }
    }
    if (individual_)
        setText(individual_->getTraitValueAsString(traitName_, precision));
}

} // namespace nuvelo
