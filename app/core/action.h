// Action: one parsed command of the application.
//
// Every command travels as an action string, "action=" and a name followed by
// further key=value pairs joined by "*" («action=runsimulation*model=Default»),
// or as an "Action" element of an interface or scene file. An Action is the
// parsed record: its parameters in key order, its sub-actions and loop count
// (a composite read from XML), and where it came from.
//
// Ownership: an action owns its sub-actions. The parent is not owned: it is
// the action this one was expanded from, and the reference point of a
// relative time step ("timestep=+5"). Its time step is taken when the parent
// is set, so an action filed in a queue reads nothing from its parent later
// and may outlive it (the queue forgets the pointer once it has filed a copy).
// The combo action that an action belongs to is not owned either.
//
// The origin says where the text came from (installed content, a downloaded
// module, a page, the command line or what a user typed); clones keep it, so
// that the handlers of dangerous names can refuse what outside input asks.
// Before it is performed or filed, the manager narrows it to what made it
// (narrowToWhatMadeIt): an installed action that pastes a page's value runs
// as the page's.
// An action that another one causes (a combo's or a script's actions, a
// loop's rounds) is narrowed to its cause's origin when that is the less
// trusted one, so outside input keeps its limits however it travels.
//
// A plain value object of the main thread.
#pragma once

#include "toolkit/base/actionorigin.h"
#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <map>
#include <vector>

class kelComboAction;
class kelXMLElement;

namespace nuvelo {

class Action
{
public:
    using Origin = ActionOrigin;

    using ParameterMap = std::map<kelString, kelString>;

    Action();
    // The XML form: "LoopsDataholder" or "Loops", then a sub-action for each
    // child "Action"; only a leaf reads its own text as parameters. The
    // sub-actions get the same origin.
    explicit Action(const kelXMLElement* element, Origin origin = Origin::InstalledContent);
    virtual ~Action();

    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // Parses an action string; null when it has no key "action". The caller
    // owns the result.
    static Action* fromText(const kelString& text, Origin origin = Origin::InstalledContent);
    // A deep copy without a parent, made now; sub-actions are copied with the
    // copy as their parent.
    static Action* clone(const Action& action);

    // The quote string of a text: a double quote for "*usequotes=t", else what
    // follows the first "*quotestring=" up to the next "*", else "".
    static kelString quoteStringOf(const kelString& text);
    // Splits "key=value" items at "*" (the quote string protects a "*"),
    // trims keys and values; a later key replaces an earlier one.
    static ParameterMap parseParameters(const kelString& text);

    // The value ("" when absent): with evaluate, eval blocks and data-holder
    // macros first; then the placeholder words ASTERISK_CHAR, STAR_CHAR,
    // AMP_CHAR, QUESTION_CHAR, NEWLINE_CHAR and TAB_CHAR.
    kelString getParam(const kelString& key, bool evaluate = true) const;
    kelStringVector getParamKeys() const;
    bool hasParam(const kelString& key) const { return parameters_.count(key) != 0; }
    // Stores the raw value (a combo's argument substitution writes back); a
    // new "action" renames the action.
    void setParam(const kelString& key, const kelString& value)
    {
        parameters_[key] = value;
        if (key == "action")
            name_ = getParam(key, true);
    }
    const ParameterMap& getParameters() const { return parameters_; }

    // Every pair as "key=value" joined by "*", raw.
    kelString toText() const;
    // The same with "***" for the value of every key that names a secret.
    kelString toMaskedText() const;
    // True for a key holding pass, token, key, secret or cipher (any case):
    // its value is never written to a log or a usage record.
    static bool isSecretKey(const kelString& key);

    // The step the action waits for; -1 for none. "+N" counts from the
    // parent's step.
    int getTimestep() const;
    // How often the sub-actions are expanded; a named loop holder's numeric
    // value overrides the stored count.
    int getLoopCount() const;

    Action* getParent() const { return parent_; }
    // Sets the parent and takes its time step as the base of "+N".
    void setParent(Action* parent);
    // Drops the pointer, keeping the base taken from it.
    void forgetParent() { parent_ = nullptr; }

    kelComboAction* getComboAction() const { return combo_; }
    // Sets the combo on this action and on all its sub-actions.
    void setComboAction(kelComboAction* combo);

    const std::vector<Action*>& getSubActions() const { return subActions_; }
    // Takes ownership and makes this action the parent.
    void addSubAction(Action* action);

    const kelString& getName() const { return name_; }
    const kelString& getSourceText() const { return sourceText_; }
    const kelString& getLoopDataHolder() const { return loopDataHolder_; }
    int64_t getCreationTime() const { return creationTime_; }
    Origin getOrigin() const { return origin_; }
    void setOrigin(Origin origin) { origin_ = textOrigin_ = origin; }
    // The origin the text was stored with, before any narrowing.
    Origin getTextOrigin() const { return textOrigin_; }
    // Takes the origin of the action that caused this one when that is less
    // trusted (a page below a downloaded module below everything else), on
    // the sub-actions too.
    void narrowOrigin(Origin cause);
    // Narrows the origin to the weakest of what made the action: its cause
    // (the action being performed on this thread, which raised, pressed or
    // opened what holds this one) and every value its parameters' macros
    // reach, nested values included. Reads nothing but holders' values: no
    // function macro runs and no secret is read.
    void narrowToWhatMadeIt();

    // Why the action was not carried out, when it is something the author of
    // a lab or script can mend: the parameter at fault (empty for the action
    // as a whole) and the reason. A handler records it with fail(), whose
    // answer it returns; the action manager, which sees every result, writes
    // the line once. A reason that its handler has written to the console
    // already (a refusal) is recorded as shown, so it is not written twice.
    // The record is no part of the action's value: clones start without one,
    // and a const action takes it (the path and capability checks see only
    // const actions). A handler that has told the user in an alert of its
    // own records it with failAlerted, so the window does not say it twice.
    struct Failure
    {
        kelString parameter;
        kelString reason;
        bool shown = false;
        bool alerted = false;
    };
    static constexpr int kFailed = 1;
    int fail(const kelString& parameter, const kelString& reason) const;
    int failShown(const kelString& parameter, const kelString& reason) const;
    int failAlerted(const kelString& parameter, const kelString& reason, bool shown = false) const;
    bool hasFailure() const { return !failure_.reason.isEmpty(); }
    const Failure& getFailure() const { return failure_; }
    // «Action "name": parameter "value": reason», the value as written
    // (with "***" for a secret).
    kelString describeFailure() const;
    // The same line for any reason about this action.
    kelString describe(const kelString& parameter, const kelString& reason) const;

    // How many actions exist right now: what a leak or double-delete check
    // compares before and after.
    static int liveCount();

private:
    kelString joinParameters(bool maskSecrets) const;

    ParameterMap parameters_;
    Action* parent_ = nullptr;
    int parentTimestep_ = -1;
    int64_t creationTime_ = 0;
    kelComboAction* combo_ = nullptr;
    int loopCount_ = 1;
    kelString loopDataHolder_;
    std::vector<Action*> subActions_;
    kelString name_;
    kelString sourceText_;
    Origin origin_ = Origin::InstalledContent;
    Origin textOrigin_ = Origin::InstalledContent;
    mutable Failure failure_;
};

} // namespace nuvelo
