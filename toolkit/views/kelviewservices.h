// kelViewServices: what the view framework asks of services that live beside
// or above it: speech, sounds, questions to the user and the enlarged view.
//
// Each entry is a plain function the owning module installs at start-up
// (speech and sound from their managers, questions from the prompts, the
// enlarged-view window, the module folder and the child layout of panels from
// the application). An entry left empty means the service is not there:
// nothing is said or played, a yes/no question answers no (so nothing is
// deleted on a guess), a text question answers "", images are found only by
// their own path and a panel builds no children.
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

class QImage;
class QWidget;
class kelRect;
class kelView;
class kelXMLElement;

struct kelViewServices
{
    std::function<void(const kelString& text)> speak;
    std::function<void(const kelString& soundName)> playSound;
    std::function<bool(const kelString& title, const kelString& message, QWidget* parent)>
        askYesNo;
    std::function<kelString(const kelString& title, const kelString& label,
                            const kelString& defaultText, QWidget* parent)>
        askText;
    // Opens the window that shows a view's picture enlarged.
    std::function<void(const QImage& picture)> showEnlarged;
    // The folder of the module being shown ("" for none): image names are
    // looked up in its "images" and "images/shared" folders.
    std::function<kelString()> currentModuleFolder;
    // Builds the child views an element describes ("Layout"/"ChildLayout" and
    // its children) inside the view; the interface loader installs it.
    std::function<void(kelView* owner, kelXMLElement* element)> loadLayoutAndChildren;

    static kelViewServices& instance();
};
