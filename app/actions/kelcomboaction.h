// kelComboAction: a named, argument-taking list of actions read from a
// "ComboAction" element of a lab's files. «action=comboaction*id=X*a=1»
// plays it: the action manager files clones of its actions in a queue of
// their own, and just before each one runs, every "#name#" in its values is
// replaced by the argument the caller gave ("" for one it left out).
//
// Registry: one process-wide map id -> the newest combo of that id. An older
// combo of the same id stays alive (queues may still hold its actions) but is
// no longer registered, which silences it when it is a script. The list of
// all combos owns them. Each lab load ages every combo by one; a combo whose
// age reaches the lifespan (2 unless "setcombolifespan" changes it) is
// deleted, so by default a combo survives the load of one further lab.
//
// Lifetime: a combo deleted while clones of its actions still wait in a queue
// makes those clones forget it (they then run without substitution), so no
// queued action points to a deleted combo.
//
// Its actions carry the origin of the file they were read from: a combo of
// a downloaded module cannot do what outside content may not (ActionGuard).
//
// Main thread only.
#pragma once

#include "app/core/action.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/text/kelstring.h"

#include <map>
#include <vector>

class kelXMLElement;

class kelComboAction : public Broadcaster
{
public:
    kelComboAction();
    ~kelComboAction() override;

    kelComboAction(const kelComboAction&) = delete;
    kelComboAction& operator=(const kelComboAction&) = delete;

    // Reads id, arguments and actions, takes the registry entry of its id and
    // joins the list of all combos (which then owns it). The actions get the
    // origin of the element's file.
    virtual void init(const kelXMLElement* element,
                      nuvelo::Action::Origin origin = nuvelo::Action::Origin::InstalledContent);

    // A combo for every "ComboAction" child; nothing for null.
    static void loadAll(const kelXMLElement* element,
                        nuvelo::Action::Origin origin = nuvelo::Action::Origin::InstalledContent);
    static kelComboAction* find(const kelString& id);

    // Clones of the actions, each (with its sub-actions) pointing to this
    // combo; the caller owns them.
    std::vector<nuvelo::Action*> getActions() const;
    // Each argument takes the action's evaluated parameter of its name.
    void setArguments(const nuvelo::Action& action);
    // "#name#" -> the argument's value, in every raw parameter value.
    void substituteArguments(nuvelo::Action& action) const;

    // Deletes every combo whose age is not below level (the lifespan for a
    // negative level).
    static void deleteExpired(int level);
    // One more lab load for every combo.
    static void ageAll();
    static void setLifespan(int lifespan);
    static int getLifespan();
    // Deletes every combo (at quit).
    static void deleteAll();
    // How many combos exist (registered or not).
    static int count();

    const kelString& getId() const { return id_; }
    bool isScript() const { return script_; }
    bool isRegistered() const { return registered_; }
    int getAge() const { return age_; }
    const std::map<kelString, kelString>& getArguments() const { return arguments_; }
    // Appends an action the combo then owns (runscriptfromfile's "quit").
    void appendAction(nuvelo::Action* action);

protected:
    bool script_ = false;

private:
    kelString id_;
    std::map<kelString, kelString> arguments_;
    std::vector<nuvelo::Action*> actions_;
    int age_ = 0;
    bool registered_ = false;
};
