/*
 * Stores action strings and performs them in order when a signal arrives. addAction fills actions_
 * and models_ in step, and doActions pairs them by index, so neither may be changed alone. The
 * reply overload only filters and then runs the plain doActions.
 */
#include "app/actions/slotactionlauncher.h"

#include "app/actions/actionmanager.h"
#include "toolkit/views/modeluser.h"

#include <QNetworkReply>

namespace nuvelo {

SlotActionLauncher::SlotActionLauncher(QObject* parent) : QObject(parent) {}

SlotActionLauncher::~SlotActionLauncher() = default;

void SlotActionLauncher::addAction(const kelString& text, ActionQueueKey* defaultModel)
{
    if (text.isEmpty())
        return;
    ModelRef ref;
    if (defaultModel) {
        ref.given = true;
        // Without a directory the id stays empty, and doActions then passes a null model although
        // one was given.
        if (ModelDirectory* directory = ModelDirectory::instance())
            ref.id = directory->modelName(defaultModel);
    }
    actions_.push_back(text);
    models_.push_back(ref);
}

void SlotActionLauncher::setAwaitedReply(QNetworkReply* reply)
{
    // Held by a QPointer, which turns null if the reply is deleted; since null replies are
    // refused, nothing can match after that.
    awaited_ = reply;
}

void SlotActionLauncher::doActions()
{
    // A signal that fires again before the deferred delete finds it ended.
    if (ended_)
        return;
    for (size_t i = 0; i < actions_.size(); ++i) {
        ActionManager* manager = ActionManager::existing();
        if (!manager)
            continue;
        ActionQueueKey* model = nullptr;
        if (models_[i].given && !models_[i].id.isEmpty())
            if (ModelDirectory* directory = ModelDirectory::instance())
                model = directory->findModel(models_[i].id);
        manager->performAction(actions_[i], model, false);
    }
    Q_EMIT actionsLaunched();
    if (endsAfterLaunch())
        finish();
}

void SlotActionLauncher::doActions(QNetworkReply* reply)
{
    // Replies of other requests pass the same signal; only the awaited one
    // counts.
    if (!reply || reply != awaited_.data())
        return;
    doActions();
}

void SlotActionLauncher::finish()
{
    ended_ = true;
    deleteLater();
}

} // namespace nuvelo
