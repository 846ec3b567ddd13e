// kelInfixEvaluator: the arithmetic of "NUM[" blocks in eval strings.
//
// Infix text -> tokens -> postfix (shunting-yard) -> value. Six operators,
// each with a precedence of its own ("+" 0, "-" 1, "*" 2, "x" 3, "/" 4,
// "^" 5), all left-associative; for these operators that gives the results of
// the usual two-level precedence, and "^" groups to the left. Every
// intermediate result is kept as a 6-significant-digit text, so results carry
// at most 6 significant digits.
//
// Data-holder macros in the expression are operands, never structure: each
// macro is one operand whose expanded value must be a number, so a value such
// as "1+1" or "2)*(3" cannot change the expression around it.
//
// No state survives a call; macro expansion reads the data-holder registry,
// so call it on the thread that owns the registry (the main thread).
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>
#include <vector>

class kelInfixEvaluator
{
public:
    // True and the value in `out` when the expression is well formed (an
    // empty expression is 0); false otherwise, `out` unchanged.
    static bool evaluateText(const kelString& text, double& out);
    // The sign folding of evaluateText, in this order and each until it no
    // longer applies: "--" by "+", "-+" by "-", "+-" by "-".
    static void foldSigns(kelString& text);

private:
    struct Operator
    {
        int precedence;
        bool rightAssociative;
    };

    kelInfixEvaluator();

    // Tokens of `shape`, where each byte kMacroOperand stands for the next
    // entry of `operands`; false when the expression is malformed.
    bool tokenize(const kelString& shape, const kelStringVector& operands, kelStringVector& tokens) const;
    kelStringVector toPostfix(const kelStringVector& tokens) const;
    double evaluatePostfix(const kelStringVector& postfix) const;
    bool isOperator(const kelString& token) const;

    std::map<kelString, Operator> mOperators;
};
