// Records every kelTools::alert raised while it lives.
#pragma once

#include "toolkit/base/alert.h"

#include <utility>
#include <vector>

// Construction swaps in a handler that appends to a list and destruction puts the previous one
// back, so nested captures must end in reverse order.
class AlertCapture
{
public:
    AlertCapture()
    {
        previous_ = kelTools::setAlertHandler([this](const kelString& t, const kelString& m) {
            alerts.emplace_back(t, m);
        });
    }
    ~AlertCapture() { kelTools::setAlertHandler(std::move(previous_)); }
    // The installed lambda holds this object's address, so a copy or move would leave it pointing
    // at the wrong one.
    AlertCapture(const AlertCapture&) = delete;
    AlertCapture& operator=(const AlertCapture&) = delete;

    std::vector<std::pair<kelString, kelString>> alerts;

private:
    kelTools::AlertHandler previous_;
};
