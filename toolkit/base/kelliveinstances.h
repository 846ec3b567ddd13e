// kelLiveInstances<T>: the objects of one class that exist right now, for
// the "every open window", "every bridge" and "is this one still there"
// questions.
//
// An object joins in its constructor and leaves in its destructor; the list
// keeps the order of joining, which is the order callers iterate in. Each
// join hands out a serial number that is never given again, so a callback
// that may outlive its object holds the serial and asks find() instead of
// keeping a pointer whose address a new object could reuse.
//
// One list per class, made on first use and never destroyed, so an object
// that dies during the program's exit can still leave. Not locked: main
// thread only, like the objects that use it. Code that iterates while it may
// make or delete objects iterates over a copy of all().
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

template <typename T>
class kelLiveInstances
{
public:
    // Adds the object at the end (once) and returns its serial (from 1).
    static uint64_t join(T* instance)
    {
        State& state = get();
        const auto found = std::find(state.instances.begin(), state.instances.end(), instance);
        if (found != state.instances.end())
            return state.serials[size_t(found - state.instances.begin())];
        state.instances.push_back(instance);
        state.serials.push_back(++state.lastSerial);
        return state.lastSerial;
    }

    // Removes the object; nothing happens when it is not in the list.
    static void leave(const T* instance)
    {
        State& state = get();
        const auto found = std::find(state.instances.begin(), state.instances.end(), instance);
        if (found == state.instances.end())
            return;
        const auto at = found - state.instances.begin();
        state.instances.erase(found);
        state.serials.erase(state.serials.begin() + at);
    }

    static bool contains(const T* instance)
    {
        const std::vector<T*>& all = get().instances;
        return std::find(all.begin(), all.end(), instance) != all.end();
    }

    // The live object of that serial, else null.
    static T* find(uint64_t serial)
    {
        const State& state = get();
        const auto found = std::find(state.serials.begin(), state.serials.end(), serial);
        return found == state.serials.end() ? nullptr
                                            : state.instances[size_t(found - state.serials.begin())];
    }

    // In the order of joining.
    static const std::vector<T*>& all() { return get().instances; }
    static size_t count() { return get().instances.size(); }

    // Forgets every object without touching them (serials are not reused).
    static void clear()
    {
        State& state = get();
        state.instances.clear();
        state.serials.clear();
    }

private:
    struct State
    {
        std::vector<T*> instances;
        std::vector<uint64_t> serials;
        uint64_t lastSerial = 0;
    };

    static State& get()
    {
        static State* state = new State();
        return *state;
    }
};
