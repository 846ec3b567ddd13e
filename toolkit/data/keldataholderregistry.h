// kelDataHolderRegistry: the process-wide map from group name to the holders
// entered under their names in that group.
//
// Keys compare byte-wise. Looking a group up, to read or to write, creates its
// entry. Entries of registry-owned holders are owned here: such a holder is
// deleted with its group, or, when another holder takes its entry, kept among
// the retired holders until everything is deleted, because views and formatters
// may still point at it. The reserved groups take only configuration holders.
//
// Built on first use and never destroyed, so holders that outlive static
// destruction can still unregister; the application empties it at shutdown.
// Main thread only, no lock.
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>
#include <vector>

class kelDataHolder;

class kelDataHolderRegistry
{
public:
    using Group = std::map<kelString, kelDataHolder*>;

    static kelDataHolderRegistry& instance();

    // The group's entries, creating the group.
    Group& group(const kelString& name);
    // The holder entered under group and name (creating the group), or null.
    kelDataHolder* find(const kelString& name, const kelString& group);
    const std::map<kelString, Group>& groups() const { return mGroups; }

    // Enters the holder under its own group and name, in place of any other.
    // False for an empty name, or for a plain holder and a reserved group.
    bool enter(kelDataHolder* holder);
    // Removes the entry of group and name when it names the holder.
    bool remove(const kelDataHolder* holder, const kelString& name, const kelString& group);

    void deleteGroup(const kelString& group);
    void deleteAll();

private:
    kelDataHolderRegistry();

    std::map<kelString, Group> mGroups;
    std::vector<kelDataHolder*> mRetired;
};
