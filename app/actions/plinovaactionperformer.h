// PlinovaActionPerformer: the content-authoring and usage-record actions
// (splitting and copying content, tag-filename maps, scene lists, REST logs,
// local user data, sending, clearing and decompressing usage records).
//
// Made and registered in every mode, command-line tools included. Its
// actions belong to no model queue. The authoring work is done by the
// content tools the authoring layer installs (ContentTools); the handlers
// collect the tools' log text and hand it to the "outputdh" holder.
//
// Usage records go to files in the download folder's "instrumentation"
// folder, one uniquely named file per send, compressed outside developer
// mode, or, when "instrumentation.container" names one, to that container of
// the cloud store on an upload worker of their own.
//
// A decrypted REST log holds every logged call in the clear: it is written
// only for the command line or in developer mode, readable by its owner only.
//
// A Qt object because uploads and saves report back through slots. Owned
// by the action manager; main thread only.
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
    const Capability* capabilityOf(const kelString& name) const override;
    bool readsKeys(const Action& action, kelStringVector& keys) const override;

    static const ActionTable<PlinovaActionPerformer>& actionTable();

public slots:
    void onInstrumentationSavedToRackspace(bool success, const kelString& message);
    void onInstrumentationSavedToFile(bool success, const QString& action, const QString& path);

private:
    // Open the main window's authoring dialogs.
    int prepareChapter(Action& action);
    int editQuestions(Action& action);
    int splitContent(Action& action);
    int copyFile(Action& action);
    int copyDir(Action& action);
    int mergeTagFilenameMaps(Action& action);
    int buildSceneList(Action& action);
    int restLogs(Action& action);
    int deleteLocalUserData(Action& action);
    // Usage records (usagerecordactions.cpp).
    int sendInstrumentationData(Action& action);
    int clearInstrumentationData(Action& action);
    int decompressInstrumentationData(Action& action);
};

} // namespace nuvelo
