// PlinovaActionPerformer: the content-authoring and usage-record actions
// (splitting and preparing content, copying, scene lists, REST logs, local
// user data, sending and clearing usage records).
//
// Made and registered in every mode, command-line tools included. Its
// actions belong to no model queue. A Qt object because the usage-record
// uploads report back through slots. Owned by the action manager; main thread
// only.
#pragma once

#include "app/actions/actionperformer.h"

#include <QObject>

namespace nuvelo {

class PlinovaActionPerformer : public QObject, public ActionPerformer
{
    Q_OBJECT

public:
    int perform(Action& action) override;
    kelStringVector actionNames() const override;

    static const ActionTable<PlinovaActionPerformer>& actionTable();

private:
    // Open the main window's authoring dialogs.
    int prepareChapter(Action& action);
    int editQuestions(Action& action);
};

} // namespace nuvelo
