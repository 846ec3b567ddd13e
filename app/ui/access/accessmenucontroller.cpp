/*
 * Runs an access menu session from the keyboard, with speech as its feedback. Keys enter through
 * handleKey, which moves the selected index, changes the shown menu or performs the chosen entry's
 * action strings. The shown menu changes only in showMenu, which keeps the session marker, the
 * queue hold and the lifetime of per-request menus in step; a null menu there ends the session.
 * Folder listings are not nested in memory: moving into or out of a folder performs an
 * "accessmenu" action for the other path. A per-request menu must be adopted before it is shown,
 * because showing takes no ownership.
 */
#include "app/ui/access/accessmenucontroller.h"

#include "app/core/labsession.h"
#include "app/core/actionmanagerlink.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/views/kelspeech.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QKeyEvent>
#include <QWidget>

#include <map>

namespace nuvelo {

namespace {

using NamedMenus = std::map<kelString, std::unique_ptr<AccessMenuItem>>;

struct LabAccessMenus
{
    NamedMenus byName;
};

// The map lives in storage owned by the lab session's Windows stage, so a pointer from findMenu
// must not be kept beyond that storage or past a reload of the menus.
NamedMenus& namedMenus()
{
    return LabSession::owned<LabAccessMenus>(LabSession::Stage::Windows).byName;
}

AccessMenuController*& installedPanel()
{
    static AccessMenuController* panel = nullptr;
    return panel;
}

// The function object is allocated once and not deleted, so it stays usable while static objects
// are destroyed at exit. An empty function means that no maker was set, which panel() tests before
// calling it.
std::function<AccessMenuController*()>& panelMaker()
{
    static auto* maker = new std::function<AccessMenuController*()>();
    return *maker;
}

void setHolder(const char* name, const kelString& value)
{
    kelDataHolder::setDataHolderValue(name, value);
}

kelString flagText(bool on)
{
    return on ? "true" : "false";
}

} // namespace

AccessMenuController::AccessMenuController() = default;

// The slot is emptied only when it still names this controller, so destroying a replaced one
// leaves its successor installed. Deleting the marker makes waiting prompt loops quit; after its
// loop, waitForAnswer touches only data holders, not this object.
AccessMenuController::~AccessMenuController()
{
    if (installedPanel() == this)
        installedPanel() = nullptr;
    delete marker_.data();
}

// Selection and speech.

AccessMenuItem* AccessMenuController::selectedEntry() const
{
    return shownMenu_ ? shownMenu_->entryAt(selectedIndex_) : nullptr;
}

void AccessMenuController::selectItem(AccessMenuItem* entry)
{
    kelString text = entry ? entry->text : shownMenu_ ? shownMenu_->text : kelString();
    if (entry && entry->hasEntries())
        text += " menu";
    else if (entry && entry->folder)
        text += " directory";
    // A listing's title is a full path: say its last folder's name.
    const int slash = text.lastIndexOf("/");
    // A listing titled "/labs/chem" is spoken as "chem directory"; a text without a slash is
    // spoken as built above.
    if (slash >= 0)
        text = text.mid(slash + 1) + " directory";
    say(text);
}

// The count is read after speaking, so it identifies this utterance for stopOwnSpeech.
void AccessMenuController::say(const kelString& text)
{
    kelSpeech* speech = kelSpeech::instance();
    speech->say(text);
    ownSpeech_ = speech->saidCount();
}

// If the menu's last speech left the count at 7 and something else has spoken since, the count no
// longer equals 7 and that newer speech is left to finish.
void AccessMenuController::stopOwnSpeech()
{
    kelSpeech* speech = kelSpeech::instance();
    if (speech->saidCount() == ownSpeech_)
        speech->stop();
}

// The first entry with exactly this text wins when labels repeat. Without a match the index
// becomes -1, meaning that no entry is selected, and the title is spoken instead.
void AccessMenuController::selectByText(const kelString& text)
{
    if (!shownMenu_)
        return;
    for (int i = 0; i < shownMenu_->entryCount(); ++i) {
        if (shownMenu_->entryAt(i)->text == text) {
            selectIndex(i);
            return;
        }
    }
    if (shownMenu_->hasEntries()) {
        selectedIndex_ = -1;
        selectItem(nullptr);
    }
}

// The index is not checked here: one out of range makes selectedEntry null, so the title is
// spoken.
void AccessMenuController::selectIndex(int index)
{
    selectedIndex_ = index;
    selectItem(selectedEntry());
}

// With three entries the index goes 0, 1, 2 and back to 0, and from -1 it goes to 0. A single
// selected entry stays as it is and is not spoken again.
void AccessMenuController::selectNext()
{
    if (!shownMenu_)
        return;
    const int last = shownMenu_->entryCount() - 1;
    if (selectedIndex_ < last)
        selectIndex(selectedIndex_ + 1);
    else if (selectedIndex_ == last && last != 0)
        selectIndex(0);
}

// Both 0 and -1 lead to the last entry, so Up from the title starts at the bottom. A single
// selected entry stays silent, as in selectNext.
void AccessMenuController::selectPrevious()
{
    if (!shownMenu_ || !shownMenu_->hasEntries())
        return;
    const int last = shownMenu_->entryCount() - 1;
    if (selectedIndex_ >= 1)
        selectIndex(selectedIndex_ - 1);
    else if (selectedIndex_ != last)
        selectIndex(last);
}

// Showing and closing.

void AccessMenuController::showMenu(AccessMenuItem* menu, const kelString& selectText)
{
    AccessMenuItem* previous = shownMenu_;
    shownMenu_ = menu;
    QWidget* widget = getWidget();
    // Deleting the marker only asks the prompts' event loops to quit. They return once control
    // gets back to them, so the remaining steps of this branch are done before a prompt reads its
    // answer.
    if (!menu) {
        if (widget)
            withdrawWidget(widget);
        // Deleting the marker lets every waiting prompt go on.
        delete marker_.data();
        setHold(false);
        // Closing can happen while performSelected is still on the stack, so the menus move to the
        // retired list instead of being deleted here.
        for (auto& owned : sessionMenus_)
            retiredMenus_.push_back(std::move(owned));
        sessionMenus_.clear();
        return;
    }
    if (!previous && !marker_) {
        // A new session: the menus of the last one are no longer in use.
        retiredMenus_.clear();
    }
    // Drawing comes before selecting, because selectItem is virtual and a form that marks the
    // selected entry needs the entries to be there.
    displayMenu(menu);
    selectByText(selectText);
    // Only the first menu of a session supplies the close actions and clears the old answer.
    // Sub-menus and later listings leave both alone, so the close actions of the opening menu
    // still apply at the end.
    if (!previous) {
        sessionCloseActions_ = menu->closeActions;
        sessionCloseOrigin_ = menu->definedBy();
        setHolder(kResultHolder, kelString());
    }
    if (!marker_)
        marker_ = new QObject();
    if (widget)
        presentWidget(widget);
    setHold(true);
}

void AccessMenuController::presentWidget(QWidget* widget)
{
    widget->show();
    widget->raise();
    widget->grabKeyboard();
}

void AccessMenuController::withdrawWidget(QWidget* widget)
{
    widget->releaseKeyboard();
    widget->hide();
}

// The opener's origin and the close actions are reset before the broadcast, so a listener that
// opens a new menu from it starts with a clean state.
void AccessMenuController::closeMenu()
{
    showMenu(nullptr, kelString());
    setHold(false);
    stopOwnSpeech();
    sessionCloseActions_.clear();
    opener_ = ActionOrigin::InstalledContent;
    Broadcaster::broadcastGlobal("AccessMenuClosed", Broadcaster::kAllModels);
}

AccessMenuItem* AccessMenuController::adopt(AccessMenuItem* menu)
{
    if (menu)
        sessionMenus_.emplace_back(menu);
    return menu;
}

// Choosing and moving through the tree.

void AccessMenuController::performSelected()
{
    kelSpeech::instance()->stop();
    AccessMenuItem* entry = selectedEntry();
    if (!entry)
        return;
    // The answer is stored before any action runs, so the actions can read it and a prompt finds
    // it even when the entry has no actions.
    setHolder(kResultHolder, entry->value());
    if (entry->hasEntries()) {
        enterSelected();
        return;
    }
    // The actions may show other menus, run prompts or end the session:
    // nothing of the entry is read once they start.
    const kelStringVector actions = entry->actions;
    // The origin is computed before the loop, since an action may close the session and reset
    // opener_ to installed content.
    const ActionOrigin origin = lessTrusted(entry->definedBy(), opener_);
    setHold(false);
    bool goesOn = false;
    for (const kelString& action : actions) {
        performThroughManager(action, origin);
        // An action that opens another access menu continues the session, so the close actions and
        // closeMenu are skipped for it.
        goesOn = goesOn || action.indexOf("action=accessmenu") >= 0;
    }
    if (goesOn)
        return;
    // A copy is needed because a close action may itself end the session, which clears the member
    // list during the loop.
    const kelStringVector closeActions = sessionCloseActions_;
    const ActionOrigin closeOrigin = lessTrusted(sessionCloseOrigin_, opener_);
    for (const kelString& action : closeActions)
        performThroughManager(action, closeOrigin);
    closeMenu();
}

void AccessMenuController::enterSelected()
{
    AccessMenuItem* entry = selectedEntry();
    if (!shownMenu_ || !entry)
        return;
    if (shownMenu_->listing) {
        if (!entry->folder)
            return;
        // In folders-only mode a folder without sub-folders would open as an empty listing, so the
        // selection stays where it is.
        if (entry->foldersOnly && kelFileUtils::listFiles(entry->path, false, "", true).empty())
            return;
        performThroughManager("action=accessmenu*dirpath=" +
                                  kelTools::escapeForAction(entry->path) +
                                  "*nopause=true*dirsonly=" + flagText(entry->foldersOnly),
                              lessTrusted(entry->definedBy(), opener_));
        return;
    }
    if (entry->hasEntries())
        showMenu(entry, entry->entryAt(0)->text);
}

void AccessMenuController::goBack()
{
    if (!shownMenu_)
        return;
    if (shownMenu_->listing) {
        // From "/labs/chem" the parent is "/labs". From "/labs" the slash is at 0, the parent is
        // empty and the listing stays.
        const int slash = shownMenu_->text.lastIndexOf("/");
        const kelString parentFolder = slash > 0 ? shownMenu_->text.left(slash) : kelString();
        if (parentFolder.isEmpty())
            return;
        performThroughManager("action=accessmenu*dirpath=" +
                                  kelTools::escapeForAction(parentFolder) +
                                  "*nopause=true*dirsonly=" + flagText(shownMenu_->foldersOnly),
                              lessTrusted(shownMenu_->definedBy(), opener_));
        return;
    }
    AccessMenuItem* menu = shownMenu_;
    if (!menu->parent)
        return;
    const kelString text = menu->text;
    showMenu(menu->parent, text);
    selectByText(text);
}

bool AccessMenuController::handleKey(QKeyEvent* event)
{
    if (!event)
        return false;
    const AccessMenuItem* entry = selectedEntry();
    const bool onTextField = entry && entry->isTextField();
    switch (event->key()) {
    case Qt::Key_Escape:
        // Both holders are emptied before closing, because waitForAnswer takes its answer from the
        // result holder; Escape therefore answers an empty text.
        setHolder(kResultHolder, kelString());
        setHolder(kPromptHolder, kelString());
        closeMenu();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        performSelected();
        return true;
    case Qt::Key_Left:
        // Left and Right are reported as unused on a text field, so they stay available for
        // editing its text.
        if (onTextField)
            return false;
        goBack();
        return true;
    case Qt::Key_Right:
        if (onTextField)
            return false;
        enterSelected();
        return true;
    case Qt::Key_Up:
        selectPrevious();
        return true;
    case Qt::Key_Down:
        selectNext();
        return true;
    default:
        return false;
    }
}

// The hold and the action manager.

void AccessMenuController::setHold(bool on)
{
    ActionManagerLink::holdQueues(on);
}

void AccessMenuController::performThroughManager(const kelString& action, ActionOrigin origin)
{
    ActionManagerLink::performAction(action, nullptr, origin);
}

// Folder listings.

AccessMenuItem* AccessMenuController::makeDirectoryMenu(const kelString& folder, bool foldersOnly,
                                                        ActionOrigin origin)
{
    if (folder.isEmpty() || !kelFileUtils::isFolder(folder))
        return nullptr;
    auto* menu = new AccessMenuItem();
    menu->origin = origin;
    menu->text = folder;
    menu->listing = true;
    menu->folder = true;
    menu->foldersOnly = foldersOnly;
    for (const kelString& name : kelFileUtils::listFiles(folder, !foldersOnly, "", true)) {
        const kelString full = folder + "/" + name;
        const bool isFolder = kelFileUtils::isFolder(full);
        if (foldersOnly && !isFolder)
            continue;
        // Enter on a folder opens it in a mixed listing, but in a folders-only listing it answers
        // the folder's full path; there, Right is the key that goes deeper.
        auto* entry = menu->addEntry(new AccessMenuItem());
        entry->text = name;
        entry->path = full;
        entry->folder = isFolder;
        entry->foldersOnly = foldersOnly;
        // Generated actions carry "nopause": they must run while the menu
        // holds every other action back.
        if (isFolder && !foldersOnly)
            entry->actions.push_back("action=accessmenu*dirpath=" +
                                     kelTools::escapeForAction(full) +
                                     "*dirsonly=false*nopause=true");
        else
            entry->actions.push_back("action=setdh*nopause=true*dh=" + kelString(kResultHolder) +
                                     "*value=" + kelTools::escapeForAction(full) + "*nopause=true");
    }
    return menu;
}

// Named menus.

AccessMenuItem* AccessMenuController::findMenu(const kelString& name)
{
    const auto found = namedMenus().find(name);
    return found == namedMenus().end() ? nullptr : found->second.get();
}

void AccessMenuController::addMenu(const kelString& name, AccessMenuItem* menu)
{
    namedMenus()[name].reset(menu);
}

void AccessMenuController::clearMenus()
{
    namedMenus().clear();
}

void AccessMenuController::loadMenus(const std::vector<kelXMLElement*>& roots)
{
    clearMenus();
    for (const kelXMLElement* root : roots) {
        if (!root)
            continue;
        kelXMLElementVector menus;
        root->getChildrenWithTags(menus, "AccessMenuItem");
        for (const kelXMLElement* element : menus) {
            // The title doubles as the lookup name, so when two menus share a title the later one
            // replaces the earlier.
            const kelString name = element->getChildText("Text");
            if (name.isEmpty())
                continue;
            auto* menu = new AccessMenuItem(element, nullptr);
            menu->origin = LabContentOrigin::get();
            addMenu(name, menu);
        }
    }
}

// The panel and the action.

AccessMenuController* AccessMenuController::panel()
{
    // The maker runs only while the slot is empty, so an installed controller is kept.
    if (!installedPanel() && panelMaker())
        installedPanel() = panelMaker()();
    return installedPanel();
}

void AccessMenuController::setPanelMaker(std::function<AccessMenuController*()> maker)
{
    panelMaker() = std::move(maker);
}

AccessMenuController* AccessMenuController::installed()
{
    return installedPanel();
}

void AccessMenuController::setPanel(AccessMenuController* controller)
{
    installedPanel() = controller;
}

// Within a session the opener's trust can only fall: a less trusted action that shows a menu
// lowers it for the entries performed afterwards, until closeMenu resets it. Outside a session the
// asking origin simply replaces it. When no menu results, as for an unknown name, showMenu
// receives null and ends the session.
void AccessMenuController::showFromAction(const kelString& menuName, const kelString& selectText,
                                          const kelString& definition, const kelString& folder,
                                          bool foldersOnly, ActionOrigin origin)
{
    AccessMenuController* controller = panel();
    AccessMenuItem* menu = nullptr;
    if (!folder.isEmpty() && kelFileUtils::fileExists(folder)) {
        menu = controller->adopt(makeDirectoryMenu(folder, foldersOnly, origin));
    } else if (!definition.isEmpty()) {
        menu = controller->adopt(new AccessMenuItem(definition, nullptr));
        menu->origin = origin;
    } else {
        menu = findMenu(menuName);
    }
    // Whoever opens a menu takes part in what its entries do.
    controller->opener_ = controller->inSession() ? lessTrusted(controller->opener_, origin) : origin;
    controller->showMenu(menu, selectText);
}

} // namespace nuvelo
