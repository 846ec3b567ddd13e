// kelCompressedBlock: Qt's compressed form (a 4-byte big-endian length, then a
// zlib stream), as both envelopes and the cipher store it.
//
// qUncompress answers an empty array both for damage and for an empty
// original; this helper tells the two apart so that damage is reported.
#pragma once

#include <QByteArray>

namespace kelCompressedBlock {

// qCompress at level 9, the level every stored form uses.
QByteArray compress(const QByteArray& data);

// True with the original bytes in `out`; false (and `out` empty) when `data`
// is not a valid compressed block.
bool uncompress(const QByteArray& data, QByteArray& out);

} // namespace kelCompressedBlock
