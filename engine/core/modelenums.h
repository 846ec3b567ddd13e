// The model-wide settings stored in the model file as keywords: how the
// landscape's edges treat a point that leaves it, what a reset restores and
// which sites take part in a step.
//
// The numeric values are stored in files and compared by callers, so they are
// fixed. Keywords are read without regard to letter case and written in the
// spelling below; a value outside its enumeration has no keyword.
#pragma once

#include "toolkit/text/kelstring.h"

namespace Vantor {

enum EdgeType {
    EDGE_REFLECTING = 0, // "reflecting"
    EDGE_ABSORBING = 1,  // "absorbing"
    EDGE_WRAPAROUND = 2, // "wraparound"
    EDGE_STICKY = 3      // "sticky"
};

enum ResetMode {
    RESET_SELECTED_SITE = 0,  // "selectedsite"
    RESET_ALL_SITES = 1,      // "allsites"
    RESET_RELOAD_SIM_DATA = 2 // "reloadsimdata"
};

enum SiteSimulationMode {
    SIMULATE_ALL_SITES = 0,     // "allsites"
    SIMULATE_SELECTED_SITE = 1, // "selectedsite"
    SIMULATE_MARKED_SITES = 2   // "markedsites"
};

// Each reader returns false and leaves `out` alone for a word it does not know.
bool edgeTypeFromWord(const kelString& word, EdgeType& out);
bool resetModeFromWord(const kelString& word, ResetMode& out);
bool siteSimulationModeFromWord(const kelString& word, SiteSimulationMode& out);

// The keyword of a value, or "" for a value outside the enumeration.
kelString edgeTypeWord(int value);
kelString resetModeWord(int value);
kelString siteSimulationModeWord(int value);

} // namespace Vantor
