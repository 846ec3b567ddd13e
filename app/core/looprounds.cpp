#include "app/core/looprounds.h"

#include <QtGlobal>

namespace nuvelo {

int LoopRounds::sDepth = 0;
int LoopRounds::sLeft = 0;

LoopRounds::LoopRounds()
{
    // Only the outermost holder refills: one made inside another with 400 rounds left goes on from
    // 400, not 1000.
    if (sDepth++ == 0)
        sLeft = kMaxRounds;
}

LoopRounds::~LoopRounds() { --sDepth; }

bool LoopRounds::take(const char* what)
{
    if (sLeft > 0) {
        --sLeft;
        return true;
    }
    qWarning("%s cut after %d rounds, the most a loop performs with the loops it starts", what, kMaxRounds);
    return false;
}

} // namespace nuvelo
