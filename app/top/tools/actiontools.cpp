// The tools that go through the action system: perform_actions runs action
// strings on the action manager, rest_logs hands one action to the content
// performer, and the combo form of prepare_content runs the chapter-preparation
// combo action. What they perform arrives from the command line, and each
// action says so (its origin).
#include "app/top/tools/tooltable.h"

#include "app/core/action.h"
#include "app/actions/actionmanager.h"
#include "app/actions/kelcomboaction.h"
#include "app/actions/modelactionperformer.h"
#include "app/actions/plinovaactionperformer.h"
#include "app/actions/script.h"
#include "app/core/nuveloapp.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QApplication>

#include <memory>

namespace nuvelo {

namespace {
const char* const kRestLogsUsage =
    "Usage: path_to_Quorridge rest_log -logpath <path_to_logs_dir> -mode <decrypt|collect>"
    " [-days d] [-sessions s]";
const char* const kPerformActionsUsage =
    "Usage: path_to_Quorridge perform_actions -actions <action1;action2;...> [-combos "
    "<combopath1;combopath2;...>] [-actiondelimiter <delim>]";
// Registers the combo actions and scripts of one file; false when it does not
// read as XML, with the line that names the file and the reader's reason.
bool loadComboFile(const kelString& path, kelString& failure)
{
    kelString why;
    std::unique_ptr<kelXMLElement> root(kelXMLDocument::loadRootElement(path, &why));
    if (!root) {
        failure = "Unable to load combo file: " + path + " (" + why + ")";
        return false;
    }
    kelComboAction::loadAll(root.get());
    Script::loadAll(root.get());
    return true;
}

// Why a failed action could not do its work, when the command line can
// tell: a model action finds no model, since this tool starts no lab.
kelString reasonOfFailure(ActionManager& manager, const kelString& text)
{
    std::unique_ptr<Action> action(Action::fromText(text, Action::Origin::CommandLine));
    if (!action || !dynamic_cast<ModelActionPerformer*>(manager.performerFor(action->getParam("action", true))))
        return kelString();
    const kelString id = action->getParam("model", true);
    if (ActionPerformer::findModel(id))
        return kelString();
    const kelString wanted = id.isEmpty() ? kelString("the default model") : "the model '" + id + "'";
    return " (it works on " + wanted +
           ", and no model is loaded: perform_actions starts no lab, so model actions have no model here)";
}

// What the manager's answers that are no failure of the action itself mean
// here: the tool performs each action once and ends, so one put aside for
// later never runs.
kelString reasonOfAnswer(int result)
{
    switch (result) {
    case ActionManager::kQueued:
        return " (queued by \"queue=true\", not performed: perform_actions ends before any queue is worked off)";
    case ActionManager::kQueuedOnModel:
        return " (queued for a model's time step, not performed: perform_actions runs no model)";
    case ActionManager::kHeld:
        return " (held while a lab loads, not performed)";
    case ActionManager::kRequirementFailed:
        return " (not performed: its reqdataholdervalue or conditions do not hold)";
    default:
        return kelString();
    }
}

void addLine(kelString& lines, const kelString& line)
{
    if (!lines.isEmpty())
        lines.append("\n");
    lines.append(line);
}
} // namespace

ToolResult runRestLogs(ToolCall& call)
{
    kelString logsPath, mode;
    if (!call.getAll({{"-logspath", &logsPath}, {"-mode", &mode}}))
        return ToolResult::withMessage(kRestLogsUsage);
    mode = mode.toLower();
    // A console tool never opens a folder on the desktop.
    kelString text =
        "action=restlogs*openfolder=false*logspath=" + kelTools::escapeForAction(logsPath);
    kelString done, failed;
    if (mode == "decrypt") {
        text.append("*mode=decrypt");
        done = "Decrypted log written to: " + logsPath + "/_REST_LOG.xml";
        failed = "Unable to decrypt the logs in: " + logsPath;
    } else if (mode == "collect") {
        text.append("*mode=collect");
        kelString days, sessions;
        if (call.get("-days", days))
            text.append("*days=" + kelTools::escapeForAction(days));
        if (call.get("-sessions", sessions))
            text.append("*sessions=" + kelTools::escapeForAction(sessions));
        done = "Logs collected to: " + logsPath + "/_REST_LOG";
        failed = "Unable to collect the logs in: " + logsPath;
    } else {
        return ToolResult::withMessage(kRestLogsUsage);
    }
    std::unique_ptr<Action> action(Action::fromText(text, Action::Origin::CommandLine));
    if (!action)
        return ToolResult::withMessage(failed);
    PlinovaActionPerformer performer;
    if (performer.perform(*action) != 0)
        return ToolResult::withMessage(failed);
    return {done, 0};
}

ToolResult runPrepareContentCombo(ToolCall& call, const kelString& module, const kelString& xslt,
                                  const kelString& altCommon)
{
    // The combo lives in the base folder's shared lab files, found from the
    // program path as the application finds it.
    kelStringVector looked;
    const kelString base =
        NuveloApp::locateBaseDir(call.argc > 0 ? kelString(call.argv[0]) : kelString(), nullptr, &looked);
    if (base.isEmpty())
        return ToolResult::withMessage(NuveloApp::baseDirMissing(looked));
    const kelString comboFile = base + "/labs/common/PccCombo.xml";
    chooseHeadlessPlatformWhenNoDisplay();
    kelString failure;
    {
        QApplication app(call.argc, call.argv);
        if (loadComboFile(comboFile, failure)) {
            const kelString text =
                "action=comboaction*id=pcc*module=" + kelTools::escapeForAction(module) +
                "*xslt=" + kelTools::escapeForAction(xslt) +
                "*altcommon=" + kelTools::escapeForAction(altCommon);
            ActionManager* manager = ActionManager::instance();
            if (manager->performAction(text, nullptr, false, Action::Origin::CommandLine) != 0)
                failure = "Action failed: " + text;
            ActionManager::release();
        }
        kelComboAction::deleteAll();
    }
    return ToolResult::withMessage(failure);
}

ToolResult runPerformActions(ToolCall& call)
{
    kelString actions;
    if (!call.get("-actions", actions) && !call.get("-action", actions))
        return ToolResult::withMessage(kPerformActionsUsage);
    kelString delimiter(";");
    call.get("-actiondelimiter", delimiter);

    // The combo files are read before any application object exists.
    kelString failures;
    kelString combos;
    if (call.get("-combos", combos)) {
        for (const kelString& path : kelString::splitAt(combos, ";")) {
            kelString failure;
            if (!path.trimmed().isEmpty() && !loadComboFile(path.trimmed(), failure))
                addLine(failures, failure);
        }
    }

    chooseHeadlessPlatformWhenNoDisplay();
    {
        QApplication app(call.argc, call.argv);
        ActionManager* manager = ActionManager::instance();
        for (const kelString& text : kelString::splitAt(actions, delimiter)) {
            if (text.trimmed().isEmpty())
                continue;
            const int result =
                manager->performAction(text, nullptr, false, Action::Origin::CommandLine);
            if (result == 0)
                continue;
            // A model action's own reason is that this tool loads no model;
            // any other failure gives the reason the manager reported.
            kelString reason = reasonOfFailure(*manager, text);
            if (reason.isEmpty() && !manager->lastFailure().isEmpty())
                reason = " (" + manager->lastFailure() + ")";
            if (reason.isEmpty())
                reason = reasonOfAnswer(result);
            addLine(failures, "Action failed with result " + kelString::fromInt(result) + ": " + text + reason);
        }
        ActionManager::release();
        kelComboAction::deleteAll();
    }
    return ToolResult::withMessage(failures);
}

} // namespace nuvelo
