/*
 * Folds the reads refused during a model's step into one flag, so several skips lead to one redo.
 */
#include "app/core/modelreadgate.h"

#include "engine/core/visiblemodel.h"

namespace nuvelo {

bool modelInStep(Vantor::VisibleModel* model)
{
    return model && model->isProcessingStep();
}

bool ModelReadGate::mayRead(Vantor::VisibleModel* model)
{
    if (!model)
        return false;
    if (!modelInStep(model))
        return true;
    skipped_ = true;
    return false;
}

bool ModelReadGate::takeSkipped(Vantor::VisibleModel* model)
{
    // While the step still runs the flag stays set for a later call.
    if (!skipped_ || modelInStep(model))
        return false;
    skipped_ = false;
    return true;
}

} // namespace nuvelo
