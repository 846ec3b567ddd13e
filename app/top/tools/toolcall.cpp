/*
 * Derives a tool's exit code, looks up its options and decides whether Qt can open a display.
 * Lookups go to AppLauncher with the borrowed argument list, so no parsed copy is kept. The
 * platform choice must come before a QApplication is built, because Qt reads the variable then.
 */
#include "app/top/tools/toolcall.h"

#include "app/top/applauncher.h"

#include <QFileInfo>
#include <QString>

namespace nuvelo {

int ToolResult::finalExitCode() const
{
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
    // Values read before the missing option stay written.
    for (const auto& option : options) {
        if (!get(option.first, *option.second))
            return false;
    }
    return true;
}

bool displayAvailable()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    const QString display = qEnvironmentVariable("DISPLAY");
    // The last colon counts, since a host may hold colons itself. For "unix:1.0" the host is
    // "unix" and the number "1", so the socket looked for is X1.
    const int colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    const QString host = display.left(colon);
    if (host.startsWith('/'))
        return QFileInfo::exists(display); // a socket path of its own
    if (!host.isEmpty() && host != "unix")
        return true;
    // ":N" or ":N.S".
    const QString number = display.mid(colon + 1).section('.', 0, 0);
    bool isNumber = false;
    number.toInt(&isNumber);
    if (!isNumber)
        return false;
    return QFileInfo::exists("/tmp/.X11-unix/X" + number);
}

void chooseHeadlessPlatformWhenNoDisplay()
{
    if (!displayAvailable())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace nuvelo
