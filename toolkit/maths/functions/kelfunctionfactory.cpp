/*
 * Turns a type text into a new function in two steps: the text is reduced to a kind name, then
 * that name picks a constructor from a table. kindForType tries the prefix rules first and falls
 * back to an exact lookup, so create only ever asks the table for a name that has passed one of
 * the two. The table is a static local shared by all callers.
 */
#include "toolkit/maths/functions/kelfunctionfactory.h"

#include "toolkit/maths/functions/kelcombofunction.h"
#include "toolkit/maths/functions/kelcurvefunctions.h"
#include "toolkit/maths/functions/kelpolynomialfunctions.h"
#include "toolkit/maths/functions/kelrandomfunctions.h"
#include "toolkit/maths/functions/kelratefunctions.h"
#include "toolkit/maths/functions/kelsequencefunctions.h"

namespace {

// C++ gives no address for a constructor, so each instantiation wraps one in a plain function
// whose pointer fits the table.
template <typename Kind>
kelFunction* construct(kelValueManager* manager, kelXMLElement* element)
{
    return new Kind(manager, element);
}

} // namespace

const kelKindTable<kelFunctionFactory::Constructor>& kelFunctionFactory::kinds()
{
    // Initialised once, on the first call. A new kind needs a row here, with its name in lower
    // case because lookups use lowered text.
    static const kelKindTable<Constructor> table({
        {"poly", &construct<kelPolynomialFunction>},
        {"polyflex", &construct<kelPolynomialFlexFunction>},
        {"polyxy", &construct<kelPolynomialFunctionXY>},
        {"sin", &construct<kelSinFunction>},
        {"combo", &construct<kelComboFunction>},
        {"log", &construct<kelLogFunction>},
        {"exp", &construct<kelExponentialFunction>},
        {"discrete exponential", &construct<kelDiscreteExponentialFunction>},
        {"inverse exponential", &construct<kelInverseExponentialFunction>},
        {"logistic", &construct<kelLogisticFunction>},
        {"discrete logistic", &construct<kelDiscreteLogisticFunction>},
        {"sigmoid", &construct<kelSigmoidFunction>},
        {"quadratic", &construct<kelQuadraticFunction>},
        {"gaussian", &construct<kelGaussianFunction>},
        {"von bertalanffy", &construct<kelVonBertalanffyFunction>},
        {"beverton holt", &construct<kelBevertonHoltFunction>},
        {"ricker", &construct<kelRickerFunction>},
        {"varn flow temp", &construct<kelVarnFlowTempFunction>},
        {"linear capped", &construct<kelLinearCappedFunction>},
        {"simple decay", &construct<kelSimpleDecayFunction>},
        {"synthesis", &construct<kelSynthesisFunction>},
        {"cycd synthesis", &construct<kelCycDSynthesisFunction>},
        {"apc synthesis", &construct<kelAPCSynthesisFunction>},
        {"rb synthesis", &construct<kelRbSynthesisFunction>},
        {"cyca synthesis", &construct<kelCycASynthesisFunction>},
        {"dna replication", &construct<kelDNAReplicationFunction>},
        {"repair damage", &construct<kelRepairDamageFunction>},
        {"cyca decay", &construct<kelCycADecayFunction>},
        {"random uniform", &construct<kelRandomUniformFunction>},
        {"random normal", &construct<kelRandomNormalFunction>},
    }, "Function type '%1' is not known.");
    return table;
}

namespace {

// Kinds chosen by how the type text begins, longest prefix of a family first.
struct PrefixRule
{
    // The kind must also be a row of the table, because create calls the maker it finds without a
    // further check.
    const char* prefix;
    const char* kind;
};
// The first match wins. With "poly" at the front, "polyxy" and "polyflex" would never be reached,
// as both begin with it.
constexpr PrefixRule kPrefixRules[] = {
    {"polyxy", "polyxy"}, {"polyflex", "polyflex"}, {"poly", "poly"},
    {"sin", "sin"},       {"combo", "combo"},       {"exp", "exp"},
};

} // namespace

kelString kelFunctionFactory::kindForType(const kelString& typeText)
{
    const kelString lower = typeText.toLower();
    // "Exponential" becomes "exp" here, but "Discrete Exponential" does not begin with a listed
    // prefix and is matched whole below. A new kind whose name starts with one of these prefixes
    // would be caught here unless it gets its own earlier rule.
    for (const PrefixRule& rule : kPrefixRules) {
        if (lower.startsWith(rule.prefix))
            return rule.kind;
    }
    return kinds().contains(lower) ? lower : kelString();
}

kelFunction* kelFunctionFactory::create(const kelString& typeText, kelValueManager* manager,
                                        kelXMLElement* element)
{
    const kelString kind = kindForType(typeText);
    // An empty kind stops here, which keeps the maker lookup below to names known to the table.
    if (kind.isEmpty())
        return nullptr;
    return (*kinds().makerFor(kind))(manager, element);
}
