/*
 * Keeps a process-wide list of keyed callbacks, at most one per key, and runs them in order on
 * request.
 */
#include "toolkit/base/kellabstate.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kelLabState {

namespace {

struct Entry
{
    const void* key;
    std::function<void()> forgetter;
};

std::vector<Entry>& entries()
{
    // Never deleted, so the list can still be used while other statics are destroyed at exit.
    static auto* list = new std::vector<Entry>();
    return *list;
}

} // namespace

void add(const void* key, std::function<void()> forgetter)
{
    // A key entered again moves to the back, so its new forgetter runs last.
    remove(key);
    entries().push_back({key, std::move(forgetter)});
}

void remove(const void* key)
{
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(), [key](const Entry& e) { return e.key == key; }),
               list.end());
}

void forgetAll()
{
    // A forgetter may enter or remove others: work on a copy.
    const std::vector<Entry> list = entries();
    for (const Entry& entry : list) {
        if (entry.forgetter)
            entry.forgetter();
    }
}

} // namespace kelLabState
