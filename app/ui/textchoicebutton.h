// TextChoiceButton: the lab's drop-down list of choices, a combo box whose
// entries are the items of its choice-button part (one entry per item, at
// the same index). Choosing an entry, the current one again included, runs
// that item's actions and the button's always-actions; with a menu display
// item the list then shows the header again. The choice is published as a
// data holder under the ViewId.
//
// Entries added one by one (addChoice) may show the item's images as icons
// when the graphics tool holds them; entries from the interface description
// are text entries. The delegate is not owned. Main thread only.
#pragma once

#include "toolkit/views/kelchoicebutton.h"
#include "toolkit/views/kelviewable.h"

#include <QComboBox>

namespace nuvelo {

class TextChoiceButton : public QComboBox, public kelViewable, public kelChoiceButton
{
    Q_OBJECT
public:
    TextChoiceButton(kelViewable* parent, kelChoiceButtonDelegate* delegate, const kelString& name);
    // The interface loader's form: an empty name, then the element.
    TextChoiceButton(kelViewable* parent, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    // Every child configureWithXML reads beyond those every viewable reads.
    static const kelStringVector& readKeys();
    void addChoice(const kelChoiceItem& item);
    void setFontName(const kelString& name) override;
    bool canToggleChoices() const { return canToggle_; }

    // The choice-button part's display.
    int getCurrentIndex() override { return QComboBox::currentIndex(); }
    void setCurrentIndex(int index) override { QComboBox::setCurrentIndex(index); }
    void clearItems() override;
    kelString getButtonName() override { return getViewId(); }
    void performChoiceAction(const kelString& action) override { performAction(action); }
    kelChoiceItem* getSelectedItem() override;
    void setItems(const std::vector<kelChoiceItem>& list, const kelString& selectId) override;

    using QComboBox::raise;
    using QComboBox::update;
    using QComboBox::repaint;
    using kelViewable::setVisible;
    void setVisible(bool visible) override { QComboBox::setVisible(visible); }
    void raise() override { QComboBox::raise(); }
    void update() override { QComboBox::update(); }
    void repaint() override { QComboBox::repaint(); }
    bool getAccessibleText(kelString& text) override;
    void saveOwnXML(kelXMLElement*, const kelString&) override {}
    kelString getTypeName() override { return "TextChoiceButton"; }

public slots:
    void onTextChoiceChanged(int index);

private:
    bool canToggle_ = false;
};

} // namespace nuvelo
