#include "toolkit/base/guimode.h"

#include <atomic>

namespace kelTools {

namespace {
// Read from worker threads too (a model step may raise an alert).
std::atomic<bool> sGuiMode{false};
// Paints nest (a view painting a child into its own device).
int sPaintDepth = 0;
} // namespace

bool isPainting()
{
    return sPaintDepth > 0;
}

PaintingScope::PaintingScope()
{
    ++sPaintDepth;
}

PaintingScope::~PaintingScope()
{
    --sPaintDepth;
}

bool isGuiMode()
{
    return sGuiMode.load();
}

void setGuiMode(bool on)
{
    sGuiMode.store(on);
}

} // namespace kelTools
