/*
 * Maps tool names to tool functions in one table, which findTool searches for the launcher.
 */
#include "app/core/tools/tooltable.h"

#include "toolkit/base/kelkindtable.h"

namespace nuvelo {

namespace {
const kelKindTable<ToolFunction>& toolTable()
{
    // Built on the first call and kept until the program ends. Two names may share a function, as
    // compress_file and uncompress_file do; the name used travels in the ToolCall.
    static const kelKindTable<ToolFunction> table(
        {
            {"splitter", runSplitter},
            {"nav_injector", runNavInjector},
            {"html_link_stripper", runHtmlLinkStripper},
            {"rest_logs", runRestLogs},
            {"xslt_transformer", runXsltTransformer},
            {"copy_dir", runCopyDir},
            {"prepare_chapter", runPrepareContent},
            {"prepare_content", runPrepareContent},
            {"perform_actions", runPerformActions},
            {"decompress_instrumentation_files", runDecompressInstrumentationFiles},
            {"printable_instrux", runPrintableInstrux},
            {"compress_file", runCompressFile},
            {"uncompress_file", runCompressFile},
        },
        "Tool '%1' is not known.");
    return table;
}
} // namespace

ToolFunction findTool(const kelString& name)
{
    const ToolFunction* tool = toolTable().makerFor(name);
    // Null is an ordinary answer: it makes the launcher start the graphical application.
    return tool ? *tool : nullptr;
}

} // namespace nuvelo
