// The process-wide flag that says whether the graphical application runs.
//
// The launcher sets it when it builds the graphical application object; the
// command-line tools leave it off. Code below the application asks it to
// choose between a dialog and an immediate answer (prompts), and the action
// manager asks it whether the HTML and interface actions exist at all.
#pragma once

namespace kelTools {

bool isGuiMode();
void setGuiMode(bool on);

// Whether the main thread is inside a widget's paint. A modal dialog opened
// then runs an event loop in the middle of the paint, and the paint goes on
// afterwards with a painter that loop has ended; so an alert raised while
// painting is shown after the paint instead. Views mark their paints with a
// scope; main thread only.
bool isPainting();
class PaintingScope
{
public:
    PaintingScope();
    ~PaintingScope();
    PaintingScope(const PaintingScope&) = delete;
    PaintingScope& operator=(const PaintingScope&) = delete;
};

} // namespace kelTools
