/*
 * Files holders in a two-level map and decides who may take an entry. A holder is entered after
 * checks on its name, its group and the present entry, and an owned holder that is displaced moves
 * to mRetired instead of being deleted. The deleting methods work from copied lists, because a
 * dying holder takes its own entry out of the map meanwhile.
 */
#include "toolkit/data/keldataholderregistry.h"

#include "toolkit/data/keldataholder.h"

#include <algorithm>

kelDataHolderRegistry& kelDataHolderRegistry::instance()
{
    static auto* registry = new kelDataHolderRegistry();
    return *registry;
}

kelDataHolderRegistry::kelDataHolderRegistry() { kelDataHolder::installLayerHooks(); }

kelDataHolderRegistry::Group& kelDataHolderRegistry::group(const kelString& name) { return mGroups[name]; }

kelDataHolder* kelDataHolderRegistry::find(const kelString& name, const kelString& groupName)
{
    const Group& entries = group(groupName);
    const auto it = entries.find(name);
    return it == entries.end() ? nullptr : it->second;
}

bool kelDataHolderRegistry::enter(kelDataHolder* holder)
{
    if (holder->mName.isEmpty())
        return false;
    if (kelDataHolder::isReservedGroup(holder->mGroup) && !holder->mConfigHolder)
        return false;
    // Creates a null entry for a new name, so the refusals above must come first; a null entry
    // passes both checks below and is filled.
    kelDataHolder*& entry = group(holder->mGroup)[holder->mName];
    if (entry == holder)
        return true;
    // What the program publishes keeps its entry.
    if (entry && entry->mProgramHolder && !holder->mProgramHolder)
        return false;
    if (entry && entry->mOwnedByRegistry)
        mRetired.push_back(entry);
    entry = holder;
    // A retired holder that comes back is owned through its entry again.
    if (holder->mOwnedByRegistry)
        mRetired.erase(std::remove(mRetired.begin(), mRetired.end(), holder), mRetired.end());
    return true;
}

bool kelDataHolderRegistry::remove(const kelDataHolder* holder, const kelString& name, const kelString& groupName)
{
    // Searches with find, since group() would create the group. The pointer comparison below keeps
    // a displaced holder from removing its successor's entry.
    const auto groupIt = mGroups.find(groupName);
    if (groupIt == mGroups.end())
        return false;
    const auto it = groupIt->second.find(name);
    if (it == groupIt->second.end() || it->second != holder)
        return false;
    groupIt->second.erase(it);
    return true;
}

void kelDataHolderRegistry::deleteGroup(const kelString& groupName)
{
    const auto groupIt = mGroups.find(groupName);
    if (groupIt == mGroups.end())
        return;
    std::vector<kelDataHolder*> owned;
    for (const auto& entry : groupIt->second)
        if (entry.second->mOwnedByRegistry)
            owned.push_back(entry.second);
    // Each removes its own entry as it goes.
    for (kelDataHolder* holder : owned)
        delete holder;
    mGroups[groupName].clear();
}

void kelDataHolderRegistry::deleteAll()
{
    std::vector<kelString> names;
    for (const auto& entry : mGroups)
        names.push_back(entry.first);
    for (const kelString& name : names)
        deleteGroup(name);
    mGroups.clear();
    std::vector<kelDataHolder*> retired;
    // Emptied before the first delete, so mRetired holds no pointer to a deleted holder.
    retired.swap(mRetired);
    for (kelDataHolder* holder : retired)
        delete holder;
}
