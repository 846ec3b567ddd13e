#include "toolkit/text/kelinfixevaluator.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/text/macrospans.h"

#include <cmath>
#include <utility>

namespace {

// Stands for one macro operand in the shape of an expression. Author text
// holding this byte is refused, so it can never be confused with a macro.
constexpr char kMacroOperand = '\x01';

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

void removeBlanks(kelString& text) { text.QByteArray::replace(" ", ""); }

} // namespace

// Repeated replacing would take time in the square of a long run of signs;
// each pass below gives the same text in one walk. One replacing of "--"
// already leaves none: a run of k minus signs becomes k / 2 plus signs and at
// most one minus sign.
void kelInfixEvaluator::foldSigns(kelString& text)
{
    text.QByteArray::replace("--", "+");

    // "-+" by "-" until none is left: every "+" that follows a "-" goes.
    QByteArray kept;
    kept.reserve(text.size());
    for (const char c : std::as_const(text)) {
        if (c == '+' && !kept.isEmpty() && kept.back() == '-')
            continue;
        kept.append(c);
    }

    // "+-" by "-" until none is left: every "+" that precedes a "-" goes.
    QByteArray folded(kept.size(), '\0');
    int at = kept.size();
    for (int i = kept.size() - 1; i >= 0; --i) {
        const char c = kept.at(i);
        if (c == '+' && at < kept.size() && folded.at(at) == '-')
            continue;
        folded[--at] = c;
    }
    text = kelString(folded.mid(at));
}

namespace {

kelString negated(const kelString& number)
{
    if (number.startsWith('-'))
        return number.mid(1);
    if (number.startsWith('+'))
        return kelString("-").append(number.mid(1));
    return kelString("-").append(number);
}

} // namespace

kelInfixEvaluator::kelInfixEvaluator()
{
    mOperators["+"] = {0, false};
    mOperators["-"] = {1, false};
    mOperators["*"] = {2, false};
    mOperators["x"] = {3, false};
    mOperators["/"] = {4, false};
    mOperators["^"] = {5, false};
}

bool kelInfixEvaluator::isOperator(const kelString& token) const
{
    return mOperators.find(token) != mOperators.end();
}

bool kelInfixEvaluator::evaluateText(const kelString& text, double& out)
{
    // The shape is the author's text with every macro replaced by one
    // placeholder byte; the macros' values are the operands, in order.
    kelString decoded = text;
    kelString::decodeLiterals(decoded);
    if (decoded.QByteArray::contains(kMacroOperand))
        return false;
    kelString shape;
    kelStringVector operands;
    int position = 0;
    for (const kelTools::MacroSpan& span : kelTools::findMacroSpans(decoded)) {
        shape.append(decoded.mid(position, span.begin - position));
        kelString value = kelDataHolder::expandMacros(decoded.mid(span.begin, span.end - span.begin));
        removeBlanks(value);
        operands.push_back(value);
        shape.QByteArray::append(kMacroOperand);
        position = span.end;
    }
    shape.append(decoded.mid(position));

    removeBlanks(shape);
    foldSigns(shape);

    const kelInfixEvaluator evaluator;
    kelStringVector tokens;
    if (!evaluator.tokenize(shape, operands, tokens))
        return false;
    out = evaluator.evaluatePostfix(evaluator.toPostfix(tokens));
    return true;
}

bool kelInfixEvaluator::tokenize(const kelString& shape, const kelStringVector& operands,
                                 kelStringVector& tokens) const
{
    size_t nextOperand = 0;
    // Takes the next macro value as an operand; it must be one finite number.
    auto takeOperand = [&](bool negate) -> bool {
        const kelString value = operands[nextOperand++];
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return false;
        tokens.push_back(negate ? negated(value) : value);
        return true;
    };

    const int n = shape.size();
    int depth = 0;
    char previous = 0;
    int i = 0;
    while (i < n) {
        const char c = shape.at(i);
        const char next = i + 1 < n ? shape.at(i + 1) : 0;
        const bool afterValue = isAsciiDigit(previous) || previous == ')' || previous == kMacroOperand;

        if (c == '+' || c == '*' || c == 'x' || c == '/' || c == '^') {
            if (!afterValue)
                return false;
            tokens.push_back(kelString::fromChar(c));
            previous = c;
            ++i;
        } else if (c == '-' && afterValue) {
            tokens.push_back("-");
            previous = c;
            ++i;
        } else if (c == '-' && next == kMacroOperand) {
            if (!takeOperand(true))
                return false;
            previous = kMacroOperand;
            i += 2;
        } else if (c == '-' || c == '.' || isAsciiDigit(c)) {
            // A number: an optional sign, then digits and points, every point
            // followed by a digit. A number may not touch a macro operand.
            if (previous == kMacroOperand || previous == '.' || isAsciiDigit(previous))
                return false;
            int j = i;
            if (c == '-') {
                if (!isAsciiDigit(next) && next != '.')
                    return false;
                ++j;
            }
            while (j < n && (isAsciiDigit(shape.at(j)) || shape.at(j) == '.')) {
                if (shape.at(j) == '.' && (j + 1 >= n || !isAsciiDigit(shape.at(j + 1))))
                    return false;
                ++j;
            }
            tokens.push_back(shape.mid(i, j - i));
            previous = shape.at(j - 1);
            i = j;
        } else if (c == '(') {
            ++depth;
            tokens.push_back("(");
            previous = c;
            ++i;
        } else if (c == ')') {
            if (--depth < 0)
                return false;
            tokens.push_back(")");
            previous = c;
            ++i;
        } else if (c == kMacroOperand) {
            if (previous == '.' || isAsciiDigit(previous) || previous == kMacroOperand)
                return false;
            if (!takeOperand(false))
                return false;
            previous = c;
            ++i;
        } else {
            return false;
        }
    }
    return depth == 0;
}

kelStringVector kelInfixEvaluator::toPostfix(const kelStringVector& tokens) const
{
    kelStringVector output;
    kelStringVector stack;
    for (const kelString& token : tokens) {
        if (isOperator(token)) {
            const Operator& incoming = mOperators.at(token);
            while (!stack.empty() && isOperator(stack.back())) {
                const int top = mOperators.at(stack.back()).precedence;
                const bool pops = incoming.rightAssociative ? top > incoming.precedence
                                                            : top >= incoming.precedence;
                if (!pops)
                    break;
                output.push_back(stack.back());
                stack.pop_back();
            }
            stack.push_back(token);
        } else if (token == "(") {
            stack.push_back(token);
        } else if (token == ")") {
            while (!stack.empty() && stack.back() != "(") {
                output.push_back(stack.back());
                stack.pop_back();
            }
            if (!stack.empty())
                stack.pop_back();
        } else {
            output.push_back(token);
        }
    }
    while (!stack.empty()) {
        if (isOperator(stack.back()))
            output.push_back(stack.back());
        stack.pop_back();
    }
    return output;
}

double kelInfixEvaluator::evaluatePostfix(const kelStringVector& postfix) const
{
    kelStringVector stack;
    auto pop = [&stack]() -> double {
        if (stack.empty())
            return 0.0;
        const double v = stack.back().toDouble();
        stack.pop_back();
        return v;
    };
    for (const kelString& token : postfix) {
        if (!isOperator(token)) {
            stack.push_back(token);
            continue;
        }
        const double right = pop();
        const double left = pop();
        double result = 0.0;
        switch (token.at(0)) {
        case '+': result = left + right; break;
        case '-': result = left - right; break;
        case '*':
        case 'x': result = left * right; break;
        case '/': result = left / right; break;
        case '^':
            result = float(right) == 0.0f ? 1.0 : double(powf(float(left), float(right)));
            break;
        }
        // Intermediate results travel as text, which is what limits every
        // result to 6 significant digits.
        stack.push_back(kelString::fromFloat(float(result)));
    }
    return stack.empty() ? 0.0 : stack.back().toDouble();
}
