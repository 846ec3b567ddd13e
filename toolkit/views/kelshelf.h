// Shelves: views that hold a row, a column or a grid of item buttons, each
// standing for a target (a window put away, or an action). Clicking an item's
// button activates its target. Buttons are drawn from the item templates the
// shelf reads from its element; each new item takes the first free slot, and
// a shelf inside a scroll area grows to fit its items.
//
// Ownership: the shelf owns its templates and items; an item owns its button
// (a child widget of the shelf) and its target (see kelShelfItemTarget). The
// process-wide shelf registry maps ViewIds to live shelves without owning
// them; a shelf enters it once configured and leaves it when destroyed.
//
// Main thread only.
#pragma once

#include "toolkit/views/button.h"
#include "toolkit/views/kelshelfitemtarget.h"
#include "toolkit/views/kelview.h"

#include <map>
#include <vector>

class kelScrollArea;
class kelShelf;
class kelShelfButton;

struct kelShelfItemTemplate
{
    kelString id;
    kelString upImage;
    kelString downImage;
    kelString hotImage;
    kelString disabledImage;
    kelString disabledDownImage;
    kelString labelFont;
    bool disableButtonWhenActive = false;
};

class kelShelfItem : public nuvelo::ButtonDelegate
{
public:
    kelShelfItem(kelShelf* shelf, kelShelfItemTarget* target, const kelString& label,
                 const kelShelfItemTemplate& itemTemplate, const kelRect& slot);
    kelShelfItem(const kelShelfItem&) = delete;
    kelShelfItem& operator=(const kelShelfItem&) = delete;
    // Deletes the button and the target and leaves the shelf.
    ~kelShelfItem() override;

    // Null, with no item made, when the template is unknown (an alert) or
    // unusable, or the shelf has no room.
    static kelShelfItem* createFromTemplate(const kelString& label, kelShelfItemTarget* target,
                                            const kelString& templateId, kelShelf* shelf);

    void onButtonEvent(nuvelo::Button* button) override;
    // Shortens the text with "..." until it fits the button; the tool tip
    // keeps the whole text.
    void setLabel(const kelString& text);
    void setShown(bool shown);

    kelShelfButton* getButton() const { return button_; }
    kelShelfItemTarget* getTarget() const { return target_; }
    const kelString& getLabel() const { return label_; }
    // The text the button shows.
    const kelString& getShownLabel() const { return shownLabel_; }
    // The target is being destroyed.
    void forgetTarget() { target_ = nullptr; }

private:
    kelShelfButton* button_ = nullptr;
    kelShelf* shelf_;
    kelShelfItemTarget* target_;
    kelString label_;
    kelString shownLabel_;
    kelString labelFont_;
    bool disableButtonWhenActive_ = false;
};

class kelShelfButton : public nuvelo::Button
{
    Q_OBJECT
public:
    kelShelfButton(kelShelf* shelf, const kelString& viewId, int type, kelShelfItem* item);
    kelShelfItem* getItem() const { return item_; }
    // Draws nothing while its renderers are switched off.
    void render() override;

private:
    kelShelfItem* item_;
};

class kelShelf : public kelView
{
    Q_OBJECT
public:
    enum Orientation { kNone = 0, kHorizontal = 1, kVertical = 2 };

    kelShelf(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~kelShelf() override;

    void configureWithXML(kelXMLElement* element) override;
    kelString getTypeName() override { return "Shelf"; }

    static kelShelf* findShelf(const kelString& viewId);
    // The target's item (reused when it has one), shown; null when the
    // shelf is unknown or no item could be made.
    static kelShelfItem* shelveTarget(const kelString& shelfId, kelShelfItemTarget* target,
                                      const kelString& templateId, const kelString& label);

    void setScroller(kelScrollArea* area);
    void selectRadioItem(kelShelfItem* item);
    // Takes the item off the shelf without deleting it; false when it is not
    // on it.
    bool removeItem(kelShelfItem* item);
    void addItem(kelShelfItem* item);
    void relayout();

    // A slot for an item of the template's up-image size; false when there
    // is none.
    bool findSlotForTemplate(const kelString& templateId, kelRect& slot);
    bool findFreeSlot(float w, float h, const std::vector<kelRect>& occupied, kelRect& slot);

    const kelShelfItemTemplate* findTemplate(const kelString& id) const;
    int getOrientation() const { return orientation_; }
    bool hasRadioItems() const { return radioItems_; }
    int getItemPad() const { return itemPad_; }
    const std::vector<kelShelfItem*>& getItems() const { return items_; }
    kelScrollArea* getScroller() const { return scrollArea_; }

private:
    void hideCrossScroller();

    int orientation_ = kNone;
    bool radioItems_ = false;
    std::map<kelString, kelShelfItemTemplate> templates_;
    kelScrollArea* scrollArea_ = nullptr;
    int itemPad_ = 0;
    std::vector<kelShelfItem*> items_;
    bool destroying_ = false;
};
