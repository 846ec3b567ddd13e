// The tools that go through the action system: perform_actions runs action
// strings, rest_logs hands one action to the content performer, and
// prepare_content with -usecombo runs the chapter-preparation combo action.
#include "app/core/tools/tooltable.h"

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
    if (mode != "decrypt" && mode != "collect")
        return ToolResult::withMessage(kRestLogsUsage);
    return ToolResult::notBuilt("action manager");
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
        return ToolResult::notBuilt("action manager");
    return ToolResult::notBuilt("PrepareChapter");
}

ToolResult runPerformActions(ToolCall& call)
{
    kelString actions;
    if (!call.get("-actions", actions) && !call.get("-action", actions))
        return ToolResult::withMessage(kPerformActionsUsage);
    return ToolResult::notBuilt("action manager");
}

} // namespace nuvelo
