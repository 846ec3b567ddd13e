// copyDir: the folder copy with which the chapter preparation assembles a
// module from its common folder, also behind the command-line tool copy_dir
// and the content action "copydir".
//
// Include and exclude lists are ','-separated wildcard patterns (empty pieces
// ignored). Include patterns filter file names as the folder listing does,
// case-sensitively (the platform's rule here); sub-folders are listed whatever
// their names. Exclude patterns match the whole path, case-sensitively, '*'
// crossing '/' as well.
//
// Overwriting folders removes the destination first, so a destination that
// would take more than the copy with it (a file-system root, the home folder,
// the program's base folder, the source itself or a folder above it) is
// refused and left as it was. A destination that is the source or lies
// inside it (the canonical paths compared) is refused before anything is
// touched: the copy would delete the files it copies or nest itself without
// end. A destination that cannot be created is reported and fails the copy.
//
// A recursive copy follows folder links except one that leads back into the
// copy (see FolderWalk: its target is the source, the destination, a folder
// above them or one the copy is inside): that link is named in one line,
// "\tSkipped folder link <path> -> <target>: it leads back into the copy",
// and left out; what could be copied was, so the copy's answer stays.
//
// Each file is copied through the checked atomic writer (the earlier copy in
// the destination stays whole when the disk is full); a file that cannot be
// copied is reported with the reason and the copy goes on with the next one; copyDir's answer stays true then (the copy_dir tool's exit code
// and the content actions rely on that), so callers that must not call such
// a run a success (the chapter preparation) ask copyFolder, which also counts
// those failures, at every depth.
//
// Writes its log to the stream; for every file and exclude piece it also
// prints "*** " + piece + " " + path on standard output (unless traceExcludes
// is off), which scripts of the content team read.
#pragma once

#include "toolkit/text/kelstring.h"

class kelOutputStream;

namespace nuvelo {

// What one folder copy did.
struct FolderCopy
{
    // copyDir's answer: false when the source was excluded or missing, or the
    // destination was refused or could not be made.
    bool ran = false;
    // Destinations that could not be made or written and were reported:
    // files, and folders (this one or one below it).
    int failed = 0;

    // Everything asked for was copied.
    bool complete() const { return ran && failed == 0; }
};

// traceExcludes off leaves out the "*** " lines (a single-file copy has no
// exclude list to trace).
FolderCopy copyFolder(bool overwriteFolders, bool overwriteFiles, const kelString& source,
                      const kelString& destination, const kelString& includeList,
                      const kelString& excludeList, bool recurse, kelOutputStream& output,
                      bool traceExcludes = true);

bool copyDir(bool overwriteFolders, bool overwriteFiles, const kelString& source,
             const kelString& destination, const kelString& includeList,
             const kelString& excludeList, bool recurse, kelOutputStream& output);

} // namespace nuvelo
