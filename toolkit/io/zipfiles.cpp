/*
 * Runs one zip or unzip on an archive object local to the call, then reports the outcome. The
 * steps are chained so that the first failure skips the rest, and the error text is read from the
 * archive afterwards. The data holders are set before the broadcast, so a listener finds both
 * ready.
 */
#include "toolkit/io/zipfiles.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/kelziparchive.h"

#include <cstdio>

namespace kelFileUtils {

namespace {

// The line is a printf format and must hold exactly two %s, for the path and for "true" or
// "false".
void report(const char* pathHolder, const char* errorHolder, const char* line,
            const char* event, const kelString& path, const kelString& error, bool success)
{
    kelDataHolder::setDataHolderValue(pathHolder, path);
    kelDataHolder::setDataHolderValue(errorHolder, error);
    std::printf(line, path.constData(), success ? "true" : "false");
    std::fflush(stdout);
    Broadcaster::broadcastGlobal(event, Broadcaster::kAllModels);
}

} // namespace

qint64 unzipLimitBytes()
{
    const int32_t megabytes = kelProperty::getIntProperty(kUnzipLimitSetting);
    // Widening to 64 bits comes before the multiplication: 512 gives 536870912 bytes, while 4096
    // would already overflow 32 bits.
    return qint64(megabytes > 0 ? megabytes : kDefaultUnzipLimitMB) * 1024 * 1024;
}

bool unzipFile(const kelString& archivePath, const kelString& targetFolder)
{
    kelZipArchive archive;
    archive.setSizeLimit(unzipLimitBytes());
    // An archive that unpacks no files returns 0 and still counts as a success.
    const bool success = archive.openZip(archivePath) && archive.unzip(targetFolder) >= 0;
    report("UnzipFile", "UnzipError", "Unzip attempted for file: %s  success: %s\n",
           "UnzipAttempted", archivePath, success ? kelString() : archive.lastErrorText(), success);
    return success;
}

bool zipPath(const kelString& archivePath, const kelString& sourcePath)
{
    kelZipArchive archive;
    bool success = archive.newZip(archivePath);
    if (success) {
        success = isFolder(sourcePath) ? archive.appendFiles(sourcePath, true)
                                       : archive.appendOneFileOrDir(sourcePath);
    }
    success = success && archive.writeZipAndClose();
    report("ZipTarget", "ZipError", "Zip attempted for file: %s  success: %s\n", "ZipAttempted",
           sourcePath, success ? kelString() : archive.lastErrorText(), success);
    return success;
}

} // namespace kelFileUtils
