#include "toolkit/views/kelsmartimage.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>

#include <algorithm>

namespace {
std::map<kelString, kelSmartImage*>& registry()
{
    static std::map<kelString, kelSmartImage*> images;
    return images;
}
int sCounter = 0;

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
        kelXMLElementVector actions;
        list->getChildrenWithTags(actions, "Action");
        for (const kelXMLElement* a : actions)
            map[name].push_back(a->getText());
    }
}
} // namespace

kelString kelSmartImage::makeId()
{
    return "SmartImage-" + kelString::fromInt(sCounter++);
}

kelSmartImage::kelSmartImage(kelView* view, kelXMLElement* element, bool isTemplate)
    : kelViewRenderer(view), kelResizeChild(view), template_(isTemplate)
{
    init(view);
    id_ = makeId();
    loadFromXML(element);
    if (!template_ && view_)
        view_->addSmartImage(this);
}

kelSmartImage::kelSmartImage(kelView* view, const kelString& id, bool isTemplate)
    : kelViewRenderer(view), kelResizeChild(view), template_(isTemplate)
{
    init(view);
    id_ = id.isEmpty() ? makeId() : id;
    if (!template_ && !id.isEmpty())
        registry()[id_] = this;
    if (!template_ && view_)
        view_->addSmartImage(this);
}

void kelSmartImage::init(kelView* view)
{
    view_ = view;
    setGraphicsTool(view ? view->getGraphicsTool() : kelGraphicsTool::getDefaultTool());
}

kelSmartImage::~kelSmartImage()
{
    leaveRegistry();
    if (view_)
        view_->removeSmartImage(this);
}

void kelSmartImage::leaveRegistry()
{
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

void kelSmartImage::loadFromXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelViewRenderer::loadFromXML(element);
    kelResizeChild::loadFromXML(element);
    leaveRegistry();
    id_ = element->getChildText("Id");
    if (!template_ && !id_.isEmpty())
        registry()[id_] = this;
    const kelString font = element->getChildText("Font");
    fontName_ = font.isEmpty() ? kelString("normal") : font;
    if (const kelXMLElement* drag = element->getChild("UserCanDrag"))
        dragMode_ = drag->getBoolValue() ? 0 : 1;
    if (const kelXMLElement* del = element->getChild("UserCanDelete")) {
        const char first = del->getText().toLower().charAt(0);
        userCanDelete_ = first != 'f';
        confirmDelete_ = first == 'c';
    }
    const char h = element->getChildText("HAlign").toLower().charAt(0);
    hAlign_ = h == 'l' ? 1 : h == 'r' ? 2 : 0;
    const char v = element->getChildText("VAlign").toLower().charAt(0);
    vAlign_ = v == 't' ? 3 : v == 'b' ? 4 : 0;
    layer_ = element->getChild("Layer") ? element->getChild("Layer")->getIntValue() : 1;
    kelXMLElementVector images;
    element->getChildrenWithTags(images, "Image");
    for (const kelXMLElement* image : images) {
        const kelString name = kelDataHolder::expandMacros(image->getChildText("Name"));
        const kelString file = kelDataHolder::expandMacros(image->getChildText("File"));
        kelGraphicsTool* tool = getGraphicsTool();
        if (tool && !tool->getImage(name) && !file.isEmpty())
            tool->loadImage(file, name);
        imageNames_.push_back(name);
        texts_.push_back(kelDataHolder::expandMacros(image->getChildText("Text")));
        if (index_ < 0)
            index_ = 0;
    }
    readActions(element, "MouseDownAction", mouseDown_);
    readActions(element, "MouseUpAction", mouseUp_);
    readActions(element, "DoubleClickAction", doubleClick_);
    readActions(element, "SequenceAction", sequence_);
}

bool kelSmartImage::addImage(const kelString& givenName, const kelString& text, QImage* image)
{
    kelString name = givenName;
    if (name.isEmpty() && image)
        name = id_ + "-" + kelString::fromInt(int(imageNames_.size()));
    if (image && getGraphicsTool())
        getGraphicsTool()->addImage(name, image);
    imageNames_.push_back(name);
    texts_.push_back(text);
    if (imageNames_.size() == 1)
        advanceImage(-index_, false);
    return true;
}

void kelSmartImage::advanceImage(int steps, bool runSequenceActions)
{
    index_ += steps;
    const int count = int(imageNames_.size());
    if (count == 0)
        return;
    index_ = ((index_ % count) + count) % count;
    if (runSequenceActions && steps != 0)
        runActions(sequence_);
    if (view_)
        view_->update();
}

kelString kelSmartImage::getCurrentImageName()
{
    if (index_ < 0 && !imageNames_.empty())
        index_ = 0;
    return index_ < 0 ? kelString() : imageNames_[size_t(index_)];
}

kelRect kelSmartImage::getBounds()
{
    const kelPosition size =
        getGraphicsTool() ? getGraphicsTool()->getImageSize(getCurrentImageName()) : kelPosition(0, 0);
    const float w = size.x + 2, h = size.y + 2;
    const float x = position_.x, y = position_.y;
    const float left = hAlign_ == 1 ? x : hAlign_ == 2 ? x - w : x - w / 2;
    const float top = vAlign_ == 3 ? y : vAlign_ == 4 ? y - h : y - size.y / 2 - 1;
    return kelRect(left, left + w, top, top + h, false);
}

void kelSmartImage::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || !isEnabled())
        return;
    const QImage* image = tool->getImage(getCurrentImageName());
    if (!image)
        return;
    const kelPosition centre = getBounds().getIntegerCenter();
    tool->drawRotatedImage(image, true, 0.f, centre);
    if (index_ >= 0 && !texts_[size_t(index_)].isEmpty())
        tool->drawText(texts_[size_t(index_)], fontName_, 0, 0, false, nullptr,
                       kelPosition(centre.x, centre.y + 1));
}

bool kelSmartImage::containsPoint(const kelPosition& p)
{
    kelGraphicsTool* tool = getGraphicsTool();
    const QImage* image = tool ? tool->getImage(getCurrentImageName()) : nullptr;
    if (!image)
        return false;
    const kelRect bounds = getBounds();
    if (!texts_[size_t(index_)].isEmpty())
        return bounds.contains(p);
    return kelGraphicsTool::isOpaqueAt(p, bounds.getIntegerCenter(), image);
}

void kelSmartImage::runActions(const ActionMap& map)
{
    auto run = [&](const kelString& name) {
        auto it = map.find(name);
        if (it == map.end() || !view_)
            return;
        for (const kelString& action : it->second)
            view_->performAction(action);
    };
    run("ALL");
    run(getCurrentImageName());
}

void kelSmartImage::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (view_)
        view_->raiseSmartImage(this);
    const kelString mode = kelTools::getMouseMode();
    if (mode == "select" && view_)
        view_->selectSmartImage(this);
    if (mode == "tree") {
        if (view_)
            view_->onMouseDown(p, shift, control, view);
        return;
    }
    pressPoint_ = p;
    dragStart_ = position_;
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

void kelSmartImage::moveTo(const kelPosition& position)
{
    position_ = position;
    updatePosition();
}

void kelSmartImage::dragTo(const kelPosition& position)
{
    const kelPosition d = position - pressPoint_;
    kelPosition next = dragStart_;
    if (dragMode_ == 0 || dragMode_ == 2)
        next.x += d.x;
    if (dragMode_ == 0 || dragMode_ == 3)
        next.y += d.y;
    if (view_) {
        const kelRect b = getBounds();
        const float x0 = position_.x, y0 = position_.y;
        const float w = float(view_->width()), h = float(view_->height());
        next.x = std::max(x0 - b.min.x + 1, std::min(next.x, w - (b.max.x - x0) - 2));
        next.y = std::max(y0 - b.min.y + 1, std::min(next.y, h - (b.max.y - y0) - 2));
    }
    moveTo(next);
    if (view_)
        view_->update();
}

bool kelSmartImage::copySettingsFrom(const kelSmartImage* other)
{
    if (!other)
        return false;
    dragMode_ = other->dragMode_;
    userCanDelete_ = other->userCanDelete_;
    confirmDelete_ = other->confirmDelete_;
    fontName_ = other->fontName_;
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
