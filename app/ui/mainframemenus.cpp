// The main window's menus: the built-in set, the developer menu and the
// lab's own menus read from "CustomMenu" elements, with the accessible tree
// ("Main Menu") that mirrors them. Every item keeps its action strings on its
// own QAction (as a string list in its data).
#include "app/ui/mainframe.h"

#include "app/ui/access/accessmenucontroller.h"
#include "app/ui/access/audiograph.h"
#include "toolkit/base/actionorigin.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelviewable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace nuvelo {

namespace {

// One row of the static tables below. The text is both the label and the key under which
// addMenuItem files the item in itemsByText_, so enableWindowItems can find the item again by the
// same string. An empty shortcut means none.
struct BuiltInItem
{
    const char* text;
    const char* shortcut;
    const char* action;
    // The ViewId of the lab window the item opens (null: none needed).
    const char* window = nullptr;
};

const BuiltInItem kFileItems[] = {
    {"Load Simulation Data...", "", "action=loadsimfile"},
    {"Save Simulation Data...", "", "action=savesimfile"},
    {"Close Window", "Ctrl+w", "action=closeactivewindow"},
    {"Exit", "", "action=quit"},
};
const BuiltInItem kEditItems[] = {
    {"Copy", "Ctrl+c", "action=copy"},
    {"Cut", "Ctrl+x", "action=cut"},
    {"Paste", "Ctrl+v", "action=paste"},
};
// A row that names a window has its item switched on and off by enableWindowItems; a row with a
// null window is skipped there and keeps its state.
const BuiltInItem kToolsItems[] = {
    {"Chi-square Calculator", "", "action=openchisquare", "ChiSquareCalc"},
    {"Run Script from File...", "", "action=runscriptfromfile"},
};
const BuiltInItem kDevItems[] = {
    {"Prepare chapter contents...", "Ctrl+Shift+p", "action=preparechapter"},
    {"Question Editor...", "Ctrl+Shift+e", "action=editquestions"},
    {"Perform Action...", "Ctrl+Shift+a", "action=performactionfrominput"},
    {"Detect Overlapping Views", "Ctrl+Shift+v", "action=findoverlappingviews"},
    {"Decompress Instrumentation Files...", "Ctrl+Shift+f", "action=decompressinstrumentationdata"},
    {"Decompress Instrumentation Files in Directory...", "Ctrl+Shift+d",
     "action=decompressinstrumentationdata"},
};

// A "conditions" attribute that evaluates to false hides its menu or item.
bool conditionFails(const kelXMLElement* element)
{
    const kelString conditions = element->getAttribute("conditions");
    // Just the exact answer "false" hides the element. With conditions="x" the text evaluated is
    // BOOL[x]; an empty attribute skips the evaluation, and the element is shown.
    return !conditions.isEmpty() &&
           kelString::parseEvalString("BOOL[" + conditions + "]") == "false";
}

// An absent child counts as false, so flags such as Dev, Disabled or Checkable can be left out of
// the lab's XML.
bool boolChild(const kelXMLElement* element, const char* tag)
{
    const kelXMLElement* child = element->getChild(tag);
    return child && child->getBoolValue(true);
}

// Gives a new element that the caller must place: loadCustomMenus holds the root in a unique_ptr
// and hangs the others into that tree with addChild.
kelXMLElement* accessEntry(const kelString& text)
{
    auto* entry = new kelXMLElement("AccessMenuItem");
    entry->addChild(new kelXMLElement("Text", text));
    return entry;
}

kelXMLElement* findAccessEntry(kelXMLElement* tree, const kelString& text)
{
    kelXMLElementVector entries;
    tree->getChildrenWithTags(entries, "AccessMenuItem");
    for (kelXMLElement* entry : entries)
        if (entry->getChildText("Text") == text)
            return entry;
    return nullptr;
}

} // namespace

QMenu* MainFrame::findMenu(const kelString& name) const
{
    const auto found = menus_.find(name);
    return found == menus_.end() ? nullptr : found->second;
}

QAction* MainFrame::findMenuEntry(const kelString& name) const
{
    const auto found = menuEntries_.find(name);
    return found == menuEntries_.end() ? nullptr : found->second;
}

// menus_ keeps one QMenu per name, so a lab menu named like a built-in one adds to it. The bar
// follows the order of the latest requests: with File, Edit, Tools and Help in place, asking for
// Data and then Help gives File, Edit, Tools, Data, Help.
QMenu* MainFrame::getOrCreateMenu(const kelString& name)
{
    QMenu* menu = findMenu(name);
    if (!menu) {
        menu = new QMenu(name.toQString(), menuBar_);
        // Connected once, when the menu is made. Items added later report through the same signal,
        // and onMenuTriggered reads the actions off the item it is given.
        connect(menu, &QMenu::triggered, this, &MainFrame::onMenuTriggered);
        menus_[name] = menu;
        menuEntries_[name] = menu->menuAction();
    }
    // Asking again moves the menu to the end of the bar.
    menuBar_->removeAction(menu->menuAction());
    menuBar_->addAction(menu->menuAction());
    return menu;
}

// Returns false for a null menu and true otherwise. The menu owns the new QAction, so the pointer
// filed in itemsByText_ is good only as long as the menu; clearCustomMenus therefore empties that
// map together with the menus. The checked flag is ignored unless the item is checkable.
bool MainFrame::addMenuItem(QMenu* menu, const kelString& text, const kelString& shortcut,
                            const kelStringVector& actions, bool disabled, bool checkable,
                            bool checked)
{
    if (!menu)
        return false;
    QAction* item = menu->addAction(text.toQString());
    if (!shortcut.isEmpty()) {
        item->setShortcut(QKeySequence(shortcut.toQString(), QKeySequence::NativeText));
        item->setShortcutContext(Qt::ApplicationShortcut);
    }
    item->setEnabled(!disabled);
    item->setCheckable(checkable);
    if (checkable)
        item->setChecked(checked);
    QStringList list;
    for (const kelString& action : actions)
        list << action.toQString();
    item->setData(list);
    // When two items share a text, the later one takes the key: enableWindowItems and
    // onCustomMenuItem then reach that one, while the earlier still works from its own menu.
    itemsByText_[text] = item;
    return true;
}

// Reads back the string list that addMenuItem stored. A null item, or one made with no actions,
// gives an empty vector.
kelStringVector MainFrame::itemActions(const QAction* item)
{
    kelStringVector out;
    if (!item)
        return out;
    for (const QString& action : item->data().toStringList())
        out.push_back(kelString::fromQString(action));
    return out;
}

// True means that the menu exists, not that an item matched. The word "all" is accepted in any
// case, whereas an item's own text has to match exactly.
bool MainFrame::enableMenuItem(const kelString& menuName, const kelString& itemText, bool enabled)
{
    QMenu* menu = findMenu(menuName);
    if (!menu)
        return false;
    const bool all = itemText.toLower() == "all";
    for (QAction* item : menu->actions())
        if (all || kelString::fromQString(item->text()) == itemText)
            item->setEnabled(enabled);
    return true;
}

kelStringVector MainFrame::menuBarNames() const
{
    kelStringVector names;
    for (QAction* entry : menuBar_->actions())
        names.push_back(kelString::fromQString(entry->text()));
    return names;
}

// Removes the built-in menus as well as the lab's, because both kinds live in menus_; createMenus
// has to run again to bring the built-in ones back. deleteLater keeps a menu alive until control
// is back in the event loop, so a call made from one of its own items does not destroy the menu
// while its signal is still being handled.
void MainFrame::clearCustomMenus()
{
    for (auto& entry : menus_) {
        menuBar_->removeAction(entry.second->menuAction());
        entry.second->setParent(nullptr);
        entry.second->deleteLater();
    }
    menus_.clear();
    menuEntries_.clear();
    itemsByText_.clear();
}

// On an empty bar the order of the calls is the order shown: File, Edit, Tools, Dev in developer
// mode, then Help. The three properties are read here once, so a later change to them does not
// alter the Help menu by itself.
void MainFrame::createMenus()
{
    auto addAll = [this](QMenu* menu, const BuiltInItem* items, size_t count) {
        for (size_t i = 0; i < count; ++i)
            addMenuItem(menu, items[i].text, items[i].shortcut, {items[i].action}, false, false,
                        false);
    };
    addAll(getOrCreateMenu("File"), kFileItems, std::size(kFileItems));
    addAll(getOrCreateMenu("Edit"), kEditItems, std::size(kEditItems));
    addAll(getOrCreateMenu("Tools"), kToolsItems, std::size(kToolsItems));
    createDevMenu();
    QMenu* help = getOrCreateMenu("Help");
    addMenuItem(help, "Version Info", "", {"action=showversioninfo"}, false, false, false);
    if (kelProperty::getBoolProperty("dev.mode"))
        addMenuItem(help,
                    "Web Engine Remote Debugging: " +
                        kelString(qgetenv("QTWEBENGINE_REMOTE_DEBUGGING").constData()),
                    "", {}, false, false, false);
    if (kelProperty::getBoolProperty("plinova.build")) {
        addMenuItem(help, "Delete Lab/Chapter...", "", {"action=deletemodule"}, false, false, false);
        addMenuItem(help, "Delete Local User Data...", "", {"action=deletelocaluserdata"}, false,
                    false, false);
    }
    if (kelProperty::getBoolProperty("enable.updates"))
        addMenuItem(help, "Check For Updates...", "", {"action=checkforupdates"}, false, false,
                    false);
    AudioGraph::createAudibleMenu();
}

// Sets the items from whether a window with the row's ViewId exists at this moment. Nothing is
// tracked, so the call has to be repeated after such a window opens or closes. An item that is not
// on the menus is passed over.
void MainFrame::enableWindowItems()
{
    for (const BuiltInItem& item : kToolsItems) {
        if (!item.window)
            continue;
        const auto found = itemsByText_.find(item.text);
        if (found == itemsByText_.end() || !found->second)
            continue;
        found->second->setEnabled(kelViewable::findViewableAs(item.window, "kelWindow") != nullptr);
    }
}

// Does nothing outside developer mode or when Dev is already there, so createMenus and
// loadCustomMenus can both call it without making the items twice.
void MainFrame::createDevMenu()
{
    if (!kelProperty::getBoolProperty("dev.mode") || findMenu("Dev"))
        return;
    QMenu* dev = getOrCreateMenu("Dev");
    for (const BuiltInItem& item : kDevItems)
        addMenuItem(dev, item.text, item.shortcut, {item.action}, false, false, false);
}

// Builds two things side by side from the CustomMenu elements: the real menu items and the
// accessible tree. The result tells whether some menu name was new to the bar, not whether items
// were added: a lab that merely extends Help gives false.
bool MainFrame::loadCustomMenus(const kelXMLElementVector& roots)
{
    // The menus are the lab's content: their conditions read with its
    // origin, so a downloaded module's reach no secret.
    const PerformingOrigin reading(LabContentOrigin::get());
    newMenus_ = false;
    auto tree = std::unique_ptr<kelXMLElement>(accessEntry("Main Menu"));
    const bool updates = kelProperty::getBoolProperty("enable.updates");
    const bool devMode = kelProperty::getBoolProperty("dev.mode");
    const kelString itemTags = "MenuItem,WinMenuItem";
    for (const kelXMLElement* root : roots) {
        if (!root)
            continue;
        kelXMLElementVector customMenus;
        root->getChildrenWithTags(customMenus, "CustomMenu");
        for (const kelXMLElement* custom : customMenus) {
            if (conditionFails(custom) || !custom->getChild("Name"))
                continue;
            const kelString name = custom->getChildText("Name");
            if (boolChild(custom, "Dev") && !devMode)
                continue;
            kelXMLElement* entry = nullptr;
            // Looked up before getOrCreateMenu runs, because afterwards a new menu could not be
            // told from an old one and newMenus_ would be wrong.
            QMenu* menu = findMenu(name);
            if (!menu) {
                menu = getOrCreateMenu(name);
                entry = accessEntry(name);
                tree->addChild(entry);
                newMenus_ = true;
            } else {
                // Called for its side effect: the existing menu moves to the end of the bar, so
                // the lab's menus stand in the order of their elements.
                getOrCreateMenu(name);
                // The tree starts empty at each load, so a menu that was on the bar before, such
                // as File, gets its entry at its first mention here; a second CustomMenu of that
                // name shares it.
                entry = findAccessEntry(tree.get(), name);
                if (!entry) {
                    entry = accessEntry(name);
                    tree->addChild(entry);
                }
            }
            const kelXMLElement* enabled = custom->getChild("Enabled");
            if (enabled && !enabled->getBoolValue(BoolReading::FirstLetterTY)) {
                menu->menuAction()->setEnabled(false);
                if (ActionSink* sink = ActionSink::instance())
                    sink->performAction("action=enablemenuitem*item=all*enabled=false*menu=" +
                                            kelTools::escapeForAction(name),
                                        nullptr, false);
            }
            kelXMLElementVector items;
            custom->getChildrenWithTags(items, itemTags);
            for (const kelXMLElement* item : items) {
                if (conditionFails(item) || !item->getChild("Name"))
                    continue;
                const kelString text = item->getChildText("Name");
                kelXMLElement* itemEntry = accessEntry(text);
                kelXMLElementVector actionElements;
                item->getChildrenWithTags(actionElements, "Action");
                kelStringVector actions;
                for (const kelXMLElement* action : actionElements) {
                    // The tree gets clones because the originals stay in the lab's own element.
                    itemEntry->addChild(action->clone());
                    actions.push_back(action->getText());
                }
                entry->addChild(itemEntry);
                if (!updates && text.toLower().indexOf("check for updates") >= 0)
                    continue;
                kelString shortcut;
                if (const kelXMLElement* keys = item->getChild("Shortcut")) {
                    // Shift goes in front first and Ctrl before that: a Key of p with both flags
                    // grows from p to Shift+p to Ctrl+Shift+p, the form the built-in tables use.
                    shortcut = keys->getChildText("Key");
                    if (boolChild(keys, "Shift"))
                        shortcut = "Shift+" + shortcut;
                    if (boolChild(keys, "Control"))
                        shortcut = "Ctrl+" + shortcut;
                }
                addMenuItem(menu, text, shortcut, actions, boolChild(item, "Disabled"),
                            boolChild(item, "Checkable"), boolChild(item, "Checked"));
            }
        }
    }
    if (newMenus_)
        createDevMenu();
    // The accessible copy of the lab's menus.
    AccessMenuController::addMenu("Main Menu", new AccessMenuItem(tree.get(), nullptr));
    // The member keeps the tree after this call. The tree of an earlier load is destroyed here,
    // once the new accessible menu has been registered.
    mainMenuTree_ = std::move(tree);
    return newMenus_;
}

void MainFrame::onMenuTriggered(QAction* action)
{
    if (action)
        runActions(itemActions(action));
}

// Runs an item found by its label instead of by a click on it; an unknown text does nothing.
void MainFrame::onCustomMenuItem(const kelString& text)
{
    const auto found = itemsByText_.find(text);
    if (found != itemsByText_.end() && found->second)
        runActions(itemActions(found->second));
}

} // namespace nuvelo
