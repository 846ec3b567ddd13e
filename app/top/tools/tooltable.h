// The table of command-line tools: tool name -> tool function, in the order
// the launcher compares the names. A name found nowhere starts the graphical
// application.
//
// The content-authoring tools live in the layer above the application
// (tools/authoring), which this layer cannot include. Their names stand in the
// table without a function; that layer installs its functions with
// installTool before the launcher runs (the program's main does it), so the
// dispatcher finds them here without knowing where they come from.
#pragma once

#include "app/top/tools/toolcall.h"

namespace nuvelo {

// The tool of that name (compared byte for byte): the installed function
// first, then the table's. A name of the table that has no function anywhere
// gives a tool that says so. Null for a name that is no tool.
ToolFunction findTool(const kelString& name);

// The tool names, in the order the launcher compares them.
kelStringVector toolNames();

// Installs (or replaces) the function of a tool; main thread, before launch.
void installTool(const kelString& name, ToolFunction tool);

// The tools, each in the file of its family.
ToolResult runRestLogs(ToolCall& call);
ToolResult runPerformActions(ToolCall& call);
ToolResult runDecompressInstrumentationFiles(ToolCall& call);
ToolResult runCompressFile(ToolCall& call);

// The combo form of prepare_content: loads the base folder's chapter
// preparation combo and performs it on a fresh action manager; the empty
// message on success.
ToolResult runPrepareContentCombo(ToolCall& call, const kelString& module, const kelString& xslt,
                                  const kelString& altCommon);

} // namespace nuvelo
