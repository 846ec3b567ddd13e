/*
 * Runs a model's step on a pool thread, stores any escaping exception as text under a lock, and
 * passes the model to the application on the main thread whether or not the step failed.
 */
#include "app/core/modelslotproxy.h"

#include "app/core/nuveloapp.h"
#include "engine/core/vantorexception.h"
#include "engine/core/visiblemodel.h"

#include <QMutexLocker>
#include <QtConcurrent>

#include <exception>

namespace nuvelo {

ModelSlotProxy::ModelSlotProxy(Vantor::VisibleModel* model) : model_(model)
{
    connect(&watcher_, &QFutureWatcher<Vantor::VisibleModel*>::finished, this,
            &ModelSlotProxy::onModelStepFinished);
}

ModelSlotProxy::~ModelSlotProxy()
{
    watcher_.disconnect(this);
    // The worker uses this object's members, so they must outlive the step.
    watcher_.waitForFinished();
}

void ModelSlotProxy::startStep()
{
    QFuture<Vantor::VisibleModel*> future = QtConcurrent::run([this]() { return runStep(); });
    if (watcher_.future() != future)
        watcher_.setFuture(future);
}

Vantor::VisibleModel* ModelSlotProxy::runStep()
{
    QString error;
    try {
        model_->doStep();
        return model_;
    } catch (const Vantor::VantorException& exception) {
        error = exception.getMessage().toQString();
    } catch (const std::exception& exception) {
        error = QString::fromUtf8(exception.what());
    } catch (...) {
        error = QStringLiteral("Unknown error in a model step");
    }
    QMutexLocker lock(&errorLock_);
    stepError_ = error;
    // The model is returned either way, so the future alone cannot reveal a failure.
    return model_;
}

QString ModelSlotProxy::takeStepError()
{
    QMutexLocker lock(&errorLock_);
    QString error;
    // Swapping with an empty string clears the stored text, so each error is taken once.
    error.swap(stepError_);
    return error;
}

void ModelSlotProxy::onModelStepFinished()
{
    NuveloApp* app = NuveloApp::instance();
    if (!app)
        return;
    delivering_ = true;
    app->onModelStepFinished(model_);
    delivering_ = false;
}

} // namespace nuvelo
