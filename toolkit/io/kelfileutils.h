// kelFileUtils: the file-system operations the rest of the system uses
// instead of calling the platform directly.
//
// Paths are kelString byte strings holding UTF-8 with "/" as separator. No
// function raises; each reports by its result. Nothing here is confined: a
// caller that builds a path from content, a page or a data holder checks the
// result with isPathInFolder against the folder it belongs in before using it.
#pragma once

#include "toolkit/text/kelstring.h"

namespace kelFileUtils {

// Tries folder + "/" + subfolder + "/" + name for each folder of the
// comma-separated folder list and, when the subfolder list is not empty, each
// of its subfolders (folder + "/" + name otherwise). The first path that
// exists wins and is written to `foundPath` when given; the output is left
// untouched when nothing matches.
bool findFile(const kelString& name, const kelString& folders, const kelString& subfolders,
              kelString* foundPath = nullptr);

bool renameFile(const kelString& oldPath, const kelString& newPath);

// Removes a file, or a folder with its whole content (a link is removed, never
// what it points to). False when nothing exists at the path or removal failed.
bool removePath(const kelString& path);

// True at once when the path exists; else creates it with all missing parents.
bool makePath(const kelString& folder);

// Copies a folder tree (hidden entries left out). An existing target is
// refused without `overwrite`; with it the target is replaced, not merged:
// the copy is built in a hidden sibling folder and swapped in only once every
// entry was copied, so a failed copy leaves the old target as it was. A target
// inside the source is refused. A failed entry makes the result false; when
// the target is new the copy goes on with the remaining entries.
bool copyFolder(const kelString& source, const kelString& target, bool overwrite);

// True when a file or folder exists at the path.
bool fileExists(const kelString& path);

// Why nothing exists at the path, in a user's words: "the folder F does not
// exist" for the first folder on the way that is missing (the path itself
// counts as one when it names a folder), so a mistyped lab or folder name is
// named as such; "F is a file, not a folder" where a file stands in the way;
// else "it does not exist". Empty when something is there.
kelString absenceReason(const kelString& path, bool pathIsFolder = false);
// For a message that already says the file does not exist: " (the folder F
// does not exist)" when a folder on the way is what is missing, else "".
kelString absenceNote(const kelString& path);

// Removes the folder and everything below it.
bool removeFolder(const kelString& folder);

// Probes with a uniquely named temporary file, so no file of the user's is
// touched; nothing is left behind.
bool isFolderWritable(const kelString& folder);

bool isFolder(const kelString& path);
kelString tempPath();
kelString homePath();

// The file address ("file:///...", characters a URL cannot hold escaped) of
// a local path. The program's folders are absolute from the start; a
// relative path is taken from the working folder here too, so an address
// never depends on where a web page resolves it from.
kelString fileUrl(const kelString& path);

// Names (not paths) of the folder's entries, hidden ones and "."/".." left
// out: files and/or folders as asked. A non-empty comma-separated extension
// list keeps the names ending with one of its entries (case-sensitive, so
// "xml" also keeps "fooxml"). Sorted by name, so the order does not depend on
// the file system.
kelStringVector listFiles(const kelString& folder, bool includeFiles, const kelString& extensions,
                          bool includeFolders);

bool hasFiles(const kelString& folder, bool includeFolders);

// Each comma-separated entry that is a folder becomes folder + "/" + name for
// the files directly in it; any other entry stays as it is.
kelStringVector expandPathList(const kelString& list);

// True when a file of the folder listed with the extensions satisfies
// kelTextFile::fileContainsText with `a` and `b`.
bool folderContainsText(const kelString& folder, const kelString& extensions, const kelString& a,
                        const kelString& b);

// True when `path` is `folder` or lies below it once both are made absolute,
// "." and ".." resolved and symbolic links followed (for the parts that
// exist; the missing rest is taken as written). A dangling link in the path
// counts as outside.
bool isPathInFolder(const kelString& path, const kelString& folder);

// folder + "/" + name for a name that content may give: relative (no
// leading slash or backslash, no drive letter), without "." or ".." segments
// or empty ones, and still inside the folder once links are followed.
// Empty for any other name, or for an empty folder.
kelString relativePathInFolder(const kelString& folder, const kelString& name);

// Whether the name is one plain folder or file name: only the letters A-Z
// and a-z, digits, "_", "." and "-", and neither "." nor ".." (so no
// separator, no drive and no way up). False for "".
bool isPlainName(const kelString& name);

} // namespace kelFileUtils
