// The input side of kelView: Qt mouse, key and widget events become published
// mouse values, region actions, smart-image handling and the view's action
// lists; the context menu's fixed items are handled here too.
#include "toolkit/views/kelview.h"

#include "toolkit/base/actionsink.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/geometry/kelregion.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelgradient.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kellabel.h"
#include "toolkit/views/kelloupeview.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/kelnoteview.h"
#include "toolkit/views/kelsmartimage.h"
#include "toolkit/views/kelviewservices.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include <cmath>

namespace {
kelPosition positionOf(const QMouseEvent* event)
{
    return kelPosition(float(event->localPos().x()), float(event->localPos().y()));
}

// Rounds to the nearest whole number, halves away from zero: 12.5 gives "13" and -0.5 gives "-1".
kelString roundedText(float v)
{
    return kelString::fromInt(int(std::lround(v)));
}
} // namespace

// `kind` indexes the table of action lists directly, so it must be a valid EventKind.
void kelView::runActions(EventKind kind)
{
    // A copy: an action may change the list (or delete the view later).
    const kelStringVector actions = actions_[size_t(kind)];
    for (const kelString& action : actions)
        performAction(action);
}

// Only the published values are held inside the view: with b.max.x at 200, an x of 250 is
// published as 200 and -5 as 0, while handlers and region actions get the raw point. Moves and
// drags leave MouseDownX and MouseDownY alone, so an action run during a drag can read both where
// it began and where it is now.
void kelView::publishMouseValues(const kelPosition& p, int kind, bool shift, bool control)
{
    const kelRect b = getBounds();
    const float x = std::min(std::max(p.x, 0.f), b.max.x);
    const float y = std::min(std::max(p.y, 0.f), b.max.y);
    const kelString xs = kelString::fromFloat(x), ys = kelString::fromFloat(y);
    kelDataHolder::setDataHolderValue("MouseX", xs);
    kelDataHolder::setDataHolderValue("MouseY", ys);
    kelDataHolder::setDataHolderValue("ShiftMod", kelString::fromBool(shift));
    kelDataHolder::setDataHolderValue("ControlMod", kelString::fromBool(control));
    if (kind == kPress) {
        kelDataHolder::setDataHolderValue("MouseDownX", xs);
        kelDataHolder::setDataHolderValue("MouseDownY", ys);
    } else if (kind == kRelease) {
        kelDataHolder::setDataHolderValue("MouseUpX", xs);
        kelDataHolder::setDataHolderValue("MouseUpY", ys);
    }
}

// Every region containing the point runs its list; the loop does not stop at the first hit, so
// overlapping regions all act. Shift wins when both modifiers are held, and an empty modifier list
// runs nothing here instead of falling back to the plain actions.
void kelView::runRegionActions(const kelPosition& p, bool shift, bool control)
{
    nuvelo::ActionSink* sink = nuvelo::ActionSink::instance();
    for (const auto& region : regions_) {
        if (!region->contains(p))
            continue;
        const kelStringVector& list = shift     ? region->getShiftKeyActions()
                                      : control ? region->getControlKeyActions()
                                                : region->getActions();
        // Taken by value because the placeholders are filled in place. With a reference, the first
        // press would write its position into the region's stored action and later presses would
        // find no placeholder. A press at x 12.6 turns MOUSEPOS_X into 13.
        for (kelString action : list) {
            action.replace("MOUSEPOS_X", roundedText(p.x));
            action.replace("MOUSEPOS_Y", roundedText(p.y));
            if (sink)
                sink->performAction(action, getModel(), false, getContentOrigin());
        }
    }
}

// Handles a press in a fixed order: signal, published values, region actions, then the choice of
// the smart image that is to receive the gesture. Region actions therefore run for any button, and
// before the image is looked up. The image chosen here stays in activeImage_, so the moves and the
// release that follow go to it without a new hit test.
void kelView::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    const kelPosition p = positionOf(event);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    Q_EMIT mousePressed(QPoint(int(p.x), int(p.y)), shift, control);
    publishMouseValues(p, kPress, shift, control);
    runRegionActions(p, shift, control);
    savedMouseMode_.clear();
    activeImage_ = findSmartImageAt(&p);
    // Shift takes the whole tree: the press goes to the root node's image.
    if (shift && activeImage_ && activeImage_->getNode()) {
        kelNode* root = activeImage_->getNode();
        while (root->getParentNode())
            root = root->getParentNode();
        // When the root node's skin is not a smart image the cast gives null, and the press stays
        // with the image under the pointer.
        if (auto* rootImage = dynamic_cast<kelSmartImage*>(root->getSkin()))
            activeImage_ = rootImage;
    }
    // Read before the automatic switch to "select" below, so the trash test further down still
    // sees the mode that was set when the button went down.
    const kelString mode = kelTools::getMouseMode();
    // Pressing on an image switches to "select" for the length of the gesture. The full mode is
    // kept in savedMouseMode_, and a non-empty value there is what tells the release to put it
    // back. "trash" and "tree" are left out because an image press has to keep its own meaning in
    // them.
    if (allowAutoSelect_ && activeImage_ && mode != "trash" && mode != "tree") {
        savedMouseMode_ = kelTools::getFullMouseMode();
        kelTools::setMouseMode("select");
    }
    if (event->button() == Qt::LeftButton) {
        mouseDown_ = true;
        // The timer covers left presses only. A move, a release or a double click stops it, and
        // pressPosition_ keeps the point that onPressAndHoldTimeout reports.
        pressAndHoldTimer_.start(1000);
        pressPosition_ = p;
        setClickStart(p);
        // An image that may not be deleted falls through to the ordinary mouse-down handling, even
        // in trash mode. Where confirmation is wanted, a prompt that is not installed counts as a
        // no, and the press ends there with the image untouched.
        if (mode == "trash" && activeImage_ && activeImage_->mayBeDeleted()) {
            if (activeImage_->confirmsDeletion()) {
                auto& ask = kelViewServices::instance().askYesNo;
                if (!ask || !ask("Delete Smart Image", "Do you really want to delete this?", this))
                    return;
            }
            kelSmartImage* doomed = activeImage_;
            // The image is taken out of the view and loses its link to it before it is destroyed.
            // activeImage_ must then be nulled, since the coming drag and release would otherwise
            // be sent to a deleted object; with null they go to the view.
            removeSmartImage(doomed);
            doomed->clearViewLink();
            delete doomed;
            activeImage_ = nullptr;
            repaint();
            return;
        }
        if (activeImage_)
            activeImage_->onMouseDown(p, shift, control, this);
        else
            onMouseDown(p, shift, control, this);
        return;
    }
    // Reached by every button except the left. Shift skips the menu and opens the enlarged view at
    // once, but only in a view whose menu offers that item; otherwise the menu runs as usual,
    // followed by the right-button handler.
    if (shift && hasContextMenuItem("Enlarged View")) {
        contextMenuItemChosen("Enlarged View", this);
        return;
    }
    runContextMenu(getContextMenuItems(), p);
    if (activeImage_)
        activeImage_->onRightMouseDown(p, shift, control, this);
    else
        onRightMouseDown(p, shift, control, this);
}

void kelView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a press seen by mousePressEvent. This also drops the release
    // that ends a double click, because mouseDoubleClickEvent does not set pressed_.
    if (!pressed_)
        return;
    pressed_ = false;
    pressAndHoldTimer_.stop();
    const kelPosition p = positionOf(event);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    publishMouseValues(p, kRelease, shift, control);
    if (event->button() == Qt::LeftButton) {
        if (activeImage_)
            activeImage_->onMouseUp(p, shift, control, this);
        else
            onMouseUp(p, shift, control, this);
    }
    mouseDown_ = false;
    // Restored after the image's onMouseUp, so the image finishes the gesture in "select" mode.
    // Clearing the saved text afterwards keeps a later release from restoring a stale mode.
    if (allowAutoSelect_ && !savedMouseMode_.isEmpty())
        kelTools::setMouseMode(savedMouseMode_);
    savedMouseMode_.clear();
}

// Any movement cancels a pending press-and-hold. With the left button down the event is a drag,
// otherwise a plain move, which Qt delivers only while mouse tracking is on. Both go to
// activeImage_ when it is set, even if the pointer has left the image.
void kelView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    pressAndHoldTimer_.stop();
    const kelPosition p = positionOf(event);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (mouseDown_) {
        publishMouseValues(p, kDrag, shift, control);
        if (activeImage_)
            activeImage_->onMouseDrag(p, shift, control, this);
        else
            onMouseDrag(p, shift, control, this);
        return;
    }
    publishMouseValues(p, kMove, shift, control);
    if (activeImage_)
        activeImage_->onMouseMove(p, shift, control, this);
    else
        onMouseMove(p, shift, control, this);
}

// Qt sends press, release, double click, release. QWidget's default would pass the double click on
// to mousePressEvent; this override does not, so region actions and onMouseDown run once for the
// pair of clicks. The position is published as a release, and the image is looked up again at the
// new point.
void kelView::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressAndHoldTimer_.stop();
    const kelPosition p = positionOf(event);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    publishMouseValues(p, kRelease, shift, control);
    activeImage_ = findSmartImageAt(&p);
    if (activeImage_)
        activeImage_->onDoubleClick(p, shift, control, this);
    else
        onMouseDoubleClick(p, shift, control, this);
    if (allowAutoSelect_ && !savedMouseMode_.isEmpty())
        kelTools::setMouseMode(savedMouseMode_);
}

void kelView::onPressAndHoldTimeout()
{
    onPressAndHold(pressPosition_);
}

void kelView::keyPressEvent(QKeyEvent* event)
{
    // Only the low eight bits of the Qt key code are kept. Letters arrive as their capital whether
    // or not Shift is held, so the A key gives 'A' (0x41), while keys outside the character range
    // are cut down: Return, 0x01000004, becomes 4.
    const char c = char(event->key() & 0xff);
    // A key the view did not use goes to QWidget, which ignores it so that Qt offers it to the
    // parent widget.
    if (!onKeyPress(c))
        QWidget::keyPressEvent(event);
}

void kelView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    onFocusIn();
}

void kelView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    onFocusOut();
}

void kelView::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    onMouseEnter();
}

void kelView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    onMouseLeave();
}

void kelView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow();
}

void kelView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    onHide();
}

void kelView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    onClose();
}

void kelView::resizeEvent(QResizeEvent* event)
{
    // Stored before onResize runs, so the handlers and actions it sets off already find the new
    // size.
    lastSize_ = size();
    QWidget::resizeEvent(event);
    onResize();
    update();
}

// Accepting the enter is what makes Qt send the moves and the drop. The enter asks whether the
// view takes drags at all, each move asks about the exact point, and the drop is accepted only if
// dropAt reports success.
void kelView::dragEnterEvent(QDragEnterEvent* event)
{
    if (canAcceptDrag())
        event->acceptProposedAction();
}

void kelView::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDragAt(kelPosition(float(event->pos().x()), float(event->pos().y()))))
        event->acceptProposedAction();
}

void kelView::dropEvent(QDropEvent* event)
{
    if (dropAt(kelPosition(float(event->pos().x()), float(event->pos().y()))))
        event->acceptProposedAction();
}

void kelView::onMouseDown(const kelPosition&, bool, bool control, kelView*)
{
    // Open notes are closed first, before the mouse mode or an action does anything. The type
    // search returns viewables, hence the cast before endEditing.
    for (kelViewable* note : findChildrenOfType("NoteType"))
        if (auto* n = dynamic_cast<kelNoteView*>(note))
            n->endEditing();
    const kelString mode = kelTools::getMouseMode();
    // mousePressEvent calls this only when no smart image was hit, so null is passed as the new
    // selection.
    if (mode == "select") {
        selectSmartImage(nullptr);
    } else if (mode == "copyprint") {
        if (control)
            print();
        else
            copyToClipboard();
    }
    runActions(kMouseDown);
}

// These defaults only run the matching action list. An override that should keep the view's
// configured actions has to call the base version.
void kelView::onMouseUp(const kelPosition&, bool, bool, kelView*) { runActions(kMouseUp); }
void kelView::onMouseDrag(const kelPosition&, bool, bool, kelView*) { runActions(kMouseDrag); }
void kelView::onMouseMove(const kelPosition&, bool, bool, kelView*) { runActions(kMouseMove); }
void kelView::onMouseDoubleClick(const kelPosition&, bool, bool, kelView*)
{
    runActions(kMouseDoubleClick);
}
void kelView::onRightMouseDown(const kelPosition&, bool, bool, kelView*)
{
    runActions(kRightMouseDown);
}
void kelView::onPressAndHold(const kelPosition&) { runActions(kPressAndHold); }
void kelView::onShow() { runActions(kShow); }
void kelView::onClose() { runActions(kClose); }
void kelView::onHide() { runActions(kHide); }
void kelView::onFocusIn() { runActions(kFocusIn); }
void kelView::onFocusOut() { runActions(kFocusOut); }
void kelView::onMouseEnter() { runActions(kMouseEnter); }
void kelView::onMouseLeave() { runActions(kMouseLeave); }

// The key is published before the actions run so that they can read it. The result tells
// keyPressEvent whether the key was used: true when the view has key actions, tested after they
// have run.
bool kelView::onKeyPress(char c)
{
    kelDataHolder::setDataHolderValue("KeyPressed", kelString(QByteArray(1, c)));
    runActions(kKeyPress);
    return !actions_[kKeyPress].empty();
}

// Works from the inside out: the background gradient, then the children's own reaction, then the
// relatively placed children, and the view's resize actions last, so those actions find the
// children already adjusted.
void kelView::onResize()
{
    if (background_ && background_->getGradient())
        background_->getGradient()->updateForBounds();
    // A copy: a child may leave the list while it is told.
    const std::vector<kelViewable*> children = getChildren();
    for (kelViewable* child : children)
        child->handleEvent(kelEvent("ParentResized"), this);
    for (kelResizeChild* child : resizeChildren_)
        child->applyRelativePosition();
    runActions(kResize);
}

// "Copy View" and "Print" match anywhere in the item's text, so "Print Page" prints; the other
// items need the exact text. The base class is told of every choice at the end, including those
// handled here.
void kelView::contextMenuItemChosen(const kelString& text, kelViewable* source)
{
    if (text.indexOf("Copy View", false) >= 0) {
        copyToClipboard();
        if (kelViewServices::instance().playSound)
            kelViewServices::instance().playSound("Copy");
    } else if (text.indexOf("Print", false) >= 0) {
        print();
    } else if (text == "Paste") {
        pasteFromClipboard();
    } else if (text == "Delete") {
        // Deletion is put off to the event loop because the base call below, and the callers on
        // the stack, still use this object.
        deleteLater();
    } else if (text == "Enlarged View") {
        showEnlargedView();
    } else if (text == "Create Text Label") {
        const kelString font = getLabelFontName().isEmpty() ? kelString("WidgetDark") : getLabelFontName();
        createTextLabel("PROMPT", getClickStart(), font, true, false);
    } else if (text == "Create Note") {
        // The default note is a template: the new note copies it and takes its size. It is centred
        // on the last published mouse position, so at x 100 with a width of 60 it spans 70 to 130.
        kelNoteView* model = findDefaultNote();
        auto* note = new kelNoteView(this, nullptr);
        note->copyFrom(*model);
        const int x = int(kelDataHolder::getDataHolderValue("MouseX").toFloat());
        const int y = int(kelDataHolder::getDataHolderValue("MouseY").toFloat());
        const int w = model->width(), h = model->height();
        note->setScreenRect(kelRect(float(x - w / 2), float(x + w / 2), float(y - h / 2),
                                    float(y + h / 2), false));
        note->show();
        note->beginEditing();
        note->selectAll();
    }
    kelViewable::contextMenuItemChosen(text, source);
}

// Empty text and the word "PROMPT" both mean that the user is asked. If no prompt is installed or
// the answer is empty, the label is still created, with empty text. An empty font name falls back
// to the view's label font.
kelLabel* kelView::createTextLabel(const kelString& givenText, const kelPosition& position,
                                   const kelString& fontName, bool transparent, bool locked)
{
    kelString text = givenText;
    if (text.isEmpty() || text == "PROMPT") {
        auto& ask = kelViewServices::instance().askText;
        text = ask ? ask("Create Text Label", "New label text:", "", this) : kelString();
    }
    auto* label = new kelLabel(this, getGraphicsTool(), text,
                               fontName.isEmpty() ? getLabelFontName() : fontName);
    label->centerOn(position, true);
    label->setTransparent(transparent);
    label->setLocked(locked);
    raiseTextLabels(nullptr);
    return label;
}

void kelView::pasteFromClipboard()
{
    // Passing through int drops the fraction, so the paste lands on whole pixels: "12.7" becomes
    // 12.
    const kelPosition position(float(int(kelDataHolder::getDataHolderValue("MouseX").toFloat())),
                               float(int(kelDataHolder::getDataHolderValue("MouseY").toFloat())));
    const QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasImage()) {
        const kelString text = kelString::fromQString(clipboard->text());
        // Empty text must be stopped here, because createTextLabel would take it as a request to
        // ask the user.
        if (!text.isEmpty())
            createTextLabel(text, position, "", true, true);
        return;
    }
    QImage image = qvariant_cast<QImage>(data->imageData());
    // Larger pictures are shrunk with their proportions kept, so 400 by 100 in a 200 by 200 view
    // becomes 200 by 50. Smaller ones keep their size.
    if (image.width() > width() || image.height() > height()) {
        image = image.scaled(width(), height(), Qt::KeepAspectRatio, Qt::FastTransformation);
        kelTools::alert("Image Scaled", "Image has been scaled to fit within the notebook page");
    }
    // The picture is set before the label is centred, so the label already holds it when it is
    // placed. Unlike pasted text, a pasted picture is left unlocked.
    auto* label = new kelLabel(this, getGraphicsTool(), "", "normal");
    label->setImage(new QImage(image));
    label->centerOn(position, true);
    label->setTransparent(true);
    label->setLocked(false);
    raiseTextLabels(nullptr);
}

void kelView::showEnlargedView()
{
    // An empty view has no picture: neither a window nor an empty clipboard.
    if (width() <= 0 || height() <= 0)
        return;
    // The grabbed pixmap belongs to this function and is freed on return; the QImage made from it
    // holds its own data.
    std::unique_ptr<QPixmap> picture(grabPixmap());
    const QImage image = picture->toImage();
    if (kelViewServices::instance().showEnlarged) {
        kelViewServices::instance().showEnlarged(image);
        return;
    }
    const kelPosition screen = kelTools::getScreenSize();
    // Without an installed window, a loupe fills the screen less 20 on each side: on 1920 by 1080
    // it spans 20 to 1900 across and 20 to 1060 down.
    kelTools::createFloatingLoupe(kelRect(20.f, screen.x - 20.f, 20.f, screen.y - 20.f, false), image);
}
