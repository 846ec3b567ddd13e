#include "toolkit/text/compressedblock.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace kelCompressedBlock {

namespace {

constexpr int kHeaderSize = 4;
constexpr int kFirstChunk = 64 * 1024;

// Inflates the zlib stream into at most `limit` bytes; false when it is
// damaged, ends early or yields more.
bool inflateAtMost(const QByteArray& stream, quint32 limit, QByteArray& out)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());

    // The buffer grows with the output (never past the claim plus one byte,
    // which tells a stream that yields more than it claimed).
    const qint64 cap = qint64(limit) + 1;
    qint64 produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == out.size()) {
            const qint64 grown = std::min(cap, std::max<qint64>(kFirstChunk, 2 * qint64(out.size())));
            if (grown == out.size())
                break;
            out.resize(int(grown));
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = uInt(out.size() - produced);
        status = inflate(&z, Z_NO_FLUSH);
        produced = qint64(z.total_out);
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;  // the input ended inside the stream
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END || produced > qint64(limit)) {
        out.clear();
        return false;
    }
    out.resize(int(produced));
    return true;
}

} // namespace

QByteArray compress(const QByteArray& data) { return qCompress(data, 9); }

bool uncompress(const QByteArray& data, QByteArray& out)
{
    out.clear();
    if (data.size() < kHeaderSize)
        return false;
    const quint32 claimed = qFromBigEndian<quint32>(data.constData());
    // qCompress writes an empty original as four zero bytes and nothing else.
    if (data.size() == kHeaderSize)
        return claimed == 0;
    const quint64 streamSize = quint64(data.size() - kHeaderSize);
    if (claimed > kMaxOriginalSize || quint64(claimed) > streamSize * kMaxExpansion)
        return false;
    // Qt's reader also takes a stream that yields less than its claim.
    return inflateAtMost(data.mid(kHeaderSize), claimed, out);
}

} // namespace kelCompressedBlock
