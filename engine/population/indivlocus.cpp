/*
 * Defines the virtual destructors out of line, apart from the inline constructors.
 */
#include "engine/population/indivlocus.h"

namespace Vantor {

IndivLocus::~IndivLocus() = default;
DiploidIndivLocus::~DiploidIndivLocus() = default;

} // namespace Vantor
