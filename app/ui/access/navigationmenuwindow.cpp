/*
 * Shows one level of a NavigationMenu tree and turns key presses into moves and actions on it.
 * Configuration or setMenu chooses the root, showEvent opens it, and keyPressEvent then goes
 * through activate, which either performs a leaf or makes the entry the current level and rebuilds
 * the rows. render draws from those rows together with the live state of the current entries, so
 * the rows have to be rebuilt whenever the level changes. A process-wide slot remembers the window
 * last shown, so that the next one can close it.
 */
#include "app/ui/access/navigationmenuwindow.h"

#include "app/ui/access/navigationmenu.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace nuvelo {

namespace {

// A QPointer, so a window destroyed without a close event leaves null here instead of a dangling
// pointer.
QPointer<NavigationMenuWindow>& shownSlot()
{
    static QPointer<NavigationMenuWindow> shown;
    return shown;
}

} // namespace

NavigationMenuWindow::NavigationMenuWindow(kelViewable* parent, kelGraphicsTool* tool,
                                           kelXMLElement* element)
    : FloatingWindow(parent, tool, element)
{
    addType("NavigationMenuWindow");
    setFocusPolicy(Qt::StrongFocus);
    // The window keys were read by the base; only this window's keys remain.
    readNavigationKeys(element);
}

NavigationMenuWindow::~NavigationMenuWindow()
{
    root_ = nullptr;
    current_ = nullptr;
}

NavigationMenuWindow* NavigationMenuWindow::shownWindow()
{
    return shownSlot();
}

// Built once, on the first call: a copy of the base window's keys extended with the four read in
// readNavigationKeys.
const kelStringVector& NavigationMenuWindow::readKeys()
{
    static const kelStringVector keys = [] {
        kelStringVector all = kelWindow::readKeys();
        all.insert(all.end(), {"SelectedColor", "DisabledFont", "NavigationMenu", "DefaultMenu"});
        return all;
    }();
    return keys;
}

void NavigationMenuWindow::configureWithXML(kelXMLElement* element)
{
    FloatingWindow::configureWithXML(element);
    readNavigationKeys(element);
}

void NavigationMenuWindow::readNavigationKeys(kelXMLElement* element)
{
    if (!element)
        return;
    if (const kelXMLElement* colour = element->getChild("SelectedColor"))
        selectedColor_.loadFromXML(colour);
    if (element->getChild("DisabledFont"))
        disabledFont_ = element->getChildText("DisabledFont");
    kelXMLElementVector menus;
    element->getChildrenWithTags(menus, "NavigationMenu");
    for (const kelXMLElement* child : menus) {
        auto* menu = new NavigationMenu(nullptr, child);
        // Of two menus with the same label, the later one replaces and deletes the earlier.
        menus_[menu->label].reset(menu);
    }
    kelString name;
    if (element->getChild("DefaultMenu"))
        name = element->getChildText("DefaultMenu");
    else if (!menus.empty())
        name = menus.front()->getChild("Label") ? menus.front()->getChildText("Label")
                                                : kelString("Missing Label");
    showMenuByName(name);
}

void NavigationMenuWindow::setMenu(NavigationMenu* menu)
{
    if (!menu)
        return;
    // The level and its rows are dropped before the stored menu is replaced, since they may belong
    // to the tree that reset deletes.
    current_ = nullptr;
    rows_.clear();
    rowLabels_.clear();
    auto& slot = menus_[menu->label];
    // showMenuByName passes a menu that is already stored here, which must not be reset onto
    // itself.
    if (slot.get() != menu)
        slot.reset(menu);
    root_ = menu;
    // A hidden window leaves opening the root to showEvent, so nothing is spoken before the window
    // appears.
    if (isVisible())
        activate(root_);
}

bool NavigationMenuWindow::showMenuByName(const kelString& label)
{
    const auto found = menus_.find(label);
    if (found == menus_.end())
        return false;
    setMenu(found->second.get());
    return true;
}

void NavigationMenuWindow::activate(NavigationMenu* entry)
{
    if (!entry)
        return;
    // The entry's own actions run first, for a leaf and a level alike.
    NavigationMenu::runActions(entry->actions);
    if (!entry->hasEntries()) {
        // A toggle with a condition is not flipped here, because its state comes from evaluating
        // the condition below.
        if (entry->kind == NavigationMenu::Toggle && entry->onCondition.isEmpty())
            entry->setState(!entry->on);
        else if (entry->kind == NavigationMenu::Radio)
            entry->setState(true);
        // After the actions, so that conditions see their effects, and before speak, so that a
        // toggle announces its new state.
        if (current_)
            current_->refreshConditions();
        entry->speak(true);
    } else {
        current_ = entry;
        current_->refreshConditions();
        if (NavigationMenu* selected = current_->entryAt(current_->selectedIndex))
            selected->speak(false);
        layoutRows();
    }
    QWidget::update();
}

void NavigationMenuWindow::layoutRows()
{
    rows_.clear();
    rowLabels_.clear();
    if (!current_ || !current_->hasEntries())
        return;
    const int count = current_->entryCount();
    // Whole pixels, so a remainder stays free at the bottom: a height of 100 with 3 entries gives
    // rows 0 to 32, 33 to 65 and 66 to 98.
    const int h = height() / count;
    for (int i = 0; i < count; ++i) {
        rows_.emplace_back(0.f, float(width()), float(i * h), float(i * h + h - 1), false);
        rowLabels_.push_back(current_->entryAt(i)->label);
    }
}

void NavigationMenuWindow::keyPressEvent(QKeyEvent* event)
{
    if (!current_)
        return;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        current_->selectedIndex = current_->nextEnabledIndex(event->key() == Qt::Key_Up ? -1 : 1);
        // Activating the current level again refreshes its conditions, speaks the newly selected
        // entry and rebuilds the rows.
        activate(current_);
        break;
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        NavigationMenu* entry = current_->entryAt(current_->selectedIndex);
        // The selection can rest on a disabled entry, for example index 0 at the start or an entry
        // whose condition has changed since.
        if (entry && !entry->disabled)
            activate(entry);
        break;
    }
    case Qt::Key_Left:
        if (current_->parent)
            activate(current_->parent);
        else
            hide();
        break;
    case Qt::Key_Escape:
        hide();
        break;
    default:
        break;
    }
    QWidget::update();
}

void NavigationMenuWindow::showEvent(QShowEvent* event)
{
    NavigationMenuWindow* other = shownSlot();
    if (other && other != this)
        other->close();
    // Taken after the other window's close, whose closeEvent clears the slot while it still names
    // that window.
    shownSlot() = this;
    // Before the base class handles the event, so that the root level's rows exist by the first
    // paint.
    activate(root_);
    centerOnParent();
    FloatingWindow::showEvent(event);
    // Last, because closing the other window may have handed the keyboard to that window's owner.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void NavigationMenuWindow::hideEvent(QHideEvent* event)
{
    FloatingWindow::hideEvent(event);
    // Unless another window has taken the keyboard meanwhile.
    QWidget* active = QApplication::activeWindow();
    QWidget* owner = parentWidget();
    // With no active window at all the keyboard is still handed back, as hiding this window may
    // already have deactivated it.
    if (owner && (!active || active == this))
        owner->window()->activateWindow();
}

void NavigationMenuWindow::closeEvent(QCloseEvent* event)
{
    // Another window may have taken the slot by now, and its entry must stay.
    if (shownSlot() == this)
        shownSlot() = nullptr;
    FloatingWindow::closeEvent(event);
}

bool NavigationMenuWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        // Returning true keeps the key from the watched object, including keys this window has no
        // use for.
        return true;
    }
    return QApplication::instance() ? QApplication::instance()->eventFilter(watched, event)
                                    : false;
}

void NavigationMenuWindow::render()
{
    FloatingWindow::render();
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || !current_)
        return;
    for (size_t i = 0; i < rows_.size(); ++i) {
        NavigationMenu* entry = current_->entryAt(int(i));
        // Stops if the level has fewer entries than when the rows were laid out.
        if (!entry)
            break;
        const kelRect& row = rows_[i];
        const float rowHeight = row.max.y - row.min.y + 1;
        const float centreY = row.min.y + rowHeight / 2;
        const float right = row.max.x;
        // The highlight is filled before the text, which would otherwise be painted over.
        if (int(i) == current_->selectedIndex) {
            tool->setColor(selectedColor_);
            tool->fillRect(row);
        }
        tool->drawText(rowLabels_[i], entry->disabled ? disabledFont_ : getFontName(), 0, 0,
                       false, nullptr, kelPosition((row.min.x + right) / 2, centreY));
        // The radius is a quarter of the row height, rounded down: a row of 33 gives 8, and the
        // mark's centre lies 18 left of the right edge.
        const int r = int(rowHeight * 0.25f);
        tool->setColor(0.f, 0.f, 0.f, 1.f);
        const kelPosition mark(right - 10 - r, centreY);
        // An entry that is on gets a filled circle, a toggle that is off an outline, and other
        // entries no mark.
        if (entry->on)
            tool->fillCircle(r, mark);
        else if (entry->kind == NavigationMenu::Toggle)
            tool->drawCircle(mark, r);
        if (current_->parent)
            tool->drawArrow(kelPosition(10.f + r, centreY), kelPosition(10.f, centreY), true,
                            0.5f);
        if (entry->hasEntries())
            tool->drawArrow(kelPosition(right - 10 - r, centreY),
                            kelPosition(right - 10, centreY), true, 0.5f);
    }
}

} // namespace nuvelo
