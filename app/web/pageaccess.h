// PageAccess: what lab pages may read and write through the bridge's value
// services. Pages are lab content, so they may not move the application to
// another server, turn on developer or default-user mode, change the proxy,
// the cloud account or where updates and modules come from; and they never
// see the proxy password, the cloud key, the REST log's pass phrase or
// another user's web-storage groups.
//
// The primary user's own web-storage groups ("<id>__<scope>__WEB_STORAGE")
// stay readable; every other group of that form is not.
//
// It also holds the one rule of which documents are lab pages (isLabPage:
// the content folders' trusted pages, never text handed in at a lab page's
// address) and the folders a document may read local files from through the
// web engine (readFolders: the page-read folders of outside content, with the
// document's own module in place of the running one). The view asks the rule
// once per document; the web engine's request filter asks the folders for
// every local file a document loads. Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

class QUrl;

namespace nuvelo {

namespace PageAccess {

// Whether a page may set (or clear) this application setting: one that
// kelSettingGrants grants outside content.
bool isWritableSetting(const kelString& key);
// The refusal text for a setting a page may not write.
kelString notWritableText(const kelString& key);

// Whether a page may read the holder of this name in this group (the empty
// group and the configuration groups reach the settings).
bool isReadable(const kelString& name, const kelString& group);
// Whether a page may read the holders of this group at all.
bool isReadableGroup(const kelString& group);
// The refusal text for a setting value holding a macro.
kelString macroRefusedText(const kelString& key);

// Whether a text carries a secret: the value of a secret setting or a
// user's bearer token. Every answer and event a page is given is checked
// with it, whatever chain of holders, settings or storage produced it.
bool revealsSecret(const kelString& text);
// The secrets as they stand: the non-empty values of the secret settings
// and the users' bearer tokens.
kelStringVector secretValues();

// Whether the document at this address is a lab page: it gets the bridge
// and runs action links.
bool isLabPage(const QUrl& address);
// The module folder of a file inside one of the labs folders (the labs
// folder's child holding it), "" for any other path.
kelString moduleFolderOf(const kelString& path);
// The folders a document at this address reads local files from: its
// module's folder and the page-read folders (the user's own files and the
// shared assets).
kelStringVector readFolders(const QUrl& document);
// Whether that document may load the local file at the address: it lies in
// one of its read folders, or it is a lab page the document opens in its
// place (navigation).
bool mayLoadFile(const QUrl& document, const QUrl& file, bool navigation);

} // namespace PageAccess

} // namespace nuvelo
