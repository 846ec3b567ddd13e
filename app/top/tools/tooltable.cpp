/*
 * Resolves a tool name from two sources, a fixed table and a map filled at run time. The map is
 * asked first, so an installed function replaces the table's own. toolNames() reads the fixed
 * table alone, so a tool installed under a new name can be found but is not listed.
 */
#include "app/top/tools/tooltable.h"

#include "toolkit/base/kelkindtable.h"

#include <map>

namespace nuvelo {

namespace {
const kelKindTable<ToolFunction>& toolTable()
{
    // Rows without a function are the authoring tools, installed from above.
    static const kelKindTable<ToolFunction> table(
        {
            {"splitter", nullptr},
            {"nav_injector", nullptr},
            {"html_link_stripper", nullptr},
            {"rest_logs", runRestLogs},
            {"xslt_transformer", nullptr},
            {"copy_dir", nullptr},
            {"prepare_chapter", nullptr},
            {"prepare_content", nullptr},
            {"perform_actions", runPerformActions},
            {"decompress_instrumentation_files", runDecompressInstrumentationFiles},
            {"printable_instrux", nullptr},
            {"compress_file", runCompressFile},
            {"uncompress_file", runCompressFile},
        },
        "Tool '%1' is not known.", kelKindMatch::Exact, "Tool '%1' is not part of this program.");
    return table;
}

std::map<kelString, ToolFunction>& installedTools()
{
    static std::map<kelString, ToolFunction> tools;
    return tools;
}

// A plain function pointer cannot carry the name, so it is taken from the call.
ToolResult refuseMissingTool(ToolCall& call)
{
    return ToolResult::withMessage(toolTable().refusal(call.toolName));
}
} // namespace

ToolFunction findTool(const kelString& name)
{
    const auto installed = installedTools().find(name);
    if (installed != installedTools().end())
        return installed->second;
    if (const ToolFunction* tool = toolTable().makerFor(name))
        return *tool;
    // With nothing installed, "splitter" ends here and gets the refusal, while an unlisted name
    // gives null.
    return toolTable().contains(name) ? refuseMissingTool : nullptr;
}

kelStringVector toolNames()
{
    return toolTable().names();
}

void installTool(const kelString& name, ToolFunction tool)
{
    installedTools()[name] = tool;
}

} // namespace nuvelo
