// ToolCall and ToolResult: what a command-line tool is given and what it
// hands back to the launcher.
//
// A tool reads its options through the call (getArg for values, hasArg for
// flags, as AppLauncher parses them) and writes its progress to the console
// stream. It reports through one final message; the exit code follows from
// it (1 when not empty, 0 when empty) unless the tool sets one itself.
//
// The call borrows argc, argv and the stream from the launcher for the length
// of the tool.
#pragma once

#include "toolkit/text/kelstring.h"

#include <initializer_list>
#include <utility>

class kelOutputStream;

namespace nuvelo {

struct ToolResult
{
    static constexpr int kFromMessage = -1;

    kelString message;
    int exitCode = kFromMessage;

    static ToolResult success() { return {}; }
    static ToolResult withMessage(const kelString& text) { return {text, kFromMessage}; }

    int finalExitCode() const;
};

struct ToolCall
{
    int& argc;
    char** argv;
    kelString toolName;
    kelOutputStream& console;

    bool has(const kelString& name) const;
    bool get(const kelString& name, kelString& value) const;
    // Reads every named option into the matching value; false at the first
    // one that is missing.
    bool getAll(std::initializer_list<std::pair<const char*, kelString*>> options) const;
};

using ToolFunction = ToolResult (*)(ToolCall& call);

// Whether a window can open: a platform chosen by the environment
// (QT_QPA_PLATFORM), a Wayland display, or an X display whose local socket
// exists (a display on another host is taken on trust). Qt itself aborts the
// process when its platform cannot start, so this is asked first.
bool displayAvailable();

// Tools that build a QApplication need a platform: without a usable display
// and without a platform chosen by the environment they use the offscreen one.
void chooseHeadlessPlatformWhenNoDisplay();

} // namespace nuvelo
