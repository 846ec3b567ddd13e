// kelCompressedBlock: Qt's compressed form (a 4-byte big-endian length, then a
// zlib stream), as both envelopes and the cipher store it.
//
// qUncompress answers an empty array both for damage and for an empty
// original, and allocates whatever length the block claims before it reads a
// byte (34 bytes of input can ask for 2 GiB). This helper tells damage apart
// from an empty original and refuses claims that no real block makes.
#pragma once

#include <QByteArray>

namespace kelCompressedBlock {

// The largest original a block may claim. Model, settings and content files
// stay far below it.
constexpr quint32 kMaxOriginalSize = 256u * 1024u * 1024u;
// Deflate cannot expand its input more than about 1032 times.
constexpr quint32 kMaxExpansion = 1032u;

// qCompress at level 9, the level every stored form uses.
QByteArray compress(const QByteArray& data);

// True with the original bytes in `out`; false (and `out` empty) when `data`
// is not a valid compressed block: too short, damaged, inflating to more than
// it claims, or claiming more than kMaxOriginalSize or than its stream could
// inflate to. Memory grows with what the stream actually yields.
bool uncompress(const QByteArray& data, QByteArray& out);

} // namespace kelCompressedBlock
