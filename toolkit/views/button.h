// Button: the drawn push, toggle and radio button of lab interfaces. It shows
// one of five named images and a one-line label over a background colour
// chosen by its state, and runs lists of action strings when clicked.
//
// Radio buttons that share a group name keep one of the group down: a click
// broadcasts "RadioButtonClicked" to every model, and each button of the group
// (the clicked one too) sets itself down or up by the selected ViewId; the
// group's state lives only in the buttons. A group name may be given, or made
// from the button's own ViewId and its "RadioNeighbor" names sorted and
// joined, so buttons that name each other compute the same one.
//
// Clicks are reported to a ButtonDelegate: the one given at construction, or
// the button itself, which runs its lists. Child views the element describes
// are built through kelViewServices::loadLayoutAndChildren when installed.
// The button does not own its delegate. Main thread only.
#pragma once

#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelview.h"

namespace nuvelo {

class Button;

class ButtonDelegate
{
public:
    virtual ~ButtonDelegate() = default;
    virtual void onButtonEvent(Button* button) = 0;
};

class Button : public kelView, public ButtonDelegate
{
    Q_OBJECT
public:
    enum Type { kToggle = 0, kPush = 1, kRadio = 2 };
    enum Justify { kCentred = 0, kLeft = 1, kRight = 2 };

    Button(kelViewable* parent, kelGraphicsTool* tool, const kelString& viewId, int type,
           ButtonDelegate* delegate);
    Button(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    // Every child configureWithXML reads, the view's own included.
    static const kelStringVector& readKeys();

    virtual void setUp(bool up);
    bool isUp() const { return up_; }
    void setEnabled(bool enabled) override;
    bool isButtonEnabled() const { return enabled_; }
    bool isHot() const { return hot_; }
    int getButtonType() const { return type_; }
    // The delegate given at construction; null when the button runs its own lists.
    ButtonDelegate* getDelegate() const { return delegate_; }
    // A panel that handles the presses of buttons built from its description.
    void setDelegate(ButtonDelegate* delegate) { delegate_ = delegate; }
    const kelString& getRadioGroup() const { return radioGroup_; }
    const kelString& getLabel() const { return label_; }
    int getJustification() const { return justify_; }

    void setImages(const kelString& up, const kelString& down, const kelString& disabled,
                   const kelString& disabledDown, const kelString& hot, bool sizeToImage);
    void setLabel(const kelString& text, const kelString& fontName, int justification);
    // The background colours of the up, down and hot states.
    void setColors(const kelColor& up, const kelColor& down, const kelColor& hot);
    // A click from code at the button's centre.
    void press(bool pressDown, bool release, bool shift, bool control);
    // Appends to the list of kind "push", "toggleon", "toggleoff" or
    // "radioselected", then runs the list of the button's current state: a
    // toggle that is down runs its whole toggle-on list, one that is up its
    // toggle-off list, a radio button that is down its radio-selected list.
    // The text keeps its origin: a page's text runs as the page's.
    void addEventAction(const nuvelo::OriginText& action, const kelString& kind);
    void clearActions();

    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void render() override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    void onButtonEvent(Button* button) override;
    void onFocusIn() override;
    void onFocusOut() override;

protected:
    // Space, Return and Enter click a focused button, as a mouse click at its
    // centre does (a user on the keyboard reaches every action).
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The keyboard focus shows as a dark frame inside the border.
    void drawFocusMark();

    void init();
    bool inside(const kelPosition& p) const;
    kelString imageToShow() const;
    void runActionList(const nuvelo::OriginTexts& list);
    // Appends the texts of the children of that name with the button's own origin.
    void appendOwnActions(const kelXMLElement* element, const char* name, nuvelo::OriginTexts& list) const;

    nuvelo::OriginTexts pushActions_, toggleOnActions_, toggleOffActions_, radioActions_;
    bool up_ = true;
    bool upAtPress_ = true;
    bool enabled_ = true;
    bool hot_ = false;
    bool canBeHot_ = true;
    int type_ = kPush;
    kelString radioGroup_;
    kelString label_;
    int justify_ = kCentred;
    int margin_ = 3;
    kelString upImage_, downImage_, disabledImage_, disabledDownImage_, hotImage_;
    ButtonDelegate* delegate_ = nullptr;
    kelColor upColor_{0.9f, 0.9f, 0.9f, 1.f};
    kelColor downColor_{0.5f, 0.5f, 0.5f, 1.f};
    kelColor disabledColor_{0.75f, 0.75f, 0.75f, 1.f};
    kelColor hotColor_{0.9f, 0.5f, 0.5f, 1.f};
};

} // namespace nuvelo
