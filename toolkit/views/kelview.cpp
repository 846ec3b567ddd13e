/*
 * Implements the drawn view: it sets itself up from XML, paints its renderers and smart images,
 * prints or copies its picture, and looks up images and notes. configureWithXML first lets
 * kelViewable apply id, parent, geometry and visibility, then fills the fields that painting and
 * input rely on. A paint goes from paintEvent through render, which draws the renderer group and
 * then the outline, to drawSmartImages, which walks smartImages_ from back to front. The order of
 * that list is shared state: adding, raising and hit testing all rearrange it. The destructor
 * unhooks what was placed in the view before the renderers are deleted.
 */
#include "toolkit/views/kelview.h"

#include "toolkit/base/guimode.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/geometry/kelregion.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/keldialogfolder.h"
#include "toolkit/views/kelgradient.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kellabel.h"
#include "toolkit/views/kelnoteview.h"
#include "toolkit/views/kelpixel.h"
#include "toolkit/views/kelsmartimage.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace {
// The element lists of the event kinds, in the order of kelView::EventKind.
const char* const kActionTags[kelView::kEventKinds] = {
    "MouseDownAction", "MouseMoveAction", "MouseDragAction", "RightMouseDownAction",
    "MouseDoubleClickAction", "MouseUpAction", "FocusInAction", "FocusOutAction",
    "KeyPressAction", "ShowAction", "HideAction", "CloseAction", "MouseEnterAction",
    "MouseLeaveAction", "ResizeAction", "PressAndHoldAction"};

// A function-local static is built on first use, so a maker can be installed even while other
// static objects are still being constructed. Until then the std::function is empty, which
// configureWithXML tests before calling it.
kelView::StatSmartImageMaker& statSmartImageMaker()
{
    static kelView::StatSmartImageMaker maker;
    return maker;
}
} // namespace

// The owner view, the background renderer and the type name are set here because kelViewable tests
// isType("kelView") and then reaches through the owner view to the background, for example in
// setTransparent.
kelView::kelView(kelViewable* parent, kelGraphicsTool* tool, bool visible)
    : QWidget(parent ? parent->getWidget() : nullptr), kelViewable(parent, this, tool),
      kelViewRendererGroup(this)
{
    setOwnerView(this);
    background_ = new kelBackgroundRenderer(this);
    addRenderer(background_);
    addType("kelView");
    pressAndHoldTimer_.setSingleShot(true);
    connect(&pressAndHoldTimer_, &QTimer::timeout, this, &kelView::onPressAndHoldTimeout);
    listenTo("ImagesCleared", Broadcaster::kAllModels);
    setMaximumSize(9999, 9999);
    setAcceptDrops(true);
    // The qualified call matters: kelView's own setVisible goes straight to QWidget, while this
    // one lets a parent that shows one child at a time switch to this view.
    kelViewable::setVisible(visible);
}

kelView::~kelView()
{
    // Set before the loop below: a resize child that calls removeResizeChild while it detaches
    // must not erase itself from the set being walked.
    destroying_ = true;
    pressAndHoldTimer_.stop();
    // Whatever is placed in the view forgets it first, so that nothing
    // deleted below reaches back into a view that is going away.
    for (kelResizeChild* child : resizeChildren_)
        child->detachFromView();
    resizeChildren_.clear();
    regions_.clear();
    if (ownsSmartImages_) {
        // The list is copied and emptied first, so nothing an image does to the view's list while
        // it is deleted can disturb the loop.
        const std::vector<kelSmartImage*> images = smartImages_;
        smartImages_.clear();
        for (kelSmartImage* image : images) {
            image->clearViewLink();
            delete image;
        }
    } else {
        // Images owned elsewhere are only unlinked and live on without a view.
        for (kelSmartImage* image : smartImages_)
            image->clearViewLink();
        smartImages_.clear();
    }
    for (auto& entry : templates_)
        entry.second->clearViewLink();
    templates_.clear();
    // defaultNote_ is a QPointer, so this deletes nothing if the note widget has already been
    // destroyed.
    delete defaultNote_.data();
    // Renderers may point back into this view; they go while it is whole.
    deleteRenderers();
    background_ = nullptr;
}

void kelView::setStatSmartImageMaker(StatSmartImageMaker maker)
{
    statSmartImageMaker() = std::move(maker);
}

void kelView::removeResizeChild(kelResizeChild* child)
{
    if (!destroying_)
        resizeChildren_.erase(child);
}

void kelView::setTextTip(const kelString& text) { setToolTip(text.toQString()); }

kelString kelView::getTextTip() const { return kelString::fromQString(toolTip()); }

kelPosition kelView::mapToGlobal(const kelPosition& p) const
{
    // Fractions are cut off, not rounded: 10.7 becomes 10 before Qt maps the point.
    const QPoint q = QWidget::mapToGlobal(QPoint(int(p.x), int(p.y)));
    return kelPosition(float(q.x()), float(q.y()));
}

kelPosition kelView::mapFromGlobal(const kelPosition& p) const
{
    const QPoint q = QWidget::mapFromGlobal(QPoint(int(p.x), int(p.y)));
    return kelPosition(float(q.x()), float(q.y()));
}

// Goes through global coordinates, so it also holds when widgets lie between the two views.
// Callers must test ok, because the failure answer (-1, -1) can also be a real position just
// outside the parent.
kelPosition kelView::mapToParentView(const kelPosition& p, bool& ok) const
{
    kelViewable* parent = getParentViewable();
    if (!parent || !parent->isType("kelView") || !parent->getOwnerView()) {
        ok = false;
        return kelPosition(-1.f, -1.f);
    }
    ok = true;
    return parent->getOwnerView()->mapFromGlobal(mapToGlobal(p));
}

kelPosition kelView::mapToView(const kelPosition& p, kelView* view) const
{
    const kelPosition global = mapToGlobal(p);
    return view ? view->mapFromGlobal(global) : global;
}

// Keep this in step with configureWithXML: a child element read there needs its tag here, unless
// kelViewable reads it, as it does "Font". The action tags and the background renderer's keys are
// appended from their own lists and need no second edit.
const kelStringVector& kelView::readKeys()
{
    static const kelStringVector keys = [] {
        kelStringVector all = {
            "kelProperties", "FloatingSlave", "Border", "NoBorder", "TextTip", "CanEnlarge", "Region",
            "AllowAutoSelectMode", "CanSelectSmartImages", "Antialias", "SmoothPixmapTransforms", "SmartImage",
            "StatConfiguredSmartImage", "SmartImageTemplate", "Renderer", "LabelFont", "DefaultLabelFont",
            "TextLabelsOnTop", "FlexLabel", "DefaultNote", "Note"};
        all.insert(all.end(), std::begin(kActionTags), std::end(kActionTags));
        const kelStringVector& background = kelBackgroundRenderer::readKeys();
        all.insert(all.end(), background.begin(), background.end());
        return all;
    }();
    return keys;
}

// A null element still reaches the base class and then ends the work. Configuring the same view
// twice resets the flags but appends to the regions and the action lists.
void kelView::configureWithXML(kelXMLElement* element)
{
    kelViewable::configureWithXML(element);
    if (!element)
        return;
    background_->loadFromXML(element);
    // A downloaded module's view sets only what its interface may set.
    if (kelXMLElement* properties = element->getChild("kelProperties")) {
        if (nuvelo::isOutsideOrigin(getContentOrigin()))
            kelProperty::loadModuleProperties(properties, "the view \"" + getViewId() + "\"");
        else
            kelProperty::loadProperties(properties);
    }
    // This has to follow the base class call, which may have changed the parent through
    // "ParentView" and has set the rectangle that makeFloatingSlave reads.
    if (element->getChildBool("FloatingSlave", false) && getParentViewable() &&
        getParentViewable()->isType("kelView"))
        makeFloatingSlave();
    // An empty Border element counts as on. NoBorder is looked at only when Border is absent, and
    // it turns the border on when it holds an explicit false.
    if (const kelXMLElement* border = element->getChild("Border"))
        border_ = border->getText().isEmpty() || border->getBoolValue();
    else if (const kelXMLElement* noBorder = element->getChild("NoBorder"))
        border_ = !noBorder->getText().isEmpty() && !noBorder->getBoolValue();
    else
        border_ = false;
    if (element->getChild("TextTip"))
        setTextTip(element->getChildText("TextTip"));
    if (element->getChildBool("CanEnlarge", false))
        addContextMenuItem("Enlarged View", this);
    kelXMLElementVector regions;
    element->getChildrenWithTags(regions, "Region");
    for (const kelXMLElement* r : regions)
        if (kelRegion* region = kelRegion::makeRegion(r))
            regions_.emplace_back(region);
    allowAutoSelect_ = element->getChildBool("AllowAutoSelectMode", true);
    canSelectSmartImages_ = element->getChildBool("CanSelectSmartImages", false);
    antialias_ = element->getChildBool("Antialias", false);
    smoothPixmaps_ = element->getChildBool("SmoothPixmapTransforms", false);
    kelXMLElementVector images;
    element->getChildren(images, {"SmartImage", "StatConfiguredSmartImage"});
    for (kelXMLElement* image : images) {
        if (image->getName() == "SmartImage")
            new kelSmartImage(this, image, false);
        else if (statSmartImageMaker())
            statSmartImageMaker()(this, image);
    }
    kelXMLElementVector templates;
    element->getChildrenWithTags(templates, "SmartImageTemplate");
    for (kelXMLElement* t : templates) {
        std::unique_ptr<kelSmartImage> made(new kelSmartImage(this, t, true));
        // The id is read before the move, which leaves made empty. A later template with the same
        // id replaces the earlier one.
        const kelString id = made->getId();
        templates_[id] = std::move(made);
    }
    if (kelViewRendererFactory* factory = kelViewRendererFactory::getFactory()) {
        kelXMLElementVector renderers;
        element->getChildrenWithTags(renderers, "Renderer");
        for (kelXMLElement* r : renderers) {
            // Only the first child element of a Renderer decides what is created; a Renderer
            // without children adds nothing.
            kelXMLElementVector kinds;
            r->getChildren(kinds, {});
            if (!kinds.empty())
                addRenderer(factory->createRenderer(this, kinds.front()));
        }
    }
    // kActionTags and actions_ share the EventKind index, so their orders must agree. Each
    // repeated element adds one more string to its list.
    for (int kind = 0; kind < kEventKinds; ++kind) {
        kelXMLElementVector lists;
        element->getChildrenWithTags(lists, kActionTags[kind]);
        for (const kelXMLElement* list : lists)
            actions_[size_t(kind)].push_back(list->getText());
    }
    // Qt reports moves without a pressed button only to a widget that has mouse tracking on.
    if (!actions_[kMouseMove].empty())
        setMouseTracking(true);
    // The first tag present wins: LabelFont beats DefaultLabelFont, which beats the general Font.
    // "WidgetDark" stays when none of them is there.
    const char* const fontTags[] = {"LabelFont", "DefaultLabelFont", "Font"};
    setLabelFontName("WidgetDark");
    for (const char* tag : fontTags) {
        if (element->getChild(tag)) {
            setLabelFontName(element->getChildText(tag));
            break;
        }
    }
    textLabelsOnTop_ = element->getChildBool("TextLabelsOnTop", true);
    kelXMLElementVector labels;
    element->getChildrenWithTags(labels, "FlexLabel");
    for (kelXMLElement* label : labels)
        new kelLabel(this, getGraphicsTool(), label);
    if (kelXMLElement* note = element->getChild("DefaultNote")) {
        delete defaultNote_.data();
        defaultNote_ = new kelNoteView(this, note);
        defaultNote_->hide();
    }
    kelXMLElementVector notes;
    element->getChildrenWithTags(notes, "Note");
    for (kelXMLElement* note : notes)
        new kelNoteView(this, note);
    // Comes last, so that the labels end up above the notes created after them.
    raiseTextLabels(nullptr);
}

// Width and height are converted by themselves, so the size in pixels does not depend on the
// position. A floating slave is a window of its own, so its parent-relative corner is mapped to
// the screen: with the parent's corner at (300, 200), a rect starting at (10, 20) is placed at
// (310, 220).
void kelView::setScreenRect(const kelRect& r)
{
    const int w = kelPixel(r.max.x - r.min.x), h = kelPixel(r.max.y - r.min.y);
    const QPoint at(kelPixel(r.min.x), kelPixel(r.min.y));
    if (floatingSlave_ && getParentViewable() && getParentViewable()->getWidget()) {
        const QPoint corner = getParentViewable()->getWidget()->mapToGlobal(at);
        setGeometry(corner.x(), corner.y(), w, h);
        return;
    }
    setGeometry(at.x(), at.y(), w, h);
}

void kelView::makeFloatingSlave()
{
    // Read before the flags change, while the geometry is still relative to the parent, which is
    // what setScreenRect expects to convert.
    const kelRect r = getScreenRect();
    floatingSlave_ = true;
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::NoFocus);
    setScreenRect(r);
}

// Moves the rect without resizing it. With bounds 0 to 200, a rect from 180 to 230 sticks out by
// 30 and becomes 150 to 200, and one from -10 to 40 becomes 0 to 50. The far edge is tested first,
// so a rect from 0 to 250 ends flush there, at -50 to 200. Overhangs below one whole unit are cut
// to zero.
void kelView::keepRectInside(kelRect& rect) const
{
    const kelRect b = getBounds();
    int dx = std::max(0, int(rect.max.x - b.max.x));
    if (dx == 0)
        dx = std::min(0, int(rect.min.x - b.min.x));
    int dy = std::max(0, int(rect.max.y - b.max.y));
    if (dy == 0)
        dy = std::min(0, int(rect.min.y - b.min.y));
    rect = rect.translatedBy(kelPosition(float(-dx), float(-dy)));
}

// The given viewable is raised first and the labels then go over it. Labels with an image are
// raised in the first pass and the others in the second, so plain text ends on top.
void kelView::raiseTextLabels(kelViewable* viewable)
{
    if (viewable)
        viewable->raise();
    if (!textLabelsOnTop_)
        return;
    const std::vector<kelViewable*> labels = findChildrenOfType("kelLabel");
    for (int pass = 0; pass < 2; ++pass)
        for (kelViewable* v : labels) {
            auto* label = static_cast<kelLabel*>(v->getOwnerView());
            if (label && label->hasImage() == (pass == 0))
                label->raise();
        }
}

bool kelView::print()
{
    QPrinter printer(QPrinter::ScreenResolution);
    kelTools::offerPrintFile(printer, getViewId().isEmpty() ? kelString("print") : getViewId());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle("Print");
    QApplication::processEvents();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    kelTools::rememberPrintFile(printer);
    finishPrinting(&printer);
    return true;
}

void kelView::finishPrinting(QPrinter* printer)
{
    if (!printer || width() <= 0 || height() <= 0)
        return;
    // The orientation is set before the painter opens the printer, since it also decides the page
    // rectangle measured below.
    if (height() < width())
        printer->setPageOrientation(QPageLayout::Landscape);
    QPainter painter(printer);
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    const double s = std::min(page.width() / width(), page.height() / height());
    // The painter's origin is the page's top-left: centre the picture there.
    painter.translate(page.width() / 2, page.height() / 2);
    // Transformations apply to the picture in reverse order: its centre moves to the origin, it is
    // scaled, and then it moves to the page centre. A 400 by 200 view on a 2000 by 1500 page gets
    // min(5, 7.5) = 5 and fills 2000 by 1000.
    painter.scale(s, s);
    painter.translate(-width() / 2.0, -height() / 2.0);
    std::unique_ptr<QPixmap> picture(grabPixmap());
    painter.drawPixmap(0, 0, *picture);
    painter.end();
}

// A view inside a parent is cut out of a grab of the parent, so siblings lying over it and the
// parent's background behind it are in the picture. Each grab also goes to the clipboard. The
// caller owns the returned pixmap.
QPixmap* kelView::grabPixmap()
{
    QPixmap picture;
    QWidget* parent = getParentViewable() ? getParentViewable()->getWidget() : nullptr;
    if (parent && parent != this && !isWindow())
        picture = parent->grab(frameGeometry());
    else
        picture = grab();
    QApplication::clipboard()->setPixmap(picture);
    return new QPixmap(picture);
}

void kelView::copyToClipboard()
{
    std::unique_ptr<QPixmap> picture(grabPixmap());
    QApplication::clipboard()->setPixmap(*picture);
}

// Of the action lists, those for mouse down, drag and up are written, one element per string,
// under the tags configureWithXML reads.
void kelView::saveOwnXML(kelXMLElement* element, const kelString&)
{
    element->addChild(new kelXMLElement("Border", kelString::fromBool(border_)));
    element->addChild(new kelXMLElement("TextTip", getTextTip()));
    element->addChild(new kelXMLElement("AllowAutoSelectMode", kelString::fromBool(allowAutoSelect_)));
    element->addChild(
        new kelXMLElement("CanSelectSmartImages", kelString::fromBool(canSelectSmartImages_)));
    for (EventKind kind : {kMouseDown, kMouseDrag, kMouseUp})
        for (const kelString& action : actions_[kind])
            element->addChild(new kelXMLElement(kActionTags[kind], action));
    background_->saveToXML(element);
    if (!getLabelFontName().isEmpty())
        element->addChild(new kelXMLElement("DefaultLabelFont", getLabelFontName()));
    element->addChild(new kelXMLElement("TextLabelsOnTop", kelString::fromBool(textLabelsOnTop_)));
}

// A plain view has nothing to say; the false makes kelViewable::speak stay silent unless a
// subclass overrides this.
bool kelView::getAccessibleText(kelString& text)
{
    text.clear();
    return false;
}

void kelView::handleEvent(kelEvent event, Broadcaster* sender)
{
    if (event.isEvent("ImagesCleared")) {
        // The cache holds plain pointers to images from the graphics tool, so it forgets them
        // without deleting anything.
        imageCache_.clear();
        return;
    }
    kelViewable::handleEvent(event, sender);
}

void kelView::paintEvent(QPaintEvent*)
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || isQuitting())
        return;
    // A device set with setPaintDevice takes the place of the widget, which lets the same code
    // draw the view elsewhere.
    QPaintDevice* device = paintDevice_ ? paintDevice_ : this;
    if (!tool->isPaintingOn(device) && !tool->beginPainting(device))
        return;
    const kelTools::PaintingScope painting;
    kelViewRendererGroup::setGraphicsTool(tool);
    QPainter* painter = tool->getPainter();
    // The hints are remembered and put back, so this view's settings do not leak into later
    // drawing with the same painter.
    const bool hadAntialias = painter->testRenderHint(QPainter::Antialiasing);
    const bool hadSmooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    if (antialias_)
        painter->setRenderHint(QPainter::Antialiasing, true);
    if (smoothPixmaps_)
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    render();
    drawSmartImages(-1);
    painter->setRenderHint(QPainter::Antialiasing, hadAntialias);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, hadSmooth);
    tool->endPainting();
}

void kelView::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    // The qualified call is needed, as a plain render() would call this method again. The border
    // follows so that renderers cannot paint over it.
    kelViewRendererGroup::render();
    drawBorder();
}

void kelView::drawBorder()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    // The last pixel is at size minus one: a view 200 wide gets an outline from 0 to 199.
    const kelRect outline(0.f, float(width() - 1), 0.f, float(height() - 1), false);
    if (border_) {
        if (isSelected())
            tool->setColor(1.f, 0.f, 0.f, 1.f);
        else
            tool->setColor(0.f, 0.f, 0.f, 1.f);
        tool->drawRect(outline, 0.f);
    }
    if (isSelected()) {
        tool->setColor(1.f, 0.f, 0.f, 1.f);
        tool->drawRect(outline, 0.f);
    }
}

// A negative layer draws every enabled image, 0 draws those of layer 0, and 1 draws those of all
// other layers.
void kelView::drawSmartImages(int layer)
{
    kelGraphicsTool* tool = getGraphicsTool();
    for (size_t i = 0; i < smartImages_.size(); ++i) {
        kelSmartImage* image = smartImages_[i];
        const int own = image->getLayer();
        if (layer < 0 || (layer == 1 && own != 0) || (layer == 0 && own == 0)) {
            image->setGraphicsTool(tool);
            if (image->isEnabled())
                image->render();
        }
    }
}

// Adding an image again moves it instead of listing it twice. Layer 0 images stay ahead of the
// rest, but the others are not sorted: with layers 0, 0, 2 in the list, a new layer 0 image goes
// third and a new layer 1 image goes last.
void kelView::addSmartImage(kelSmartImage* image)
{
    if (!image)
        return;
    smartImages_.erase(std::remove(smartImages_.begin(), smartImages_.end(), image),
                       smartImages_.end());
    if (image->getLayer() == 0) {
        auto it = std::find_if(smartImages_.begin(), smartImages_.end(),
                               [](kelSmartImage* s) { return s->getLayer() != 0; });
        smartImages_.insert(it, image);
    } else {
        smartImages_.push_back(image);
    }
}

// The image is unlisted but not deleted. It leaves its registry and stops being the active image
// even when it is not in this view's list and the answer is false.
bool kelView::removeSmartImage(kelSmartImage* image)
{
    if (!image)
        return false;
    image->leaveRegistry();
    if (activeImage_ == image)
        activeImage_ = nullptr;
    auto it = std::find(smartImages_.begin(), smartImages_.end(), image);
    if (it == smartImages_.end())
        return false;
    smartImages_.erase(it);
    return true;
}

// The end of the list is drawn last and hit-tested first, so it is the front.
bool kelView::bringSmartImageToFront(kelSmartImage* image)
{
    auto it = std::find(smartImages_.begin(), smartImages_.end(), image);
    if (!image || it == smartImages_.end())
        return false;
    smartImages_.erase(it);
    smartImages_.push_back(image);
    return true;
}

kelSmartImage* kelView::findSmartImageById(const kelString& id) const
{
    for (kelSmartImage* image : smartImages_)
        if (image->getId() == id)
            return image;
    return nullptr;
}

// Searches from the front, so the topmost image under the point wins. A null point finds nothing
// but still restores the layer order.
kelSmartImage* kelView::findSmartImageAt(const kelPosition* p)
{
    kelSmartImage* found = nullptr;
    if (p)
        for (auto it = smartImages_.rbegin(); it != smartImages_.rend(); ++it)
            if ((*it)->containsPoint(*p)) {
                found = *it;
                break;
            }
    // Layer 0 first, then the others, each in list order: an image brought
    // to the front goes back behind the images of a higher layer.
    std::stable_partition(smartImages_.begin(), smartImages_.end(),
                          [](kelSmartImage* s) { return s->getLayer() == 0; });
    return found;
}

// A null image deselects all of them.
void kelView::selectSmartImage(kelSmartImage* image)
{
    if (!canSelectSmartImages_)
        return;
    for (kelSmartImage* s : smartImages_)
        s->setSelected(s == image);
    repaint();
}

void kelView::deleteSmartImages()
{
    const std::vector<kelSmartImage*> images = smartImages_;
    smartImages_.clear();
    activeImage_ = nullptr;
    for (kelSmartImage* image : images) {
        image->clearViewLink();
        delete image;
    }
}

bool kelView::applySmartImageTemplate(kelSmartImage* image, const kelString& templateId)
{
    auto it = templates_.find(templateId);
    if (it == templates_.end() || !image)
        return false;
    image->copySettingsFrom(it->second.get());
    return true;
}

// Failed lookups are not cached, so a missing image is asked for again on the next call.
QImage* kelView::getCachedImage(const kelString& name)
{
    auto it = imageCache_.find(name);
    if (it != imageCache_.end())
        return it->second;
    kelGraphicsTool* tool = getGraphicsTool();
    QImage* image = tool ? tool->getImage(name) : nullptr;
    if (image)
        imageCache_[name] = image;
    return image;
}

// Built on first demand, and again if the note widget has been destroyed since, because the
// QPointer is then null.
kelNoteView* kelView::getDefaultNote()
{
    if (!defaultNote_) {
        defaultNote_ = new kelNoteView(this, nullptr);
        defaultNote_->hide();
        defaultNote_->setBackgroundColor(kelColor(0.94f, 0.83f, 0.34f, 1.f));
        defaultNote_->setTextColor(kelColor(0.f, 0.f, 0.f, 1.f));
        defaultNote_->setScreenRect(kelRect(0.f, 150.f, 0.f, 50.f, false));
        defaultNote_->setFontName("label");
        defaultNote_->endEditing();
    }
    return defaultNote_;
}

// The nearest view up the parent chain that already has a default note supplies it. If none has
// one, the topmost view creates it, so views below it share a single note.
kelNoteView* kelView::findDefaultNote()
{
    kelView* view = this;
    while (true) {
        if (view->defaultNote_)
            return view->defaultNote_;
        kelViewable* parent = view->getParentViewable();
        if (!parent || !parent->isType("kelView") || !parent->getOwnerView())
            break;
        view = parent->getOwnerView();
    }
    return view->getDefaultNote();
}

bool kelView::hasHeightForWidth() const
{
    return getAspectRatio() > 0.f ? true : QWidget::hasHeightForWidth();
}

// With an aspect ratio of 2, a width of 300 gives a height of 150; fractions are cut off.
int kelView::heightForWidth(int w) const
{
    return getAspectRatio() > 0.f ? int(float(w) / getAspectRatio()) : QWidget::heightForWidth(w);
}

QSize kelView::sizeHint() const
{
    return getAspectRatio() > 0.f ? QSize(width(), heightForWidth(width())) : QWidget::sizeHint();
}
