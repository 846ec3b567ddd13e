// The zip reader: the input is written as an archive, opened and unpacked
// into a folder of its own. Whatever it unpacks must stay inside that
// folder, and the folder beside it must stay as it was.
#include "toolkit/io/kelziparchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Every path below the folder, links not followed.
QStringList contentOf(const QString& folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 0;
    const QString archive = root.filePath("in.zip");
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QDir(root.path()).mkdir("beside");
    QFile marker(root.filePath("beside/keep.txt"));
    if (!marker.open(QIODevice::WriteOnly))
        return 0;
    marker.write("keep");
    marker.close();
    const QStringList before = contentOf(root.filePath("beside"));

    kelZipArchive zip;
    if (zip.openZip(kelString::fromQString(archive)))
        zip.unzip(kelString::fromQString(root.filePath("target")));

    // Nothing may have landed outside the target folder.
    const QStringList top = QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden
                                                        | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : top) {
        if (name != "in.zip" && name != "beside" && name != "target")
            std::abort();
    }
    if (contentOf(root.filePath("beside")) != before)
        std::abort();
    QFile kept(root.filePath("beside/keep.txt"));
    if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != "keep")
        std::abort();
    return 0;
}
