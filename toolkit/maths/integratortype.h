// The kinds of integrator a model can choose, with their model-file keywords.
//
// The keywords are those of stored model files: "RungaKutta" is spelt as the
// files spell it. Keywords are read without regard to case.
#pragma once

#include "toolkit/text/kelstring.h"

namespace kelTools {

enum IntegratorType : int {
    RungeKuttaIntegrator = 0, // fixed-step classical Runge-Kutta
    CashKarpIntegrator = 1,   // adaptive, the type of a new model
    DiscreteTimeIntegrator = 2,
};

// "RungaKutta", "CashKarp" or "DiscreteTime"; "" for any other value.
kelString integratorTypeKeyword(IntegratorType type);

// The type named by a keyword (any case); false, *type unchanged, when the
// keyword names none.
bool integratorTypeFromKeyword(const kelString& keyword, IntegratorType* type);

} // namespace kelTools
