// The accessible prompts: questions answered through an access menu on the
// panel instead of a dialog. Each waits in a local event loop for the menu
// session to end, so timers, steps and page events go on meanwhile.
#include "app/ui/access/accessmenuprompts.h"

#include "app/ui/access/accessmenucontroller.h"

#include "toolkit/data/keldataholder.h"

#include <QEventLoop>

namespace nuvelo {

namespace {

// A prompt's menu, made from its texts as they are: a message or an option
// is never read as a definition text, whose "##", "::" and "action=" would
// give it entries and actions of its own.
AccessMenuItem* promptMenu(const kelString& title, const kelStringVector& labels)
{
    auto* menu = new AccessMenuItem(nullptr);
    menu->text = title.trimmed();
    for (const kelString& label : labels)
        menu->addEntry(new AccessMenuItem(menu))->text = label.trimmed();
    return menu;
}

} // namespace

kelString AccessMenuController::waitForAnswer(AccessMenuItem* menu, const kelString& selectText,
                                              const kelString& spoken)
{
    showMenu(menu, selectText);
    if (!spoken.isEmpty())
        say(spoken);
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
    AccessMenuItem* menu = controller->adopt(promptMenu(message, {"OK"}));
    return controller->waitForAnswer(menu, "OK", message);
}

kelString AccessMenuController::promptOptions(const kelString& title, const kelString& options,
                                              const kelString& selected)
{
    // The menu belongs to the prompt: a lab menu of the same name stays.
    AccessMenuController* controller = panel();
    AccessMenuItem* menu = controller->adopt(promptMenu(title, kelString::split(options, ',')));
    return controller->waitForAnswer(menu, selected, title);
}

kelString AccessMenuController::promptText(const kelString& title, const kelString& fieldText)
{
    AccessMenuController* controller = panel();
    AccessMenuItem* menu = controller->adopt(promptMenu(title, {kelString("(") + fieldText + ")"}));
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

kelString AccessMenuPrompts::askOption(const kelString& question, const kelString& options,
                                       const kelString& selected)
{
    return AccessMenuController::promptOptions(question, options, selected);
}

kelString AccessMenuPrompts::askText(const kelString& question, const kelString& initial)
{
    return AccessMenuController::promptText(question, initial);
}

kelString AccessMenuPrompts::askPath(const kelString& startFolder, bool foldersOnly,
                                     const kelString& defaultName, bool saving)
{
    return AccessMenuController::promptFilePath(startFolder, foldersOnly, defaultName, saving);
}

void AccessMenuPrompts::tell(const kelString& message)
{
    AccessMenuController* controller = AccessMenuController::panel();
    if (controller->shownMenu())
        controller->closeMenu();
    AccessMenuController::promptAlert(message);
}

} // namespace nuvelo
