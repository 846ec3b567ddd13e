// LabSession: the running lab as one object. Everything a lab brings with it
// (its models and the names their parameters registered, scenes, statistics,
// views and windows, menus, the symbolic page tags, the crossing tool's
// templates, info-window configurations, output logs, keystrokes, images
// and sounds) is either in the table of lab state below or registered here
// by the object that holds it, and forget() drops all of it in one call. A
// lab load, a load of another lab and the quit all go through forget(), so
// nothing of one lab outlives it into the next.
//
// The session also says whether a load is under way. While one is (from the
// moment the loader starts until it returns, splash screen or not), the step
// timer works no queue and starts no step: actions held for after the load
// stay held even when the splash screen lets the event loop run.
//
// Registration: an object with lab state of its own calls add() with its own
// address as the key and removes itself with remove() when it goes; forget()
// runs every registered forgetter once, the built-in table first. A forgetter
// may remove itself (or others) while forget() runs.
//
// One process-wide session (instance()). Main thread only.
#pragma once

#include <functional>
#include <vector>

namespace nuvelo {

class LabSession
{
public:
    static LabSession& instance();

    // Drops everything the current lab loaded. The main window stays.
    void forget();

    // Registers what the object at key forgets when the lab goes.
    void add(const void* key, std::function<void()> forgetter);
    void remove(const void* key);

    bool isLoading() const { return loads_ > 0; }

    // Marks a load under way for its lifetime.
    class Load
    {
    public:
        Load() { ++LabSession::instance().loads_; }
        ~Load() { --LabSession::instance().loads_; }
        Load(const Load&) = delete;
        Load& operator=(const Load&) = delete;
    };

private:
    LabSession() = default;

    struct Registered
    {
        const void* key;
        std::function<void()> forgetter;
    };
    std::vector<Registered> registered_;
    int loads_ = 0;
};

} // namespace nuvelo
