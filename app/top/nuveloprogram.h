// NuveloProgram: the application object with the program's floors wired in,
// the one NuveloApp that is made (by the launcher, or by a test that starts
// the program).
//
// Construction runs what NuveloApp's own constructor cannot: the data-holder
// functions, the initialisation chain (whose proxy and action-manager steps
// are answered here), the views' services and makers, the renderer factory,
// the keystroke handler and the main window. The destructor takes them down
// in the reverse order. Module loading and the quit (nuveloappmodules.cpp)
// reach the experiment loader, the lab session and the web floor.
//
// Main thread only.
#pragma once

#include "app/core/nuveloapp.h"

#include <memory>

namespace nuvelo {

class DataHolderFunctionEvaluator;

class NuveloProgram final : public NuveloApp
{
    Q_OBJECT

public:
    NuveloProgram(int& argc, char** argv);
    ~NuveloProgram() override;

    kelSoundManager* getSoundManager() override;

    void updateStartupModules(bool atStartup) override;
    void loadModule(const kelString& moduleName, const kelString& exp = kelString(),
                    const kelString& scene = kelString(), bool reloadWarning = false) override;
    bool findStartupModule() override;
    void reinitializeApplication() override;
    void quitApplication() override;

    // Event delivery: an exception that escapes a receiver ends the program
    // with a message instead of unwinding through Qt.
    bool notify(QObject* receiver, QEvent* event) override;

public Q_SLOTS:
    void onSharedAssetsUpdated(const kelString& modulePath, const kelString& error);
    void onLoadModuleUpdated(const kelString& modulePath, const kelString& err);

protected:
    void applyProxySettings() override;
    void openActionManager() override;
    bool isStartupLabLoaded() const override;

private:
    void installViewServices();
    // The first lab could not open: its one alert has said why; the program
    // ends with 1 once the event loop runs, instead of idling without a
    // window.
    void endWithoutLab();

    // Answers the Name{args} data-holder macros while the application lives.
    std::unique_ptr<DataHolderFunctionEvaluator> functions_;
};

} // namespace nuvelo
