/*
 * Keeps the combos read from lab files and supplies their actions for playing. init fills a combo,
 * makes it the registered one for its id and adds it to the list of live combos, which aging and
 * deletion work through. To play one, find gives the combo, setArguments stores the caller's
 * values, getActions makes clones, and substituteArguments fills those values into a clone.
 */
#include "app/actions/kelcomboaction.h"

#include "app/core/action.h"
#include "app/actions/actionmanager.h"
#include "toolkit/base/kelliveinstances.h"
#include "toolkit/xml/kelxmlelement.h"


namespace {

std::map<kelString, kelComboAction*>& registry()
{
    // Allocated once and never freed, so the map is still usable by destructors that run while the
    // program's statics are being destroyed.
    static auto* map = new std::map<kelString, kelComboAction*>();
    return *map;
}

// Every combo that init made ready, in that order, until it is deleted.
using LiveCombos = kelLiveInstances<kelComboAction>;

int sLifespan = 2;

} // namespace

kelComboAction::kelComboAction() : Broadcaster(2) {}

kelComboAction::~kelComboAction()
{
    auto entry = registry().find(id_);
    // An older combo whose id was taken over must not remove the newer combo's entry, hence the
    // comparison with this.
    if (entry != registry().end() && entry->second == this)
        registry().erase(entry);
    LiveCombos::leave(this);
    if (nuvelo::ActionManager* manager = nuvelo::ActionManager::existing())
        manager->forgetComboAction(this);
    for (nuvelo::Action* action : actions_)
        delete action;
}

void kelComboAction::init(const kelXMLElement* element, nuvelo::Action::Origin origin)
{
    if (element) {
        id_ = element->getChildText("Id");
        kelXMLElementVector children;
        element->getChildren(children, {"Argument"});
        for (const kelXMLElement* child : children)
            arguments_[child->getText(false)] = kelString();
        children.clear();
        element->getChildren(children, {"Action"});
        for (const kelXMLElement* child : children)
            actions_.push_back(new nuvelo::Action(child, origin));
    }
    // The previous holder is only marked as unregistered, not deleted. It does not get the entry
    // back when the newer combo goes.
    auto entry = registry().find(id_);
    if (entry != registry().end() && entry->second != this)
        entry->second->registered_ = false;
    registry()[id_] = this;
    registered_ = true;
    LiveCombos::join(this);
}

void kelComboAction::loadAll(const kelXMLElement* element, nuvelo::Action::Origin origin)
{
    if (!element)
        return;
    kelXMLElementVector children;
    element->getChildren(children, {"ComboAction"});
    // The pointer need not be kept: init joins the new combo to the live list, which owns it.
    for (const kelXMLElement* child : children)
        (new kelComboAction())->init(child, origin);
}

kelComboAction* kelComboAction::find(const kelString& id)
{
    auto entry = registry().find(id);
    return entry == registry().end() ? nullptr : entry->second;
}

std::vector<nuvelo::Action*> kelComboAction::getActions() const
{
    std::vector<nuvelo::Action*> copies;
    copies.reserve(actions_.size());
    for (const nuvelo::Action* action : actions_) {
        nuvelo::Action* copy = nuvelo::Action::clone(*action);
        copy->setComboAction(const_cast<kelComboAction*>(this));
        copies.push_back(copy);
    }
    return copies;
}

void kelComboAction::setArguments(const nuvelo::Action& action)
{
    for (auto& argument : arguments_)
        argument.second = action.getParam(argument.first, true);
}

void kelComboAction::substituteArguments(nuvelo::Action& action) const
{
    for (const kelString& key : action.getParamKeys()) {
        kelString value = action.getParam(key, false);
        // With a = 3, "x#a#" becomes "x3". Arguments are applied in map order to the same text, so
        // a value that itself contains a later argument's "#name#" is replaced as well.
        for (const auto& argument : arguments_)
            value.replace("#" + argument.first + "#", argument.second);
        action.setParam(key, value);
    }
}

void kelComboAction::deleteExpired(int level)
{
    if (level < 0)
        level = sLifespan;
    // Collected first, because each destructor takes its combo out of the live list. With a
    // lifespan of 2, age 1 stays and age 2 goes; level 0 deletes all combos.
    std::vector<kelComboAction*> doomed;
    for (kelComboAction* combo : LiveCombos::all())
        if (combo->age_ >= level)
            doomed.push_back(combo);
    for (kelComboAction* combo : doomed)
        delete combo;
}

void kelComboAction::ageAll()
{
    for (kelComboAction* combo : LiveCombos::all())
        ++combo->age_;
}

void kelComboAction::setLifespan(int lifespan)
{
    sLifespan = lifespan;
}

int kelComboAction::getLifespan()
{
    return sLifespan;
}

void kelComboAction::deleteAll()
{
    const std::vector<kelComboAction*> doomed = LiveCombos::all();
    // The list is copied, then emptied before the deletions, so the loop runs over a vector that
    // the destructors do not change.
    LiveCombos::clear();
    for (kelComboAction* combo : doomed)
        delete combo;
    registry().clear();
}

int kelComboAction::count()
{
    return int(LiveCombos::count());
}

void kelComboAction::appendAction(nuvelo::Action* action)
{
    // Clones that getActions handed out earlier do not include the new action.
    if (action)
        actions_.push_back(action);
}
