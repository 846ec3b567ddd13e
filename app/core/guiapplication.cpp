/*
 * Keeps the application object behind an abstract interface: create() returns an adapter that
 * holds a NuveloApp by value, so the application lives exactly as long as the returned pointer,
 * and code that starts it needs no nuveloapp.h.
 */
#include "app/core/guiapplication.h"

#include "app/core/nuveloapp.h"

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
    int exec() override { return mApp.exec(); }

private:
    NuveloApp mApp;
};

} // namespace

std::unique_ptr<GuiApplication> GuiApplication::create(int& argc, char** argv)
{
    return std::make_unique<NuveloGuiApplication>(argc, argv);
}

} // namespace nuvelo
