// kelEvent: one broadcast event, a plain value passed and stored by copy.
//
// An event is an ordered map of texts: the key "eventid" holds the event's
// name, every other key is an argument. Keys are ordered byte by byte, which
// is the order in which listeners see the arguments.
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>

class kelEvent
{
public:
    using ArgumentMap = std::map<kelString, kelString>;

    kelEvent() = default;
    // The id is stored as given, not lower-cased.
    explicit kelEvent(const kelString& id);

    // The argument's value, or "" when it is absent.
    kelString getArgument(const kelString& key) const;
    kelString getEventId() const;
    // True when name and id are equal without regard to case.
    bool isEvent(const kelString& name) const;
    // Copies every pair in, replacing the values of keys already present.
    void setArguments(const ArgumentMap& arguments);
    void setArgument(const kelString& key, const kelString& value);
    void removeArgument(const kelString& key);
    const ArgumentMap& getArguments() const { return mArguments; }

    static constexpr const char* kEventIdKey = "eventid";

private:
    ArgumentMap mArguments;
};
