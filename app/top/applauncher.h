// AppLauncher: the one executable's two faces. Started with the name of a
// command-line tool as its first argument it runs that tool to its end and
// returns the tool's exit code; with any other first argument, or none, it
// starts the graphical application.
//
// The tools are a table (tools/tooltable.h): name -> function. A tool reports
// through one final message; the launcher prints it ("%s\n", standard output)
// and returns 1 when it is not empty, 0 when it is, unless the tool decides its
// exit code itself. The tools write their progress to one console stream that
// lives for the length of the launcher.
//
// The graphical start is one function (startGui) written against the small
// GuiApplication interface, so the application object plugs in without the
// launcher knowing it.
//
// Static members only; everything runs on the main thread before (or instead
// of) the event loop.
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

class AppLauncher
{
public:
    // The whole launcher; its result is the process exit code.
    static int launchApp(int& argc, char** argv);

    // True when one of the first `argc` elements of argv equals `name` byte for
    // byte; the program path and the tool name are compared too.
    static bool hasArg(const kelString& name, int& argc, char** argv);

    // At the first element equal to `name` that is not the last one, copies the
    // element after it into `value` and answers true. A match in last place is
    // passed over and the scan goes on; without a match `value` is left as it
    // was and the answer is false.
    static bool getArg(const kelString& name, kelString& value, int& argc, char** argv);

    // The tool name: argv[1] when there is one, else "gui".
    static kelString toolName(int argc, char** argv);

    // The exit code of a graphical start without a display to open on (the
    // program says so in one line instead of letting Qt abort it).
    static constexpr int kNoDisplayExitCode = 3;

private:
    // GUI mode, the OpenGL context sharing, the library path, then the
    // application object, its start-up modules and the event loop.
    static int startGui(int& argc, char** argv);
};

} // namespace nuvelo
