// Small stand-ins for the parts of other subsystems that the engine core
// works with (model, model site, species, individuals, environments and their
// layers), so that the core can be tested on its own. Each does the least its
// tests need and records what the core asked of it.
//
// This header gathers them all; a test that needs only some includes the
// headers of their subjects instead.
#pragma once

#include "tests/engine/support/environment_doubles.h"
#include "tests/engine/support/population_doubles.h"
#include "tests/engine/support/site_doubles.h"
#include "tests/engine/support/testmodel_doubles.h"
