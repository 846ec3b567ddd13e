#include "app/actions/script.h"

#include "app/actions/actionmanager.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

Script::Script() : kelComboAction(), Listener() {}

Script::~Script()
{
    stopListening(kelString());
}

void Script::init(const kelXMLElement* element)
{
    kelComboAction::init(element);
    script_ = true;
    if (element) {
        model_ = element->getChildText("Model");
        kelXMLElementVector logs;
        element->getChildren(logs, {"OutputLog"});
        for (const kelXMLElement* log : logs)
            outputLogElements_.emplace_back(log->clone());
    }
    listenTo("comboactionstarted", Broadcaster::kAllModels);
    listenTo("comboactionfinished", Broadcaster::kAllModels);
    addListener(this);
}

void Script::loadAll(const kelXMLElement* element)
{
    if (!element)
        return;
    kelXMLElementVector children;
    element->getChildren(children, {"Script"});
    for (const kelXMLElement* child : children)
        (new Script())->init(child);
}

void Script::handleEvent(kelEvent event, Broadcaster*)
{
    if (!isRegistered() || event.getArgument("ComboId") != getId())
        return;
    if (event.isEvent("comboactionstarted")) {
        for (const auto& element : outputLogElements_) {
            if (element->getName() == "OutputLog")
                openLogs_.push_back(element->getChildText("Id"));
        }
        return;
    }
    if (!event.isEvent("comboactionfinished"))
        return;
    kelStringVector logs;
    logs.swap(openLogs_);
    for (const kelString& id : logs)
        ActionManager::performActionStatic("action=writeoutputlog*id=" + id);
    if (ActionManager* manager = ActionManager::existing())
        manager->killActiveScript(model_);
}

} // namespace nuvelo
