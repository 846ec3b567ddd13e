// ModelSlotProxy: the main-thread end of one model's background steps.
//
// The step loop runs a model's doStep on the global thread pool and hands the
// future to the proxy's watcher; the watcher reports the end of the step on
// the main thread, where the proxy and its watcher live, and the proxy hands
// it to the application's step-finished handling. An exception that escapes
// doStep is caught on the worker (runStep) and kept here until the main
// thread takes it.
//
// Owned by the model manager, one per registered model; the model is not
// owned. Deleting the proxy tears its watcher down, so a step end that was
// not yet delivered is never delivered.
#pragma once

#include <QFutureWatcher>
#include <QMutex>
#include <QObject>
#include <QString>

namespace Vantor {
class VisibleModel;
}

namespace nuvelo {

class ModelSlotProxy : public QObject
{
    Q_OBJECT

public:
    explicit ModelSlotProxy(Vantor::VisibleModel* model);
    ~ModelSlotProxy() override;

    Vantor::VisibleModel* getModel() const { return model_; }
    QFutureWatcher<Vantor::VisibleModel*>& watcher() { return watcher_; }
    // Starts the model's step on the global thread pool and watches it.
    void startStep();
    bool isStepRunning() const { return watcher_.isRunning(); }
    // Blocks until a running step has finished.
    void waitForStep() { watcher_.waitForFinished(); }
    // The text of an exception that left the last step, emptied by the call.
    QString takeStepError();
    // True while the step's end is being handled; the proxy must then be
    // deleted later, not from inside its own slot.
    bool isDelivering() const { return delivering_; }

public Q_SLOTS:
    void onModelStepFinished();

private:
    // Runs on a worker thread.
    Vantor::VisibleModel* runStep();

    Vantor::VisibleModel* model_;
    QFutureWatcher<Vantor::VisibleModel*> watcher_;
    QMutex errorLock_;
    QString stepError_;
    bool delivering_ = false;
};

} // namespace nuvelo
