#include "toolkit/base/guimode.h"

#include <atomic>

namespace kelTools {

namespace {
// Read from worker threads too (a model step may raise an alert).
std::atomic<bool> sGuiMode{false};
} // namespace

bool isGuiMode()
{
    return sGuiMode.load();
}

void setGuiMode(bool on)
{
    sGuiMode.store(on);
}

} // namespace kelTools
