/*
 * Shows one item's images on the button and offers the others as pop-ups that are created once per
 * item, then only placed, shown and hidden. A press opens the column: the layout is chosen from
 * the room in the covered panel, the cover goes up, and the pop-ups are stacked outward from the
 * button. Dragging tracks the pop-up under the mouse, and both a release on it and a click end in
 * onButtonEvent, which hides the column before it selects. The selection is not stored as an index
 * but found again from the name of the shown up image.
 */
#include "app/ui/imagechoicebutton.h"

#include "toolkit/base/alert.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>

#include <cctype>

namespace nuvelo {

namespace {

const kelString& orPlain(const kelString& active, const kelString& plain)
{
    return active.isEmpty() ? plain : active;
}

} // namespace

ImageChoiceButton::ImageChoiceButton(kelViewable* parent, kelGraphicsTool* tool, const kelString& name)
    : Button(parent, tool, name, Button::kPush, this), kelChoiceButton(nullptr, name)
{
    init();
}

ImageChoiceButton::ImageChoiceButton(kelViewable* parent, kelGraphicsTool* tool,
                                     kelXMLElement* element)
    : Button(parent, tool, kelString(), Button::kPush, this), kelChoiceButton(nullptr, kelString())
{
    init();
    ImageChoiceButton::configureWithXML(element);
}

void ImageChoiceButton::init()
{
    // Without a main panel mainPanel() stays null, and the layout code falls back to the button's
    // own coordinates.
    if (auto* main = kelViewable::findViewableAs<kelView>("MainPanel", "kelView"))
        setCoveredView(main);
    addType("kelChoiceButton");
    addType("kelImageChoiceButton");
    setNameAndGroup(getViewId(), "");
    for (const char* event : {"AppDeactivated", "AppWindowMoved", "AppWindowResized"})
        listenTo(event, Broadcaster::kAllModels);
}

ImageChoiceButton::~ImageChoiceButton()
{
    // The cover goes first. A pop-up the panel has already deleted reads as null through its
    // QPointer, so deleting it here does nothing.
    hideCover();
    // The pop-ups live on the main panel but report to this button.
    for (auto& entry : popups_)
        delete entry.second.data();
}

const kelStringVector& ImageChoiceButton::readKeys()
{
    static const kelStringVector keys = [] {
        kelStringVector all = Button::readKeys();
        const kelStringVector& choices = kelChoiceButton::readKeys();
        all.insert(all.end(), choices.begin(), choices.end());
        all.insert(all.end(), {"PopupDirection", "ShowSelectionInPopups"});
        return all;
    }();
    return keys;
}

void ImageChoiceButton::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    Button::configureWithXML(element);
    kelChoiceButton::loadFromXML(element);
    const kelXMLElement* enabled = element->getChild("Enabled");
    setEnabled(enabled ? enabled->getBoolValue() : true);
    if (element->getChild("PopupDirection")) {
        const kelString text = element->getChildText("PopupDirection");
        // Only the first letter counts, in either case: "Up" gives kUp, "down" gives kDown, and
        // other or empty text gives kAround. The cast keeps tolower defined for negative char
        // values.
        const char letter = text.isEmpty() ? '\0' : char(std::tolower(static_cast<unsigned char>(text.at(0))));
        direction_ = letter == 'u' ? kUp : letter == 'd' ? kDown : kAround;
    }
    // Needs the direction read above. With kAround the setting is ignored, since the button itself
    // stands in the selected item's place in the column.
    if (const kelXMLElement* show = element->getChild("ShowSelectionInPopups"))
        if (direction_ != kAround)
            showSelection_ = show->getBoolValue();
    setNameAndGroup(getViewId(), "");
}

bool ImageChoiceButton::getAccessibleText(kelString& text)
{
    text = getData();
    return !text.isEmpty();
}

void ImageChoiceButton::handleEvent(kelEvent event, Broadcaster* sender)
{
    Button::handleEvent(event, sender);
    if (event.isEvent("AppDeactivated") || event.isEvent("AppWindowMoved") ||
        event.isEvent("AppWindowResized"))
        hidePopups();
}

// ---- items ----

void ImageChoiceButton::setItems(const std::vector<kelChoiceItem>& list, const kelString& selectId)
{
    kelChoiceButton::setItems(list, selectId);
    for (const kelChoiceItem& item : items)
        createPopupButton(item);
}

// The up image serves as the pop-up's name and as its key in popups_, so an item without a
// loadable one gets no pop-up and is passed over when the column is laid out.
void ImageChoiceButton::createPopupButton(const kelChoiceItem& item)
{
    kelGraphicsTool* tool = getGraphicsTool();
    QImage* image = tool && !item.upImage.isEmpty() ? tool->getImage(item.upImage) : nullptr;
    if (!image) {
        kelTools::alert("Image Error", "Missing image for image choice button: " + item.upImage);
        return;
    }
    auto* popup = new Button(mainPanel(), tool, item.upImage, Button::kPush, this);
    popup->setImages(item.upImage, item.downImage, item.disabledImage, item.disabledDownImage,
                     item.hotImage, false);
    // Only the size matters here; place() sets the real position each time the column opens.
    popup->setScreenRect(kelRect(100.f, 100.f + float(image->width()), 100.f,
                                 100.f + float(image->height()), false));
    popup->kelViewable::setVisible(false);
    popups_[item.upImage] = popup;
}

void ImageChoiceButton::clearItems()
{
    // Must come before the deletion, because hiding still calls into the pop-ups. underMouse_ is a
    // raw pointer and is reset below so that it cannot name a deleted one.
    hidePopups();
    for (auto& entry : popups_)
        delete entry.second.data();
    popups_.clear();
    underMouse_ = nullptr;
    items.clear();
}

Button* ImageChoiceButton::getPopup(const kelString& upImage) const
{
    const auto found = popups_.find(upImage);
    return found == popups_.end() ? nullptr : found->second.data();
}

void ImageChoiceButton::setCurrentIndex(int index)
{
    if (index < 0 || index >= int(items.size()))
        return;
    const kelChoiceItem& item = items[size_t(index)];
    // This name is the only record of the selection; getCurrentIndex compares against it. An index
    // out of range leaves the button as it was.
    shownUpImage_ = orPlain(item.activeUpImage, item.upImage);
    setImages(shownUpImage_, orPlain(item.activeDownImage, item.downImage),
              orPlain(item.activeDisabledImage, item.disabledImage),
              orPlain(item.activeDisabledDownImage, item.disabledDownImage),
              orPlain(item.activeHotImage, item.hotImage), false);
    update();
}

// Items that share a shown up image resolve to the first of them. The result is -1 until an image
// has been set.
int ImageChoiceButton::getCurrentIndex()
{
    for (size_t i = 0; i < items.size(); ++i)
        if (orPlain(items[i].activeUpImage, items[i].upImage) == shownUpImage_ &&
            !shownUpImage_.isEmpty())
            return int(i);
    return -1;
}

kelChoiceItem* ImageChoiceButton::getSelectedItem()
{
    const int index = getCurrentIndex();
    return index < 0 ? nullptr : &items[size_t(index)];
}

// ---- pop-ups ----

int ImageChoiceButton::selectedOrFirst()
{
    const int index = getCurrentIndex();
    return index < 0 ? 0 : index;
}

int ImageChoiceButton::imageHeight(const kelChoiceItem& item) const
{
    kelGraphicsTool* tool = getGraphicsTool();
    QImage* image = tool && !item.upImage.isEmpty() ? tool->getImage(item.upImage) : nullptr;
    return image ? image->height() : 0;
}

// Measures the room by adding up image heights, each with one pixel of spacing. With the button at
// y 100, 30 high, the second of three items selected and images 30 high, top is 100 - 31 - 31 = 38
// and bottom is 130 + 31 = 161. A panel 150 high then gives the layout above, and one 200 high
// gives around unless a direction is set.
int ImageChoiceButton::chooseLayout() const
{
    auto* self = const_cast<ImageChoiceButton*>(this);
    const int s = self->selectedOrFirst();
    kelView* panel = mainPanel();
    const kelPosition origin = panel ? mapToView(kelPosition(0.f, 0.f), panel) : kelPosition(0.f, 0.f);
    int top = int(origin.y);
    for (int i = s; i >= 0 && i < int(items.size()); --i)
        top = int(float(top) - float(imageHeight(items[size_t(i)]) + 1));
    int bottom = int(origin.y) + height();
    for (int i = s + 1; i < int(items.size()); ++i)
        bottom = int(float(bottom) + float(imageHeight(items[size_t(i)])) + 1.f);
    // Tested first, so the column opens below when neither side has room, and even for kUp when
    // the top would leave the panel.
    if (top < 0 || direction_ == kDown)
        return kLayoutBelow;
    const int panelHeight = panel ? panel->height() : 0;
    if (bottom > panelHeight || direction_ == kUp)
        return kLayoutAbove;
    return kLayoutAround;
}

void ImageChoiceButton::place(Button* popup, int left, int top, int width, int height)
{
    popup->setScreenRect(kelRect(float(left), float(left + width), float(top), float(top + height), false));
    popup->kelViewable::setVisible(true);
    popup->QWidget::raise();
}

void ImageChoiceButton::showPopups()
{
    const int s = selectedOrFirst();
    kelView* panel = mainPanel();
    const kelPosition centre = getBounds().getIntegerCenter();
    const kelPosition centreInPanel = panel ? mapToView(centre, panel) : centre;
    const int cx = int(centreInPanel.x);
    const kelPosition origin = panel ? mapToView(kelPosition(0.f, 0.f), panel) : kelPosition(0.f, 0.f);
    const int layout = chooseLayout();
    // Shown before the pop-ups are placed, because place() raises each one over its siblings.
    showCover();

    auto popupFor = [this](int i, QImage*& image) -> Button* {
        const kelChoiceItem& item = items[size_t(i)];
        Button* popup = getPopup(item.upImage);
        kelGraphicsTool* tool = getGraphicsTool();
        image = popup && tool ? tool->getImage(item.upImage) : nullptr;
        return image ? popup : nullptr;
    };
    const int last = int(items.size()) - 1;
    if (layout != kLayoutBelow && direction_ != kDown) {
        // The column is built upward, so it starts with its lowest item: the last one when
        // everything goes above, otherwise the one just before the selection.
        const int first = layout == kLayoutAbove || direction_ == kUp ? last : s - 1;
        // The edge is the bottom of the next pop-up. With the button at y 100 and images 30 high,
        // the first spans 69 to 99 and the next 40 to 70, sharing a one-pixel border.
        int edge = int(origin.y - 1.f);
        for (int i = first; i >= 0; --i) {
            QImage* image = nullptr;
            Button* popup = popupFor(i, image);
            // A skipped item does not move the edge, so it leaves no gap in the column.
            if ((i == s && !showSelection_) || !popup)
                continue;
            const int w = image->width(), h = image->height();
            place(popup, cx - w / 2, edge - h, w, h);
            edge = edge - h + 1;
        }
    }
    if (layout != kLayoutAbove) {
        const int first = layout == kLayoutBelow ? 0 : s + 1;
        // Here the edge is the top of the next pop-up: for a button at y 100 and 30 high it starts
        // at 131, then moves to 161.
        int edge = int(origin.y + float(height()) + 1.f);
        for (int i = first; i <= last; ++i) {
            QImage* image = nullptr;
            Button* popup = popupFor(i, image);
            if ((i == s && !showSelection_) || !popup)
                continue;
            const int w = image->width(), h = image->height();
            place(popup, cx - w / 2, edge, w, h);
            edge += h;
        }
    }
    setFocus();
    open_ = true;
}

void ImageChoiceButton::hidePopups()
{
    hideCover();
    if (open_) {
        for (auto& entry : popups_) {
            if (Button* popup = entry.second.data()) {
                popup->onMouseLeave();
                popup->repaint();
                popup->kelViewable::setVisible(false);
            }
        }
    }
    open_ = false;
}

// ---- mouse ----

void ImageChoiceButton::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (!isButtonEnabled())
        return;
    // Read before the base class handles the press, which may change the state.
    const bool wasUp = isUp();
    Button::onMouseDown(p, shift, control, view);
    openedByPress_ = false;
    underMouse_ = open_ ? this : nullptr;
    if (open_) {
        // Outside a radio group a press opens the column at once. Inside one, a press on a button
        // that was up only closes, and the column opens when the button was already down.
        hidePopups();
    } else if (getRadioGroup().isEmpty() || !wasUp) {
        showPopups();
        openedByPress_ = true;
    } else {
        hidePopups();
    }
}

void ImageChoiceButton::onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (!isButtonEnabled())
        return;
    Button::onMouseDrag(p, shift, control, view);
    kelView* panel = mainPanel();
    // The pop-ups' rectangles are in panel coordinates, so the point must be mapped before it is
    // compared.
    const kelPosition at = panel ? mapToView(p, panel) : p;
    underMouse_ = nullptr;
    for (auto& entry : popups_) {
        Button* popup = entry.second.data();
        if (!popup)
            continue;
        const kelRect r = popup->getScreenRect();
        const bool over = popup->isVisible() && at.x >= r.min.x && at.x <= r.max.x &&
                          at.y >= r.min.y && at.y <= r.max.y;
        if (over) {
            popup->onMouseEnter();
            underMouse_ = popup;
        } else {
            popup->onMouseLeave();
        }
        popup->repaint();
    }
}

void ImageChoiceButton::onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (!isButtonEnabled())
        return;
    // underMouse_ can outlast the column, since hidePopups does not reset it; the open_ test keeps
    // such a leftover from being chosen.
    if (open_ && underMouse_ && underMouse_ != this)
        onButtonEvent(underMouse_);
    Button::onMouseUp(p, shift, control, view);
}

void ImageChoiceButton::onButtonEvent(Button* button)
{
    // The button's own event from the press that opened the column must not close it again.
    if (!(openedByPress_ && button == this))
        hidePopups();
    if (button && button != this && !button->getViewId().isEmpty()) {
        const kelString id = button->getViewId();
        // With a menu display item the button goes back to the first item whatever was clicked,
        // while the delegate still gets the clicked pop-up's id.
        selectItem(hasMenuDisplayItem() && !items.empty() ? items.front().text : id);
        kelChoiceButton::delegate_->itemChosen(getViewId(), id);
    }
    Button::onButtonEvent(button);
}

} // namespace nuvelo
