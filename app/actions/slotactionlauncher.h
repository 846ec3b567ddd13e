// SlotActionLauncher: runs a list of action strings when a Qt signal fires,
// so code need not write a slot for each case. Connect any signal to
// doActions(), or a network access manager's finished(QNetworkReply*) to
// doActions(QNetworkReply*) after naming the awaited reply.
//
// When it fires it performs its strings in order through the action manager
// (skipped silently without one), emits actionsLaunched and, unless it has a
// parent and delete-after-launch was cleared, ends: it ignores further
// signals and deletes itself later. A launcher waiting for a reply ignores every other reply and ends
// only after the awaited one has finished.
//
// Each string's default model is kept by its model id and looked up again
// when the launcher fires, so a model removed meanwhile is not touched.
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QNetworkReply;

namespace nuvelo {

class ActionQueueKey;

class SlotActionLauncher : public QObject
{
    Q_OBJECT
public:
    explicit SlotActionLauncher(QObject* parent = nullptr);
    ~SlotActionLauncher() override;

    // Appends the string with its default model (null for none); an empty
    // text is ignored.
    void addAction(const kelString& text, ActionQueueKey* defaultModel = nullptr);
    void setDeleteAfterLaunch(bool on) { deleteAfterLaunch_ = on; }
    bool deletesAfterLaunch() const { return deleteAfterLaunch_; }
    void setAwaitedReply(QNetworkReply* reply);
    const kelStringVector& actions() const { return actions_; }

Q_SIGNALS:
    void actionsLaunched();

public Q_SLOTS:
    void doActions();
    void doActions(QNetworkReply* reply);

private:
    struct ModelRef {
        bool given = false;
        kelString id;
    };
    bool endsAfterLaunch() const { return !parent() || deleteAfterLaunch_; }
    void finish();

    bool deleteAfterLaunch_ = true;
    bool ended_ = false;
    QPointer<QNetworkReply> awaited_;
    kelStringVector actions_;
    std::vector<ModelRef> models_;
};

} // namespace nuvelo
