// kelMacroHook: the one place where lower toolkit layers (text files, XML)
// hand data-holder macros ("$$_" group "::" name "_$$") to the data-holder
// layer, which sits above them and installs its expander on first use.
//
// Until an expander is installed, texts stay as they are. The hook is
// guarded by a mutex because text files may be opened on worker threads.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

namespace kelMacroHook {

using Expander = std::function<kelString(const kelString& text)>;

// Installs the expander and returns the one it replaces (empty: no expansion).
Expander setExpander(Expander expander);

// Whether the text holds the opening of a data-holder macro ("$$_"), which
// expansion would act on.
bool holdsMacro(const kelString& text);

// The text with its macros expanded; unchanged when it holds no macro or no
// expander is installed.
kelString expand(const kelString& text);

} // namespace kelMacroHook
