#include "app/actions/htmlactionperformer.h"

#include "app/actions/action.h"
#include "toolkit/base/guimode.h"

namespace nuvelo {

const ActionTable<HtmlActionPerformer>& HtmlActionPerformer::actionTable()
{
    // A row without a handler is registered but not carried out yet.
    static const ActionTable<HtmlActionPerformer> table(
        {
            {"loadhtmlpage", nullptr},
            {"loadinstructionpage", nullptr},
            {"sethtml", nullptr},
            {"deletehtmlwindow", nullptr},
            {"scalehtmltext", nullptr},
            {"scalehtml", nullptr},
            {"calljavascript", nullptr},
            {"printhtmlfile", nullptr},
            {"printhtml", nullptr},
            // Registered, and answered as a name no handler takes.
            {"kelhtmlobject", nullptr},
        },
        kUnknownActionFormat);
    return table;
}

int HtmlActionPerformer::perform(Action& action)
{
    if (!kelTools::isGuiMode())
        return 1;
    return dispatchAction(actionTable(), *this, action, action.getParam("action", true), 1);
}

kelStringVector HtmlActionPerformer::actionNames() const
{
    return actionTable().names();
}

} // namespace nuvelo
