#include "toolkit/text/compressedblock.h"

namespace kelCompressedBlock {

QByteArray compress(const QByteArray& data) { return qCompress(data, 9); }

bool uncompress(const QByteArray& data, QByteArray& out)
{
    out = qUncompress(data);
    // qCompress writes an empty original as four zero bytes and nothing else.
    return !out.isEmpty() || data == QByteArray(4, '\0');
}

} // namespace kelCompressedBlock
