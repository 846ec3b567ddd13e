// kelTools::newChangeStamp: a number no caller was given before, in the whole
// process. An object that others watch for changes (a site's grid layers, an
// owner's trait definitions, a function's role bindings, a value manager's
// ids) takes a new one at each change; a watcher that kept the
// object and its stamp knows it is unchanged while both match, and an object
// made where a deleted one was never repeats the other's stamp.
#pragma once

#include <atomic>
#include <cstdint>

namespace kelTools {

inline uint64_t newChangeStamp()
{
    static std::atomic<uint64_t> sLastStamp{0};
    return ++sLastStamp;
}

} // namespace kelTools
