// Lets the view layer's copy, cut and paste reach a lab page: installs the
// handler through which kelTools::clipboardCopy, clipboardCut and
// clipboardPaste trigger the web page's own edit actions. The application
// installs it at start-up; main thread only.
#pragma once

namespace nuvelo {

void installWebEditHandler();

} // namespace nuvelo
