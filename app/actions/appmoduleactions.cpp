// The application actions on the network, web storage and downloaded
// modules.
#include "app/actions/applicationactionperformer.h"

#include "app/core/action.h"
#include "app/core/actionguard.h"
#include "app/actions/appactionsupport.h"
#include "app/core/contentfolders.h"
#include "app/web/localmodules.h"
#include "app/web/networkutils.h"
#include "app/web/student.h"
#include "app/web/webstorage.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/views/kelprompts.h"

#include <algorithm>

namespace nuvelo {

// The storage of a logged-in user ("primary_user_id", the first one, when
// none is named). A page or a downloaded module clears only the storage of
// the user it runs for, the primary one.
int ApplicationActionPerformer::clearWebStorage(Action& action)
{
    kelString userId = action.getParam("user");
    if (userId.isEmpty())
        userId = "primary_user_id";
    Student* user = Student::findStudentById(userId);
    if (user && ActionGuard::isOutsideOrigin(action.getOrigin()) && user != Student::primaryStudent()) {
        ActionGuard::logRefusal("Refused to clear the web storage of another user from outside content.");
        return 1;
    }
    WebStorage* storage = user ? user->webStorage() : nullptr;
    if (!storage)
        return 1;
    storage->clearWebStorage(action.getParam("module"), action.getParam("local").toBool(),
                             action.getParam("remote").toBool());
    return 0;
}

// The check runs the configured probe on the process-wide network utility
// object; its answer is shown only through "LastNetworkCheck", which the
// probe fills in developer mode.
int ApplicationActionPerformer::networkCheck(Action& action)
{
    kelNetworkUtils::instance()->isNetworkAvailable();
    if (action.getParam("showalert").toBool())
        kelTools::alert("Network Check", kelDataHolder::getDataHolderValue("LastNetworkCheck"));
    return 0;
}

int ApplicationActionPerformer::deleteModule(Action& action)
{
    const kelString labs = ContentFolders::roots().download + "/labs";
    kelString module = action.getParam("module");
    if (module.isEmpty()) {
        kelStringVector names = kelFileUtils::listFiles(labs, false, kelString(), true);
        for (const kelString& file : kelFileUtils::listFiles(labs, true, ".zip", false)) {
            const kelString base = file.left(file.size() - 4);
            if (file.endsWith(".zip") && std::find(names.begin(), names.end(), base) == names.end())
                names.push_back(base);
        }
        kelDataHolder::setDataHolderValue(kelTools::kPromptResponseHolder, kelString());
        performFollowUp("action=promptuser*text=Delete Lab/Chapter:*combobox=true*sort=true*options=" +
                            kelTools::escapeForAction(kelString::joinWithComma(names)),
                        action);
        module = kelDataHolder::getDataHolderValue(kelTools::kPromptResponseHolder);
        if (module.isEmpty())
            return 0;
    }
    // A module is one folder of the labs folder, never a path.
    if (!isValidModuleName(module)) {
        ActionGuard::logRefusal("deletemodule: refused the module name \"" + module + "\".");
        return 1;
    }
    // Without an answer (no prompt in this mode) nothing is deleted.
    kelDataHolder::setDataHolderValue(kelTools::kPromptResponseHolder, kelString());
    performFollowUp("action=promptuser*options=Cancel,Delete*text=\t\t" +
                        kelTools::escapeForAction(module) + "?",
                    action);
    if (kelDataHolder::getDataHolderValue(kelTools::kPromptResponseHolder) != "Delete")
        return 0;
    const kelString folder = labs + "/" + module;
    if (kelFileUtils::isFolder(folder))
        kelFileUtils::removeFolder(folder);
    if (kelFileUtils::fileExists(folder + ".zip"))
        kelFileUtils::removePath(folder + ".zip");
    return 0;
}

} // namespace nuvelo
