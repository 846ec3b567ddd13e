#include "app/actions/actionqueue.h"

#include "app/core/action.h"
#include "app/actions/actionmanager.h"
#include "app/core/looprounds.h"
#include "engine/core/visiblemodel.h"

namespace nuvelo {

ActionQueue::ActionQueue(Vantor::VisibleModel* model, ActionQueueKey* key)
    : model_(model), key_(key)
{
    if (model_)
        listenTo("ModelDeleted", "ALL_MODELS");
}

ActionQueue::~ActionQueue()
{
    clear();
    for (Action* action : held_)
        delete action;
}

namespace {

// True when the action has a key other than the empty one (what blank
// items and a trailing "*" leave).
bool namesSomething(const Action& action)
{
    for (const auto& parameter : action.getParameters()) {
        if (!parameter.first.isEmpty())
            return true;
    }
    return false;
}

} // namespace

bool ActionQueue::insert(Action* action)
{
    if (!action)
        return false;
    if (running) {
        held_.push_back(action);
        return true;
    }

    bool filed = false;
    if (!action->getParam("action", true).isEmpty()) {
        const int step = action->getTimestep();
        if (empty() || action->getComboAction() || step >= back()->getTimestep()) {
            push_back(action);
        } else {
            auto at = begin();
            while (at != end() && (*at)->getTimestep() <= step)
                ++at;
            std::vector<Action*>::insert(at, action);
        }
        filed = true;
    }

    // Every round files copies, so the composite keeps its own sub-actions and
    // each filed action has one owner. A filed copy keeps the time step of its
    // parent but not the pointer: the composite may go first. Each round is
    // taken from the loops' shared count before its copies are made, so that
    // no count in a file, and no nesting of composites, files more.
    if (!action->getSubActions().empty()) {
        LoopRounds taken;
        const int rounds = action->getLoopCount();
        for (int round = 0; round < rounds && taken.take("Loops of a composite action"); ++round) {
            for (const Action* sub : action->getSubActions()) {
                Action* copy = Action::clone(*sub);
                copy->narrowOrigin(action->getOrigin());
                copy->setParent(action);
                if (insert(copy))
                    copy->forgetParent();
            }
        }
    }
    if (!filed) {
        // A leaf with parameters but no action name is a mistyped line of a
        // lab or script ("actoin=..."): it does nothing, and says so.
        if (action->getSubActions().empty() && namesSomething(*action)) {
            if (ActionManager* manager = ActionManager::existing())
                manager->reportProblem("An action without \"action=\" is not performed: " + action->toMaskedText());
        }
        delete action;
    }
    return filed;
}

bool ActionQueue::releaseHeldActions()
{
    if (running || held_.empty())
        return false;
    std::vector<Action*> arrived;
    arrived.swap(held_);
    for (Action* action : arrived)
        insert(action);
    return true;
}

void ActionQueue::clear()
{
    for (Action* action : *this)
        delete action;
    std::vector<Action*>::clear();
}

Action* ActionQueue::take(size_t index)
{
    if (index >= size())
        return nullptr;
    Action* action = (*this)[index];
    erase(begin() + long(index));
    return action;
}

void ActionQueue::handleEvent(kelEvent event, Broadcaster*)
{
    if (!event.isEvent("modeldeleted") || !model_)
        return;
    if (model_->getModelName() == event.getArgument("model"))
        model_ = nullptr;
}

} // namespace nuvelo
