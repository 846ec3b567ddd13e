// kelIdRegistry: a process-wide map from id to an object that someone else owns.
//
// The map holds plain references. An object takes an id's entry from whichever
// object had it, and gives it back only while the entry still names it, so an
// object destroyed after losing its id to a later one cannot remove the later
// one's entry. Used on the main thread only; no lock.
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>

template <typename T>
class kelIdRegistry
{
public:
    void enter(const kelString& id, T* object)
    {
        if (!id.isEmpty())
            mEntries[id] = object;
    }

    // Removes the entry of id only when it names object; true when it did.
    bool remove(const kelString& id, const T* object)
    {
        const auto it = mEntries.find(id);
        if (it == mEntries.end() || it->second != object)
            return false;
        mEntries.erase(it);
        return true;
    }

    T* find(const kelString& id) const
    {
        const auto it = mEntries.find(id);
        return it == mEntries.end() ? nullptr : it->second;
    }

private:
    std::map<kelString, T*> mEntries;
};
