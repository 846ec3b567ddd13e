/*
 * Keeps one unowned pointer to the current sink; a dying sink clears it only if it is still
 * installed.
 */
#include "toolkit/base/actionsink.h"

namespace nuvelo {

namespace {
ActionSink* sSink = nullptr;
} // namespace

ActionSink::~ActionSink()
{
    if (sSink == this)
        sSink = nullptr;
}

ActionSink* ActionSink::instance()
{
    return sSink;
}

ActionSink* ActionSink::setInstance(ActionSink* sink)
{
    ActionSink* previous = sSink;
    sSink = sink;
    return previous;
}

} // namespace nuvelo
