// StatelessModelRule: the base of the model rules that keep no run-time
// state between time steps. Their part of a simulation-data file is empty:
// storing and loading write and read nothing and always succeed, so the
// states of the rules after them stay in step.
#pragma once

#include "engine/core/modelrule.h"

namespace Vantor {

class StatelessModelRule : public ModelRule
{
public:
    bool storeState(kelStreamable* out) override;
    bool loadState(kelStreamable* in) override;

protected:
    StatelessModelRule(kelString ruleName, kelString nickname, VisibleModel* model);
};

} // namespace Vantor
