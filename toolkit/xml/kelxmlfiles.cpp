#include "toolkit/xml/kelxmlfiles.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace kelXMLFiles {

bool writeXMLFile(const kelString& path, const std::function<bool(QIODevice&)>& writeContent)
{
    // The content is gathered first and written in one piece, and the flush is
    // checked by hand: QSaveFile::commit reports success even when its last
    // buffered write failed (a full disk, a file-size limit).
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    if (!writeContent(buffer))
        return false;

    QSaveFile file(path.toQString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    if (file.write(content) != content.size() || !file.flush()
        || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

kelString readFileHead(const kelString& path, int count)
{
    QFile file(path.toQString());
    if (!file.open(QIODevice::ReadOnly))
        return kelString();
    return file.read(count);
}

bool readTextFile(const kelString& path, const kelString& key, kelString& text)
{
    (void)key;
    QFile file(path.toQString());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    text = file.readAll();
    return !text.isEmpty();
}

bool renameFile(const kelString& from, const kelString& to)
{
    return QFile::rename(from.toQString(), to.toQString());
}

bool removeFile(const kelString& path) { return QFile::remove(path.toQString()); }

} // namespace kelXMLFiles
