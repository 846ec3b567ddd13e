// kelIntegratorFunction: anything whose rates of change an integrator can
// integrate (the engine's site functions).
//
// An integrator calls addDerivatives with the current values of all the
// variables it integrates and a buffer of the same length that is all zero on
// entry. The function writes the rate of change of each variable it governs
// at that variable's index and leaves the other entries at 0. Rates depend on
// the values only, not on the time. The integrator does not own its functions.
#pragma once

class kelIntegratorFunction
{
public:
    virtual ~kelIntegratorFunction() = default;

    virtual void addDerivatives(const float* values, float* derivatives, int count) = 0;
};
