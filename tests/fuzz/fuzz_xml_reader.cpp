// The XML reader, and the writer on what it read: whatever parses is written
// out, and the written text must parse and, written again, stay the same.
#include "toolkit/xml/kelxmldocument.h"

#include "tests/fuzz/fuzzinput.h"
#include "tests/toolkit/xmltree.h"

#include <QBuffer>

#include <cstdlib>

namespace {

bool parse(kelXMLDocument& document, kelString text)
{
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    return document.parse(&buffer, false);
}

kelString written(const kelXMLDocument& document)
{
    kelString out;
    for (const kelXMLElement* element : document.getElements())
        out.append(element->toXMLString());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kelXMLDocument first;
    if (!parse(first, fuzzText(data, size)))
        return 0;
    // One pass may still change what the writer keeps on purpose (known
    // entities in texts); from then on a save and a reload change nothing.
    kelXMLDocument second;
    if (!parse(second, written(first)))
        std::abort();
    kelXMLDocument third;
    if (!parse(third, written(second)))
        std::abort();
    if (second.getElements().size() != third.getElements().size())
        std::abort();
    for (size_t i = 0; i < second.getElements().size(); ++i) {
        if (!describeXmlDifference(second.getElements()[i], third.getElements()[i]).empty())
            std::abort();
    }
    return 0;
}
