/*
 * Reads a button's choices from XML, answers lookups by id and turns a pick into actions. Loading
 * builds a list, hands it to setItems, attaches further actions and then copies the result to
 * allItems, from which getItemsById can still pick after setItems has shown a different list. A
 * pick enters at onItemChosen and goes to the delegate; when the button is its own delegate, it
 * continues through itemChosen to runItemActions. A separate delegate has to call runItemActions
 * itself if the actions are to run.
 */
#include "toolkit/views/kelchoicebutton.h"

#include "toolkit/views/kelxmltexts.h"
#include "toolkit/xml/kelxmlelement.h"

void kelChoiceItem::loadFromXML(const kelXMLElement* element)
{
    if (!element)
        return;
    // The order matters, as each fallback uses a field read before it: an item with only the
    // UpImage "go.png" gets "go.png" as text and as value, while the Text "Run" without a Value
    // gives the value "Run".
    upImage = element->getChildText("UpImage");
    text = element->getChild("Text") ? element->getChildText("Text") : upImage;
    value = element->getChild("Value") ? element->getChildText("Value") : text;
    downImage = element->getChildText("DownImage");
    hotImage = element->getChildText("HotImage");
    // The fallback depends on presence, not content: an empty DisabledImage element still keeps
    // DisabledUpImage from being read.
    disabledImage = element->getChild("DisabledImage") ? element->getChildText("DisabledImage")
                                                       : element->getChildText("DisabledUpImage");
    disabledDownImage = element->getChildText("DisabledDownImage");
    activeUpImage = element->getChildText("ActiveUpImage");
    activeDownImage = element->getChildText("ActiveDownImage");
    activeHotImage = element->getChildText("ActiveHotImage");
    activeDisabledImage = element->getChildText("ActiveDisabledImage");
    activeDisabledDownImage = element->getChildText("ActiveDisabledDownImage");
    toggle = element->getChildText("Toggle").toLower() == "on";
    startItem = element->getChildText("StartItem").toBool(BoolReading::LowerStartsWithT);
    kelTools::appendChildTexts(element, "Action", actions);
}

kelChoiceButton::kelChoiceButton(kelChoiceButtonDelegate* delegate, const kelString& holderName)
    : kelDataHolder(holderName, kelString(), false), delegate_(delegate ? delegate : this)
{
}

kelString kelChoiceButton::getData()
{
    const kelChoiceItem* item = getSelectedItem();
    if (!item)
        return kelString();
    return item->value.isEmpty() ? item->text : item->value;
}

void kelChoiceButton::setData(const kelString& text)
{
    // An unknown id keeps the current choice, unlike selectItem, which passes -1 on to
    // setCurrentIndex.
    const int index = findItem(text);
    if (index >= 0)
        setCurrentIndex(index);
}

void kelChoiceButton::setItems(const std::vector<kelChoiceItem>& list, const kelString& selectId)
{
    // This empties `items`, so the list passed in must not be the reference that getItems returns;
    // it would be empty before the copy is made.
    clearItems();
    items = list;
    const int index = findItem(selectId);
    if (index >= 0)
        setCurrentIndex(index);
}

const kelStringVector& kelChoiceButton::readKeys()
{
    static const kelStringVector keys = {"MenuDisplayItem", "InitialChoiceIndex", "InitialChoice", "ChoiceItem",
                                         "ItemSelectedAction", "AlwaysAction"};
    return keys;
}

void kelChoiceButton::loadFromXML(const kelXMLElement* element)
{
    if (!element)
        return;
    std::vector<kelChoiceItem> list;
    kelString initial;
    if (const kelXMLElement* header = element->getChild("MenuDisplayItem")) {
        kelChoiceItem item;
        item.loadFromXML(header);
        initial = item.text;
        list.push_back(item);
        hasMenuDisplayItem_ = true;
    }
    const bool headed = hasMenuDisplayItem_;
    // Counts the ChoiceItem elements from 0; -1 matches none of them. When the index is present,
    // InitialChoice is not read.
    const int initialIndex = !headed && element->getChild("InitialChoiceIndex")
                                 ? element->getChild("InitialChoiceIndex")->getIntValue()
                                 : -1;
    if (!headed && !element->getChild("InitialChoiceIndex"))
        initial = element->getChildText("InitialChoice");
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "ChoiceItem");
    // The last match wins: with InitialChoiceIndex 1 and the items A, B and C, where C is marked
    // as start item, B is taken first and then replaced by C.
    for (size_t i = 0; i < children.size(); ++i) {
        kelChoiceItem item;
        item.loadFromXML(children[i]);
        // Only without a header does the item pick the initial choice.
        if (!headed && (int(i) == initialIndex || item.startItem))
            initial = item.text;
        list.push_back(item);
    }
    if (!list.empty())
        setItems(list, initial);
    kelXMLElementVector selected;
    element->getChildrenWithTags(selected, "ItemSelectedAction");
    for (const kelXMLElement* entry : selected) {
        if (!entry->getChild("ItemId"))
            continue;
        // Has to come after setItems, because findItem searches `items`. Entries with an unknown
        // id are dropped.
        const int index = findItem(entry->getChildText("ItemId"));
        if (index >= 0)
            kelTools::appendChildTexts(entry, "Action", items[size_t(index)].actions);
    }
    kelTools::appendChildTexts(element, "AlwaysAction", alwaysActions);
    // Copied last, so that allItems carries the actions added by the loop above.
    allItems = items;
}

int kelChoiceButton::findItem(const kelString& id) const
{
    if (id.isEmpty())
        return -1;
    // The three fields are tested item by item, so an earlier item's value beats a later item's
    // text: with text "A", value "B" first and text "B" second, the id "B" gives 0.
    for (size_t i = 0; i < items.size(); ++i) {
        const kelChoiceItem& item = items[i];
        if (item.text == id || item.upImage == id || item.value == id)
            return int(i);
    }
    return -1;
}

kelString kelChoiceButton::getItemId(int index) const
{
    return index >= 0 && size_t(index) < items.size() ? items[size_t(index)].text : kelString();
}

std::vector<kelChoiceItem> kelChoiceButton::getItemsById(const kelStringVector& ids) const
{
    if (ids.empty())
        return allItems;
    std::vector<kelChoiceItem> found;
    // The result follows the order of the ids, not of the list. Unknown ids are skipped and a
    // repeated id repeats its item: "B", "x", "A" gives B and A.
    for (const kelString& id : ids) {
        for (const kelChoiceItem& item : allItems) {
            if (item.text == id || item.value == id || item.upImage == id) {
                found.push_back(item);
                break;
            }
        }
    }
    return found;
}

bool kelChoiceButton::selectItem(const kelString& id)
{
    const int index = findItem(id);
    setCurrentIndex(index);
    return index >= 0;
}

void kelChoiceButton::onItemChosen(int index)
{
    if (index == 0 && hasMenuDisplayItem_)
        return;
    if (delegate_)
        delegate_->itemChosen(getButtonName(), getItemId(index));
    // The header comes back only after the delegate has returned.
    if (hasMenuDisplayItem_)
        setCurrentIndex(0);
}

void kelChoiceButton::runItemActions(const kelString& id)
{
    // An unknown or empty id has no actions of its own, but the common ones still run.
    const int index = findItem(id);
    // Copies: an action may change the lists.
    if (index >= 0) {
        const kelStringVector actions = items[size_t(index)].actions;
        for (const kelString& action : actions)
            performChoiceAction(action);
    }
    const kelStringVector always = alwaysActions;
    for (const kelString& action : always)
        performChoiceAction(action);
}

void kelChoiceButton::itemChosen(const kelString&, const kelString& itemId)
{
    runItemActions(itemId);
}
