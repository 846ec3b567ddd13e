// ModelReadGate: keeps a view's reads of its model's run-time state out of
// the model's steps.
//
// A model steps on the thread pool while the views live on the main thread.
// The step loop marks the model as in a step (VisibleModel::isProcessingStep)
// before it hands the step to the pool, and the engine clears the mark when
// the step is done; `modelInStep` is that one test, for every caller. A view
// path that would read the engine asks its gate first: during a step the read
// is skipped and remembered, and the view redoes it once the step has ended
// (a stepper's after-step pass runs at the end of every step).
//
// One gate per view; main thread only. The model is not owned.
#pragma once

namespace Vantor {
class VisibleModel;
}

namespace nuvelo {

// True while the model is in a step (false for no model).
bool modelInStep(Vantor::VisibleModel* model);

class ModelReadGate
{
public:
    // True when the model exists and may be read now; in a step false, and
    // the skipped read is remembered.
    bool mayRead(Vantor::VisibleModel* model);
    // True when a read was skipped since the last call (the flag is cleared)
    // and the model may be read now.
    bool takeSkipped(Vantor::VisibleModel* model);
    bool hasSkipped() const { return skipped_; }

private:
    bool skipped_ = false;
};

} // namespace nuvelo
