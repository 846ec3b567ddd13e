/*
 * Keeps the event's name in the same map as its arguments, so setArguments replaces the name too
 * when the given map holds "eventid".
 */
#include "toolkit/events/kelevent.h"

kelEvent::kelEvent(const kelString& id) { mArguments[kEventIdKey] = id; }

kelString kelEvent::getArgument(const kelString& key) const
{
    auto it = mArguments.find(key);
    return it == mArguments.end() ? kelString() : it->second;
}

kelString kelEvent::getEventId() const { return getArgument(kEventIdKey); }

bool kelEvent::isEvent(const kelString& name) const
{
    return name.toLower() == getEventId().toLower();
}

void kelEvent::setArguments(const ArgumentMap& arguments)
{
    // Assigned pair by pair because a map's insert would keep the old value of a key already
    // present.
    for (const auto& pair : arguments)
        mArguments[pair.first] = pair.second;
}

void kelEvent::setArgument(const kelString& key, const kelString& value)
{
    mArguments[key] = value;
}

void kelEvent::removeArgument(const kelString& key) { mArguments.erase(key); }
