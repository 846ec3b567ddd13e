// kelXMLHooks: where the XML layer reports a parse's outcome to the data
// holder "XML_LOAD_ERROR". The XML classes cannot include the data-holder
// layer, so that layer installs the sink when it starts; until then load
// errors go nowhere. Element texts expand their macros through kelMacroHook
// (toolkit/text/kelmacrohook.h). The sink belongs to the main thread, like
// the rest of the toolkit's registries.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

namespace kelXMLHooks {

using LoadErrorSink = std::function<void(const kelString& message)>;

// Installs the sink that stores "XML_LOAD_ERROR" and returns the one it replaces.
LoadErrorSink setLoadErrorSink(LoadErrorSink sink);

// Sets "XML_LOAD_ERROR": "" after a good parse, the message after a failed one.
void reportLoadError(const kelString& message);

} // namespace kelXMLHooks
