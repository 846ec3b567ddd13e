// kelString: the one string type of the toolkit and the engine.
//
// A UTF-8 byte string on top of QByteArray. It adds no data members and no
// virtual functions, so it copies and shares storage exactly like QByteArray
// and every QByteArray operation stays available. Conversions never fail on
// bad input: absent items give "" or -1, an index outside the string gives the
// grave accent, text that is no number reads as 0. Only the element
// conversions of string vectors throw (kelStringParseException).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// The ways a yes/no text is read. Lab files were written for the reading of
// each key, so every key keeps its own: "yes" is true for one key and false
// for another, "no" switches one flag off and leaves another on.
enum class BoolReading {
    FirstLetterTY,        // true when the first byte is t, T, y or Y
    LowerEqualsTrue,      // true when the lower-cased text is "true"
    LowerStartsWithT,     // true when the lower-cased text begins with "t"
    LowerStartsWithY,     // true when the lower-cased text begins with "y"
    NotStartingWithF,     // false only when the lower-cased text begins with "f"
    NotLowerEqualsFalse,  // false only when the lower-cased text is "false"
    StartsWithLowerT,     // true only for a first byte "t" (case counts)
    NotStartingWithLowerF // false only for a first byte "f" (case counts)
};

class kelString;
using kelStringVector = std::vector<kelString>;

class kelStringParseException
{
public:
    explicit kelStringParseException(const QByteArray& msg);
    QByteArray message;
};

class kelString : public QByteArray
{
public:
    // Returned by the one-character queries for an index outside the string.
    static constexpr char kOutOfRangeChar = '`';

    kelString() = default;
    kelString(const char* text) : QByteArray(text) {}
    kelString(const char* data, int size) : QByteArray(data, size) {}
    kelString(const QByteArray& bytes) : QByteArray(bytes) {}
    kelString(QByteArray&& bytes) noexcept : QByteArray(std::move(bytes)) {}
    explicit kelString(int value);
    explicit kelString(float value);
    explicit kelString(bool value);

    static kelString fromInt(int value);
    static kelString fromLong(int32_t value);
    static kelString fromFloat(float value);
    static kelString fromBool(bool value);
    static kelString fromChar(char c);
    static kelString fromCharVector(const std::vector<char>& bytes);
    static kelString fromByteArray(const QByteArray& bytes);
    static kelString fromQString(const QString& text);
    static kelString fromStringList(const QStringList& list);
    static kelString joinWithComma(const kelStringVector& items);
    static kelString joinWithCommaSpace(const kelStringVector& items);
    static kelString uniqueTimeId();

    // Queries and cuts; the string itself is not changed.
    char charAt(int index) const;
    char lastChar() const;
    int indexOf(const kelString& sub, bool caseSensitive = true) const;
    int indexOf(char c, int from = 0) const { return QByteArray::indexOf(c, from); }
    int lastIndexOf(const kelString& sub, bool caseSensitive = true) const;
    int lastSlashIndex() const;
    bool equals(const kelString& other, bool caseSensitive = true) const;
    bool isNumber() const;
    kelString mid(int position, int length = -1) const;
    kelString left(int n) const;
    kelString right(int n) const;
    kelString after(const kelString& separator, bool emptyWhenAbsent = true) const;
    kelString afterLast(const kelString& separator, bool emptyWhenAbsent = true) const;
    kelString before(const kelString& separator, bool emptyWhenAbsent = true) const;
    kelString beforeLast(const kelString& separator, bool emptyWhenAbsent = true) const;
    kelString afterChar(char separator, bool emptyWhenAbsent = true) const;
    kelString afterLastChar(char separator, bool emptyWhenAbsent = true) const;
    kelString beforeChar(char separator, bool emptyWhenAbsent = true) const;
    kelString beforeLastChar(char separator, bool emptyWhenAbsent = true) const;
    kelString toLower() const;
    kelString toUpper() const;
    kelString trimmed() const;
    QString toQString() const;
    // True for a first byte T/Y/t/y, false for F/N/f/n; *recognised tells
    // whether the first byte was one of those eight (BoolReading::FirstLetterTY).
    bool toBool(bool* recognised = nullptr) const;
    // The text read as a yes/no setting in the given way (see BoolReading).
    bool toBool(BoolReading reading) const;

    // Changes in place.
    using QByteArray::append;
    kelString& append(const kelString& text);
    kelString& trim();
    // Replaces every occurrence; true when `before` occurred at all.
    bool replace(const kelString& before, const kelString& after);
    // Replaces the first "%arg" only.
    kelString& arg(const kelString& value);

    // String vectors.
    static kelStringVector split(const kelString& text, char separator, const kelString& quote = "");
    static kelStringVector splitAt(const kelString& text, const kelString& separator,
                                   const kelString& quote = "");
    static void splitQuoted(kelStringVector& out, const kelString& text,
                            const kelString& separator, const kelString& quote);
    static void splitQuotedChar(kelStringVector& out, const kelString& text, char separator,
                                const kelString& quote);
    static kelString valueForKey(const kelString& text, const kelString& key, char separator);
    static kelString stringAt(const kelStringVector& items, int index);
    static bool contains(const kelStringVector& items, const kelString& text);
    static kelStringVector copyStringList(const kelStringVector& items);
    static int32_t toLongAt(const kelStringVector& items, int index);
    static float toFloatAt(const kelStringVector& items, int index);
    static bool toBoolAt(const kelStringVector& items, int index);

    // Eval strings (kelevalstring.cpp): "NUM[" expression "]" and "BOOL["
    // condition "]" blocks in author text, replaced by their values.
    static kelString parseEvalString(const kelString& text);
    static bool evaluateBoolExpression(const kelString& text);
    static bool evaluateComparison(const kelString& text);
    // The author escapes: backslashes, quotes, EMPTY_STR, SPACE_STR, QUOTE_STR.
    static void decodeLiterals(kelString& text);
    static kelString stripBlanksOutsideQuotes(const kelString& text);
};

namespace std {
template <>
struct hash<kelString>
{
    size_t operator()(const kelString& s) const noexcept
    {
        return std::hash<std::string_view>()(std::string_view(s.constData(), size_t(s.size())));
    }
};
} // namespace std
