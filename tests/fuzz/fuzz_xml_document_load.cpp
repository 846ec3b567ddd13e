// kelXMLDocument::load of files, enveloped or not. The first byte chooses the
// file: even, the rest is written as it stands (a plain file, or an envelope
// as it came); odd, the rest is taken as XML text and written as a
// "<Compressed>" envelope, the way the writer compresses a file, so that
// the reader's path through the envelope to the element tree is reached
// with any text. A compressed file that loads gives the tree of its text.
#include "toolkit/io/keltextfile.h"
#include "toolkit/text/keltextcodec.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include "tests/fuzz/fuzzinput.h"
#include "tests/toolkit/xmltree.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid() || size < 1)
        return 0;
    const kelString path = kelString::fromQString(folder.filePath("model.xml"));
    const kelString text = fuzzText(data + 1, size - 1);
    const bool compress = data[0] % 2 == 1;
    if (compress) {
        if (!kelTextFile::writeTextFile(path, text, true))
            return 0;
    } else {
        QFile file(path.toQString());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(text);
    }
    kelXMLDocument loaded;
    const bool ok = loaded.load(path, false, "");
    // A text that is an envelope itself is written as it stands.
    if (!compress || !ok || kelTextCodec::isEnvelope(text))
        return 0;
    // The envelope changes nothing: the same text parsed directly gives the
    // same tree.
    kelXMLDocument direct;
    kelString copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    if (!direct.parse(&buffer, false))
        std::abort();
    if (direct.getElements().size() != loaded.getElements().size())
        std::abort();
    for (size_t i = 0; i < direct.getElements().size(); ++i) {
        if (!describeXmlDifference(direct.getElements()[i], loaded.getElements()[i]).empty())
            std::abort();
    }
    return 0;
}
