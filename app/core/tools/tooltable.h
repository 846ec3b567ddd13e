// The table of command-line tools: tool name -> tool function, in the order
// the launcher compares the names. A name found nowhere starts the graphical
// application.
#pragma once

#include "app/core/tools/toolcall.h"

namespace nuvelo {

// The tool of that name (compared byte for byte), or null.
ToolFunction findTool(const kelString& name);

// The tools, each in the file of its family.
ToolResult runSplitter(ToolCall& call);
ToolResult runNavInjector(ToolCall& call);
ToolResult runHtmlLinkStripper(ToolCall& call);
ToolResult runRestLogs(ToolCall& call);
ToolResult runXsltTransformer(ToolCall& call);
ToolResult runCopyDir(ToolCall& call);
ToolResult runPrepareContent(ToolCall& call);
ToolResult runPerformActions(ToolCall& call);
ToolResult runDecompressInstrumentationFiles(ToolCall& call);
ToolResult runPrintableInstrux(ToolCall& call);
ToolResult runCompressFile(ToolCall& call);

} // namespace nuvelo
