/*
 * Draws a push, toggle or radio button and turns clicks on it into actions. Mouse handlers move
 * up_, the state that drawing and the choice of toggle list both read; a release inside the button
 * then calls onButtonEvent on the delegate, or on the button itself when there is none. Space,
 * Return and Enter take the same path through press. Radio buttons of a group share a text,
 * radioGroup_, and learn through a "RadioButtonClicked" broadcast which of them is to be down.
 */
#include "toolkit/views/button.h"

#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelviewservices.h"
#include "toolkit/views/kelxmltexts.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>
#include <QKeyEvent>

#include <algorithm>

namespace nuvelo {

Button::Button(kelViewable* parent, kelGraphicsTool* tool, const kelString& viewId, int type,
               ButtonDelegate* delegate)
    : kelView(parent, tool, false), type_(type), delegate_(delegate)
{
    init();
    setViewId(viewId);
    kelViewable::setVisible(true);
}

Button::Button(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelView(parent, tool, true)
{
    init();
    configureWithXML(element);
}

void Button::init()
{
    addType("Button");
    getBackgroundRenderer()->setFillBackground(true);
    setBorder(false);
    setFocusPolicy(Qt::StrongFocus);
}

const kelStringVector& Button::readKeys()
{
    static const kelStringVector keys = [] {
        kelStringVector all = kelView::readKeys();
        all.insert(all.end(),
                   {"RadioGroup", "ButtonType", "RadioNeighbor", "IsUp", "Enabled", "CanBeHot", "DisabledImage",
                    "DisabledUpImage", "UpImage", "DownImage", "DisabledDownImage", "HotImage", "Text", "Justify",
                    "UpBackgroundColor", "DownBackgroundColor", "DisabledBackgroundColor", "HotBackgroundColor",
                    "PushAction", "ToggleOnAction", "ToggleOffAction", "RadioSelectedAction"});
        return all;
    }();
    return keys;
}

void Button::configureWithXML(kelXMLElement* element)
{
    kelView::configureWithXML(element);
    if (!element)
        return;
    if (const auto& build = kelViewServices::instance().loadLayoutAndChildren)
        build(this, element);
    const kelXMLElement* group = element->getChild("RadioGroup");
    // A "RadioGroup" child makes this a radio button whatever "ButtonType" says; a type text other
    // than "toggle" or "radio" gives a push button.
    const kelString typeText = group ? kelString("radio") : element->getChildText("ButtonType").toLower();
    type_ = typeText == "toggle" ? kToggle : typeText == "radio" ? kRadio : kPush;
    radioGroup_.clear();
    if (type_ == kRadio) {
        if (group) {
            radioGroup_ = group->getText();
        } else {
            kelStringVector names{getViewId()};
            kelTools::appendChildTexts(element, "RadioNeighbor", names);
            // Sorting makes the group text independent of the order in which neighbours are named:
            // "b" naming "c" and "a", and "a" naming "b" and "c", both get "abc". Each button must
            // name all the others, or the texts differ and they do not act as one group.
            std::sort(names.begin(), names.end());
            for (const kelString& name : names)
                radioGroup_ += name;
        }
    }
    // These stay on unless the text is "false" in any case ("no", "f" and an
    // absent child leave them on).
    up_ = element->getChildText("IsUp").toBool(BoolReading::NotLowerEqualsFalse);
    enabled_ = element->getChildText("Enabled").toBool(BoolReading::NotLowerEqualsFalse);
    canBeHot_ = element->getChildText("CanBeHot").toBool(BoolReading::NotLowerEqualsFalse);
    hot_ = false;
    // A "DisabledImage" child wins over "DisabledUpImage" even when its text is empty.
    const kelString disabled = element->getChild("DisabledImage")
                                   ? element->getChildText("DisabledImage")
                                   : element->getChildText("DisabledUpImage");
    // Runs after canBeHot_ is read, and a hot image that loads turns that flag on even when
    // "CanBeHot" is "false". The button takes the up image's size only when no "ScreenRect" is
    // given.
    setImages(element->getChildText("UpImage"), element->getChildText("DownImage"), disabled,
              element->getChildText("DisabledDownImage"), element->getChildText("HotImage"),
              !element->getChild("ScreenRect"));
    label_ = element->getChildText("Text");
    if (element->getChild("Justify")) {
        // Only the first letter counts, so "Left" and "l" mean the same; without the child
        // justify_ stays as it was.
        const char first = element->getChildText("Justify").toLower().charAt(0);
        justify_ = first == 'l' ? kLeft : first == 'r' ? kRight : kCentred;
    }
    upColor_.loadFromChild(element, "UpBackgroundColor");
    downColor_.loadFromChild(element, "DownBackgroundColor");
    disabledColor_.loadFromChild(element, "DisabledBackgroundColor");
    hotColor_.loadFromChild(element, "HotBackgroundColor");
    appendOwnActions(element, "PushAction", pushActions_);
    appendOwnActions(element, "ToggleOnAction", toggleOnActions_);
    appendOwnActions(element, "ToggleOffAction", toggleOffActions_);
    appendOwnActions(element, "RadioSelectedAction", radioActions_);
    if (!radioGroup_.isEmpty())
        listenTo("RadioButtonClicked", Broadcaster::kAllModels);
}

void Button::setUp(bool up)
{
    // Sets the state without running actions, so a button put up by its group does not fire.
    up_ = up;
    update();
}

void Button::setEnabled(bool enabled)
{
    enabled_ = enabled;
    update();
}

void Button::setImages(const kelString& up, const kelString& down, const kelString& disabled,
                       const kelString& disabledDown, const kelString& hot, bool sizeToImage)
{
    upImage_ = up;
    downImage_ = down;
    disabledImage_ = disabled;
    disabledDownImage_ = disabledDown;
    hotImage_ = hot;
    if (kelGraphicsTool* tool = getGraphicsTool()) {
        if (sizeToImage && !up.isEmpty())
            if (const QImage* image = tool->getImage(up))
                setScreenRect(kelRect(0.f, float(image->width()), 0.f, float(image->height()), false));
        if (!hot.isEmpty() && tool->getImage(hot))
            canBeHot_ = true;
    }
    // The fill is left out only when both the up and the down image are named.
    getBackgroundRenderer()->setFillBackground(up.isEmpty() || down.isEmpty());
}

void Button::setLabel(const kelString& text, const kelString& fontName, int justification)
{
    label_ = text;
    if (!fontName.isEmpty()) {
        setFontName(fontName);
        justify_ = justification;
    }
    update();
}

void Button::press(bool pressDown, bool release, bool shift, bool control)
{
    // The centre lies inside the button, so the release counts as a click.
    const kelPosition centre = getBounds().getIntegerCenter();
    if (pressDown)
        onMouseDown(centre, shift, control, this);
    if (release)
        onMouseUp(centre, shift, control, this);
}

void Button::appendOwnActions(const kelXMLElement* element, const char* name, nuvelo::OriginTexts& list) const
{
    kelStringVector texts;
    kelTools::appendChildTexts(element, name, texts);
    for (const kelString& text : texts)
        list.push_back({text, getContentOrigin()});
}

void Button::addEventAction(const nuvelo::OriginText& action, const kelString& kind)
{
    // A kind that matches none adds nothing, but the run at the end still takes place. When a
    // toggle button that is down with one "toggleon" action gets a second, the first runs again,
    // then the new one.
    const kelString k = kind.toLower();
    if (k == "push")
        pushActions_.push_back(action);
    else if (k == "toggleon")
        toggleOnActions_.push_back(action);
    else if (k == "toggleoff")
        toggleOffActions_.push_back(action);
    else if (k == "radioselected")
        radioActions_.push_back(action);
    // Content relies on this: the current state's whole list runs again.
    if (type_ == kToggle)
        runActionList(up_ ? toggleOffActions_ : toggleOnActions_);
    else if (type_ == kRadio && !up_)
        runActionList(radioActions_);
}

void Button::clearActions()
{
    pushActions_.clear();
    toggleOnActions_.clear();
    toggleOffActions_.clear();
    radioActions_.clear();
}

void Button::runActionList(const nuvelo::OriginTexts& list)
{
    // A copy: an action may change the button's lists.
    const nuvelo::OriginTexts actions = list;
    for (const nuvelo::OriginText& action : actions)
        performAction(action);
}

bool Button::inside(const kelPosition& p) const
{
    // The point is in the button's own coordinates, and all four edges count as inside: at width
    // 80, x from 0 to 80.
    return p.x >= 0.f && p.y >= 0.f && p.x <= float(width()) && p.y <= float(height());
}

void Button::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    kelView::onMouseDown(p, shift, control, view);
    if (!enabled_)
        return;
    // Kept so that a radio button can go back to this state when the pointer is dragged or
    // released outside.
    upAtPress_ = up_;
    // A toggle button changes here, at the press, and neither drag nor release changes it back.
    up_ = type_ == kToggle ? !upAtPress_ : false;
    update();
}

void Button::onMouseDrag(const kelPosition& p, bool, bool, kelView*)
{
    if (!enabled_)
        return;
    if (type_ == kPush)
        up_ = !inside(p);
    else if (type_ == kRadio)
        up_ = inside(p) ? true : upAtPress_;
    update();
}

void Button::onMouseUp(const kelPosition& p, bool, bool, kelView*)
{
    if (!enabled_)
        return;
    const bool in = inside(p);
    if (type_ == kPush)
        up_ = true;
    else if (type_ == kRadio)
        up_ = in ? true : upAtPress_;
    // up_ has to be settled before this call, since onButtonEvent picks the toggle list by it. A
    // delegate replaces the button's own handling, so the action lists and the radio broadcast run
    // only if it brings them about. The receiver must leave the button alive, as update() follows.
    if (in)
        (delegate_ ? delegate_ : this)->onButtonEvent(this);
    update();
}

void Button::onMouseEnter()
{
    if (canBeHot_)
        hot_ = true;
    update();
}

void Button::onMouseLeave()
{
    hot_ = false;
    update();
}

void Button::onButtonEvent(Button*)
{
    switch (type_) {
    case kPush: runActionList(pushActions_); break;
    // up_ already holds the new state: a button that was up is down after the press and runs the
    // toggle-on list.
    case kToggle: runActionList(up_ ? toggleOffActions_ : toggleOnActions_); break;
    default:
        runActionList(radioActions_);
        // Sent after the actions; the button itself, left up by the release, is put down by
        // handleEvent when this reaches it.
        if (!radioGroup_.isEmpty())
            Broadcaster::broadcastGlobal("RadioButtonClicked", Broadcaster::kAllModels,
                                         {{"selectedButton", getViewId()}, {"radioGroup", radioGroup_}});
    }
}

void Button::handleEvent(kelEvent event, Broadcaster* sender)
{
    if (event.isEvent("RadioButtonClicked")) {
        // In group "abc" with "b" selected, "b" goes down while "a" and "c" go up.
        if (!radioGroup_.isEmpty() && event.getArgument("radioGroup") == radioGroup_)
            setUp(event.getArgument("selectedButton") != getViewId());
        return;
    }
    kelView::handleEvent(event, sender);
}

kelString Button::imageToShow() const
{
    if (enabled_) {
        if (up_)
            return hot_ && !hotImage_.isEmpty() ? hotImage_ : upImage_;
        return downImage_;
    }
    if (!up_ && !disabledDownImage_.isEmpty())
        return disabledDownImage_;
    if (!disabledImage_.isEmpty())
        return disabledImage_;
    return up_ ? upImage_ : downImage_;
}

void Button::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    kelBackgroundRenderer* background = getBackgroundRenderer();
    if (!tool || !background)
        return;
    const kelColor& colour = !enabled_    ? disabledColor_
                             : !up_       ? downColor_
                             : hot_       ? hotColor_
                                          : upColor_;
    background->setBackgroundColor(colour);
    const kelRect bounds = getBounds();
    if (background->getFillBackground()) {
        tool->setColor(colour);
        tool->fillRect(bounds, 0.f);
    }
    const kelString image = imageToShow();
    if (!image.isEmpty())
        tool->drawRotatedImage(getCachedImage(image), true, 0.f, bounds.getIntegerCenter());
    if (!label_.isEmpty()) {
        // The anchor for the text: at width 100 and a margin of 4, x is 4, 96 or 50.
        const float x = justify_ == kLeft    ? float(margin_)
                        : justify_ == kRight ? float(width() - margin_)
                                             : float(width()) / 2;
        const kelString font = getFontName().isEmpty() ? kelString("normal") : getFontName();
        tool->drawText(label_, font, justify_, 0, false, nullptr,
                       kelPosition(x, float(height()) / 2));
    }
    background->renderBlocks();
    drawBorder();
    if (hasFocus())
        drawFocusMark();
}

void Button::drawFocusMark()
{
    kelGraphicsTool* tool = getGraphicsTool();
    const float inset = 3.f;
    // The mark needs more than 6 pixels each way; at 80 by 24 it runs from 3 to 77 across and from
    // 3 to 21 down.
    if (!tool || width() <= 2 * int(inset) || height() <= 2 * int(inset))
        return;
    // Both setters return the earlier setting, which is put back at the end for whatever is drawn
    // next.
    const kelColor before = tool->setColor(0.1f, 0.25f, 0.7f, 1.f);
    const int pen = tool->setPenWidth(2.f);
    tool->drawRect(kelRect(inset, float(width()) - inset, inset, float(height()) - inset, false));
    tool->setPenWidth(float(pen));
    tool->setColor(before);
}

void Button::onFocusIn()
{
    kelView::onFocusIn();
    update();
}

void Button::onFocusOut()
{
    kelView::onFocusOut();
    update();
}

void Button::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        kelView::keyPressEvent(event);
        return;
    }
    // Accepted even when nothing is done below, so a repeat or a press on a disabled button does
    // not go on to the parent widget.
    event->accept();
    if (event->isAutoRepeat() || !enabled_)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    press(true, true, modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier));
}

void Button::setColors(const kelColor& up, const kelColor& down, const kelColor& hot)
{
    upColor_ = up;
    downColor_ = down;
    hotColor_ = hot;
    update();
}

} // namespace nuvelo
