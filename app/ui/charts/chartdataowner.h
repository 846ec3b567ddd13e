// ChartDataOwner: something whose data text can be narrowed by a list of
// selectors (chart series infos and tables), found by name by the
// "selectdata" action.
//
// The name map is process-wide and owns nothing: an owner enters it under a
// non-empty name (a later owner of the same name takes the entry over) and
// leaves it when destroyed, so the map never names a dead owner.
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

class ChartDataOwner
{
public:
    // Registers the owner under a non-empty name at once.
    explicit ChartDataOwner(const kelString& name = kelString());
    virtual ~ChartDataOwner();
    ChartDataOwner(const ChartDataOwner&) = delete;
    ChartDataOwner& operator=(const ChartDataOwner&) = delete;

    // Registers the owner under a name given later (nothing for "").
    void registerOwner(const kelString& name);
    static ChartDataOwner* find(const kelString& name);

    // A non-empty text split at "," becomes the selector list (parts as
    // written); the empty text clears it.
    void setSelections(const kelString& text);
    const kelStringVector& getSelections() const { return selections_; }

    // The "selectdata" action: 0 when an owner of that name took the
    // selections, 1 when none has the name.
    static int selectData(const kelString& source, const kelString& selections);

protected:
    void setSelectionList(const kelStringVector& selections) { selections_ = selections; }

private:
    kelStringVector selections_;
};

} // namespace nuvelo
