#include "app/top/applauncher.h"

#include "app/top/guiapplication.h"
#include "app/top/tools/tooltable.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/views/kelalertbox.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

namespace nuvelo {

namespace {

// A display that is there but refuses the program (no X authority for it)
// shows itself only when Qt connects, and Qt ends such a start with an
// abort. While the application object is made, Qt's platform lines are held
// back; its fatal line is answered with the program's own one line and exit
// code instead, and the held lines go on when the start succeeds.
struct RefusedDisplayWatch
{
    static QtMessageHandler previous;
    static std::vector<std::tuple<QtMsgType, QMessageLogContext*, QString>>* held;

    RefusedDisplayWatch()
    {
        held = new std::vector<std::tuple<QtMsgType, QMessageLogContext*, QString>>();
        previous = qInstallMessageHandler(&RefusedDisplayWatch::handle);
    }
    ~RefusedDisplayWatch()
    {
        qInstallMessageHandler(previous);
        for (auto& line : *held) {
            previous(std::get<0>(line), *std::get<1>(line), std::get<2>(line));
            delete std::get<1>(line);
        }
        delete held;
        held = nullptr;
    }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtFatalMsg) {
            const kelString line = "Nuvelo needs a display to open its window, and the display \"" +
                                   kelString::fromQString(qEnvironmentVariable("DISPLAY")) +
                                   "\" refused it (the X server did not accept this user: no X authority "
                                   "for it, see XAUTHORITY).";
            std::fprintf(stderr, "%s\n", line.constData());
            std::fflush(stderr);
            std::_Exit(AppLauncher::kNoDisplayExitCode);
        }
        if (held && context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
            held->emplace_back(type, new QMessageLogContext(context.file, context.line, context.function,
                                                            context.category),
                               text);
            return;
        }
        previous(type, context, text);
    }
};
QtMessageHandler RefusedDisplayWatch::previous = nullptr;
std::vector<std::tuple<QtMsgType, QMessageLogContext*, QString>>* RefusedDisplayWatch::held = nullptr;

std::unique_ptr<GuiApplication> createWatched(int& argc, char** argv)
{
    RefusedDisplayWatch watch;
    return GuiApplication::create(argc, argv);
}

} // namespace

bool AppLauncher::hasArg(const kelString& name, int& argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (name == argv[i])
            return true;
    }
    return false;
}

bool AppLauncher::getArg(const kelString& name, kelString& value, int& argc, char** argv)
{
    for (int i = 0; i + 1 < argc; ++i) {
        if (name == argv[i]) {
            value = argv[i + 1];
            return true;
        }
    }
    return false;
}

kelString AppLauncher::toolName(int argc, char** argv)
{
    return argc >= 2 ? kelString(argv[1]) : kelString("gui");
}

int AppLauncher::launchApp(int& argc, char** argv)
{
    const kelString name = toolName(argc, argv);
    const ToolFunction tool = findTool(name);
    if (!tool)
        return startGui(argc, argv);

    kelConsoleOutputStream console;
    ToolCall call{argc, argv, name, console};
    const ToolResult result = tool(call);
    if (!result.message.isEmpty()) {
        std::printf("%s\n", result.message.constData());
        std::fflush(stdout);
    }
    return result.finalExitCode();
}

int AppLauncher::startGui(int& argc, char** argv)
{
    // Without a display Qt would abort the process with its platform text.
    if (!displayAvailable()) {
        kelString line = "Nuvelo needs a display to open its window, and none is available "
                         "(DISPLAY names no running X server).";
        if (argc >= 2 && argv[1][0] != '\0' && argv[1][0] != '-')
            line.append(" '" + kelString(argv[1]) + "' is not a command-line tool; the tools are: " +
                        kelString::joinWithCommaSpace(toolNames()) + ".");
        std::fprintf(stderr, "%s\n", line.constData());
        return kNoDisplayExitCode;
    }

    // The web views and the OpenGL views share one set of GL resources; the
    // attribute must be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // The executable's folder joins the plugin search path; the system's
    // folders stay, since the platform and image plugins live there.
    kelString program(argc > 0 ? argv[0] : "");
    program.replace("\\", "/");
    const kelString folder = program.beforeLastChar('/', true);
    if (!folder.isEmpty())
        QCoreApplication::addLibraryPath(folder.toQString());

    kelTools::setGuiMode(true);
    kelTools::AlertHandler previousAlert = kelTools::setAlertHandler(kelTools::guiAlert);

    int exitCode = 0;
    {
        std::unique_ptr<GuiApplication> app = createWatched(argc, argv);
        if (app->isInitialised()) {
            app->startStartupModules();
            exitCode = app->exec();
        }
    }
    kelTools::setAlertHandler(std::move(previousAlert));
    kelTools::setGuiMode(false);
    return exitCode;
}

} // namespace nuvelo
