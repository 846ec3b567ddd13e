/*
 * Hands the caller's callback a QSaveFile to fill and commits only if it returns true; a false
 * answer discards the temporary file.
 */
#include "toolkit/xml/xmlfilewriter.h"

#include <QSaveFile>

namespace kelXMLFiles {

bool writeXMLFile(const kelString& path, const std::function<bool(QIODevice&)>& writeContent)
{
    QSaveFile file(path.toQString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    if (!writeContent(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace kelXMLFiles
