/*
 * Passes false for registry ownership and makes the id text throw until overridden.
 */
#include "toolkit/data/kelstat.h"

kelStat::kelStat(const kelString& name, const kelString& group) : kelDataHolder(name, group, false) {}

kelString kelStat::getStatIDString()
{
    throw StatTypeException("ERROR: illegal use of stat base class");
}
