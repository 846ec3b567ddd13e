// The count of the dead that rules keep in a quantitative site trait: the
// number killed is added to the trait's value in the site the reference
// names (not necessarily the site the rule ran in). Population rules count
// a whole step's kills at once; the per-individual death rules count one.
#pragma once

#include "engine/rules/sitetraitref.h"

namespace Vantor {

// Nothing when the reference names no running site or a trait that is not
// quantitative.
void addToDeathCount(const SiteTraitRef& counter, int killed);

} // namespace Vantor
