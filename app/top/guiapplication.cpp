#include "app/top/guiapplication.h"

#include "app/top/nuveloprogram.h"

namespace nuvelo {

GuiApplication::~GuiApplication() = default;

namespace {

// The application object behind the launcher's interface.
class NuveloGuiApplication : public GuiApplication
{
public:
    NuveloGuiApplication(int& argc, char** argv) : mApp(argc, argv) {}

    bool isInitialised() const override { return NuveloApp::initSucceeded(); }
    void startStartupModules() override { mApp.updateStartupModules(true); }
    // The start-up may have quit already (shared assets missing, or a
    // prompt the start-up raised let a queued quit run): then there is no
    // event loop to run.
    int exec() override { return mApp.isQuitting() ? 0 : mApp.exec(); }

private:
    NuveloProgram mApp;
};

} // namespace

std::unique_ptr<GuiApplication> GuiApplication::create(int& argc, char** argv)
{
    return std::make_unique<NuveloGuiApplication>(argc, argv);
}

} // namespace nuvelo
