// kelXMLHooks: the two places where the XML layer hands work to the data
// holders, which sit above it.
//
// Element texts may hold data-holder macros ("$$_" group "::" name "_$$"), and
// a parse reports its outcome in the data holder "XML_LOAD_ERROR". The XML
// classes cannot include the data-holder layer, so that layer installs these
// hooks when it starts. Until then macros are left as they stand and load
// errors go nowhere. Both hooks belong to the main thread, like the rest of
// the toolkit's registries.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

namespace kelXMLHooks {

using MacroExpander = std::function<kelString(const kelString& text)>;
using LoadErrorSink = std::function<void(const kelString& message)>;

// Installs the expander and returns the one it replaces (empty: no expansion).
MacroExpander setMacroExpander(MacroExpander expander);

// The text with its macros expanded, or the text unchanged when no expander
// is installed.
kelString expandMacros(const kelString& text);

// Installs the sink that stores "XML_LOAD_ERROR" and returns the one it replaces.
LoadErrorSink setLoadErrorSink(LoadErrorSink sink);

// Sets "XML_LOAD_ERROR": "" after a good parse, the message after a failed one.
void reportLoadError(const kelString& message);

} // namespace kelXMLHooks
