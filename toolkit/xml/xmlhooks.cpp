/*
 * Keeps one process-wide callback for load errors, shared by installing and reporting; while it is
 * empty, a report does nothing.
 */
#include "toolkit/xml/xmlhooks.h"

#include <utility>

namespace {
kelXMLHooks::LoadErrorSink& loadErrorSink()
{
    // Built on first use, so installation needs no static-initialisation order.
    static kelXMLHooks::LoadErrorSink sink;
    return sink;
}
} // namespace

namespace kelXMLHooks {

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
