// kelLabState: where a toolkit table that fills with what one lab brings (the
// view-id map, the graphics tool's images, the documents read for a lab)
// enters its own forgetter, so that the application's lab session forgets it
// with the lab without the session knowing the table.
//
// The toolkit cannot see the application: a table enters itself here when
// it is made, and the session runs forgetAll() as one of its own steps.
// Entries stay for the life of the process; a key entered again replaces its
// forgetter. Main thread only.
#pragma once

#include <functional>

namespace kelLabState {

void add(const void* key, std::function<void()> forgetter);
void remove(const void* key);
// Runs every forgetter once, in the order they came.
void forgetAll();

// For a table made on first use: static auto* t = kelLabState::keep(new T, clearIt);
template <typename T, typename Forget>
T* keep(T* table, Forget forget)
{
    add(table, [table, forget] { forget(*table); });
    return table;
}

} // namespace kelLabState
