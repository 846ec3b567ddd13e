// Lab folders as the web layer sees them: the download and base labs folders
// that module pages are read from, and the test that decides whether a page
// address is trusted.
//
// A page is trusted only when it is a qrc: page or a file: address whose
// canonical path lies inside one of the two labs folders (symbolic links and
// "../" resolved first). Trusted pages get the page bridge and may run action
// links; everything else still displays but has neither. The folders come
// from the data holders the application object publishes ("DownloadDir",
// "BaseDir"), so the web layer needs no application object of its own.
//
// Main thread only (data holders).
#pragma once

#include "toolkit/text/kelstring.h"

class QUrl;

namespace nuvelo {

namespace LabFolders {

// The download labs folder, then the base labs folder (either "" when unset).
kelString downloadLabs();
kelString baseLabs();

// Whether path (a local file or folder) lies inside folder once both are
// canonical; false for a missing path or folder.
bool isInside(const kelString& path, const kelString& folder);

// Whether a page at this address may use the bridge and run action links.
bool isTrustedAddress(const QUrl& url);

// The name of the lab module being shown.
kelString currentModule();

} // namespace LabFolders

} // namespace nuvelo
