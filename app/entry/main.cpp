// The process entry: the arguments arrive as UTF-8 and go to the launcher
// unchanged; its result is the exit code.
#include "app/core/applauncher.h"

int main(int argc, char** argv)
{
    return nuvelo::AppLauncher::launchApp(argc, argv);
}
