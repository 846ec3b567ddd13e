/*
 * Defines the virtual destructor out of line, for deletion through the base.
 */
#include "engine/population/indivseq.h"

namespace Vantor {

IndivSeq::~IndivSeq() = default;

} // namespace Vantor
