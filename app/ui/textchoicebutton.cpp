/*
 * Keeps two lists in step: the rows of the Qt combo box and the items vector of the choice-button
 * part. Items enter both through addChoice or setItems and leave both through clearItems, so a
 * position in one is used as a position in the other. A user's pick arrives as a Qt signal and
 * goes on to onItemChosen with that position.
 */
#include "app/ui/textchoicebutton.h"

#include "toolkit/views/kelfont.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>

namespace nuvelo {

TextChoiceButton::TextChoiceButton(kelViewable* parent, kelChoiceButtonDelegate* delegate,
                                   const kelString& name)
    : QComboBox(parent ? parent->getWidget() : nullptr),
      kelViewable(parent, this, nullptr),
      kelChoiceButton(delegate, name)
{
    addType("kelChoiceButton");
    addType("TextChoiceButton");
    setViewId(name);
    setTransparent(true);
    setFocusPolicy(Qt::NoFocus);
    // Qt sends activated for a user's choice only, a repeated one included; currentIndexChanged
    // would also answer setCurrentIndex calls from code and miss the repeat.
    connect(this, QOverload<int>::of(&QComboBox::activated), this,
            &TextChoiceButton::onTextChoiceChanged);
}

TextChoiceButton::TextChoiceButton(kelViewable* parent, kelXMLElement* element)
    : TextChoiceButton(parent, nullptr, kelString())
{
    configureWithXML(element);
}

const kelStringVector& TextChoiceButton::readKeys()
{
    static const kelStringVector keys = [] {
        kelStringVector all = kelChoiceButton::readKeys();
        all.insert(all.end(), {"Css", "Enabled", "CanToggleChoices"});
        return all;
    }();
    return keys;
}

void TextChoiceButton::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelViewable::configureWithXML(element);
    kelChoiceButton::loadFromXML(element);
    // A Css child wins over the ComboBoxCss data holder even when its text is empty; no style
    // sheet is set then.
    const kelString css = element->getChild("Css") ? element->getChildText("Css")
                                                    : kelDataHolder::getDataHolderValue("ComboBoxCss");
    if (!css.isEmpty())
        setStyleSheet(kelDataHolder::expandMacros(css).toQString());
    if (const kelXMLElement* enabled = element->getChild("Enabled"))
        setEnabled(enabled->getBoolValue());
    if (const kelXMLElement* toggle = element->getChild("CanToggleChoices"))
        canToggle_ = toggle->getBoolValue();
    // The interface loader's constructor starts with an empty name, so the data holder is named
    // here, after the element has been read.
    setNameAndGroup(getViewId(), "");
}

void TextChoiceButton::addChoice(const kelChoiceItem& item)
{
    kelGraphicsTool* tool = getGraphicsTool();
    // Without a graphics tool, an image name or a held image the item becomes a text row.
    QImage* up = tool && !item.upImage.isEmpty() ? tool->getImage(item.upImage) : nullptr;
    if (up) {
        QIcon icon;
        icon.addPixmap(QPixmap::fromImage(*up), QIcon::Normal, QIcon::On);
        if (QImage* down = item.downImage.isEmpty() ? nullptr : tool->getImage(item.downImage)) {
            icon.addPixmap(QPixmap::fromImage(*down), QIcon::Active, QIcon::Off);
            icon.addPixmap(QPixmap::fromImage(*down), QIcon::Selected, QIcon::Off);
        }
        if (QImage* disabled =
                item.disabledImage.isEmpty() ? nullptr : tool->getImage(item.disabledImage))
            icon.addPixmap(QPixmap::fromImage(*disabled), QIcon::Disabled, QIcon::Off);
        // One icon size serves all rows, so it only grows: 16x16 followed by a 40x12 image gives
        // 40x16.
        const QSize current = iconSize();
        setIconSize(QSize(std::max(current.width(), up->width()),
                          std::max(current.height(), up->height())));
        addItem(icon, QString(), item.value.toQString());
    } else {
        addItem(item.text.toQString(), item.value.toQString());
    }
    items.push_back(item);
}

void TextChoiceButton::setFontName(const kelString& name)
{
    kelViewable::setFontName(name);
    kelFont font;
    if (getGraphicsTool() && getGraphicsTool()->getFont(name, font))
        QComboBox::setFont(font.toQFont());
}

void TextChoiceButton::clearItems()
{
    QComboBox::clear();
    items.clear();
}

kelChoiceItem* TextChoiceButton::getSelectedItem()
{
    const int index = QComboBox::currentIndex();
    if (index < 0)
        return nullptr;
    // The pointer leads into the items vector, so it must not be kept across addChoice, setItems
    // or clearItems.
    const int found = findItem(getItemId(index));
    return found < 0 ? nullptr : &items[size_t(found)];
}

void TextChoiceButton::setItems(const std::vector<kelChoiceItem>& list, const kelString& selectId)
{
    kelChoiceButton::setItems(list, kelString());
    for (const kelChoiceItem& item : items)
        addItem(item.text.toQString(), item.value.toQString());
    // Selected only after the loop has added the rows, since Qt cannot select a row that is not
    // there yet. An unknown id leaves the combo box's own current row.
    const int index = findItem(selectId);
    if (index >= 0)
        QComboBox::setCurrentIndex(index);
}

bool TextChoiceButton::getAccessibleText(kelString& text)
{
    text = kelString(currentText().toUtf8());
    return !text.isEmpty();
}

void TextChoiceButton::onTextChoiceChanged(int index)
{
    onItemChosen(index);
}

} // namespace nuvelo
