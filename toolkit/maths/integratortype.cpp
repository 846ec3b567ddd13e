/*
 * Translates integrator types to their stored keywords and back by scanning one shared table, so
 * both directions use the same spelling. A miss is reported as an empty text or false, with no
 * default type chosen.
 */
#include "toolkit/maths/integratortype.h"

namespace kelTools {

namespace {

struct Keyword
{
    IntegratorType type;
    const char* word;
};

constexpr Keyword kKeywords[] = {
    {RungeKuttaIntegrator, "RungaKutta"},
    {CashKarpIntegrator, "CashKarp"},
    {DiscreteTimeIntegrator, "DiscreteTime"},
};

} // namespace

kelString integratorTypeKeyword(IntegratorType type)
{
    for (const Keyword& k : kKeywords) {
        if (k.type == type)
            return k.word;
    }
    return kelString();
}

bool integratorTypeFromKeyword(const kelString& keyword, IntegratorType* type)
{
    for (const Keyword& k : kKeywords) {
        if (keyword.equals(k.word, false)) {
            if (type != nullptr)
                *type = k.type;
            return true;
        }
    }
    return false;
}

} // namespace kelTools
