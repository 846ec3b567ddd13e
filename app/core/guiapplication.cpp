#include "app/core/guiapplication.h"

#include <QApplication>

namespace nuvelo {

GuiApplication::~GuiApplication() = default;

namespace {

// The stand-in until the application object exists: a bare QApplication with
// no start-up sequence, which therefore never counts as initialised.
class PlainGuiApplication : public GuiApplication
{
public:
    PlainGuiApplication(int& argc, char** argv) : mApp(argc, argv) {}

    bool isInitialised() const override { return false; }
    void startStartupModules() override {}
    int exec() override { return mApp.exec(); }

private:
    QApplication mApp;
};

} // namespace

std::unique_ptr<GuiApplication> GuiApplication::create(int& argc, char** argv)
{
    return std::make_unique<PlainGuiApplication>(argc, argv);
}

} // namespace nuvelo
