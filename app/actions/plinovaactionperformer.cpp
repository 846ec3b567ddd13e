#include "app/actions/plinovaactionperformer.h"

#include "app/actions/action.h"

namespace nuvelo {

const ActionTable<PlinovaActionPerformer>& PlinovaActionPerformer::actionTable()
{
    // A row without a handler is registered but not carried out yet.
    static const ActionTable<PlinovaActionPerformer> table(
        {
            {"splitcontent", nullptr},
            {"sendinstrumentationdata", nullptr},
            {"clearinstrumentationdata", nullptr},
            {"decompressinstrumentationdata", nullptr},
            {"preparechapter", nullptr},
            {"copydir", nullptr},
            {"copyfile", nullptr},
            {"mergetagfilenamemaps", nullptr},
            {"buildscenelist", nullptr},
            {"editquestions", nullptr},
            {"deletelocaluserdata", nullptr},
            {"restlogs", nullptr},
        },
        kUnknownActionFormat);
    return table;
}

int PlinovaActionPerformer::perform(Action& action)
{
    return dispatchAction(actionTable(), *this, action, action.getParam("action", true), 0);
}

kelStringVector PlinovaActionPerformer::actionNames() const
{
    return actionTable().names();
}

} // namespace nuvelo
