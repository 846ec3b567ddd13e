// The accessible prompts: questions answered through an access menu on the
// panel instead of a dialog. Each waits in a local event loop for the menu
// session to end, so timers, steps and page events go on meanwhile.
#include "app/ui/access/accessmenucontroller.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelspeech.h"

#include <QEventLoop>

namespace nuvelo {

kelString AccessMenuController::waitForAnswer(AccessMenuItem* menu, const kelString& selectText,
                                              const kelString& spoken)
{
    showMenu(menu, selectText);
    if (!spoken.isEmpty())
        kelSpeech::instance()->say(spoken);
    // The marker goes when the session ends; a prompt shown during a session
    // shares that session's marker and returns with it.
    const QPointer<QObject> marker = marker_;
    if (marker) {
        QEventLoop loop;
        QObject::connect(marker.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const kelString answer = kelDataHolder::getDataHolderValue(kResultHolder);
    kelDataHolder::setDataHolderValue(kPromptHolder, answer);
    return answer;
}

kelString AccessMenuController::promptAlert(const kelString& message)
{
    AccessMenuController* controller = panel();
    AccessMenuItem* menu = controller->adopt(new AccessMenuItem(message + "##OK", nullptr));
    return controller->waitForAnswer(menu, "OK", message);
}

kelString AccessMenuController::promptOptions(const kelString& title, const kelString& options,
                                              const kelString& selected)
{
    // The menu belongs to the prompt: a lab menu of the same name stays.
    kelString definition = title;
    for (const kelString& option : kelString::split(options, ','))
        definition += "##" + option;
    AccessMenuController* controller = panel();
    AccessMenuItem* menu = controller->adopt(new AccessMenuItem(definition, nullptr));
    return controller->waitForAnswer(menu, selected, title);
}

kelString AccessMenuController::promptText(const kelString& title, const kelString& fieldText)
{
    AccessMenuController* controller = panel();
    AccessMenuItem* menu =
        controller->adopt(new AccessMenuItem(title + "##(" + fieldText + ")", nullptr));
    // The field starts with its text, so Enter without typing accepts it.
    if (AccessMenuItem* field = menu->entryAt(0))
        field->path = fieldText;
    return controller->waitForAnswer(menu, kelString(), kelString());
}

kelString AccessMenuController::promptFilePath(const kelString& startFolder, bool foldersOnly,
                                               const kelString& defaultName, bool saving)
{
    kelString fileName;
    if (saving && !foldersOnly) {
        fileName = promptText("Choose File Name", defaultName);
        if (fileName.isEmpty())
            return kelString();
        foldersOnly = true;
    }
    AccessMenuController* controller = panel();
    AccessMenuItem* listing = controller->adopt(makeDirectoryMenu(startFolder, foldersOnly));
    if (!listing)
        return kelString();
    const kelString spoken = kelString("choose ") + (foldersOnly ? "directory" : "file") +
                             ".  current directory is " + startFolder;
    kelString answer = controller->waitForAnswer(listing, kelString(), spoken);
    if (answer.isEmpty())
        return kelString();
    if (!fileName.isEmpty())
        answer += "/" + fileName;
    kelDataHolder::setDataHolderValue(kResultHolder, answer);
    kelDataHolder::setDataHolderValue(kPromptHolder, answer);
    return answer;
}

} // namespace nuvelo
