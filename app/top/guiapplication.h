// GuiApplication: what the launcher needs of the graphical application
// object, so that the object itself (a QApplication with the whole start-up
// sequence in its constructor) plugs in behind one factory function.
//
// The launcher sets GUI mode and the application attributes, calls create(),
// and, when the object says its initialisation succeeded, starts the start-up
// modules and runs the event loop. It owns the object and destroys it before
// it returns.
//
// create() builds the application object (NuveloApp); an initialisation that
// failed has told the user already, and the launcher returns 0.
#pragma once

#include <memory>

namespace nuvelo {

class GuiApplication
{
public:
    virtual ~GuiApplication();

    // The flag the initialisation sets when it went through.
    virtual bool isInitialised() const = 0;
    // Starts the sequence of start-up modules (the first lab).
    virtual void startStartupModules() = 0;
    // Runs the event loop; its result is the program's exit code.
    virtual int exec() = 0;

    // Builds the application object on (argc, argv); its constructor runs the
    // initialisation. Both must outlive the object.
    static std::unique_ptr<GuiApplication> create(int& argc, char** argv);
};

} // namespace nuvelo
