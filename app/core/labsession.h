// LabSession: the running lab as one object. Everything a lab brings with it
// belongs to an owner on its own floor (a table of views, of templates, of
// output logs, the models, the menus ...), and each owner enters its own
// forgetter here where it is made: forget() runs them all, so forgetting a
// lab is one call and a new kind of lab state needs no edit anywhere else.
// A lab load, a load of another lab and the quit all go through forget(),
// so nothing of one lab outlives it into the next.
//
// Order: forgetters run by stage (what performs or listens first, then the
// windows, the views, the models, and what the views drew from), in the
// order they were added within a stage. After the views come the toolkit's
// own tables (kelLabState) and the "cleared" handlers, for owners that put
// back what outlives every lab (the main window's view id) before the
// models go. Last, the lab's settings return to their defaults.
//
// The lab's settings (the species the spawn tool places and whether it
// clears the rectangle first) are one object the session owns.
//
// The session also says whether a load is under way: the one "lab is
// loading" state of the program, read by whoever needs it. While one is
// (from the moment the loader starts until it returns, splash screen or
// not), the step timer works no queue and starts no step, and the action
// manager holds what is asked for (a second load among it) until the load
// is over.
//
// Registration: key is the owner's address; remove() it when the owner goes.
// A forgetter may remove itself (or others) while forget() runs.
//
// Ownership: a table that only needs emptying need not register at all.
// owned<T>() hands out the session's own T, made on first use; forget()
// destroys it at its stage, after that stage's forgetters, and the next use
// makes a fresh one. Forgetting such a table is its destruction, so it
// cannot be left out. A table of static storage that holds lab state must
// be one of the two (scripts/check-lab-state.py fails otherwise).
//
// One process-wide session (instance()). Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>
#include <memory>
#include <vector>

namespace nuvelo {

// What a lab sets once for the whole lab, back to these defaults with it.
struct LabSettings
{
    // The species the landscapes' spawn tool places ("setspawnspecies").
    kelString spawnSpecies;
    // Whether the spawn tool first removes what the rectangle holds.
    bool exterminateFirst = false;
    // Whether a landscape lets the last individual of a species be moved
    // out of its site, unless it says so itself ("AllowTransplantLastIndiv").
    bool allowTransplantLastIndiv = false;
};

class LabSession
{
public:
    enum class Stage { Actions, Windows, Views, Models, Content };

    static LabSession& instance();

    // Drops everything the current lab loaded. The main window stays.
    void forget();

    // Registers what the object at key forgets at the stage when the lab goes
    // (again under the same key and stage: replaces it).
    void add(const void* key, std::function<void()> forgetter, Stage stage = Stage::Content);
    // Registers what the object at key puts back once the lab's views are
    // forgotten.
    void addCleared(const void* key, std::function<void()> handler);
    // Takes out both kinds of registration of key.
    void remove(const void* key);

    // For a table made on first use: enters "forget(*table)" at the stage
    // and hands the table back, so that
    //     static auto* table = LabSession::keep(new Table(), clearIt);
    // is the table's whole registration.
    template <typename T, typename Forget>
    static T* keep(T* table, Forget forget, Stage stage = Stage::Content)
    {
        instance().add(table, [table, forget] { forget(*table); }, stage);
        return table;
    }

    // The session's own T (one per type: give each table its struct), made
    // on first use and destroyed when the lab is forgotten, at stage (the
    // stage of the first use counts). Hold no reference to it across a
    // forget().
    template <typename T>
    static T& owned(Stage stage = Stage::Content);

    LabSettings& settings() { return settings_; }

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
        Stage stage;
        bool cleared;
        std::function<void()> run;
    };
    void runWhileRegistered(const std::vector<Registered>& list, bool cleared, Stage stage);

    // One address per type, the key of its owned object.
    template <typename T>
    static const void* typeKey()
    {
        static const char key = 0;
        return &key;
    }
    struct Owned
    {
        const void* type;
        Stage stage;
        std::shared_ptr<void> object; // destroys the T it was made with
    };
    void destroyOwned(Stage stage);

    std::vector<Registered> registered_;
    std::vector<Owned> owned_;
    LabSettings settings_;
    int loads_ = 0;
};

template <typename T>
T& LabSession::owned(Stage stage)
{
    std::vector<Owned>& all = instance().owned_;
    for (const Owned& entry : all) {
        if (entry.type == typeKey<T>())
            return *static_cast<T*>(entry.object.get());
    }
    all.push_back({typeKey<T>(), stage, std::make_shared<T>()});
    return *static_cast<T*>(all.back().object.get());
}

} // namespace nuvelo
