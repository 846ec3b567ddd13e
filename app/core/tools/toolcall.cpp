/*
 * Gives tools their access to the command line, through AppLauncher, and settles their exit code.
 */
#include "app/core/tools/toolcall.h"

#include "app/core/applauncher.h"

namespace nuvelo {

int ToolResult::finalExitCode() const
{
    // A code set by the tool wins over the message, so a tool can print text and still return 0.
    if (exitCode != kFromMessage)
        return exitCode;
    return message.isEmpty() ? 0 : 1;
}

bool ToolCall::has(const kelString& name) const
{
    return AppLauncher::hasArg(name, argc, argv);
}

bool ToolCall::get(const kelString& name, kelString& value) const
{
    return AppLauncher::getArg(name, value, argc, argv);
}

bool ToolCall::getAll(std::initializer_list<std::pair<const char*, kelString*>> options) const
{
    for (const auto& option : options) {
        // Values read before the first missing option stay written.
        if (!get(option.first, *option.second))
            return false;
    }
    return true;
}

void chooseHeadlessPlatformWhenNoDisplay()
{
    // A platform or display chosen by the user is left alone. This must run before the
    // QApplication is made, which reads the variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace nuvelo
