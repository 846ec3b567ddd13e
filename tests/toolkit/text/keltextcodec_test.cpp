/*
 * Pins kelTextCodec from single encodings up to whole envelopes. encodeText converts in either
 * direction by type number, scrambleBytes mixes a text with a key byte by byte, and wrapEnvelope
 * packs compressed text, enciphered when a key is given, as base64 between tags. Most tests go
 * there and back and compare with the start; others fix exact bytes, so that both directions
 * cannot change together unnoticed. Failure cases also check what is left in the output.
 */
#include "toolkit/text/keltextcodec.h"

#include <QString>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace kelTextCodec;

namespace {

kelString utf8(const char32_t point) { return QString::fromUcs4(&point, 1).toUtf8(); }

// Drops encodeText's success result, so tests that care about it call encodeText directly.
kelString encoded(const kelString& in, int type)
{
    kelString out;
    encodeText(in, out, type, true);
    return out;
}

kelString decoded(const kelString& in, int type)
{
    kelString out;
    encodeText(in, out, type, false);
    return out;
}

struct SpecialCase
{
    kelString plain;
    kelString code;
};

TEST(KelTextCodec, SpecialCharacterCodes)
{
    const SpecialCase cases[] = {
        {",", "%2C"},           {"|", "%7C"},           {"\"", "%22"},
        {"\t", "%09"},          {"\n", "%0A"},          {"\r", "%0D"},
        {"\b", "%08"},          {utf8(0xE9), "%C3%A9"}, {utf8(0xA2), "%C2%A2"},
        {utf8(0xBF), "%C2%BF"}, {utf8(0xC0), "%C3%80"}, {utf8(0xFE), "%C3%BE"},
        {utf8(0xD8), "%C3%98"},
    };
    for (const SpecialCase& c : cases) {
        // The "9" right after the code shows that decoding stops after two hex digits: "%2C9" must
        // give ",9".
        EXPECT_EQ(encoded("a" + c.plain + "9", TypeSpecialChars), "a" + c.code + "9") << c.code.constData();
        EXPECT_EQ(decoded("a" + c.code + "9", TypeSpecialChars), "a" + c.plain + "9") << c.code.constData();
    }
}

TEST(KelTextCodec, SpecialCharactersWithoutEntryBecomeQuestionMarks)
{
    // Each byte without an entry becomes its own question mark, so a two-byte character gives two.
    // The text cannot be recovered from that, so only encoding is checked.
    const SpecialCase cases[] = {
        {utf8(0x20AC), "???"},  // euro sign: three UTF-8 bytes, none in the table
        {"\x01", "?"},          {"\x7F", "?"},
        {utf8(0xD7), "??"},     // multiplication sign is left out of the table
        {utf8(0xFF), "??"},     {utf8(0xA0), "??"},
        {utf8(0xB0), "??"},     {"%", "%"},
        {" ", " "},             {"Az09", "Az09"},
    };
    for (const SpecialCase& c : cases)
        EXPECT_EQ(encoded(c.plain, TypeSpecialChars), c.code) << c.code.constData();
}

TEST(KelTextCodec, SpecialCharacterTableHoldsExactlyTheReversePairs)
{
    const SpecialCharTables& t = specialCharTables();
    ASSERT_EQ(t.encoding.size(), 84u);
    ASSERT_EQ(t.decoding.size(), 84u);
    for (const auto& entry : t.encoding) {
        // Qt's percent-encoding writes uppercase digits too: an independent check of every code.
        EXPECT_EQ(entry.second, entry.first.toPercentEncoding());
        // Looking up every code and getting its own character back means no two characters share a
        // code. With equal sizes, the decoding table then has no room for extra entries.
        const auto back = t.decoding.find(entry.second);
        ASSERT_NE(back, t.decoding.end());
        EXPECT_EQ(back->second, entry.first);
    }
}

TEST(KelTextCodec, SpecialDecodingLeavesOtherCodesAlone)
{
    // Decoding matches exact table codes only: %41 and %25 have no entry, and the lowercase %c3%a9
    // differs from the table's uppercase %C3%A9.
    EXPECT_EQ(decoded("%41%25%c3%a9", TypeSpecialChars), "%41%25%c3%a9");
    EXPECT_EQ(decoded("x%2Cy%7C", TypeSpecialChars), "x,y|");
}

TEST(KelTextCodec, TypesNoneBase64UrlAndAuto)
{
    EXPECT_EQ(encoded("a b", TypeNone), "a b");
    EXPECT_EQ(encoded("hello", TypeBase64), "aGVsbG8=");
    EXPECT_EQ(decoded("aGVsbG8=", TypeBase64), "hello");
    EXPECT_EQ(encoded("hello", TypeAuto), "aGVsbG8=");
    EXPECT_EQ(decoded("aGVsbG8=", TypeAuto), "hello");
    // "%" is not a base64 character, so this goes to the URL decoder.
    EXPECT_EQ(decoded("%41b%20c", TypeAuto), "Ab c");

    const kelString name = "labs/a b?c&d=" + utf8(0xE9);
    const kelString url = encoded(name, TypeUrl);
    // Each of these characters occurs in name, so finding none of them means they were all
    // encoded.
    for (char c : {' ', '/', '?', '&', '='})
        EXPECT_EQ(url.indexOf(c), -1) << c;
    EXPECT_EQ(decoded(url, TypeUrl), name);
}

TEST(KelTextCodec, EmptyInputAndUnknownType)
{
    kelString out = "before";
    // False does not mean the output is untouched: empty input clears it, while an unknown type
    // leaves it alone.
    EXPECT_FALSE(encodeText("", out, TypeBase64, true));
    EXPECT_EQ(out, "");

    out = "before";
    EXPECT_FALSE(encodeText("abc", out, 5, true));
    EXPECT_EQ(out, "before");
    EXPECT_FALSE(encodeText("abc", out, -1, false));
    EXPECT_EQ(out, "before");

    EXPECT_TRUE(encodeText("abc", out, TypeNone, false));
}

TEST(KelTextCodec, Base64Characters)
{
    for (char c : {'0', '9', 'A', 'Z', 'a', 'z', '+', '/', '='})
        EXPECT_TRUE(isBase64Char(c)) << c;
    // The "-" and "_" of the URL-safe base64 alphabet do not count.
    for (char c : {'%', '-', '_', ' ', '<', '\0'})
        EXPECT_FALSE(isBase64Char(c)) << c;
}

TEST(KelTextCodec, ScrambleBytes)
{
    // (k XOR c) - 128: 'a' ^ 'A' = 0x20, minus 128 wraps to 0xA0.
    EXPECT_EQ(scrambleBytes("a", "A"), kelString("\xA0"));
    // The way back adds 128 before the XOR: 0xA0 wraps to 0x20, and 0x20 ^ 0x61 = 0x41, which is
    // "A".
    EXPECT_EQ(unscrambleBytes("a", "\xA0"), "A");
    // An empty key skips the scrambling, but the base64 flag still applies.
    EXPECT_EQ(scramble("", false, "plain text"), "plain text");
    EXPECT_EQ(scramble("", true, "plain text"), kelString("plain text").toBase64());

    // At 23 bytes the text outruns the four-byte key, so the round trip also covers bytes past the
    // key's end.
    const kelString text = "User record 42: grade=A";
    for (bool base64 : {false, true}) {
        const kelString s = scramble("key!", base64, text);
        EXPECT_NE(s, text);
        EXPECT_EQ(unscramble("key!", base64, s), text);
    }
}

TEST(KelTextCodec, ScrambleKeepsNulBytes)
{
    // 'a' ^ 0xE1 = 0x80, so this byte scrambles to NUL; the bytes after it must survive.
    const kelString text("x\xE1y\0z", 5);
    const kelString s = scrambleBytes("a", text);
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s.at(1), '\0');
    EXPECT_EQ(unscrambleBytes("a", s), text);
    EXPECT_EQ(unscramble("a", true, scramble("a", true, text)), text);
}

TEST(KelTextCodec, CompressedEnvelopeBytes)
{
    const kelString text = "Hello, envelope! Hello, envelope! Hello, envelope!";
    kelString env;
    ASSERT_TRUE(wrapEnvelope("", text, env));
    ASSERT_TRUE(env.startsWith("<Compressed>"));
    ASSERT_TRUE(env.endsWith("</Compressed>"));
    // The opening tag is 12 characters long and the closing one 13, which leaves the bare base64
    // body.
    const QByteArray b64 = env.mid(12, env.size() - 12 - 13);
    EXPECT_EQ(b64.indexOf('\n'), -1);
    // Qt's decoder skips characters it does not know, so only encoding again and comparing shows
    // that the body held nothing else.
    EXPECT_EQ(QByteArray::fromBase64(b64).toBase64(), b64);  // standard alphabet, padded
    const QByteArray block = QByteArray::fromBase64(b64);
    ASSERT_GT(block.size(), 6);
    // qCompress puts the unpacked length in front of the zlib stream as four big-endian bytes; for
    // this text of 50 bytes they are 00 00 00 32 in hex.
    EXPECT_EQ(qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(block.constData())), quint32(text.size()));
    EXPECT_EQ(uint8_t(block[4]), 0x78);  // zlib stream header, best compression
    EXPECT_EQ(uint8_t(block[5]), 0xDA);
    EXPECT_EQ(qUncompress(block), text);
}

TEST(KelTextCodec, WrapRefusesEmptyAndWrappedTexts)
{
    kelString out = "x";
    EXPECT_FALSE(wrapEnvelope("", "", out));
    EXPECT_EQ(out, "");
    // A text that already starts with an envelope tag, plain or percent-encoded, is passed through
    // unchanged with a false result, so it is not wrapped twice.
    EXPECT_FALSE(wrapEnvelope("k", "<Compressed>abc</Compressed>", out));
    EXPECT_EQ(out, "<Compressed>abc</Compressed>");
    EXPECT_FALSE(wrapEnvelope("", "%3CCompressedEncrypted%3Eabc", out));
    EXPECT_EQ(out, "%3CCompressedEncrypted%3Eabc");
}

TEST(KelTextCodec, EnvelopeRoundTrips)
{
    // The third text holds a tag, but not at its start, so it must still be wrapped. The last
    // needs its length of 7 spelled out because of the NUL inside.
    const kelString texts[] = {"short", kelString(QByteArray(3000, 'z')) + "long and compressible",
                               "<root><Compressed/></root>", kelString("bin\0ary", 7)};
    for (const kelString& text : texts) {
        for (const kelString& key : {kelString(), kelString("K3y")}) {
            kelString env, back;
            ASSERT_TRUE(wrapEnvelope(key, text, env));
            EXPECT_EQ(env.startsWith("<CompressedEncrypted>"), !key.isEmpty());
            EXPECT_TRUE(unwrapEnvelope(key, env, back));
            EXPECT_EQ(back, text);
            // A percent-encoded envelope opens too.
            back.clear();
            EXPECT_TRUE(unwrapEnvelope(key, env.toPercentEncoding(), back));
            EXPECT_EQ(back, text);
        }
    }
}

TEST(KelTextCodec, PercentEncodedTagsAroundCompressedEnvelope)
{
    const kelString text = "percent tags";
    // Built by hand because only the tags are percent-encoded here, while the base64 body stays
    // raw; the round-trip test encodes the whole envelope.
    const kelString env = "%3CCompressed%3E" + qCompress(text, 9).toBase64() + "%3C%2FCompressed%3E";
    kelString back;
    EXPECT_TRUE(unwrapEnvelope("", env, back));
    EXPECT_EQ(back, text);
}

TEST(KelTextCodec, UnwrapReportsDamageAndWrongKeys)
{
    kelString env, out = "stale";
    ASSERT_TRUE(wrapEnvelope("right", "secret settings", env));
    // A wrong key is reported and the old output cleared, so stale text cannot pass for a result.
    EXPECT_FALSE(unwrapEnvelope("wrong", env, out));
    EXPECT_EQ(out, "");

    // Keys made of the same 4-byte groups in another order derive the same key.
    ASSERT_TRUE(wrapEnvelope("ABCDEFGH", "secret settings", env));
    EXPECT_TRUE(unwrapEnvelope("EFGHABCD", env, out));
    EXPECT_EQ(out, "secret settings");

    out = "stale";
    EXPECT_FALSE(unwrapEnvelope("", "<Compressed>bm90IGNvbXByZXNzZWQ=</Compressed>", out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(unwrapEnvelope("", "<Compressed></Compressed>", out));
    EXPECT_FALSE(unwrapEnvelope("k", "<CompressedEncrypted>AgI=</CompressedEncrypted>", out));
}

TEST(KelTextCodec, EncipheredEnvelopeWithoutKeyGivesCipherBytes)
{
    kelString env, out;
    ASSERT_TRUE(wrapEnvelope("key", "text", env));
    // Success without a key means only that the envelope was opened: the output is the still
    // enciphered body, decoded from base64.
    EXPECT_TRUE(unwrapEnvelope("", env, out));
    ASSERT_GE(out.size(), 3);
    EXPECT_EQ(out.at(0), 3);
    // The longer tags take 21 and 22 characters.
    EXPECT_EQ(out, QByteArray::fromBase64(env.mid(21, env.size() - 21 - 22)));
}

} // namespace
