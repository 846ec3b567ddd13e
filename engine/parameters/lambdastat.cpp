/*
 * Divides the present size by the previous one as floats: 6 after 4 gives 1.5.
 */
#include "engine/parameters/lambdastat.h"

namespace Vantor {

LambdaStat::LambdaStat(VisibleModel* model) : PopulationChangeStat("LAMBDA", model) {}

float LambdaStat::rateOf(float now, int32_t previous)
{
    return now / float(previous);
}

} // namespace Vantor
