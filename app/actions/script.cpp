/*
 * Builds scripts from XML and ties their output logs to the run: opened on the start event,
 * written and then deleted on the finish event. init listens to both events for all models, so
 * handleEvent must filter by registration and id before it acts. Logs are reached only through
 * findLive, which lets a serial whose log has gone be skipped.
 */
#include "app/actions/script.h"

#include "app/actions/actionmanager.h"
#include "app/core/tabledataformatter.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

Script::Script() : kelComboAction(), Listener() {}

Script::~Script()
{
    stopListening(kelString());
    deleteOutputLogs();
}

void Script::deleteOutputLogs()
{
    std::vector<uint64_t> logs;
    // Emptying openLogs_ before the first delete means that code running during a delete sees no
    // open logs, and that a second call, such as the destructor's after a finished run, does
    // nothing.
    logs.swap(openLogs_);
    for (uint64_t serial : logs)
        delete TableDataFormatter::findLive(serial);
}

std::vector<TableDataFormatter*> Script::getOpenOutputLogs() const
{
    std::vector<TableDataFormatter*> logs;
    for (uint64_t serial : openLogs_) {
        if (TableDataFormatter* log = TableDataFormatter::findLive(serial))
            logs.push_back(log);
    }
    return logs;
}

void Script::init(const kelXMLElement* element, nuvelo::Action::Origin origin)
{
    kelComboAction::init(element, origin);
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

void Script::loadAll(const kelXMLElement* element, nuvelo::Action::Origin origin)
{
    if (!element)
        return;
    kelXMLElementVector children;
    element->getChildren(children, {"Script"});
    for (const kelXMLElement* child : children)
        (new Script())->init(child, origin);
}

void Script::handleEvent(kelEvent event, Broadcaster*)
{
    if (!isRegistered() || event.getArgument("ComboId") != getId())
        return;
    if (event.isEvent("comboactionstarted")) {
        for (const auto& element : outputLogElements_) {
            if (element->getName() == "OutputLog")
                openLogs_.push_back((new TableDataFormatter(element.get()))->getSerial());
        }
        return;
    }
    if (!event.isEvent("comboactionfinished"))
        return;
    // The logs must be written before deleteOutputLogs, since the action names each one by its
    // formatter id. The id is escaped because it becomes part of an action string.
    for (TableDataFormatter* log : getOpenOutputLogs())
        ActionManager::performActionStatic("action=writeoutputlog*id=" +
                                           kelTools::escapeForAction(log->getFormatterId()));
    deleteOutputLogs();
    if (ActionManager* manager = ActionManager::existing())
        manager->killActiveScript(model_);
}

} // namespace nuvelo
