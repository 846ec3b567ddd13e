// kelZipArchive: reads and writes zip archives for the zip and unzip helpers.
//
// One object either unpacks an archive (openZip, then unzip) or builds a new
// one (newZip, the append calls, then writeZipAndClose); every call that
// fails leaves its reason in lastErrorText(), which names the archive, entry
// or file concerned.
//
// Archives come from downloads and from lab content, so unzip trusts no
// entry: before anything is written every entry name is checked, and an
// archive holding an absolute name, a drive letter, a ".." segment or a
// symbolic link is refused as a whole. While unpacking, each target is checked
// once more against the real target folder (links already on disk followed),
// so nothing is ever written outside it.
//
// Appending only records what to add; the files are read when the archive is
// written. The archive is written to a temporary file and put in place only
// when complete, so a failed write leaves no half archive and keeps an older
// one. Symbolic links met while adding a folder are left out (an archive here
// never holds links, which unzip would refuse).
//
// Not shared between threads.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class QuaZip;

class kelZipArchive
{
public:
    kelZipArchive();
    ~kelZipArchive();

    kelZipArchive(const kelZipArchive&) = delete;
    kelZipArchive& operator=(const kelZipArchive&) = delete;

    // True when the archive exists and its directory can be read.
    bool openZip(const kelString& archivePath);
    // Unpacks every entry of the opened archive into the folder (created when
    // missing), with the subfolders stored; existing files are replaced. The
    // number of files unpacked, or -1 on failure. A failure removes every
    // file and folder the unpacking created (a file it replaced stays
    // replaced), among them the folder itself when it made it.
    int unzip(const kelString& targetFolder);
    // The most bytes unzip writes in all (0, the default, for no bound): past
    // it the unpacking fails. Entries' declared sizes are not trusted; what
    // is written is counted.
    void setSizeLimit(qint64 bytes) { mSizeLimit = bytes; }

    // Starts a new, empty archive to be written at the path.
    bool newZip(const kelString& archivePath);
    // Adds the folder's content (hidden entries included) with paths relative
    // to the folder; with recursive, subfolders and their content too.
    bool appendFiles(const kelString& folder, bool recursive);
    // Adds a file under its own name, or a folder under its own name with
    // everything below it.
    bool appendOneFileOrDir(const kelString& path);
    // Writes the new archive to its path; the pending entries are dropped
    // either way.
    bool writeZipAndClose();

    kelString lastErrorText() const { return mLastError; }

    // Why an archive entry must not be unpacked, or "" when it may. The name
    // is the entry's stored name; externalAttributes its external attributes.
    static kelString entryProblem(const kelString& name, quint32 externalAttributes);

private:
    struct PendingEntry
    {
        kelString name;       // in the archive; a folder's ends with "/"
        kelString sourcePath; // on disk
    };

    bool fail(const kelString& message);
    bool addFolderContent(const kelString& folder, const kelString& namePrefix, bool recursive);
    // Unpacks the entries; the paths it creates first are added to created.
    int unpackEntries(const kelString& targetFolder, std::vector<QString>& created);

    std::unique_ptr<QuaZip> mReader;
    kelString mReadPath;
    kelString mWritePath;
    bool mWriting = false;
    std::vector<PendingEntry> mPending;
    kelString mLastError;
    qint64 mSizeLimit = 0;
};
