/*
 * Builds, searches, cuts and converts text held as bytes in a QByteArray, so text positions and
 * lengths count bytes, not letters. The single-character cutters go through the string ones, the
 * splitters all end in splitQuoted, and the typed list readers go through stringAt, where a
 * missing item reads as empty text. append, trim, replace and arg change the object itself, while
 * the cutters and case conversions return a new text. The one piece of shared mutable state is the
 * id counter.
 */
#include "toolkit/text/kelstring.h"

#include "toolkit/text/kelwholenumber.h"

#include <QDateTime>

#include <atomic>
#include <cctype>
#include <cmath>
#include <limits>

kelStringParseException::kelStringParseException(const QByteArray& msg) : message(msg) {}

namespace {
// Atomic because ids may be asked for on several threads; it restarts at 0 with each process.
std::atomic<int> sUniqueIdCounter{0};

int lastIndexOfIn(const QByteArray& text, const QByteArray& sub)
{
    // An empty needle is found at the end, so afterLast("") gives empty text and beforeLast("")
    // the whole text. after and before search from the left and find it at 0, which gives the
    // reverse.
    if (sub.isEmpty())
        return text.size();
    // The scan from the right mirrors the documented algorithm; QByteArray's
    // lastIndexOf gives the same answer for non-empty needles.
    return text.lastIndexOf(sub);
}

kelString joinWith(const kelStringVector& items, const char* glue)
{
    kelString out;
    for (size_t i = 0; i < items.size(); ++i) {
        // Glue goes between items and empty items keep their place: "a", "", "b" with "," gives
        // "a,,b".
        if (i > 0)
            out.QByteArray::append(glue);
        out.QByteArray::append(items[i]);
    }
    return out;
}
} // namespace

kelString::kelString(int value) : QByteArray(QByteArray::number(value)) {}

// Six significant digits, with an exponent when the number is too long for them: 1234567 becomes
// "1.23457e+06". The infix evaluator passes its intermediate results through this format.
kelString::kelString(float value) : QByteArray(QString::number(double(value), 'g', 6).toUtf8()) {}

kelString::kelString(bool value) : QByteArray(value ? "true" : "false") {}

kelString kelString::fromInt(int value) { return kelString(value); }
kelString kelString::fromLong(int32_t value) { return kelString(QByteArray::number(value)); }
kelString kelString::fromFloat(float value) { return kelString(value); }
kelString kelString::fromBool(bool value) { return kelString(value); }
kelString kelString::fromChar(char c) { return kelString(QByteArray(1, c)); }

kelString kelString::fromCharVector(const std::vector<char>& bytes)
{
    return kelString(QByteArray(bytes.data(), int(bytes.size())));
}

kelString kelString::fromByteArray(const QByteArray& bytes) { return kelString(bytes); }
kelString kelString::fromQString(const QString& text) { return kelString(text.toUtf8()); }

kelString kelString::fromStringList(const QStringList& list)
{
    return kelString(list.join(QLatin1Char(',')).toUtf8());
}

kelString kelString::joinWithComma(const kelStringVector& items) { return joinWith(items, ","); }
kelString kelString::joinWithCommaSpace(const kelStringVector& items) { return joinWith(items, ", "); }

kelString kelString::uniqueTimeId()
{
    // UTC keeps daylight-saving changes from repeating an hour. The stamp is 17 digits down to the
    // millisecond, and the counter after it separates ids made within the same millisecond.
    kelString id(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz")).toUtf8());
    id.QByteArray::append(QByteArray::number(sUniqueIdCounter.fetch_add(1)));
    return id;
}

char kelString::charAt(int index) const
{
    // The eval-string parser peeks a few bytes ahead without checking the length and relies on
    // this bound.
    if (index < 0 || index >= size())
        return kOutOfRangeChar;
    return at(index);
}

char kelString::lastChar() const { return isEmpty() ? kOutOfRangeChar : at(size() - 1); }

int kelString::indexOf(const kelString& sub, bool caseSensitive) const
{
    if (caseSensitive)
        return QByteArray::indexOf(sub, 0);
    // Lower-casing works byte by byte and keeps the length, so an index found in the lowered copy
    // is also valid in the original.
    return QByteArray::toLower().indexOf(sub.QByteArray::toLower(), 0);
}

int kelString::lastIndexOf(const kelString& sub, bool caseSensitive) const
{
    if (caseSensitive)
        return lastIndexOfIn(*this, sub);
    return lastIndexOfIn(QByteArray::toLower(), sub.QByteArray::toLower());
}

int kelString::lastSlashIndex() const { return QByteArray::lastIndexOf('/'); }

bool kelString::equals(const kelString& other, bool caseSensitive) const
{
    // Holds for both modes, because lower-casing never changes the byte count.
    if (size() != other.size())
        return false;
    if (caseSensitive)
        return static_cast<const QByteArray&>(*this) == static_cast<const QByteArray&>(other);
    return QByteArray::toLower() == other.QByteArray::toLower();
}

bool kelString::isNumber() const
{
    if (isEmpty())
        return false;
    bool ok = false;
    toDouble(&ok);
    return ok;
}

kelString kelString::mid(int position, int length) const { return QByteArray::mid(position, length); }

kelString kelString::left(int n) const
{
    // A negative count, such as the -1 of a failed search, gives empty text.
    if (n < 0)
        return kelString();
    return QByteArray::left(n);
}

kelString kelString::right(int n) const { return QByteArray::right(n); }

kelString kelString::after(const kelString& separator, bool emptyWhenAbsent) const
{
    // Cuts at the first separator: "a/b/c" with "/" is found at 1 and leaves "b/c". When the
    // separator is absent, the flag chooses between empty text and the whole text; the three
    // methods below follow the same rule.
    const int at = QByteArray::indexOf(separator, 0);
    if (at < 0)
        return emptyWhenAbsent ? kelString() : *this;
    return QByteArray::mid(at + separator.size());
}

kelString kelString::afterLast(const kelString& separator, bool emptyWhenAbsent) const
{
    // Cuts at the last separator: "a/b/c" with "/" is found at 3 and leaves "c".
    const int at = lastIndexOfIn(*this, separator);
    if (at < 0)
        return emptyWhenAbsent ? kelString() : *this;
    return QByteArray::mid(at + separator.size());
}

kelString kelString::before(const kelString& separator, bool emptyWhenAbsent) const
{
    const int at = QByteArray::indexOf(separator, 0);
    if (at < 0)
        return emptyWhenAbsent ? kelString() : *this;
    return QByteArray::left(at);
}

kelString kelString::beforeLast(const kelString& separator, bool emptyWhenAbsent) const
{
    // Keeps everything up to the last separator: "a/b/c" with "/" leaves "a/b", where before()
    // leaves "a".
    const int at = lastIndexOfIn(*this, separator);
    if (at < 0)
        return emptyWhenAbsent ? kelString() : *this;
    return QByteArray::left(at);
}

kelString kelString::afterChar(char separator, bool emptyWhenAbsent) const
{
    return after(fromChar(separator), emptyWhenAbsent);
}

kelString kelString::afterLastChar(char separator, bool emptyWhenAbsent) const
{
    return afterLast(fromChar(separator), emptyWhenAbsent);
}

kelString kelString::beforeChar(char separator, bool emptyWhenAbsent) const
{
    return before(fromChar(separator), emptyWhenAbsent);
}

kelString kelString::beforeLastChar(char separator, bool emptyWhenAbsent) const
{
    return beforeLast(fromChar(separator), emptyWhenAbsent);
}

kelString kelString::toLower() const { return QByteArray::toLower(); }
kelString kelString::toUpper() const { return QByteArray::toUpper(); }
kelString kelString::trimmed() const { return QByteArray::trimmed(); }
// Bytes that are not valid UTF-8 become replacement characters, so such text does not survive a
// round trip.
QString kelString::toQString() const { return QString::fromUtf8(*this); }

bool kelString::toBool(bool* recognised) const
{
    // The first byte alone decides: "yes" and "Tuesday" are both true. Empty text and text such as
    // "1" read as false with `recognised` set to false, which tells them apart from a real "no".
    const char c = isEmpty() ? '\0' : at(0);
    bool known = true;
    bool value = false;
    switch (c) {
    case 'T': case 'Y': case 't': case 'y': value = true; break;
    case 'F': case 'N': case 'f': case 'n': value = false; break;
    default: known = false; break;
    }
    if (recognised)
        *recognised = known;
    return value;
}

// The readings differ most on empty and odd text. Empty text is true for the three "Not" readings
// and false for the rest. "False" is false for NotStartingWithF but true for
// NotStartingWithLowerF, which compares the byte without lowering it.
bool kelString::toBool(BoolReading reading) const
{
    const char first = isEmpty() ? '\0' : at(0);
    // The cast is needed because std::tolower is undefined for negative values, which bytes above
    // 127 are where char is signed.
    const char lowerFirst = char(std::tolower(static_cast<unsigned char>(first)));
    switch (reading) {
    case BoolReading::FirstLetterTY:
        return toBool();
    case BoolReading::LowerEqualsTrue:
        return equals("true", false);
    case BoolReading::LowerStartsWithT:
        return lowerFirst == 't';
    case BoolReading::LowerStartsWithY:
        return lowerFirst == 'y';
    case BoolReading::NotStartingWithF:
        return lowerFirst != 'f';
    case BoolReading::NotLowerEqualsFalse:
        return !equals("false", false);
    case BoolReading::StartsWithLowerT:
        return first == 't';
    case BoolReading::NotStartingWithLowerF:
        return first != 'f';
    }
    return false;
}

kelString& kelString::append(const kelString& text)
{
    QByteArray::append(text);
    return *this;
}

kelString& kelString::trim()
{
    *this = QByteArray::trimmed();
    return *this;
}

bool kelString::replace(const kelString& before, const kelString& after)
{
    // False means the text was left alone; an empty pattern counts as not found.
    if (before.isEmpty() || !QByteArray::contains(before))
        return false;
    QByteArray::replace(before, after);
    return true;
}

kelString& kelString::arg(const kelString& value)
{
    static const QByteArray marker("%arg");
    // Fills the first marker only, so chained calls work from left to right: "%arg of %arg" given
    // "2" and then "5" becomes "2 of 5". Without a marker the value is dropped.
    const int at = QByteArray::indexOf(marker, 0);
    if (at >= 0)
        QByteArray::replace(at, marker.size(), value);
    return *this;
}

kelStringVector kelString::split(const kelString& text, char separator, const kelString& quote)
{
    kelStringVector out;
    splitQuotedChar(out, text, separator, quote);
    return out;
}

kelStringVector kelString::splitAt(const kelString& text, const kelString& separator, const kelString& quote)
{
    kelStringVector out;
    splitQuoted(out, text, separator, quote);
    return out;
}

void kelString::splitQuoted(kelStringVector& out, const kelString& text, const kelString& separator,
                            const kelString& quote)
{
    // Clearing comes first, so `text`, `separator` and `quote` must not refer to elements of
    // `out`.
    out.clear();
    // An empty separator cannot cut anything: the whole text is one part.
    if (separator.isEmpty()) {
        out.push_back(text);
        return;
    }
    // A quote equal to the separator turns quoting off; otherwise the quote test, which runs
    // first, would swallow every separator.
    const QByteArray q = (quote == separator) ? QByteArray() : QByteArray(quote);
    const char* data = text.constData();
    const int n = text.size();
    auto startsAt = [&](int pos, const QByteArray& what) {
        return pos + what.size() <= n && memcmp(data + pos, what.constData(), size_t(what.size())) == 0;
    };
    QByteArray current;
    bool inside = false;
    int pos = 0;
    while (pos < n) {
        // Quote marks toggle the state and are not copied. With "," and a double quote, a,"b,c",d
        // gives the parts a, then b,c, then d. A quote left open takes the rest of the text into
        // one part.
        if (!q.isEmpty() && startsAt(pos, q)) {
            inside = !inside;
            pos += q.size();
        } else if (inside) {
            current.append(data[pos++]);
        } else if (startsAt(pos, separator)) {
            out.emplace_back(current);
            current.clear();
            pos += separator.size();
        } else {
            current.append(data[pos++]);
        }
    }
    // The last part is added even when empty, so the result is never an empty list: "" gives one
    // empty part, and "a," gives "a" and "".
    out.emplace_back(current);
}

void kelString::splitQuotedChar(kelStringVector& out, const kelString& text, char separator,
                                const kelString& quote)
{
    splitQuoted(out, text, fromChar(separator), quote);
}

kelString kelString::valueForKey(const kelString& text, const kelString& key, char separator)
{
    const kelStringVector parts = split(text, separator);
    for (const kelString& part : parts) {
        // Only the first "=" divides, so a value may hold more of them: "b=x=y" gives "x=y" for
        // the key "b". A part without "=" is both its own key and its value. Keys are compared
        // untrimmed, and the first match wins.
        const int eq = part.QByteArray::indexOf('=');
        const kelString partKey = eq < 0 ? part : part.left(eq);
        if (partKey == key)
            return eq < 0 ? part : part.mid(eq + 1);
    }
    // A missing key looks the same to the caller as a key with an empty value.
    return kelString();
}

kelString kelString::stringAt(const kelStringVector& items, int index)
{
    if (index < 0 || size_t(index) >= items.size())
        return kelString();
    return items[size_t(index)];
}

bool kelString::contains(const kelStringVector& items, const kelString& text)
{
    for (const kelString& item : items)
        if (item == text)
            return true;
    return false;
}

kelStringVector kelString::copyStringList(const kelStringVector& items) { return items; }

int32_t kelString::toLongAt(const kelStringVector& items, int index)
{
    const kelString text = stringAt(items, index).trimmed();
    try {
        return kelWholeRange::anyInt().otherwise(0).of(text);
    } catch (const std::exception&) {
        // The message carries the trimmed item, not the text as it stood in the list.
        throw kelStringParseException(QByteArray("Unable to convert string to long:") + text);
    }
}

float kelString::toFloatAt(const kelStringVector& items, int index)
{
    const kelString text = stringAt(items, index).trimmed();
    try {
        return float(text.toDouble());
    } catch (const std::exception&) {
        throw kelStringParseException(QByteArray("Unable to convert string to double:") + text);
    }
}

bool kelString::toBoolAt(const kelStringVector& items, int index)
{
    // Here "yes" is false, unlike in toBool() without a reading; a missing item is false too.
    return stringAt(items, index).trimmed().toBool(BoolReading::LowerStartsWithT);
}
