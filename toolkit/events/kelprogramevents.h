// kelProgramEvents: the events the program raises itself.
//
// Listeners trust these names: "ApplicationSettingChanged" re-reads the
// folders and the server, "AboutToQuit" and "AppQuitting" save and close,
// "SimulationLoaded" and "ModelStepFailed" drive the views and the run. So
// only the program raises them: a page's or a downloaded module's broadcast
// and a model's monitor rule are refused them (isProgramEvent). A name is
// compared without case, and an event text's arguments ("Name::Key=value")
// do not count.
//
// What the lab's own views raise through an ordinary broadcast action (a
// map's "SiteSelected", a landscape's "PopulationEvent", a text field's
// "IndividualTraitSet", a combo's "comboactionstarted" and
// "comboactionfinished") is the lab's, with the lab's origin, and is not here.
//
// A new event the program raises is added to the table in the .cpp.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

namespace kelProgramEvents {

// Every name, in the table's order.
const std::vector<const char*>& names();

// Whether the event text names one of them.
bool isProgramEvent(const kelString& eventText);

} // namespace kelProgramEvents
