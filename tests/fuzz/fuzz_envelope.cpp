// Compressed and enciphered envelopes, and bare compressed blocks.
#include "toolkit/text/compressedblock.h"
#include "toolkit/text/keltextcodec.h"

#include "tests/fuzz/fuzzinput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const kelString text = fuzzText(data, size);
    kelString out;
    // A refused envelope must leave the output empty; partial text left behind aborts, which the
    // fuzzer records as a crash.
    if (!kelTextCodec::unwrapEnvelope("", text, out) && !out.isEmpty())
        std::abort();
    kelTextCodec::unwrapEnvelope("SteadyHarbors", text, out);
    // Encoding the input gives valid Base64 inside the tag, which mutated bytes would seldom form
    // themselves.
    kelTextCodec::unwrapEnvelope("", "<Compressed>" + QByteArray(text).toBase64() + "</Compressed>", out);
    QByteArray original;
    // Exactly the maximum size passes; one byte more aborts.
    if (kelCompressedBlock::uncompress(text, original)
        && original.size() > int(kelCompressedBlock::kMaxOriginalSize))
        std::abort();
    return 0;
}
