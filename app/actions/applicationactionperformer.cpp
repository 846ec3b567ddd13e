#include "app/actions/applicationactionperformer.h"

#include "app/actions/action.h"

namespace nuvelo {

ApplicationActionPerformer::ApplicationActionPerformer() : Broadcaster(3) {}

const ActionTable<ApplicationActionPerformer>& ApplicationActionPerformer::actionTable()
{
    // A row without a handler is registered but not carried out yet.
    static const ActionTable<ApplicationActionPerformer> table(
        {
            {"runsimulation", nullptr},
            {"fileexists", nullptr},
            {"editwithcodeblocks", &ApplicationActionPerformer::doNothing},
            {"comboaction", nullptr},
            {"setdataholdervalue", nullptr},
            {"setdataholder", nullptr},
            {"setdh", nullptr},
            {"setproperty", nullptr},
            {"setapplicationsetting", nullptr},
            {"dataholdermath", nullptr},
            {"senddata", nullptr},
            {"configuretimer", nullptr},
            {"quit", nullptr},
            {"docalc", nullptr},
            {"enableoutputlog", nullptr},
            {"writeoutputlog", nullptr},
            {"addlogmessage", nullptr},
            {"clearoutputlog", nullptr},
            {"deleteoutputlog", nullptr},
            {"deletecomboaction", nullptr},
            {"deletefile", nullptr},
            {"createdir", nullptr},
            {"deletemodule", nullptr},
            {"runscriptfromfile", nullptr},
            {"killactivescript", nullptr},
            {"broadcastmessage", nullptr},
            {"openfile", nullptr},
            {"gotoscene", nullptr},
            {"sendtoclipboard", nullptr},
            {"setcombolifespan", nullptr},
            {"setsimvalue", nullptr},
            {"blockmainthread", nullptr},
            {"test", &ApplicationActionPerformer::answerNotDone},
            {"xslt", nullptr},
            {"textfile", nullptr},
            {"copy", nullptr},
            {"cut", nullptr},
            {"paste", nullptr},
            {"zip", nullptr},
            {"clouddata", nullptr},
            {"loadexperiment", nullptr},
            {"selectdata", nullptr},
            {"setsplashmessage", nullptr},
            {"clearwebstorage", nullptr},
            {"downloadrackspacecontainer", nullptr},
            {"regexp", nullptr},
            {"xmlvalue", nullptr},
            {"runprocess", nullptr},
            {"loop", nullptr},
            {"reinitializeapplication", nullptr},
            {"clearapplicationsettings", nullptr},
            {"debugprint", &ApplicationActionPerformer::doNothing},
            {"networkcheck", nullptr},
        },
        kUnknownActionFormat);
    return table;
}

int ApplicationActionPerformer::perform(Action& action)
{
    return dispatchAction(actionTable(), *this, action, action.getParam("action", true), 0);
}

Vantor::VisibleModel* ApplicationActionPerformer::modelFor(Action& action,
                                                           Vantor::VisibleModel* defaultModel)
{
    // A run belongs to its model's queue. ("comboaction" follows the actions
    // of its combo, which this build does not hold yet.)
    if (action.getParam("action", true) != "runsimulation")
        return nullptr;
    const kelString id = action.getParam("model", true);
    return id.isEmpty() ? defaultModel : findModel(id);
}

kelStringVector ApplicationActionPerformer::actionNames() const
{
    return actionTable().names();
}

int ApplicationActionPerformer::doNothing(Action&)
{
    return 0;
}

// "test" is a probe that always reports "not carried out".
int ApplicationActionPerformer::answerNotDone(Action&)
{
    return 1;
}

} // namespace nuvelo
