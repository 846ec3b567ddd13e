// kelTextCodec: turns texts into forms that survive URLs, object names and
// files, and back; scrambles bytes with a key; and makes and opens the two
// whole-file envelopes:
//   "<Compressed>" + base64(qCompress(text, 9)) + "</Compressed>"
//   "<CompressedEncrypted>" + base64(TextCipher cipher text) + "</CompressedEncrypted>"
// Stored files depend on both forms; base64 is the standard alphabet with "="
// padding and no line breaks.
//
// All functions work on their arguments only, except the special-character
// tables, which are built once on first use (safe when several threads make
// their first call together) and read-only afterwards.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstring>
#include <map>

namespace kelTextCodec {

enum Type { TypeNone = 0, TypeBase64 = 1, TypeUrl = 2, TypeSpecialChars = 3, TypeAuto = 4 };

// Orders byte strings byte by byte as unsigned values, shorter first on a tie.
struct ByteOrder
{
    bool operator()(const QByteArray& a, const QByteArray& b) const
    {
        const int n = qMin(a.size(), b.size());
        const int c = n > 0 ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0;
        return c != 0 ? c < 0 : a.size() < b.size();
    }
};

using CharTable = std::map<kelString, kelString, ByteOrder>;

struct SpecialCharTables
{
    CharTable encoding;  // character (UTF-8 bytes) -> "%XX" code of those bytes
    CharTable decoding;  // the reverse pairs
};

// Builds the tables of the 84 special characters; specialCharTables() keeps
// the one process-wide copy.
SpecialCharTables buildSpecialCharTable();
const SpecialCharTables& specialCharTables();

// True for 0-9, A-Z, a-z, "+", "/" and "=".
bool isBase64Char(char c);

// Encodes (encode true) or decodes `input` into `output` by `type` (Type).
// An unknown type returns false and leaves the output untouched; an empty
// input sets the output to "" and returns false; otherwise true.
// Type 3 encoding replaces the table's characters by their codes, then every
// byte below 32 or above 126 by "?"; decoding replaces only the table's codes.
// Type 4 encodes as base64 and decodes as base64 when the first character is a
// base64 character, else as URL text.
bool encodeText(const kelString& input, kelString& output, int type, bool encode);

// Each byte c at index i becomes (k XOR c) - 128 with k = key[i mod n]; the
// whole byte length is used (NUL bytes included). An empty key passes the
// bytes unchanged.
kelString scrambleBytes(const kelString& key, const kelString& data);
kelString unscrambleBytes(const kelString& key, const kelString& data);
// scrambleBytes, then base64 when asked; unscramble undoes it.
kelString scramble(const kelString& key, bool base64, const kelString& text);
kelString unscramble(const kelString& key, bool base64, const kelString& data);

// The one test for "this text already is an envelope": it begins with
// "<Compressed" or its percent-encoded form "%3CCompressed". Wrapping and the
// whole-file writer both use it, so a text is never left unwrapped by one and
// refused by the other.
bool isEnvelope(const kelString& text);

// Wraps a non-empty text that is not already an envelope: "<Compressed>" for
// an empty key, "<CompressedEncrypted>" enciphered with the key otherwise.
// Returns true when it produced an envelope; otherwise (empty text, already an
// envelope, compression failure) copies the text to the output and returns false.
bool wrapEnvelope(const kelString& key, const kelString& text, kelString& output);

// Opens an envelope, also a percent-encoded one. A text without tags is taken
// as a bare compressed block. An enciphered envelope with an empty key gives
// the cipher bytes as they are. Returns false, with an empty output, when the
// content does not decipher (unknown version, failed check) or does not
// uncompress; true otherwise.
bool unwrapEnvelope(const kelString& key, const kelString& text, kelString& output);

} // namespace kelTextCodec
