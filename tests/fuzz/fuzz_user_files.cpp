// The files a user's session reads back from the download folder, which
// other desktops and tools may have written: the first line of the input
// names the kind and the rest is the file.
//   "rca"        a stored REST call file as it is on disk (enciphered);
//   "rca-text"   the same, given as its text and enciphered with the user's key here;
//   "cred"       the credentials file (as written, or its JSON text), checked with the password "pw";
//   "storage"    a web storage document, parsed and loaded as the "global" scope;
//   "values"     lines "key=value" set in the "global" scope, saved as its
//                document (enciphered as the session writes it) and loaded again.
// The session is appfuzz::sessionUser(): the user "fuzzer" with the id 7, not logged in.
#include "app/web/restcall.h"
#include "app/web/student.h"
#include "app/web/webstorage.h"
#include "toolkit/time/keltimestamp.h"
#include "toolkit/xml/kelxmlelement.h"

#include "tests/fuzz/appfuzz.h"

#include <QDir>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const appfuzz::Folders& folders = appfuzz::setUp();
    nuvelo::Student* user = appfuzz::sessionUser();
    kelString kind;
    kelString file;
    if (!appfuzz::firstLine(data, size, &kind, &file))
        return 0;

    if (kind == "rca" || kind == "rca-text") {
        const kelString folder = folders.download + "/7/rest";
        QDir(folder.toQString()).removeRecursively();
        kelFileUtils::makePath(folder);
        const kelString path = folder + "/restservices-x_get_200.rca";
        if (kind == "rca")
            appfuzz::writeBytes(path, file);
        else
            kelTextFile::writeTextFile(path, file, false, nuvelo::makeUserKey("7"));
        user->loadSavedCalls(nullptr);
        for (nuvelo::RestCall* call : user->findCalls("", "", "any")) {
            call->toXMLText(true);
            user->removeCall(call->Id);
        }
    } else if (kind == "cred") {
        appfuzz::writeBytes(nuvelo::Student::credentialsPath("fuzzer"), file);
        user->checkLocalCredentials(nullptr);
    } else if (kind == "values") {
        nuvelo::WebStorage storage("7");
        for (const kelString& line : kelString::split(file, '\n'))
            storage.setValue(line.beforeChar('=', false), line.afterChar('=', true), nuvelo::WebStorage::kGlobalScope);
        storage.save(nuvelo::WebStorage::kGlobalScope, true, false, true);
        kelDataHolder::deleteGroup(storage.groupName(nuvelo::WebStorage::kGlobalScope));
        storage.load(nuvelo::WebStorage::kGlobalScope, true, false);
        kelDataHolder::deleteGroup(storage.groupName(nuvelo::WebStorage::kGlobalScope));
    } else if (kind == "storage") {
        nuvelo::WebStorage storage("7");
        kelTimestamp stamp;
        storage.parseXML(file, stamp);
        const kelString path = storage.localFilePath(nuvelo::WebStorage::kGlobalScope, true);
        if (!path.isEmpty()) {
            appfuzz::writeBytes(path, file);
            storage.load(nuvelo::WebStorage::kGlobalScope, true, false);
        }
        kelDataHolder::deleteGroup(storage.groupName(nuvelo::WebStorage::kGlobalScope));
    }
    appfuzz::finishInput();
    return 0;
}
