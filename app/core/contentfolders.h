// The folders that lab content may read from and write to, and the test
// that a path handed in by content (a page, an action, a settings text)
// stays inside one of them.
//
// The folders come from the application object; without one (the tests,
// the command-line tools) from the data holders it publishes ("DownloadDir",
// "BaseDir") and the current module path. A path from content is taken only
// as written: no "file:" address and no data-holder macro, since the text
// file layer would expand one after the check.
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

namespace ContentFolders {

// The user's download folder ("" when unknown).
kelString downloadFolder();
// The folder of the module being shown ("" for none).
kelString moduleFolder();
// The base folder ("" when unknown) and its "labs" folder.
kelString baseFolder();
kelString baseLabsFolder();

// Whether the path, made absolute with "." and ".." resolved and links
// followed, lies inside the folder (and is no address or macro).
bool liesIn(const kelString& path, const kelString& folder);
// A path from content that must not climb: a relative path is taken from
// `base`; the result is that full path when the path has no ".." segment
// and lies in one of the folders, else "".
kelString confinedPath(const kelString& path, const kelString& base, const kelStringVector& folders);

} // namespace ContentFolders

} // namespace nuvelo
