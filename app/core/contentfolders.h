// The folders that lab content may read from and write to, and the one test
// that a path handed in by content (a page, an action, a macro, a settings
// text) stays inside them.
//
// Writes and deletes stay inside the download or the temporary folder (the
// write roots); reads may also reach the current module and the base
// folder's labs (the read roots). A path is trimmed, a "file://" prefix
// dropped, made absolute and cleaned, and links are followed before the
// test (kelFileUtils::isPathInFolder). An empty path, the file-system root,
// one of the roots itself and the base folder are refused. A path that still
// holds a data-holder macro is refused too: the text-file layer would expand
// it after the test.
//
// The folders come from the application object; without one (the tests,
// the command-line tools) from the data holders it publishes ("DownloadDir",
// "BaseDir", "CurrentModulePath") and the system's temporary folder, unless
// the roots were set explicitly (setRoots).
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

namespace ContentFolders {

enum class Use { Read, Write };

struct Roots {
    kelString download;
    kelString temp;
    kelString base;
    kelString module;
};

// The user's download folder ("" when unknown).
kelString downloadFolder();
// The folder of the module being shown ("" for none).
kelString moduleFolder();
// The base folder ("" when unknown) and its "labs" folder.
kelString baseFolder();
kelString baseLabsFolder();

// The folders content may use: those set with setRoots, else the
// application's.
Roots roots();
// Replaces where the roots come from; null goes back to the application's.
void setRoots(const Roots* roots);
// The roots of a use: download and temporary folders; for reading also the
// module folder and the base folder's labs.
kelStringVector rootsFor(Use use);

// Whether the file or folder belongs to a downloaded module: it lies in the
// download folder's "labs".
bool isDownloadedContent(const kelString& path);

// Whether the path, made absolute with "." and ".." resolved and links
// followed, lies inside the folder (and is no address or macro).
bool liesIn(const kelString& path, const kelString& folder);

// The cleaned absolute path when it lies inside one of the folders, "" when
// it is refused (see above). A relative path is taken from relativeTo, or
// from the current folder when relativeTo is "".
kelString confinedPath(const kelString& path, const kelStringVector& folders,
                       const kelString& relativeTo = kelString());
// The same with the roots of the use.
kelString confinedPath(const kelString& path, Use use, const kelString& relativeTo = kelString());

} // namespace ContentFolders

} // namespace nuvelo
