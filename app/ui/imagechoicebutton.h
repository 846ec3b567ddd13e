// ImageChoiceButton: a button that shows the image of the chosen item of a
// list. Pressing it opens a column of pop-up buttons, one per item, laid over
// the main panel above and below it (around it, all above or all below as
// room and "PopupDirection" allow); the column always lists the items in
// their order from top to bottom. Releasing on a pop-up (press, drag,
// release) or clicking one chooses its item: the button takes the item's
// images and the item's actions run, then the always-actions.
//
// While the pop-ups are open the near-transparent cover lies over
// "MainPanel": a click elsewhere closes them and reaches nothing below. A
// deactivated, moved or resized application window closes them too.
//
// The pop-ups are child widgets of the main panel, named after their item's
// up image; the button keeps them by name but the panel owns them. Main
// thread only.
#pragma once

#include "toolkit/views/button.h"
#include "toolkit/views/kelchoicebutton.h"
#include "toolkit/views/kelviewcover.h"

#include <QPointer>

#include <map>

namespace nuvelo {

class ImageChoiceButton : public Button, public kelChoiceButton, public kelViewCoverResponder
{
    Q_OBJECT
public:
    enum Direction { kUp = 0, kDown = 1, kAround = 2 };
    enum Layout { kLayoutAround = 0, kLayoutAbove = 1, kLayoutBelow = 2 };

    ImageChoiceButton(kelViewable* parent, kelGraphicsTool* tool, const kelString& name);
    // The interface loader's form: an empty name, then the element.
    ImageChoiceButton(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~ImageChoiceButton() override;

    void configureWithXML(kelXMLElement* element) override;
    // Every child configureWithXML reads beyond those every viewable reads.
    static const kelStringVector& readKeys();
    bool getAccessibleText(kelString& text) override;
    kelString getTypeName() override { return "ImageChoiceButton"; }
    void handleEvent(kelEvent event, Broadcaster* sender) override;

    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onButtonEvent(Button* button) override;
    void onCoverClicked() override { hidePopups(); }

    // The choice list's display.
    int getCurrentIndex() override;
    void setCurrentIndex(int index) override;
    void clearItems() override;
    kelString getButtonName() override { return getViewId(); }
    void performChoiceAction(const kelString& action) override { performAction(action); }
    kelChoiceItem* getSelectedItem() override;
    void setItems(const std::vector<kelChoiceItem>& list, const kelString& selectId) override;

    void showPopups();
    void hidePopups();
    int chooseLayout() const;
    bool popupsOpen() const { return open_; }
    int getPopupDirection() const { return direction_; }
    bool showsSelectionInPopups() const { return showSelection_; }
    // The pop-up of the item with that up image, or null.
    Button* getPopup(const kelString& upImage) const;

private:
    void init();
    void createPopupButton(const kelChoiceItem& item);
    kelView* mainPanel() const { return getCoveredView(); }
    int selectedOrFirst();
    void place(Button* popup, int left, int top, int width, int height);
    int imageHeight(const kelChoiceItem& item) const;

    bool showSelection_ = false;
    bool open_ = false;
    bool openedByPress_ = false;
    Button* underMouse_ = nullptr;
    int direction_ = kAround;
    kelString shownUpImage_;
    std::map<kelString, QPointer<Button>> popups_;
};

} // namespace nuvelo
