// TextCipher: the keyed cipher inside "<CompressedEncrypted>" envelopes.
//
// The byte layout is fixed by files already stored (settings, usage records,
// REST logs), so it must not change:
//   byte 0  version, always 3
//   byte 1  flags: 1 payload compressed (qCompress level 9), 2 CRC-16 checksum,
//           4 SHA-1 digest
//   rest    the enciphered block: one random byte, the integrity field (two
//           bytes big-endian for flag 2, twenty for flag 4), then the payload.
// Each block byte is XOR-ed with a key byte and with the previous enciphered
// byte. This is obfuscation, not authenticated encryption; it is kept because
// the stored files depend on it.
//
// A TextCipher is a value object used by one thread at a time. The random
// byte comes from the system generator; no shared generator is reseeded.
#pragma once

#include "toolkit/text/kelstring.h"

#include <array>
#include <cstdint>

class TextCipher
{
public:
    enum class Compression { Automatic };  // compress only when it makes the data smaller
    enum class Integrity { Checksum };

    // Why the last decrypt() gave no text. TooShort and DecompressFailed join
    // the format's own two codes so that callers can tell a damaged cipher
    // text from an empty plain text.
    enum Error {
        NoError = 0,
        TooShort = 1,         // fewer bytes than version, flags and random byte
        UnknownVersion = 2,   // first byte is not 3
        IntegrityFailed = 3,  // checksum or digest does not match
        DecompressFailed = 4  // flag 1 set but the payload does not uncompress
    };

    static constexpr uint8_t kVersion = 3;
    enum Flag : uint8_t { FlagCompressed = 1, FlagChecksum = 2, FlagSha1 = 4 };

    explicit TextCipher(const kelString& keyText);

    kelString encrypt(const kelString& text);
    // Empty on failure, with lastError() telling why.
    kelString decrypt(const kelString& data);
    int lastError() const { return mLastError; }

    // With an empty key text both return their input unchanged.
    static kelString encryptWithKeyText(const kelString& text, const kelString& keyText);
    static kelString decryptWithKeyText(const kelString& data, const kelString& keyText);

    // The sum of the key text's 4-byte groups counted from its end, each read
    // most significant byte first; a group of 2^31 or more counts as 0.
    static uint64_t deriveKey(const kelString& keyText);
    // Byte i is bits 8i..8i+7 of the key.
    static std::array<uint8_t, 8> makeKeyBytes(uint64_t key);

private:
    uint64_t mKey;
    std::array<uint8_t, 8> mKeyBytes;
    Compression mCompression = Compression::Automatic;
    Integrity mIntegrity = Integrity::Checksum;
    int mLastError = NoError;
};
