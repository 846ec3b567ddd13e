// The process entry: the arguments arrive as UTF-8 and go to the launcher
// unchanged; its result is the exit code. The authoring tools, a layer above
// the application, join the launcher's tool table first.
#include "app/top/applauncher.h"
#include "tools/authoring/authoringtools.h"

int main(int argc, char** argv)
{
    nuvelo::installAuthoringTools();
    return nuvelo::AppLauncher::launchApp(argc, argv);
}
