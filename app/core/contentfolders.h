// The folders that lab content may read from and write to, the one test
// that a path handed in by content (a page, an action, a macro, a settings
// text, a cloud object name) stays inside a folder, and the one rule of which
// pages are trusted.
//
// "Inside" has one meaning here: the path, made absolute with "." and ".."
// resolved and every link on it followed, is the folder or lies below it
// after a separator; a path that does not exist yet is taken from its
// nearest existing parent, the missing rest as written (so the test serves a
// file about to be written). A link that dangles counts as outside, and a
// sibling folder that merely shares the folder's name as a prefix
// ("labs-old" beside "labs") is outside. kelFileUtils::isPathInFolder holds
// that meaning for the toolkit, the engine and the command-line folder copy;
// every path from content above them is asked here.
//
// Which folders a path may reach depends on who named it and what for: one
// table (rootsFor).
// - The program's own content (installed content, the command line, what
//   the user typed) writes and deletes inside the download or the temporary
//   folder, and reads there, in the current module and in the base folder's
//   labs.
// - A lab's own files (Use::LabRead, LabWrite): installed content reads
//   them in the current module, the base folder's labs and the download
//   folder (its labs, the user's own folder; not the temporary folder), and
//   saves its model and run files in the current module or the download
//   folder. A lab file the command line or the user named (typed, or chose
//   in a dialog) is read wherever it is. What installed content saves for
//   the user (Use::Export) goes into the download folder.
// - A page or a downloaded module writes only into its user's own files
//   folder ("<download>/<user id>/files", as the page's "/textfile" service
//   does; nowhere without a user), and reads only that folder, its module and
//   the shared assets ("sharedassets" of either labs folder, the base
//   folder's "labs/common"). So it never reaches the labs folder the running
//   lab lives in, another user's folder, the credentials files, the
//   installation's settings and proxy files or the temporary folder. Its
//   lab files are its Read and Write folders.
// A path is trimmed, a "file://" prefix dropped, made absolute and cleaned,
// and links are followed before the test (kelFileUtils::isPathInFolder). An
// empty path, the file-system root, one of the roots itself and the base
// folder are refused. A path that still holds a data-holder macro is
// refused too: the text-file layer would expand it after the test.
//
// The folders come from the application object; without one (the tests,
// the command-line tools) from the program holders it publishes
// ("DownloadDir", "BaseDir", "CurrentModulePath"; kelDataHolder's program
// holders, which content cannot change) and the system's temporary folder,
// unless the roots were set explicitly (setRoots). The user's files folder
// comes from the user source the sessions install (setUserSource).
//
// A page is trusted when it is a "qrc:" page or an existing file inside the
// download or the base folder's "labs" (isTrustedPage); only a trusted page
// gets the page bridge and runs action links.
//
// Main thread only, except liesIn, which reads nothing but the file system.
#pragma once

#include "app/core/action.h"
#include "toolkit/text/kelstring.h"

class QUrl;

namespace nuvelo {

namespace ContentFolders {

// Read and Write: any file content names. LabRead: a file that is part of
// a lab (a table's data file); LabWrite: a model or run file a lab saves;
// Export: a file saved for the user (a view's picture, notes, a printout).
enum class Use { Read, Write, LabRead, LabWrite, Export };

struct Roots {
    kelString download;
    kelString temp;
    kelString base;
    kelString module;
    kelString user; // the primary user's own files folder ("" without one)
};

// The user's download folder ("" when unknown).
kelString downloadFolder();
// The folder of the module being shown ("" for none).
kelString moduleFolder();
// The primary user's own files folder ("" without a user or a download
// folder), and where the user's id comes from.
kelString userFilesFolder();
using UserSource = kelString (*)();
void setUserSource(UserSource source);
// The download folder's "labs" ("" when unknown).
kelString downloadLabsFolder();
// The base folder ("" when unknown) and its "labs" folder.
kelString baseFolder();
kelString baseLabsFolder();

// The folders content may use: those set with setRoots, else the
// application's.
Roots roots();
// Replaces where the roots come from; null goes back to the application's.
void setRoots(const Roots* roots);
// The roots of a use for text of this origin (see above).
kelStringVector rootsFor(Use use, Action::Origin origin);

// Whether the file or folder belongs to a downloaded module: it lies in the
// download folder's "labs".
bool isDownloadedContent(const kelString& path);

// Whether the path lies inside the folder in the sense above (and is no
// address or macro). False for an empty path or folder.
bool liesIn(const kelString& path, const kelString& folder);

// Whether a page at this address may use the bridge and run action links.
bool isTrustedPage(const QUrl& address);

// The cleaned absolute path when it lies inside one of the folders, "" when
// it is refused (see above). A relative path is taken from relativeTo, or
// from the current folder when relativeTo is "".
kelString confinedPath(const kelString& path, const kelStringVector& folders,
                       const kelString& relativeTo = kelString());
// The same with the roots of the use for text of that origin; a relative
// path from an outside origin is taken from the user's files folder when
// relativeTo is "".
kelString confinedPath(const kelString& path, Use use, Action::Origin origin,
                       const kelString& relativeTo = kelString());
// Logs one line (ActionGuard::logRefusal) for a path the action may not
// use: "<action>: refused the path <shown>: it lies outside the folders
// actions may read." (or "change.").
void logRefusedPath(const Action& action, const kelString& shown, Use use);
// The path confined for the action's origin (above), "" after that line
// when it is refused.
kelString allowedPath(const Action& action, const kelString& path, Use use,
                      const kelString& relativeTo = kelString());
// A folder to list for the action's origin: cleaned and absolute when it is
// one of the readable roots of that origin or lies inside one, "" after the
// line above when it is not (a listing may show a root itself; the
// file-system root and the base folder never).
kelString allowedFolderToList(const Action& action, const kelString& folder);

} // namespace ContentFolders

} // namespace nuvelo
