// Lab folders as the web layer sees them: the name of the module being
// shown. Which folders pages come from and which pages are trusted is the
// one rule of ContentFolders.
//
// Main thread only (data holders).
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

namespace LabFolders {

// The name of the lab module being shown.
kelString currentModule();

} // namespace LabFolders

} // namespace nuvelo
