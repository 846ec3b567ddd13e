/*
 * Builds a menu tree from XML and carries the behaviour of its nodes: switching states, evaluating
 * conditions, choosing the spoken text and finding the next selectable entry. NavigationMenuWindow
 * drives it: it moves selectedIndex with nextEnabledIndex, performs entries through runActions and
 * setState, then calls refreshConditions before speak so that the spoken state is current.
 */
#include "app/ui/access/navigationmenu.h"

#include "app/ui/access/accessmenuitem.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelspeech.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {

bool isFixedState(const kelString& lowered)
{
    return lowered == "true" || lowered == "false";
}

} // namespace

NavigationMenu::NavigationMenu(NavigationMenu* parent, const kelXMLElement* element)
    : parent(parent)
{
    // A node built in code keeps the member defaults; its spoken texts stay empty until
    // setDefaultAudibleTexts is called.
    if (!element)
        return;
    if (element->getChild("Label"))
        label = element->getChildText("Label");
    // The first letter alone decides, in either case: "Toggle" and "t" both give Toggle, and text
    // starting with neither t nor r gives Command.
    const kelString type = element->getChildText("Type").toLower();
    kind = type.startsWith('t') ? Toggle : type.startsWith('r') ? Radio : Command;

    // Needs label and kind to be final. The explicit texts are read afterwards so that they
    // override the defaults, even with an empty text.
    setDefaultAudibleTexts();
    if (element->getChild("SelectedAudibleText"))
        selectedAudibleText = element->getChildText("SelectedAudibleText");
    if (element->getChild("UnselectedAudibleText"))
        unselectedAudibleText = element->getChildText("UnselectedAudibleText");

    actions = AccessMenuItem::childTexts(element, "Action");
    toggleOnActions = AccessMenuItem::childTexts(element, "ToggleOnAction");
    toggleOffActions = AccessMenuItem::childTexts(element, "ToggleOffAction");

    if (const kelXMLElement* toggleOn = element->getChild("ToggleOn")) {
        const kelString text = toggleOn->getText().toLower();
        if (isFixedState(text))
            on = text.toBool();
        else
            onCondition = toggleOn->getText();
    }
    // "true" and "false" fix the state; any other text is a condition.
    if (const kelXMLElement* disabledElement = element->getChild("Disabled")) {
        const kelString text = disabledElement->getText().toLower();
        if (isFixedState(text))
            disabled = text == "true";
        else
            disabledCondition = disabledElement->getText();
    }

    kelXMLElementVector children;
    element->getChildrenWithTags(children, "NavigationMenu");
    for (const kelXMLElement* child : children)
        addEntry(new NavigationMenu(this, child));
}

NavigationMenu::~NavigationMenu() = default;

// The entry must come from new and have no other owner. Its parent is overwritten here, whatever
// its constructor was given.
NavigationMenu* NavigationMenu::addEntry(NavigationMenu* entry)
{
    entry->parent = this;
    entries_.emplace_back(entry);
    return entry;
}

NavigationMenu* NavigationMenu::entryAt(int index) const
{
    return index >= 0 && index < entryCount() ? entries_[size_t(index)].get() : nullptr;
}

void NavigationMenu::runActions(const kelStringVector& list)
{
    for (const kelString& action : list)
        if (ActionSink* sink = ActionSink::instance())
            sink->performAction(action, nullptr, false, LabContentOrigin::get());
}

// The new state is stored before the actions run, so they see it. A radio entry reacts just to
// going from off to on, and its siblings are cleared silently: with A on, choosing B runs B's
// toggleOnActions and none of A's toggleOffActions.
void NavigationMenu::setState(bool newState)
{
    if (kind == Toggle) {
        if (on == newState)
            return;
        on = newState;
        runActions(on ? toggleOnActions : toggleOffActions);
        return;
    }
    if (kind != Radio || !newState || on)
        return;
    on = true;
    if (parent) {
        for (int i = 0; i < parent->entryCount(); ++i) {
            NavigationMenu* sibling = parent->entryAt(i);
            if (sibling != this)
                sibling->on = false;
        }
    }
    runActions(toggleOnActions);
}

void NavigationMenu::speak(bool performed)
{
    if (!kelDataHolder::getDataHolderValue("audible.enabled").toBool())
        return;
    kelString text;
    // A toggle says its state whether performed or merely selected, for example "Grid on"; a
    // command "Play" says "Play" when selected and "Play performed" when performed.
    if (kind == Toggle)
        text = on ? selectedAudibleText : unselectedAudibleText;
    else
        text = performed ? selectedAudibleText : label;
    // A lab may give an entry an empty text: it stays silent.
    if (!text.isEmpty())
        kelSpeech::instance()->say(text);
}

// Copies the label into the texts, so it has to be called again after label or kind changes.
void NavigationMenu::setDefaultAudibleTexts()
{
    selectedAudibleText =
        label + (kind == Toggle ? " on" : kind == Radio ? " selected" : " performed");
    unselectedAudibleText = kind == Toggle ? label + " off" : kelString();
}

// Covers the direct entries of this level, not deeper ones, and assigns the states without running
// toggle actions.
void NavigationMenu::refreshConditions()
{
    for (const auto& entry : entries_) {
        if (!entry->onCondition.isEmpty())
            entry->on = kelString::evaluateBoolExpression(entry->onCondition);
        if (!entry->disabledCondition.isEmpty())
            entry->disabled = kelString::evaluateBoolExpression(entry->disabledCondition);
    }
}

int NavigationMenu::nextEnabledIndex(int direction) const
{
    const int count = entryCount();
    if (count == 0)
        return selectedIndex;
    const int step = direction < 0 ? -1 : 1;
    int index = selectedIndex;
    for (int tried = 0; tried < count; ++tried) {
        // Adding count before the second remainder keeps the index from going negative: with 4
        // entries, stepping up from 0 gives (-1 + 4) % 4 = 3. If 3 is disabled, the next pass
        // tries 2.
        index = ((index + step) % count + count) % count;
        if (index == selectedIndex)
            return selectedIndex;
        if (!entries_[size_t(index)]->disabled)
            return index;
    }
    return selectedIndex;
}

} // namespace nuvelo
