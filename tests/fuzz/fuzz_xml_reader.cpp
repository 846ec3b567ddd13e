// The XML reader, and the writer on what it read: whatever parses is written
// out, and the written text must parse to the same tree and, written again,
// give the same text.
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
    const kelString firstText = written(first);
    kelXMLDocument second;
    if (!parse(second, firstText))
        std::abort();
    if (first.getElements().size() != second.getElements().size())
        std::abort();
    for (size_t i = 0; i < first.getElements().size(); ++i) {
        if (!describeXmlDifference(first.getElements()[i], second.getElements()[i]).empty())
            std::abort();
    }
    if (written(second) != firstText)
        std::abort();
    return 0;
}
