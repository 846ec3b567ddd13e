// The command-line entries of the authoring tools: splitter, nav_injector,
// html_link_stripper, xslt_transformer, copy_dir, prepare_chapter (also
// prepare_content) and printable_instrux. Each reads its options, runs its
// component with the launcher's console stream and answers with its usage
// text when an option is missing or the run fails.
//
// The launcher's tool table belongs to the application layer, below this
// one, so the program's main installs these entries into it before it
// launches (installTool, app/core/tools/tooltable.h).
#pragma once

namespace nuvelo {

// Main thread, once, before AppLauncher::launchApp.
void installAuthoringTools();

} // namespace nuvelo
