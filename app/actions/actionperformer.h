// ActionPerformer: the base of the five performers that carry actions out
// (HTML pages, content tools, interface, application, model).
//
// Each performer owns one dispatch table from action name to handler, written
// in the order the manager registers the names, and nothing else decides which
// handler runs. A row without a handler names an action whose handler is not
// built yet: the name is registered, so the manager routes it here, and the
// performer answers kNotBuiltYet (1, "not carried out"). Each row carries the
// capability of its action beside the handler (who outside the installation
// may use it, and why: app/core/actionguard.h), which the manager asks before
// the handler runs.
//
// A handler returns 0 when it carried the action out and non-zero when it did
// not; the manager reduces any non-zero result to 1.
//
// Performers are owned by the action manager and used on the main thread.
#pragma once

#include "app/core/actionguard.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/text/kelstring.h"

#include <map>

namespace Vantor {
class VisibleModel;
}

namespace nuvelo {

class Action;

class ActionPerformer
{
public:
    // The answer for a registered name whose handler is not built yet.
    static constexpr int kNotBuiltYet = 1;

    virtual ~ActionPerformer();

    virtual int perform(Action& action) = 0;
    // The model whose queue an action of this performer belongs to; null for
    // none (the default).
    virtual Vantor::VisibleModel* modelFor(Action& action, Vantor::VisibleModel* defaultModel);
    // The names this performer registers, in its table's order.
    virtual kelStringVector actionNames() const = 0;
    // The capability of the row of the name; null for a name it has no row
    // for (the default: refused for outside content, and named by the test
    // of the tables).
    virtual const Capability* capabilityOf(const kelString& name) const;
    // The parameter keys the handler of the action reads, for the handlers
    // that read a fixed set (besides the keys every action may carry): true
    // with the keys, false when the set is not known. The manager names
    // every other key the action carries as unknown.
    virtual bool readsKeys(const Action& action, kelStringVector& keys) const;

    // The model registered under id through the installed model directory: an
    // exact id first, then, for an empty id or one beginning "default" (any
    // case), the default model. Null without a directory or model.
    static Vantor::VisibleModel* findModel(const kelString& id);
    // The failure of an action whose model is not loaded, saying so when
    // one of the lab's models failed to load (the cause).
    static int failNoModel(const Action& action, const char* parameter);
};

// The keys that the handlers reading a fixed set read, by action name.
using ActionKeyTable = std::map<kelString, kelStringVector>;
// readsKeys from such a table: false for a name it does not hold.
bool keysFromTable(const ActionKeyTable& table, const kelString& name, kelStringVector& keys);

template <typename Performer>
using ActionHandler = int (Performer::*)(Action& action);

// A row: the handler (null: not built yet) and who outside may use it.
template <typename Performer>
struct ActionRow
{
    ActionHandler<Performer> handler;
    Capability capability;
    explicit operator bool() const { return handler != nullptr; }
};

template <typename Performer>
using ActionTable = kelKindTable<ActionRow<Performer>>;

// capabilityOf from such a table.
template <typename Performer>
const Capability* capabilityInTable(const ActionTable<Performer>& table, const kelString& name)
{
    const auto* entry = table.find(name);
    return entry ? &entry->make.capability : nullptr;
}

// The refusal text every action table carries (no one shows it: an unknown
// name is answered by a result code).
extern const char* const kUnknownActionFormat;

// Runs the handler of the action's name: unknownResult for a name the table
// does not hold, kNotBuiltYet for a row without a handler.
template <typename Performer>
int dispatchAction(const ActionTable<Performer>& table, Performer& performer, Action& action,
                   const kelString& name, int unknownResult)
{
    const auto* entry = table.find(name);
    if (!entry)
        return unknownResult;
    if (!entry->make)
        return ActionPerformer::kNotBuiltYet;
    return (performer.*(entry->make.handler))(action);
}

} // namespace nuvelo
