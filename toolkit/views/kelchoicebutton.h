// kelChoiceButton: the model of a button that offers a list of choices (an
// image pop-up, a combo box). It reads the choices and their actions from an
// interface element, finds items by id, keeps the current list and the list
// as first loaded, tells a delegate which item was chosen, runs the chosen
// item's actions and then the actions common to every choice, and is a data
// holder (empty group) whose value is the chosen item's value.
//
// It draws nothing: a displaying subclass supplies the current index, the
// shown items, its name and the way actions are performed. An item is found
// by its text, up image name or value; its text is also its id. With a
// "MenuDisplayItem" the first item is a header shown while the menu is
// closed: picking it does nothing, and after any pick the header shows again.
//
// The delegate is not owned; without one the button is its own delegate.
// Main thread only.
#pragma once

#include "toolkit/data/keldataholder.h"

#include <vector>

class kelXMLElement;

class kelChoiceItem
{
public:
    kelChoiceItem(const kelString& text = kelString(), const kelString& value = kelString())
        : text(text), value(value)
    {
    }
    // Reads the item's children (texts not macro-expanded); "Text" defaults
    // to the up image name and "Value" to the text.
    void loadFromXML(const kelXMLElement* element);

    kelString upImage, downImage, hotImage, disabledImage, disabledDownImage;
    kelString activeUpImage, activeDownImage, activeHotImage, activeDisabledImage,
        activeDisabledDownImage;
    kelString text;
    kelString value;
    bool toggle = false;
    bool startItem = false;
    kelStringVector actions;
};

class kelChoiceButtonDelegate
{
public:
    virtual ~kelChoiceButtonDelegate() = default;
    virtual void itemChosen(const kelString& buttonName, const kelString& itemId)
    {
        (void)buttonName;
        (void)itemId;
    }
};

class kelChoiceButton : public kelDataHolder, public kelChoiceButtonDelegate
{
public:
    kelChoiceButton(kelChoiceButtonDelegate* delegate, const kelString& holderName);

    kelString getData() override;
    void setData(const kelString& text) override;

    // Supplied by the displaying subclass.
    virtual int getCurrentIndex() = 0;
    virtual void setCurrentIndex(int index) = 0;
    // Empties the shown items and `items`.
    virtual void clearItems() = 0;
    virtual kelString getButtonName() = 0;
    virtual void performChoiceAction(const kelString& action) = 0;
    virtual kelChoiceItem* getSelectedItem() = 0;
    // Shows the given list (allItems stays) and selects the item of the id.
    virtual void setItems(const std::vector<kelChoiceItem>& list, const kelString& selectId);

    void loadFromXML(const kelXMLElement* element);
    // The children loadFromXML reads from the button's element.
    static const kelStringVector& readKeys();
    // The first item whose text, up image or value is the id; -1 for "".
    int findItem(const kelString& id) const;
    kelString getItemId(int index) const;
    std::vector<kelChoiceItem> getItemsById(const kelStringVector& ids) const;
    bool selectItem(const kelString& id);
    // The subclass reports a pick.
    void onItemChosen(int index);
    void runItemActions(const kelString& id);
    void itemChosen(const kelString& buttonName, const kelString& itemId) override;

    bool hasMenuDisplayItem() const { return hasMenuDisplayItem_; }
    const std::vector<kelChoiceItem>& getItems() const { return items; }
    const std::vector<kelChoiceItem>& getAllItems() const { return allItems; }
    const kelStringVector& getAlwaysActions() const { return alwaysActions; }

protected:
    kelChoiceButtonDelegate* delegate_;
    bool hasMenuDisplayItem_ = false;
    std::vector<kelChoiceItem> items;
    std::vector<kelChoiceItem> allItems;
    kelStringVector alwaysActions;
};
