/*
 * Checks the trait type before adding the kill count as a float.
 */
#include "engine/rules/deathcount.h"

namespace Vantor {

void addToDeathCount(const SiteTraitRef& counter, int killed)
{
    if (counter.isQuantitative())
        counter.add(float(killed));
}

} // namespace Vantor
