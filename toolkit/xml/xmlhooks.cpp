#include "toolkit/xml/xmlhooks.h"

#include <utility>

namespace {
kelXMLHooks::MacroExpander& macroExpander()
{
    static kelXMLHooks::MacroExpander expander;
    return expander;
}

kelXMLHooks::LoadErrorSink& loadErrorSink()
{
    static kelXMLHooks::LoadErrorSink sink;
    return sink;
}
} // namespace

namespace kelXMLHooks {

MacroExpander setMacroExpander(MacroExpander expander)
{
    return std::exchange(macroExpander(), std::move(expander));
}

kelString expandMacros(const kelString& text)
{
    const MacroExpander& expander = macroExpander();
    return expander ? expander(text) : text;
}

LoadErrorSink setLoadErrorSink(LoadErrorSink sink)
{
    return std::exchange(loadErrorSink(), std::move(sink));
}

void reportLoadError(const kelString& message)
{
    const LoadErrorSink& sink = loadErrorSink();
    if (sink)
        sink(message);
}

} // namespace kelXMLHooks
