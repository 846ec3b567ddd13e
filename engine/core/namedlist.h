// NamedList: the lookups and moves the model makes on its ordered lists of
// named elements (sites, species, environments, model rules). Names are
// compared exactly; the first match wins. Nothing is owned here.
#pragma once

#include "toolkit/text/kelstring.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Vantor {
namespace NamedList {

template <typename T>
T* find(const std::vector<T*>& items, const kelString& name)
{
    for (T* item : items) {
        if (item->getName() == name)
            return item;
    }
    return nullptr;
}

// -1 when no element has the name.
template <typename T>
int indexOf(const std::vector<T*>& items, const kelString& name)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->getName() == name)
            return int(i);
    }
    return -1;
}

// Before the element at index; appended for a negative or too large index.
template <typename T>
void insertAt(std::vector<T>& items, T item, int index)
{
    const bool append = index < 0 || size_t(index) >= items.size();
    items.insert(append ? items.end() : items.begin() + index, std::move(item));
}

// The element at from ends at index to. False, nothing moved, when from
// equals to or either is outside the list.
template <typename T>
bool move(std::vector<T>& items, int from, int to)
{
    const int size = int(items.size());
    if (from == to || from < 0 || to < 0 || from >= size || to >= size)
        return false;
    T item = std::move(items[size_t(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(item));
    return true;
}

// The entries of a map keyed by named elements, in the order of the names.
// Such maps are ordered by address, which differs from run to run: whatever
// is written from them (stored simulation data) takes this order instead.
template <typename Map>
std::vector<std::pair<typename Map::key_type, typename Map::mapped_type*>> byName(Map& entries)
{
    std::vector<std::pair<typename Map::key_type, typename Map::mapped_type*>> ordered;
    ordered.reserve(entries.size());
    for (auto& entry : entries)
        ordered.emplace_back(entry.first, &entry.second);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return a.first->getName() < b.first->getName();
    });
    return ordered;
}

} // namespace NamedList
} // namespace Vantor
