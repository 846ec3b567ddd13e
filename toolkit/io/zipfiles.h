// Zip and unzip for downloaded lab modules and for the zip and unzip actions
// of lab content.
//
// Each reports its outcome four ways, because content waits for the event and
// then reads the data holders: the result, the data holders "UnzipFile" and
// "UnzipError" (or "ZipTarget" and "ZipError") of the empty group, one line on
// standard output and the event "UnzipAttempted" (or "ZipAttempted") on
// "ALL_MODELS", sent whether or not the operation worked. The error holder is
// empty after a success. Nothing is raised.
//
// The work is done by kelZipArchive, which refuses archives whose entries
// would land outside the target folder. The paths are used as given: a caller
// that takes them from content, a page or a data holder confines them first
// (kelFileUtils::isPathInFolder).
//
// Main thread only (data holders and broadcasts belong to it).
#pragma once

#include "toolkit/text/kelstring.h"

#include <QtGlobal>

namespace kelFileUtils {

// The most an unzip writes in all, in megabytes: the setting, or the default
// when it is unset or not above 0. Past it the unzip fails and removes what
// it wrote, so an archive that unpacks to far more than it weighs cannot fill
// the disk.
constexpr const char* kUnzipLimitSetting = "unzip.max.total.mb";
constexpr int kDefaultUnzipLimitMB = 512;
qint64 unzipLimitBytes();

// Unpacks the archive into the folder; true when it was opened and unpacked.
// A failure leaves nothing of the archive behind (kelZipArchive::unzip).
bool unzipFile(const kelString& archivePath, const kelString& targetFolder);

// Packs a file (under its own name) or a folder's content (with paths
// relative to the folder) into a new archive; true when it was written.
bool zipPath(const kelString& archivePath, const kelString& sourcePath);

} // namespace kelFileUtils
