// Eval strings: author text in which "NUM[" expression "]" blocks become
// numbers and "BOOL[" condition "]" blocks become "true" or "false".
//
// The parser walks the text once with a stack of open levels (a bottom level
// of plain text, blocks, and "(" groups inside blocks); closing a level
// evaluates its text and appends the result to the level below. Blocks are
// evaluated before any macro is expanded, and the evaluators find their
// connectives and operators in the author's text only: a data-holder value
// (which students can type) is always an operand, never structure.
//
// Eval strings are defined over data-holder macros, so this file (and the
// infix evaluator) reach up from the text folder to kelDataHolder; kelString's
// header itself stays free of it. No state survives a call; macro expansion
// reads the data-holder registry (main thread).
#include "toolkit/text/kelstring.h"

#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/text/kelinfixevaluator.h"
#include "toolkit/text/macrospans.h"
#include "toolkit/text/numberformat.h"

#include <cstring>
#include <vector>

namespace {

struct Level
{
    kelString head;  // "NUM[", "NUMc[", "BOOL[", "(" or "" for the bottom level
    char close = 0;  // the byte that closes the level; 0 for the bottom level
    kelString text;
    // The innermost "NUM" or "BOOL" head at or below this level, so that
    // closing a level finds the new current head without walking the stack.
    kelString blockHead;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "NUM[" writes 8 significant figures; "NUMd[" with a digit d writes d of
// them (0: a rounded integer), any other character a rounded integer.
int significantFigures(const kelString& head)
{
    if (head == "NUM[")
        return 8;
    const char c = head.charAt(3);
    return isDigit(c) ? c - '0' : 0;
}

kelString decodedAndExpanded(const kelString& text)
{
    kelString decoded = text;
    kelString::decodeLiterals(decoded);
    return kelDataHolder::expandMacros(decoded);
}

kelString evaluateLevel(const kelString& head, const kelString& text)
{
    if (head.startsWith('N')) {
        double value = 0.0;
        if (!kelInfixEvaluator::evaluateText(text, value))
            value = 0.0;
        return kelTools::formatSignificant(float(value), significantFigures(head));
    }
    if (head.startsWith('B'))
        return kelString::evaluateBoolExpression(text) ? "true" : "false";
    return kelString();
}

// Asked at every character of every evaluated text: no copy is made.
bool startsWithAt(const kelString& text, int at, const char* marker)
{
    const int length = int(qstrlen(marker));
    return at >= 0 && at + length <= text.size() && std::memcmp(text.constData() + at, marker, size_t(length)) == 0;
}

// An operand of a comparison (escapes already decoded): its macros expanded,
// the values taken as data, then trimmed.
kelString operandValue(const kelString& raw) { return kelDataHolder::expandMacros(raw).trimmed(); }

bool isTrueText(const kelString& text) { return text.equals("true", false); }

} // namespace

kelString kelString::parseEvalString(const kelString& text)
{
    if (text.isEmpty())
        return kelString();

    std::vector<Level> levels;
    kelString head;
    bool inQuotes = false;
    auto topText = [&levels]() -> kelString& {
        if (levels.empty())
            levels.push_back(Level());
        return levels.back().text;
    };

    const int n = text.size();
    int i = 0;
    while (i < n) {
        const char c = text.at(i);
        if (c == '"') {
            inQuotes = !inQuotes;
            topText().QByteArray::append(c);
            ++i;
            continue;
        }
        if (inQuotes) {
            topText().QByteArray::append(c);
            ++i;
            continue;
        }
        if (c == '(' && !head.isEmpty()) {
            levels.push_back({"(", ')', kelString(), head});
            ++i;
            continue;
        }
        if (startsWithAt(text, i, "BOOL[")) {
            head = "BOOL[";
            levels.push_back({head, ']', kelString(), head});
            i += 5;
            continue;
        }
        if (startsWithAt(text, i, "NUM")) {
            const int bracket = text.charAt(i + 3) == '[' ? i + 3 : (text.charAt(i + 4) == '[' ? i + 4 : -1);
            if (bracket >= 0) {
                head = text.mid(i, bracket - i + 1);
                levels.push_back({head, ']', kelString(), head});
                i = bracket + 1;
                continue;
            }
        }
        if (!levels.empty() && levels.back().close != 0 && c == levels.back().close) {
            const Level closed = std::move(levels.back());
            levels.pop_back();
            const kelString replacement = evaluateLevel(head, closed.text);
            // Groups are skipped: the innermost remaining block's head.
            head = levels.empty() ? kelString() : levels.back().blockHead;
            if (levels.empty())
                return replacement;  // the block was the whole text; the rest is not read
            levels.back().text.append(replacement);
            ++i;
            continue;
        }
        kelString& top = topText();
        top.QByteArray::append(c);
        if (i == n - 1)
            top = decodedAndExpanded(top);
        ++i;
    }

    if (levels.size() > 1) {
        kelTools::alert("Eval String Error",
                        kelString("Trouble - nested block count should be 1 at end of parsing eval string: ")
                            .append(text));
    }
    return levels.empty() ? kelString() : levels.back().text;
}

bool kelString::evaluateBoolExpression(const kelString& text)
{
    if (text.isEmpty())
        return false;

    // Terms are cut at the connectives of the author's text; a connective
    // inside a macro, or as the very last byte, is not one.
    const std::vector<kelTools::MacroSpan> spans = kelTools::findMacroSpans(text);
    auto insideMacro = [&spans](int at) { return kelTools::overlapsMacro(spans, at, at + 1); };

    bool result = false;
    bool first = true;
    char connective = 0;
    auto combine = [&](const kelString& term) {
        const bool value = evaluateComparison(term);  // every term is evaluated
        if (first)
            result = value;
        else if (connective == '|')
            result = result || value;
        else
            result = result && value;
        first = false;
    };

    int start = 0;
    const int last = text.size() - 1;
    for (int i = 0; i < last; ++i) {
        const char c = text.at(i);
        if ((c == '&' || c == '%' || c == '|') && !insideMacro(i)) {
            combine(text.mid(start, i - start));
            connective = c;
            start = i + 1;
        }
    }
    combine(text.mid(start));
    return result;
}

bool kelString::evaluateComparison(const kelString& text)
{
    kelString term = stripBlanksOutsideQuotes(text);
    decodeLiterals(term);

    static const char* const kOperators[] = {"!==", "==", "<=", ">=", "!=", "!~",
                                             "=",   "~",  "<",  ">",  "_LT_", "_GT_"};
    const std::vector<kelTools::MacroSpan> spans = kelTools::findMacroSpans(term);
    kelString op;
    int at = -1;
    for (const char* candidate : kOperators) {
        at = kelTools::indexOutsideMacros(term, candidate, spans);
        if (at >= 0) {
            op = candidate;
            break;
        }
    }

    if (at < 0) {
        // No operator: "true" in any case is true, with a leading "!" negating.
        const bool negate = term.startsWith('!');
        const bool value = isTrueText(operandValue(negate ? term.mid(1) : term));
        return negate ? !value : value;
    }

    const bool negate = op.startsWith('!');
    const kelString rawLeft = term.left(at).trimmed();
    const kelString rawRight = term.mid(at + op.size()).trimmed();
    const kelString left = operandValue(rawLeft);

    bool value = false;
    if (op == "=" || op == "!=" || op == "~" || op == "!~") {
        const kelString right = operandValue(rawRight);
        const bool falseAgainstEmpty = (left.equals("false", false) && right.isEmpty())
                                       || (right.equals("false", false) && left.isEmpty());
        if (op.endsWith('='))
            value = falseAgainstEmpty || left == right;
        else
            value = falseAgainstEmpty || left.indexOf(right, false) >= 0;
        return negate ? !value : value;
    }

    // Numeric operators. A range "low:high" must be written by the author; a
    // value holding a colon is one (non-numeric) operand.
    const double l = left.toDouble();
    const int colon = kelTools::indexOutsideMacros(rawRight, ":", kelTools::findMacroSpans(rawRight));
    const bool range = colon >= 0;
    const double low = operandValue(range ? rawRight.left(colon) : rawRight).toDouble();
    const double high = range ? operandValue(rawRight.mid(colon + 1)).toDouble() : low;

    if (op == "==" || op == "!==")
        value = range ? (low <= l && l <= high) : l == low;
    else if (op == "<=")
        value = l <= low;
    else if (op == ">=")
        value = l >= low;
    else if (op == "<" || op == "_LT_")
        value = l < low;
    else
        value = l > low;
    return negate ? !value : value;
}

void kelString::decodeLiterals(kelString& text)
{
    text.QByteArray::replace("\\\\", "BACKSLASH_LITERAL_STR");
    text.QByteArray::replace("\\\"", "QUOTE_LITERAL_STR");
    text.QByteArray::replace("\\", "");
    text.QByteArray::replace("\"", "");
    text.QByteArray::replace("BACKSLASH_LITERAL_STR", "\\");
    text.QByteArray::replace("QUOTE_LITERAL_STR", "\"");
    text.QByteArray::replace("EMPTY_STR", "");
    text.QByteArray::replace("SPACE_STR", " ");
    text.QByteArray::replace("QUOTE_STR", "\"");
}

kelString kelString::stripBlanksOutsideQuotes(const kelString& text)
{
    kelString out;
    bool inQuotes = false;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\\') {
            out.QByteArray::append(c);
            out.QByteArray::append(text.charAt(i + 1));
            ++i;
            continue;
        }
        if (c == '"') {
            inQuotes = !inQuotes;
            out.QByteArray::append(c);
            continue;
        }
        if (!inQuotes && (c == ' ' || c == '\t' || c == '\n' || c == '\r'))
            continue;
        out.QByteArray::append(c);
    }
    return out;
}
