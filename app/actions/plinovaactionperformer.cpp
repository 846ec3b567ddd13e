#include "app/actions/plinovaactionperformer.h"

#include "app/actions/action.h"
#include "app/ui/mainframe.h"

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
            {"preparechapter", &PlinovaActionPerformer::prepareChapter},
            {"copydir", nullptr},
            {"copyfile", nullptr},
            {"mergetagfilenamemaps", nullptr},
            {"buildscenelist", nullptr},
            {"editquestions", &PlinovaActionPerformer::editQuestions},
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

int PlinovaActionPerformer::prepareChapter(Action&)
{
    if (MainFrame* frame = MainFrame::instance())
        frame->showPrepareChapterDialog();
    return 0;
}

int PlinovaActionPerformer::editQuestions(Action&)
{
    if (MainFrame* frame = MainFrame::instance())
        frame->showQuestionEditor();
    return 0;
}

} // namespace nuvelo
