// kelDiscreteTimeIntegrator: the functions give the change per time step
// itself, applied once per call whatever the span (difference equations).
#pragma once

#include "toolkit/maths/kelintegrator.h"

class kelDiscreteTimeIntegrator : public kelIntegrator
{
public:
    bool integrate(const FunctionList& functions, float span, int n, float* values,
                   float* result) override;
};
