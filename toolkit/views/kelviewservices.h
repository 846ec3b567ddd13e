// kelViewServices: what the view framework asks of services that live beside
// or above it: speech, sounds, questions to the user and the enlarged view.
//
// Each entry is a plain function the owning module installs at start-up
// (speech and sound from their managers, questions from the prompts, the
// enlarged-view window from the application). An entry left empty means the
// service is not there: nothing is said or played, a yes/no question answers
// no (so nothing is deleted on a guess) and a text question answers "".
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

class QImage;
class QWidget;
class kelRect;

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

    static kelViewServices& instance();
};
