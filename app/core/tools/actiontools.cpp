// The tools that go through the action system: perform_actions runs action
// strings on the action manager, rest_logs hands one action to the content
// performer, and prepare_content with -usecombo runs the chapter-preparation
// combo action. What they perform arrives from the command line, and each
// action says so (its origin).
#include "app/core/tools/tooltable.h"

#include "app/actions/action.h"
#include "app/actions/actionmanager.h"
#include "app/actions/plinovaactionperformer.h"

#include <QApplication>

#include <memory>

namespace nuvelo {

namespace {
const char* const kRestLogsUsage =
    "Usage: path_to_Quorridge rest_log -logpath <path_to_logs_dir> -mode <decrypt|collect>"
    " [-days d] [-sessions s]";
const char* const kPrepareContentUsage =
    "Usage: path_to_Quorridge prepare_content -module <module_name> -xslt <path_to_xslt_dir> "
    "[-altcommon <path_to_alt_common>] [-useccombo]";
const char* const kPerformActionsUsage =
    "Usage: path_to_Quorridge perform_actions -actions <action1;action2;...> [-combos "
    "<combopath1;combopath2;...>] [-actiondelimiter <delim>]";
// Combo actions and scripts (their files, their loading) are not part of
// this build yet; the options that need them say so rather than doing nothing.
const char* const kComboActions = "combo actions";

bool startsWithYes(const kelString& text)
{
    return !text.isEmpty() && kelString("tTyY").indexOf(text.at(0)) >= 0;
}
} // namespace

ToolResult runRestLogs(ToolCall& call)
{
    kelString logsPath, mode;
    if (!call.getAll({{"-logspath", &logsPath}, {"-mode", &mode}}))
        return ToolResult::withMessage(kRestLogsUsage);
    mode = mode.toLower();
    // A console tool never opens a folder on the desktop.
    kelString text = "action=restlogs*openfolder=false*logspath=" + logsPath;
    kelString done, failed;
    if (mode == "decrypt") {
        text.append("*mode=decrypt");
        done = "Decrypted log written to: " + logsPath + "/_REST_LOG.xml";
        failed = "Unable to decrypt the logs in: " + logsPath;
    } else if (mode == "collect") {
        text.append("*mode=collect");
        kelString days, sessions;
        if (call.get("-days", days))
            text.append("*days=" + days);
        if (call.get("-sessions", sessions))
            text.append("*sessions=" + sessions);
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

ToolResult runPrepareContent(ToolCall& call)
{
    kelString module, xslt;
    if (!call.get("-mod", module) && !call.get("-module", module))
        return ToolResult::withMessage(kPrepareContentUsage);
    if (!call.get("-xslt", xslt))
        return ToolResult::withMessage(kPrepareContentUsage);
    kelString altCommon, useCombo;
    call.get("-altcommon", altCommon);
    call.get("-usecombo", useCombo);
    if (startsWithYes(useCombo))
        return ToolResult::notBuilt(kComboActions);
    return ToolResult::notBuilt("PrepareChapter");
}

ToolResult runPerformActions(ToolCall& call)
{
    kelString actions;
    if (!call.get("-actions", actions) && !call.get("-action", actions))
        return ToolResult::withMessage(kPerformActionsUsage);
    kelString combos;
    if (call.get("-combos", combos))
        return ToolResult::notBuilt(kComboActions);
    kelString delimiter(";");
    call.get("-actiondelimiter", delimiter);

    chooseHeadlessPlatformWhenNoDisplay();
    kelString failures;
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
            if (!failures.isEmpty())
                failures.append("\n");
            failures.append("Action failed with result " + kelString::fromInt(result) + ": " + text);
        }
        ActionManager::release();
    }
    return ToolResult::withMessage(failures);
}

} // namespace nuvelo
