// The content-authoring tools: each checks its options and hands the work to
// its authoring component. Those components are not part of this build yet,
// so with every required option present a tool names the missing component
// and fails; a missing option gives the tool's usage text.
#include "app/core/tools/tooltable.h"

namespace nuvelo {

namespace {
// The usage texts end without a newline because the launcher adds one when it prints a tool's
// message.
const char* const kSplitterUsage =
    "Usage: path_to_Quorridge splitter -module <module_path> -basename <input_base> -outdir "
    "<output_dir> [-scenebased] [-plinovavers <plinova_version>]";
const char* const kNavInjectorUsage = "Usage: path_to_Quorridge nav_injector -module <module_path>";
const char* const kHtmlLinkStripperUsage =
    "Usage: path_to_Quorridge html_link_stripper -module <module_path>";
const char* const kXsltTransformerUsage =
    "Usage: path_to_Quorridge xslt_transformer -input <input_file_path> -xsl <xsl_path> -o "
    "<output_path> [-saxon <path_to_saxon_jar>]";
const char* const kCopyDirUsage =
    "Usage: path_to_Quorridge copy_dir -src <src_dir> -dest <dest_dir> -include <include_list> "
    "-exlude exclude_list [-overwritedirs] [-overwritefiles] [-recurse]";
const char* const kPrintableInstruxUsage =
    "Usage: path_to_Quorridge printable_instrux -module <path_to_module> -xslt <path_to_xslt_dir>";
} // namespace

// All three options need a value before the component is named: with -module and -basename but no
// -outdir the answer is the usage text.
ToolResult runSplitter(ToolCall& call)
{
    kelString module, baseName, outDir;
    if (!call.getAll({{"-module", &module}, {"-basename", &baseName}, {"-outdir", &outDir}}))
        return ToolResult::withMessage(kSplitterUsage);
    return ToolResult::notBuilt("InstructionsSplitter");
}

// With one required option get is enough. An option in last place, as in "nav_injector -module",
// has no value after it and counts as missing.
ToolResult runNavInjector(ToolCall& call)
{
    kelString module;
    if (!call.get("-module", module))
        return ToolResult::withMessage(kNavInjectorUsage);
    return ToolResult::notBuilt("NavInjector");
}

// The option check comes first, so an incomplete call is told about its options and not about the
// component.
ToolResult runHtmlLinkStripper(ToolCall& call)
{
    kelString module;
    if (!call.get("-module", module))
        return ToolResult::withMessage(kHtmlLinkStripperUsage);
    return ToolResult::notBuilt("HtmlLinkStripper");
}

// Options are found by exact name wherever they stand, so -o may come before -input.
ToolResult runXsltTransformer(ToolCall& call)
{
    kelString input, xsl, output;
    if (!call.getAll({{"-input", &input}, {"-xsl", &xsl}, {"-o", &output}}))
        return ToolResult::withMessage(kXsltTransformerUsage);
    return ToolResult::notBuilt("XsltTransformer");
}

// getAll may have filled source by the time -dest turns out to be missing, so neither string may
// be used after it answers false.
ToolResult runCopyDir(ToolCall& call)
{
    kelString source, destination;
    if (!call.getAll({{"-src", &source}, {"-dest", &destination}}))
        return ToolResult::withMessage(kCopyDirUsage);
    return ToolResult::notBuilt("PrepareChapter");
}

// Names the same component as runCopyDir; the usage text is what tells the two tools apart when
// options are missing.
ToolResult runPrintableInstrux(ToolCall& call)
{
    kelString module, xslt;
    if (!call.getAll({{"-module", &module}, {"-xslt", &xslt}}))
        return ToolResult::withMessage(kPrintableInstruxUsage);
    return ToolResult::notBuilt("PrepareChapter");
}

} // namespace nuvelo
