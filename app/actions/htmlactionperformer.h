// HtmlActionPerformer: the actions on lab pages, HTML views and HTML windows
// (loading pages, setting HTML, zooming, calling scripts, printing).
//
// The manager always makes it but registers its names only in the graphical
// application; outside it every action answers 1. Its actions belong to no
// model queue. Owned by the action manager; main thread only.
#pragma once

#include "app/actions/actionperformer.h"

namespace nuvelo {

class HtmlActionPerformer : public ActionPerformer
{
public:
    int perform(Action& action) override;
    kelStringVector actionNames() const override;

    static const ActionTable<HtmlActionPerformer>& actionTable();
};

} // namespace nuvelo
