/*
 * Converts text to and from base64, URL and special-character codes, mixes bytes with a key, and
 * packs whole texts into tagged envelopes. wrapEnvelope compresses the text, or enciphers it when
 * there is a key, then applies base64 and adds the tags; unwrapEnvelope goes the other way and
 * learns from the tags which of the two was done. The special-character tables are the only shared
 * state, and both directions are built from one list of code points.
 */
#include "toolkit/text/keltextcodec.h"

#include "toolkit/text/compressedblock.h"
#include "toolkit/text/textcipher.h"
#include "toolkit/text/urlcodec.h"

#include <QString>

#include <cstring>

#include <vector>

namespace kelTextCodec {

namespace {

constexpr char kCompressedStart[] = "<Compressed>";
constexpr char kCompressedEnd[] = "</Compressed>";
constexpr char kEncryptedStart[] = "<CompressedEncrypted>";
constexpr char kEncryptedEnd[] = "</CompressedEncrypted>";

// Gives one "%XX" group per byte, so U+00A2, bytes C2 A2, becomes "%C2%A2". Decoding looks for
// exactly these upper-case digits, so "%c2%a2" is not turned back.
kelString percentCode(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    kelString code;
    for (char b : bytes) {
        const uint8_t u = uint8_t(b);
        code.QByteArray::append('%');
        code.QByteArray::append(hex[u >> 4]);
        code.QByteArray::append(hex[u & 0x0F]);
    }
    return code;
}

// The 22 listed points and the 62 from C0 to FE without D7 make the 84. Neither "%", a digit nor a
// letter A to F may join them: the codes consist of these, so a later replacement would rewrite
// codes put in by an earlier one.
std::vector<char32_t> specialCodePoints()
{
    std::vector<char32_t> points = {0x08, 0x09, 0x0A, 0x0D, '"', ',', '|',
                                    0xA2, 0xA3, 0xA5, 0xA7, 0xAA, 0xAB, 0xAC, 0xAF,
                                    0xB1, 0xB5, 0xBA, 0xBB, 0xBC, 0xBD, 0xBF};
    for (char32_t c = 0xC0; c <= 0xFE; ++c)
        if (c != 0xD7)
            points.push_back(c);
    return points;
}

bool isPrintableAscii(char c) { return uint8_t(c) >= 32 && uint8_t(c) <= 126; }

void encodeSpecialChars(const kelString& input, kelString& output)
{
    QByteArray text = input;
    for (const auto& entry : specialCharTables().encoding)
        text.replace(entry.first, entry.second);
    for (char& c : text)
        if (!isPrintableAscii(c))
            c = '?';
    output = text;
}

void decodeSpecialChars(const kelString& input, kelString& output)
{
    QByteArray text = input;
    for (const auto& entry : specialCharTables().decoding)
        text.replace(entry.first, entry.second);
    output = text;
}

// Returns the text between the first start tag and the last end tag (each
// side left as it is when its tag is absent).
kelString between(const kelString& text, const char* start, const char* end)
{
    kelString inner = text;
    const int from = inner.QByteArray::indexOf(start);
    if (from >= 0)
        inner = inner.mid(from + int(std::strlen(start)));
    // Searched in what follows the start tag, so an end tag standing before it is not taken.
    const int to = inner.QByteArray::lastIndexOf(end);
    if (to >= 0)
        inner = inner.left(to);
    return inner;
}

} // namespace

SpecialCharTables buildSpecialCharTable()
{
    SpecialCharTables tables;
    for (char32_t point : specialCodePoints()) {
        const QByteArray utf8 = QString::fromUcs4(&point, 1).toUtf8();
        const kelString code = percentCode(utf8);
        tables.encoding.emplace(utf8, code);
        tables.decoding.emplace(code, utf8);
    }
    return tables;
}

const SpecialCharTables& specialCharTables()
{
    static const SpecialCharTables tables = buildSpecialCharTable();
    return tables;
}

bool isBase64Char(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '+'
           || c == '/' || c == '=';
}

bool encodeText(const kelString& input, kelString& output, int type, bool encode)
{
    // Tested before the empty input, because an unknown type has to leave the output alone even
    // then.
    if (type < TypeNone || type > TypeAuto)
        return false;
    if (input.isEmpty()) {
        output = kelString();
        return false;
    }
    switch (type) {
    case TypeNone:
        output = input;
        break;
    case TypeBase64:
        output = encode ? input.toBase64() : QByteArray::fromBase64(input);
        break;
    case TypeUrl:
        output = encode ? UrlCodec::encode(input) : UrlCodec::decode(input);
        break;
    case TypeSpecialChars:
        if (encode)
            encodeSpecialChars(input, output);
        else
            decodeSpecialChars(input, output);
        break;
    case TypeAuto:
        // Only the first byte decides when decoding: "a%20b" is read as base64, "%61" as URL text.
        if (encode)
            output = input.toBase64();
        else if (isBase64Char(input.at(0)))
            output = QByteArray::fromBase64(input);
        else
            output = UrlCodec::decode(input);
        break;
    }
    return true;
}

// The subtraction wraps within a byte. With key byte 0x6B and data byte 0x61 the XOR gives 0x0A,
// and taking off 128 gives 0x8A; unscrambleBytes gets 0x0A and then 0x61 back.
kelString scrambleBytes(const kelString& key, const kelString& data)
{
    // Also keeps i % n below from dividing by zero.
    if (key.isEmpty())
        return data;
    QByteArray out(data.size(), '\0');
    const int n = key.size();
    for (int i = 0; i < data.size(); ++i)
        out[i] = char(uint8_t((uint8_t(key.at(i % n)) ^ uint8_t(data.at(i))) - 128));
    return out;
}

kelString unscrambleBytes(const kelString& key, const kelString& data)
{
    if (key.isEmpty())
        return data;
    QByteArray out(data.size(), '\0');
    const int n = key.size();
    for (int i = 0; i < data.size(); ++i)
        out[i] = char(uint8_t(uint8_t(data.at(i)) - 128) ^ uint8_t(key.at(i % n)));
    return out;
}

kelString scramble(const kelString& key, bool base64, const kelString& text)
{
    const kelString bytes = scrambleBytes(key, text);
    return base64 ? kelString(bytes.toBase64()) : bytes;
}

// Key and base64 flag must be those given to scramble; nothing in the data records them.
kelString unscramble(const kelString& key, bool base64, const kelString& data)
{
    return unscrambleBytes(key, base64 ? kelString(QByteArray::fromBase64(data)) : data);
}

bool isEnvelope(const kelString& text)
{
    return text.startsWith("<Compressed") || text.startsWith("%3CCompressed");
}

bool wrapEnvelope(const kelString& key, const kelString& text, kelString& output)
{
    if (text.isEmpty() || isEnvelope(text)) {
        output = text;
        return false;
    }
    const QByteArray payload =
        key.isEmpty() ? kelCompressedBlock::compress(text) : QByteArray(TextCipher::encryptWithKeyText(text, key));
    // An empty payload counts as failure, so the caller still gets its text, without tags.
    if (payload.isEmpty()) {
        output = text;
        return false;
    }
    const char* start = key.isEmpty() ? kCompressedStart : kEncryptedStart;
    const char* end = key.isEmpty() ? kCompressedEnd : kEncryptedEnd;
    output = QByteArray(start) + payload.toBase64() + end;
    return true;
}

bool unwrapEnvelope(const kelString& key, const kelString& text, kelString& output)
{
    // The envelope's own percent-decoding, not UrlCodec's: base64 holds "+",
    // which a URL decoder may read as a space.
    const kelString decoded = QByteArray::fromPercentEncoding(text);
    kelString inner = between(decoded, kCompressedStart, kCompressedEnd);
    bool enciphered = false;
    // An unchanged length means that no plain tag was found. The enciphered tags cannot be
    // mistaken for plain ones, since "<CompressedEncrypted>" does not contain "<Compressed>" with
    // its closing bracket.
    if (inner.size() == decoded.size()) {
        inner = between(decoded, kEncryptedStart, kEncryptedEnd);
        enciphered = inner.size() != decoded.size();
    }
    const QByteArray data = QByteArray::fromBase64(inner);

    if (enciphered) {
        if (key.isEmpty()) {
            output = data;
            return true;
        }
        TextCipher cipher(key);
        const kelString plain = cipher.decrypt(data);
        if (cipher.lastError() != TextCipher::NoError) {
            output = kelString();
            return false;
        }
        output = plain;
        return true;
    }

    QByteArray plain;
    if (!kelCompressedBlock::uncompress(data, plain)) {
        output = kelString();
        return false;
    }
    output = std::move(plain);
    return true;
}

} // namespace kelTextCodec
