// Binary streams: the input is both the stream and, from its first bytes,
// the order in which primitives are read from it.
#include "toolkit/base/kelexception.h"
#include "toolkit/io/kelbinaryobject.h"

#include "tests/fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t plan = data[0] % 16;
    if (size < 1 + plan)
        return 0;
    kelBinaryObject stream("fuzz");
    stream.writeCharData(reinterpret_cast<const char*>(data + 1 + plan), int(size - 1 - plan));
    if (!stream.load(""))
        return 0;
    for (int round = 0; round < 64; ++round) {
        const uint8_t step = plan == 0 ? uint8_t(round) : data[1 + size_t(round) % plan];
        try {
            switch (step % 5) {
            case 0: stream.readChar(); break;
            case 1: stream.readInt(); break;
            case 2: stream.readShort(); break;
            case 3: stream.readFloat(); break;
            default: stream.readString(); break;
            }
        } catch (const kelException&) {
            // The end of the data: what every loader expects.
        }
    }
    return 0;
}
