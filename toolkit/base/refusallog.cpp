/*
 * Sends refusals to one static log, keeping their counts apart from action failures.
 */
#include "toolkit/base/refusallog.h"

namespace nuvelo {

namespace RefusalLog {

void write(const kelString& line)
{
    static BoundedLog refusals("refused");
    refusals.write(line);
}

} // namespace RefusalLog

} // namespace nuvelo
