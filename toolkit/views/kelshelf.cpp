/*
 * Arranges item buttons on shelves and turns clicks into activations of their targets.
 * shelveTarget finds the shelf in the registry and reuses the target's item or makes one from a
 * template; a new item takes a free slot, joins the shelf's list, and a relayout then packs the
 * list in order. A shelf with an orientation has a single line that may run past its edge, while
 * one without fills several lines within its size. Shelf, item and target point at each other, so
 * teardown cuts these links in a fixed order.
 */
#include "toolkit/views/kelshelf.h"

#include "toolkit/base/alert.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelscrollarea.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QString>

#include <algorithm>

namespace {

// Kept free on both sides of the label; setLabel takes it off the width twice.
constexpr float kLabelMargin = 2.f;

std::map<kelString, kelShelf*>& shelfRegistry()
{
    // Built on first use, so a shelf does not depend on the order in which static objects are
    // initialised.
    static std::map<kelString, kelShelf*> registry;
    return registry;
}

// Touching edges do not overlap.
bool overlaps(const kelRect& a, const kelRect& b)
{
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool inside(const kelRect& r, float w, float h)
{
    return r.min.x >= 0.f && r.min.y >= 0.f && r.max.x <= w && r.max.y <= h;
}

} // namespace

// ---------------------------------------------------------------- item

kelShelfItem::kelShelfItem(kelShelf* shelf, kelShelfItemTarget* target, const kelString& label,
                           const kelShelfItemTemplate& t, const kelRect& slot)
    : shelf_(shelf), target_(target), labelFont_(t.labelFont),
      disableButtonWhenActive_(t.disableButtonWhenActive)
{
    // On a radio shelf the button must stay down once chosen, so it is a toggle.
    const int type = shelf->hasRadioItems() ? nuvelo::Button::kToggle : nuvelo::Button::kPush;
    button_ = new kelShelfButton(shelf, label, type, this);
    button_->setImages(t.upImage, t.downImage, t.disabledImage, t.disabledDownImage, t.hotImage,
                       false);
    // Comes before setLabel, which measures the text against the button's width.
    button_->setScreenRect(slot);
    setLabel(label);
    if (target_)
        target_->setShelfItem(this);
    shelf->addItem(this);
}

kelShelfItem::~kelShelfItem()
{
    delete button_;
    if (kelShelfItemTarget* target = target_) {
        // Cleared before the target is told and deleted, so that a call back into this item finds
        // no target any more.
        target_ = nullptr;
        target->setShelfItem(nullptr);
        delete target;
    }
    // Closes the gap by a relayout, except while the shelf itself is being destroyed: its list is
    // then already empty.
    shelf_->removeItem(this);
}

// Each null return comes before the item is constructed, so the target is neither linked nor taken
// over and stays with the caller. Only an unknown template raises the alert; an unusable image or
// a full shelf fails silently.
kelShelfItem* kelShelfItem::createFromTemplate(const kelString& label, kelShelfItemTarget* target,
                                               const kelString& templateId, kelShelf* shelf)
{
    const kelShelfItemTemplate* t = shelf->findTemplate(templateId);
    if (!t) {
        kelTools::alert("Error", "No shelf item template found for ID: " + templateId);
        return nullptr;
    }
    kelRect slot;
    if (!shelf->findSlotForTemplate(templateId, slot))
        return nullptr;
    auto* item = new kelShelfItem(shelf, target, label, *t, slot);
    // The slot found above is provisional: on a shelf with an orientation the new item enters at
    // the front of the list, and this pass moves it to the start and the others along.
    shelf->relayout();
    return item;
}

// The tool tip and the full label are set even without a graphics tool; only the shortened text
// and its drawing need one.
void kelShelfItem::setLabel(const kelString& text)
{
    button_->setTextTip(text);
    label_ = text;
    kelGraphicsTool* tool = button_->getGraphicsTool();
    if (!tool)
        return;
    const float room = float(button_->width()) - 2 * kLabelMargin;
    auto widthOf = [&](const QString& s) {
        return tool->measureText(0, kelString::fromQString(s), labelFont_).x;
    };
    // Characters, not bytes, are taken off.
    QString shown = text.toQString();
    // The first cut swaps the last character for the dots, and each further one removes the
    // character before them: "Channels", "Channel...", "Channe...". It ends at a bare "..." even
    // if that is still too wide.
    if (widthOf(shown) > room) {
        shown.chop(1);
        shown += "...";
        while (widthOf(shown) > room && shown != "...")
            shown.remove(shown.size() - 4, 1);
    }
    shownLabel_ = kelString::fromQString(shown);
    kelBackgroundRenderer* background = button_->getBackgroundRenderer();
    background->clearImages(false);
    kelFont font;
    // Opaque black stands in when the template's font is not known to the tool.
    const kelColor colour = tool->getFont(labelFont_, font) ? font.color : kelColor(0, 0, 0, 1);
    background->addText(button_, shownLabel_, button_->getBounds().getIntegerCenter(), colour, 0, 0,
                        labelFont_);
    button_->repaint();
}

// Hiding switches off the renderers that kelShelfButton::render tests, not the widget's
// visibility. The item stays in the shelf's list, so its slot remains taken. A toggle button goes
// back up either way.
void kelShelfItem::setShown(bool shown)
{
    button_->kelViewRendererGroup::setEnabled(shown);
    if (button_->getButtonType() == nuvelo::Button::kToggle)
        button_->setUp(true);
    if (shown)
        button_->kelViewable::setVisible(true);
    button_->update();
}

void kelShelfItem::onButtonEvent(nuvelo::Button* button)
{
    if (button->getButtonType() == nuvelo::Button::kToggle) {
        shelf_->selectRadioItem(this);
    } else if (disableButtonWhenActive_) {
        // The button draws nothing from here on, until setShown(true) switches its renderers on
        // again.
        button_->kelViewRendererGroup::setEnabled(false);
        button_->update();
    }
    // Comes last: nothing of the item is used after the target has run.
    if (target_)
        target_->activate();
}

// ---------------------------------------------------------------- button

kelShelfButton::kelShelfButton(kelShelf* shelf, const kelString& viewId, int type,
                               kelShelfItem* item)
    : nuvelo::Button(shelf, shelf->getGraphicsTool(), viewId, type, item), item_(item)
{
}

void kelShelfButton::render()
{
    if (kelViewRendererGroup::isEnabled())
        nuvelo::Button::render();
}

// ---------------------------------------------------------------- shelf

kelShelf::kelShelf(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelView(parent, tool, true)
{
    addType("Shelf");
    configureWithXML(element);
    // Has to follow configuration, as the ViewId is the key. A later shelf with the same ViewId
    // takes over the entry.
    shelfRegistry()[getViewId()] = this;
}

kelShelf::~kelShelf()
{
    destroying_ = true;
    auto it = shelfRegistry().find(getViewId());
    // The entry may by now belong to another shelf with the same ViewId, which must stay findable.
    if (it != shelfRegistry().end() && it->second == this)
        shelfRegistry().erase(it);
    std::vector<kelShelfItem*> doomed;
    // Each item's destructor calls removeItem. With the list swapped out, that call finds nothing
    // to erase, and the loop below does not run over a vector that changes under it.
    doomed.swap(items_);
    for (kelShelfItem* item : doomed)
        delete item;
}

void kelShelf::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelView::configureWithXML(element);
    if (const kelXMLElement* o = element->getChild("Orientation")) {
        const kelString text = o->getText().toLower();
        // Any text with neither "hor" nor "vert" in it gives the grid. Without the element the
        // orientation stays as it was.
        orientation_ = text.indexOf("hor") >= 0 ? kHorizontal : text.indexOf("vert") >= 0 ? kVertical : kNone;
        hideCrossScroller();
    }
    radioItems_ = element->getChild("RadioItems") && element->getChild("RadioItems")->getBoolValue();
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "ItemTemplate");
    for (const kelXMLElement* child : children) {
        kelShelfItemTemplate t;
        t.id = child->getChildText("Id");
        t.upImage = child->getChildText("UpImage");
        t.downImage = child->getChildText("DownImage");
        t.hotImage = child->getChildText("HotImage");
        t.disabledImage = child->getChildText("DisabledImage");
        t.disabledDownImage = child->getChildText("DisabledDownImage");
        t.labelFont = child->getChildText("LabelFont");
        t.disableButtonWhenActive = child->getChild("DisableButtonWhenActive") &&
                                    child->getChild("DisableButtonWhenActive")->getBoolValue();
        // A template that names no id or lacks one of its three images
        // cannot draw a button.
        if (t.id.isEmpty() || t.upImage.isEmpty() || t.downImage.isEmpty() || t.hotImage.isEmpty())
            continue;
        // A later template with the same id replaces the earlier one.
        templates_[t.id] = t;
    }
    const kelXMLElement* pad = element->getChild("ItemPad");
    itemPad_ = pad ? pad->getIntValue() : 10;
}

kelShelf* kelShelf::findShelf(const kelString& viewId)
{
    auto it = shelfRegistry().find(viewId);
    return it == shelfRegistry().end() ? nullptr : it->second;
}

// A target that already has an item keeps it, on whatever shelf it sits; the template and label
// are then not used. An item hidden earlier is shown again.
kelShelfItem* kelShelf::shelveTarget(const kelString& shelfId, kelShelfItemTarget* target,
                                     const kelString& templateId, const kelString& label)
{
    kelShelf* shelf = findShelf(shelfId);
    if (!shelf || !target)
        return nullptr;
    kelShelfItem* item = target->getShelfItem();
    if (!item)
        item = kelShelfItem::createFromTemplate(label, target, templateId, shelf);
    if (item)
        item->setShown(true);
    return item;
}

// Called both on configuration and when the scroll area is set, as either may come first; it acts
// once both are known. A grid leaves the area's bars as they are.
void kelShelf::hideCrossScroller()
{
    if (!scrollArea_ || orientation_ == kNone)
        return;
    scrollArea_->setBarsInUse(orientation_ == kHorizontal, orientation_ == kVertical);
    scrollArea_->layoutScrollers();
}

void kelShelf::setScroller(kelScrollArea* area)
{
    scrollArea_ = area;
    hideCrossScroller();
}

void kelShelf::selectRadioItem(kelShelfItem* item)
{
    if (!radioItems_)
        return;
    // Puts the chosen button down and the others up; a null item would raise them all.
    for (kelShelfItem* each : items_)
        each->getButton()->setUp(each != item);
}

const kelShelfItemTemplate* kelShelf::findTemplate(const kelString& id) const
{
    auto it = templates_.find(id);
    return it == templates_.end() ? nullptr : &it->second;
}

// The list order is the layout order: the newest item comes first in a row or column, last in a
// grid.
void kelShelf::addItem(kelShelfItem* item)
{
    if (orientation_ != kNone)
        items_.insert(items_.begin(), item);
    else
        items_.push_back(item);
}

bool kelShelf::removeItem(kelShelfItem* item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end())
        return false;
    items_.erase(it);
    if (!destroying_)
        relayout();
    return true;
}

bool kelShelf::findSlotForTemplate(const kelString& templateId, kelRect& slot)
{
    const kelShelfItemTemplate* t = findTemplate(templateId);
    kelGraphicsTool* tool = getGraphicsTool();
    if (!t || !tool)
        return false;
    const kelPosition size = tool->getImageSize(t->upImage);
    // An image without at least one pixel each way gives no usable button size.
    if (size.x < 1.f || size.y < 1.f)
        return false;
    std::vector<kelRect> occupied;
    for (kelShelfItem* item : items_)
        occupied.push_back(item->getButton()->getScreenRect());
    return findFreeSlot(size.x, size.y, occupied, slot);
}

// Tries, line by line, the line's start and then the place just after each occupied rectangle, and
// takes the first that overlaps nothing. Not a pure query: on a shelf with an orientation inside a
// scroll area it may enlarge the shelf.
bool kelShelf::findFreeSlot(float w, float h, const std::vector<kelRect>& occupied, kelRect& slot)
{
    const float W = float(width()), H = float(height()), p = float(itemPad_);
    // A grid fills rows when it is at least as wide as high, otherwise columns.
    const bool horizontal = orientation_ == kHorizontal || (orientation_ == kNone && H <= W);
    const float itemCross = horizontal ? h : w;
    const int step = int(itemCross + p);
    // The step is the divisor below, so zero must not get through.
    if (step <= 0)
        return false;
    // In a grid 200 wide and 100 high with pad 10, items 30 high give a step of 40 and 90 / 40 = 2
    // rows. Rows start from the high y edge: the first spans y 60..90, the second 20..50.
    const int lines = orientation_ != kNone ? 1 : int((horizontal ? H : W) - p) / step;
    for (int line = 0; line < lines; ++line) {
        const float o = float(line * step);
        std::vector<kelRect> candidates;
        candidates.reserve(occupied.size() + 1);
        if (horizontal)
            candidates.emplace_back(p, p + w, H - p - o - h, H - p - o, false);
        else
            candidates.emplace_back(p + o, p + o + w, p, p + h, false);
        for (const kelRect& r : occupied) {
            if (horizontal)
                candidates.emplace_back(r.max.x + p, r.max.x + p + w, r.max.y - h, r.max.y, false);
            else
                candidates.emplace_back(r.min.x, r.min.x + w, r.max.y + p, r.max.y + p + h, false);
        }
        for (const kelRect& c : candidates) {
            const bool within = inside(c, W, H);
            // Only a grid is bound by the shelf's size; a single line may go on past the end.
            if (!within && orientation_ == kNone)
                continue;
            if (std::any_of(occupied.begin(), occupied.end(),
                            [&c](const kelRect& r) { return overlaps(c, r); }))
                continue;
            // Candidates are in the shelf's own coordinates, so its near edge is added. A slot
            // ending at x 180 with pad 10, on a shelf scrolled to -40, moves the far edge to 150,
            // a width of 190.
            if (!within && scrollArea_) {
                kelRect grown = getScreenRect();
                if (horizontal)
                    grown.max.x = grown.min.x + c.max.x + p;
                else
                    grown.max.y = grown.min.y + c.max.y + p;
                setScreenRect(grown);
                scrollArea_->updateScrollers();
            }
            slot = c;
            return true;
        }
    }
    return false;
}

// Places each item only against those already placed in this pass, not against old positions, so
// gaps left by removed items close up.
void kelShelf::relayout()
{
    std::vector<kelRect> placed;
    kelRect united;
    for (kelShelfItem* item : items_) {
        kelShelfButton* button = item->getButton();
        kelRect slot;
        if (!findFreeSlot(float(button->width()), float(button->height()), placed, slot))
            continue;
        button->setScreenRect(slot);
        // The first slot starts the union, which keeps the default rectangle out of it.
        united = placed.empty() ? slot : united.unitedWith(slot);
        placed.push_back(slot);
    }
    if (!scrollArea_ || orientation_ == kNone)
        return;
    kelRect r = getScreenRect();
    const QWidget* visible = scrollArea_->getViewport();
    // Lets the shelf shrink again after removals, but not below the viewport: with 300 visible,
    // items reaching 420 give 420, and items reaching 120 give 300. The near edge, and so the
    // scroll offset, is kept.
    if (orientation_ == kHorizontal)
        r.max.x = r.min.x + std::max(float(visible->width()), united.max.x);
    else
        r.max.y = r.min.y + std::max(float(visible->height()), united.max.y);
    setScreenRect(r);
    // Needs the new rectangle in place, since the bars are set from the content's current size.
    scrollArea_->updateScrollers();
}
