/*
 * Shows one of a list of named images with its caption, answers the mouse and runs action strings.
 * Timer ticks, showImage and the first added image go through advanceImage, which wraps the index
 * and measures size_; getBounds turns size_ and the position into the box that drawing, hit
 * testing and dragging work from. In tree mode the mouse handlers pass the event to the view;
 * otherwise drags and action lists follow. Font and caption placement belong before the first
 * image, which is measured as it is added. The id registry lets flashImage find and reuse its
 * temporary images.
 */
#include "toolkit/views/kelsmartimage.h"

#include "toolkit/base/actionsink.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/kelview.h"
#include "toolkit/views/kelxmltexts.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>

#include <algorithm>

namespace {
// The name under which no image ever exists: a flash advances to it to vanish.
const char* const kNoImage = "NON_EXISTENT_IMAGE_NAME_737";

// Built on first use, so it exists whatever the order in which other statics start. Its bare
// pointers stay valid because the destructor calls leaveRegistry.
std::map<kelString, kelSmartImage*>& registry()
{
    static std::map<kelString, kelSmartImage*> images;
    return images;
}
int sCounter = 0;

// Gathers the action lists of one tag under their image names. A list that names no image goes
// under "ALL", which runActions runs whatever image is shown. Lists with the same name add up,
// since they are appended to one map entry.
void readActions(kelXMLElement* element, const char* tag, std::map<kelString, kelStringVector>& map)
{
    kelXMLElementVector lists;
    element->getChildrenWithTags(lists, tag);
    for (const kelXMLElement* list : lists) {
        kelString name = list->getChildText("ImageName");
        if (name.isEmpty())
            name = list->getChildText("Image");
        if (name.isEmpty())
            name = "ALL";
        kelTools::appendChildTexts(list, "Action", map[name]);
    }
}

char firstLower(const kelXMLElement* element, const char* tag)
{
    return element->getChildText(tag).toLower().charAt(0);
}

} // namespace

// The counter is shared and only goes up, so made-up ids differ from each other: SmartImage-0,
// then SmartImage-1.
kelString kelSmartImage::makeId()
{
    return "SmartImage-" + kelString::fromInt(sCounter++);
}

kelSmartImage::kelSmartImage(kelView* view, kelXMLElement* element, bool isTemplate)
    : kelViewRenderer(view), kelResizeChild(view), template_(isTemplate)
{
    init(view);
    id_ = makeId();
    // Puts the element's Id, even an empty one, in place of the made-up id, which therefore lasts
    // only when element is null.
    loadFromXML(element);
    if (!template_ && view_)
        view_->addSmartImage(this);
}

kelSmartImage::kelSmartImage(kelView* view, const kelString& id, bool isTemplate)
    : kelViewRenderer(view), kelResizeChild(view), template_(isTemplate)
{
    init(view);
    id_ = id.isEmpty() ? makeId() : id;
    if (!id.isEmpty())
        enterRegistry();
    if (!template_ && view_)
        view_->addSmartImage(this);
}

void kelSmartImage::init(kelView* view)
{
    view_ = view;
    setGraphicsTool(view ? view->getGraphicsTool() : kelGraphicsTool::getDefaultTool());
    setFlags(1);
    // timer_ is a member, so it is destroyed before the QObject base and has left the child list
    // by the time QObject deletes its children.
    timer_.setParent(this);
    connect(&timer_, &QTimer::timeout, this, &kelSmartImage::onTimerExpired);
}

kelSmartImage::~kelSmartImage()
{
    timer_.stop();
    leaveRegistry();
    // When the view itself deletes the image, clearViewLink has already nulled view_, so the view
    // is not called back during its own clean-up.
    if (view_)
        view_->removeSmartImage(this);
}

// Templates and empty ids stay out. A second image with the same id takes over the entry, and
// findSmartImage then returns the newer one.
void kelSmartImage::enterRegistry()
{
    if (!template_ && !id_.isEmpty())
        registry()[id_] = this;
}

void kelSmartImage::leaveRegistry()
{
    // The pointer is compared because a newer image may have taken over this id; the older one's
    // death must not remove the newer one's entry.
    auto it = registry().find(id_);
    if (it != registry().end() && it->second == this)
        registry().erase(it);
}

void kelSmartImage::clearViewLink()
{
    view_ = nullptr;
    detachFromView();
}

kelSmartImage* kelSmartImage::findSmartImage(const kelString& id)
{
    auto it = registry().find(id);
    return it == registry().end() ? nullptr : it->second;
}

// Can run again on a loaded image, but not as a reset: font, caption placement, alignment and
// layer fall back to defaults when missing, border, drag mode and deletion keep their old values,
// and images and actions are added to those already there.
void kelSmartImage::loadFromXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelViewRenderer::loadFromXML(element);
    kelResizeChild::loadFromXML(element);
    // Has to come before id_ changes, because the entry is looked up by the current id; afterwards
    // the old entry could no longer be found.
    leaveRegistry();
    id_ = element->getChildText("Id");
    enterRegistry();
    const kelString font = element->getChildText("Font");
    fontName_ = font.isEmpty() ? kelString("normal") : font;
    switch (firstLower(element, "TextPlacement")) {
    case 'l': textPlacement_ = kLeft; break;
    case 'r': textPlacement_ = kRight; break;
    case 't': textPlacement_ = kTop; break;
    case 'b': textPlacement_ = kBottom; break;
    default: textPlacement_ = kOnImage;
    }
    if (element->getChildBool("DrawBoundingRect", false))
        borderWidth_ = 1;
    if (const kelXMLElement* drag = element->getChild("UserCanDrag"))
        dragMode_ = drag->getBoolValue() ? kFree : kFixed;
    if (element->getChild("UserCanDelete")) {
        userCanDelete_ = element->getChildText("UserCanDelete").toBool(BoolReading::NotStartingWithF);
        // A text starting with "c", in either case, asks for confirmation; any other text clears
        // the flag.
        confirmDelete_ = firstLower(element, "UserCanDelete") == 'c';
    }
    if (const kelXMLElement* timer = element->getChild("Timer")) {
        // Without IntervalMillis the interval is 0, with which a running QTimer fires each time
        // the event loop has no other events left.
        timer_.setInterval(timer->getChild("IntervalMillis")
                               ? timer->getChild("IntervalMillis")->getIntValue()
                               : 0);
        if (timer->getChildBool("StartRunning", false))
            timer_.start();
    }
    // The codes say which edge of the box the position marks: 1 left, 2 right, 3 top, 4 bottom, 0
    // centred. getBounds reads them.
    const char h = firstLower(element, "HAlign");
    hAlign_ = h == 'l' ? 1 : h == 'r' ? 2 : 0;
    const char v = firstLower(element, "VAlign");
    vAlign_ = v == 't' ? 3 : v == 'b' ? 4 : 0;
    layer_ = element->getChild("Layer") ? element->getChild("Layer")->getIntValue() : 1;
    // Images come after font and placement because the first one added is measured with both. The
    // action lists can wait until later, as adding images runs no sequence actions.
    kelXMLElementVector images;
    element->getChildrenWithTags(images, "Image");
    for (const kelXMLElement* image : images)
        loadImageSequence(image->getChildText("File"), image->getChildText("Name"),
                          image->getChildText("Text"));
    readActions(element, "MouseDownAction", mouseDown_);
    readActions(element, "MouseUpAction", mouseUp_);
    readActions(element, "DoubleClickAction", doubleClick_);
    readActions(element, "SequenceAction", sequence_);
}

// Names and captions are parallel lists sharing one index, so both grow together here. Only the
// first image changes what is shown: it sets the index to 0 and measures the box; later ones just
// wait their turn.
void kelSmartImage::appendImage(const kelString& name, const kelString& text)
{
    imageNames_.push_back(name);
    texts_.push_back(text);
    if (imageNames_.size() == 1) {
        index_ = 0;
        advanceImage(0, false);
    }
}

// Takes over the image, which goes to the tool or, without a tool, is deleted. With a null image
// the name alone is listed, for a picture the tool's store already has. An unnamed image is called
// after the id and its place: the first one of "SmartImage-4" becomes "SmartImage-4-0".
bool kelSmartImage::addImage(const kelString& givenName, const kelString& text, QImage* image)
{
    kelString name = givenName;
    if (name.isEmpty() && image)
        name = id_ + "-" + kelString::fromInt(int(imageNames_.size()));
    if (image) {
        if (kelGraphicsTool* tool = getGraphicsTool())
            tool->addImage(name, image);
        else
            delete image;
    }
    appendImage(name, text);
    return true;
}

// Returns whether at least one image was added. An empty name falls back to the file pattern, so
// each picture is then stored under its own file name.
bool kelSmartImage::loadImageSequence(const kelString& fileText, const kelString& nameText,
                                      const kelString& captionText)
{
    kelGraphicsTool* tool = getGraphicsTool();
    const kelString file = kelDataHolder::expandMacros(fileText);
    kelString name = kelDataHolder::expandMacros(nameText);
    const kelString text = kelDataHolder::expandMacros(captionText);
    if (name.isEmpty())
        name = file;
    bool added = false;
    for (int i = 0;; ++i) {
        const kelString number = kelString::fromInt(i);
        kelString f = file, n = name, t = text;
        f.replace("#", number);
        n.replace("#", number);
        t.replace("#", number);
        // The store is asked first, so a picture already held under this name is not loaded again.
        if (tool && (tool->getImage(n) || tool->loadImage(f, n))) {
            appendImage(n, t);
            // Number 0 may be missing, so that sequences can start at 1: with only a1.png and
            // a2.png, "a#.png" passes over 0, adds 1 and 2, and ends at 3.
            added = true;
        } else if (i > 0) {
            break;
        }
        // Without a "#" in the name every later round would find the image
        // just added again: a fixed name takes one image.
        if (f == file || (n == name && added))
            break;
    }
    return added;
}

// The one place where the shown image is stepped and size_ measured. The view is asked to repaint
// even for zero steps, but sequence actions need a real step.
void kelSmartImage::advanceImage(int steps, bool runSequenceActions)
{
    index_ += steps;
    const int count = int(imageNames_.size());
    if (count == 0)
        return;
    // The remainder of a negative number is negative in C++, hence the added count: with 3 images,
    // one step back from 0 gives -1, then 2, the last image.
    index_ = ((index_ % count) + count) % count;
    const kelPosition i = getImageSize(), t = getTextSize();
    // The caption's size adds to the image's along the side where it stands; across it, the larger
    // counts. The extra 2 leaves 1 on each side. Image 32x32 and caption 40x12 give 74x34 side by
    // side, 42x46 stacked and 42x34 on the image.
    switch (textPlacement_) {
    case kLeft:
    case kRight: size_ = kelPosition(i.x + t.x + 2, std::max(i.y, t.y) + 2); break;
    case kTop:
    case kBottom: size_ = kelPosition(std::max(i.x, t.x) + 2, i.y + t.y + 2); break;
    default: size_ = kelPosition(std::max(i.x, t.x) + 2, std::max(i.y, t.y) + 2);
    }
    // Runs after the index has moved, so the list that runs is that of the image now shown.
    if (runSequenceActions && steps != 0)
        runActions(sequence_);
    if (view_)
        view_->update();
}

// An unknown name changes nothing, and of duplicate names the first is taken. Showing the current
// image again is zero steps and runs no sequence actions.
void kelSmartImage::showImage(const kelString& name, bool runSequenceActions)
{
    auto it = std::find(imageNames_.begin(), imageNames_.end(), name);
    if (it == imageNames_.end())
        return;
    advanceImage(int(it - imageNames_.begin()) - index_, runSequenceActions);
}

kelString kelSmartImage::getCurrentImageName()
{
    if (index_ < 0 && !imageNames_.empty())
        index_ = 0;
    return index_ < 0 ? kelString() : imageNames_[size_t(index_)];
}

kelString kelSmartImage::getCurrentText()
{
    if (index_ < 0 && !imageNames_.empty())
        index_ = 0;
    return index_ < 0 ? kelString() : texts_[size_t(index_)];
}

kelPosition kelSmartImage::getImageSize()
{
    kelGraphicsTool* tool = getGraphicsTool();
    return tool ? tool->getImageSize(getCurrentImageName()) : kelPosition(0.f, 0.f);
}

kelPosition kelSmartImage::getTextSize()
{
    kelGraphicsTool* tool = getGraphicsTool();
    return tool ? tool->getTextSize(getCurrentText(), fontName_) : kelPosition(0.f, 0.f);
}

// Places the box of size_ around the position and keeps it in bounds_. size_ dates from the last
// advanceImage, while the image and caption sizes are measured anew.
kelRect kelSmartImage::getBounds(kelPosition* imageSize, kelPosition* textSize)
{
    const kelPosition i = getImageSize(), t = getTextSize();
    const float W = size_.x, H = size_.y;
    // Where it stands on the screen (a subclass may keep its own position in
    // other coordinates).
    const kelPosition at = getPosition();
    const float x = at.x, y = at.y;
    const int P = textPlacement_;
    float left, right, top, bottom;
    // With no image to centre on (width below 1), a side caption starts or ends at the position
    // itself, as if aligned to that edge.
    if (hAlign_ == 1 || (i.x < 1 && P == kRight)) {
        left = x;
        right = x + W;
    } else if (hAlign_ == 2 || (i.x < 1 && P == kLeft)) {
        right = x;
        left = x - W;
    } else {
        left = x - W / 2;
        right = left + W;
    }
    if (vAlign_ == 3 || (i.y < 1 && P == kBottom)) {
        top = y;
        bottom = y + H;
    } else if (vAlign_ == 4 || (i.y < 1 && P == kTop)) {
        bottom = y;
        top = y - H;
    } else {
        // Puts the image's middle, not the box's, on y. With a 32 high image and a 12 high caption
        // on top, the box runs from y-29 to y+17, so the image covers y-16 to y+16 inside its
        // margin of 1.
        top = y - i.y / 2 - 1 - (P == kTop ? t.y : 0.f);
        bottom = top + H;
    }
    bounds_ = kelRect(left, right, top, bottom, false);
    if (imageSize)
        *imageSize = i;
    if (textSize)
        *textSize = t;
    return bounds_;
}

// Paints from back to front: background, image, caption, border. A fully transparent background or
// a border width of 0 leaves that step out.
void kelSmartImage::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || !isEnabled())
        return;
    kelPosition i;
    const kelRect bounds = getBounds(&i);
    drawCentre_ = bounds.getIntegerCenter();
    const kelRect frame = bounds.expandedBy(frameMargin_);
    if (backgroundColor_.alpha > 0.f) {
        tool->setColor(backgroundColor_);
        tool->fillRect(frame, cornerRadius_);
    }
    tool->drawRotatedImage(tool->getImage(getCurrentImageName()), true, 0.f, drawCentre_);
    const kelString caption = getCurrentText();
    if (!caption.isEmpty()) {
        kelString font = fontName_;
        if (font.isEmpty() && view_)
            font = view_->getFontName();
        // Declared out here because colour points into it until the text is drawn; without a font
        // record the colour stays null.
        kelFont record;
        const kelColor* colour = tool->getFont(font, record) ? &record.color : nullptr;
        const float cx = drawCentre_.x, cy = drawCentre_.y;
        // The anchor point lies just outside the image's edge: with a 32 wide image centred at x
        // 100, a caption on the right is anchored at 118 and one on the left at 82.
        switch (textPlacement_) {
        case kLeft:
            tool->drawText(caption, font, 2, 0, false, colour, {cx - i.x / 2 - 2, cy + 1});
            break;
        case kRight:
            tool->drawText(caption, font, 1, 0, false, colour, {cx + i.x / 2 + 2, cy + 1});
            break;
        case kTop:
            tool->drawText(caption, font, 0, 4, false, colour, {cx, cy - i.y / 2 - 1});
            break;
        case kBottom:
            tool->drawText(caption, font, 0, 3, false, colour, {cx, cy + i.y / 2 + 3});
            break;
        default: tool->drawText(caption, font, 0, 0, false, colour, {cx, cy + 1});
        }
    }
    if (borderWidth_ > 0) {
        tool->setColor(borderColor_);
        tool->setPenWidth(float(borderWidth_));
        tool->drawRect(frame, cornerRadius_);
    }
}

// With a caption the whole box counts as hit, without one only the opaque pixels of the image.
// Without an image nothing is hit, even where a caption is drawn.
bool kelSmartImage::containsPoint(kelPosition p)
{
    kelGraphicsTool* tool = getGraphicsTool();
    const QImage* image = tool ? tool->getImage(getCurrentImageName()) : nullptr;
    if (!image)
        return false;
    const kelRect bounds = getBounds();
    if (!getCurrentText().isEmpty())
        return bounds.contains(p);
    // The same whole-number centre as in render, so the tested pixels line up with the drawn ones.
    return kelGraphicsTool::isOpaqueAt(p, bounds.getIntegerCenter(), image);
}

void kelSmartImage::runActions(const ActionMap& map)
{
    auto run = [&](const kelString& name) {
        auto it = map.find(name);
        if (it == map.end() || !view_)
            return;
        // A copy: an action may change the lists. The strings go to the
        // sink as they are (a view's own strings may gain a queue flag; these
        // do not).
        const kelStringVector actions = it->second;
        nuvelo::ActionSink* sink = nuvelo::ActionSink::instance();
        for (const kelString& action : actions)
            if (sink)
                sink->performAction(action, view_->getModel(), false, view_->getContentOrigin());
    };
    // The general list runs first. The current name is read only after it, so if one of those
    // actions changes the image, the new image's list follows.
    run("ALL");
    run(getCurrentImageName());
}

void kelSmartImage::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (view_)
        view_->raiseSmartImage(this);
    const kelString mode = kelTools::getMouseMode();
    // Select mode does not end here: the press goes on to start a drag and run the press actions.
    if (mode == "select" && view_)
        view_->selectSmartImage(this);
    if (mode == "tree") {
        if (view_)
            view_->onMouseDown(p, shift, control, view);
        return;
    }
    // Noted before the actions run, so a press action that moves the image does not shift the
    // starting point of the drag.
    beginDrag(p);
    runActions(mouseDown_);
}

void kelSmartImage::onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (kelTools::getMouseMode() == "tree") {
        if (view_)
            view_->onMouseUp(p, shift, control, view);
        return;
    }
    runActions(mouseUp_);
}

void kelSmartImage::onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (kelTools::getMouseMode() == "tree") {
        if (view_)
            view_->onMouseDrag(p, shift, control, view);
        return;
    }
    dragTo(p);
}

void kelSmartImage::onDoubleClick(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (kelTools::getMouseMode() == "tree") {
        if (view_)
            view_->onMouseDoubleClick(p, shift, control, view);
        return;
    }
    runActions(doubleClick_);
}

void kelSmartImage::moveTo(const kelPosition& target, bool subtree, bool siblings,
                           bool keepAbove)
{
    kelPosition position = target;
    kelNode* node = getNode();
    // Among two or more children, a freely draggable node stays at least 15 above its parent, y
    // growing downwards. With the parent at y 100.7, cut to 100, a target of 90 becomes 85.
    if (keepAbove && dragMode_ == kFree && node && node->getParentNode() &&
        node->getParentNode()->getChildren().size() >= 2) {
        if (kelNodeSkin* parentSkin = node->getParentNode()->getSkin())
            position.y = std::min(position.y, float(int(parentSkin->getPosition().y)) - 15.f);
    }
    // Taken after the limit above and before position_ changes, so subtree and siblings move by
    // the distance really covered.
    const kelPosition d = position - position_;
    position_ = position;
    updatePosition();
    getBounds();
    if (!node)
        return;
    if (subtree)
        moveChildren(d);
    if (siblings)
        moveSiblings(d);
    if (keepAbove)
        alignAncestors();
    // A copy: a listener may change the node's listeners.
    const std::list<kelNodeListener*> listeners = node->getListeners();
    for (kelNodeListener* listener : listeners)
        if (kelNodeListener::isLive(listener))
            listener->nodeChanged(node);
}

void kelSmartImage::beginDrag(const kelPosition& pressPoint)
{
    pressPoint_ = pressPoint;
    dragStart_ = position_;
}

void kelSmartImage::dragTo(const kelPosition& position)
{
    if (dragMode_ == kFixed)
        return;
    // Measured from the press, not from the last event, so limits do not build up an offset: once
    // the pointer comes back in range, the image is under it again. Pressed at 100 with the image
    // at 50, a pointer at 130 asks for 80.
    const kelPosition d = position - pressPoint_;
    kelPosition next = dragStart_;
    if (dragMode_ == kFree || dragMode_ == kHorizontal)
        next.x += d.x;
    if (dragMode_ == kFree || dragMode_ == kVertical)
        next.y += d.y;
    if (view_) {
        const kelRect b = getBounds();
        const float x0 = position_.x, y0 = position_.y;
        const float w = float(view_->width()), h = float(view_->height());
        // Keeps the whole box inside the view. With 17 on either side of the position and a view
        // 200 wide, x stays between 18 and 181. The outer max makes the left and top limits win
        // when the box is larger than the view.
        next.x = std::max(x0 - b.min.x + 1, std::min(next.x, w - (b.max.x - x0) - 2));
        next.y = std::max(y0 - b.min.y + 1, std::min(next.y, h - (b.max.y - y0) - 2));
    }
    moveTo(next, true, true, true);
    if (view_)
        view_->update();
}

void kelSmartImage::runTimer(bool start, int millis)
{
    if (!start) {
        timer_.stop();
        return;
    }
    // Zero or a negative value, such as the default -1, keeps the present interval. Starting a
    // running timer begins its interval again.
    if (millis > 0)
        timer_.setInterval(millis);
    timer_.start();
}

// Copies look and behaviour, but not id, images, label, layer, timer or position. Actions are
// appended behind the image's own, so a second call adds them twice. size_ is not measured here; a
// first image added afterwards is measured with the copied font and placement.
bool kelSmartImage::copySettingsFrom(const kelSmartImage* other)
{
    if (!other)
        return false;
    dragMode_ = other->dragMode_;
    userCanDelete_ = other->userCanDelete_;
    confirmDelete_ = other->confirmDelete_;
    fontName_ = other->fontName_;
    textPlacement_ = other->textPlacement_;
    backgroundColor_ = other->backgroundColor_;
    borderColor_ = other->borderColor_;
    borderWidth_ = other->borderWidth_;
    frameMargin_ = other->frameMargin_;
    cornerRadius_ = other->cornerRadius_;
    hAlign_ = other->hAlign_;
    vAlign_ = other->vAlign_;
    auto append = [](ActionMap& to, const ActionMap& from) {
        for (const auto& entry : from)
            to[entry.first].insert(to[entry.first].end(), entry.second.begin(), entry.second.end());
    };
    append(mouseDown_, other->mouseDown_);
    append(mouseUp_, other->mouseUp_);
    append(doubleClick_, other->doubleClick_);
    append(sequence_, other->sequence_);
    return true;
}

// Works through its own sequence actions: the step to the image runs the one that starts the
// timer, and the timer's next step, to the empty frame, runs the one that stops it. Both go
// through the action sink and name the image by id, so it has to be in the registry.
bool kelSmartImage::flashImage(const kelString& imageName, const kelString& viewId,
                               const kelPosition& position, int millis)
{
    kelViewable* viewable = kelViewable::findViewable(viewId);
    kelView* view = viewable ? viewable->getOwnerView() : nullptr;
    kelGraphicsTool* tool = view ? view->getGraphicsTool() : nullptr;
    if (!tool || !tool->getImage(imageName))
        return false;
    const kelString id = imageName + "_" + viewId + "_TEMP";
    kelSmartImage* flash = findSmartImage(id);
    if (!flash) {
        flash = new kelSmartImage(view, id, false);
        flash->userCanDelete_ = false;
        flash->dragMode_ = kFixed;
        flash->addImage(imageName, kelString(), nullptr);
        flash->addImage(kNoImage, kelString(), nullptr);
        // The id contains the image name, which may hold characters such as "*" or "=" that
        // separate the parts of an action string, so it is escaped.
        const kelString timer = "action=runsmartimagetimer*id=" + kelTools::escapeForAction(id);
        flash->sequence_[imageName].push_back(timer + "*mode=start*millis=" +
                                              kelString::fromInt(millis));
        flash->sequence_[kNoImage].push_back(timer + "*mode=stop");
        // Start on the empty frame, so that showing the image below is a
        // step and its sequence action starts the timer the first time too.
        flash->advanceImage(1, false);
    }
    flash->moveTo(position, false, false, true);
    flash->showImage(imageName, true);
    return true;
}
