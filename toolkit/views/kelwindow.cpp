/*
 * Builds a top-level view whose interface keys set bits in one flag word, which applyWindowFlags
 * turns into Qt modality and window hints. Configuration runs from the constructor and may run
 * again; bits set earlier stay set. Placement goes through setScreenRect, which also resizes the
 * pane, so the centring methods end there. Window events drive the close and focus lists, and a
 * hide counts as a close.
 */
#include "toolkit/views/kelwindow.h"

#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelshelf.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QCloseEvent>
#include <QEvent>

namespace {
struct FlagKey
{
    const char* tag;
    int bit;
};
// readKeys and configureWithXML both walk this table, so a new row is listed and read at once;
// saveOwnXML has its own table and needs the row too.
const FlagKey kFlagKeys[] = {{"Modal", kelWindow::kModal},
                             {"Frameless", kelWindow::kFrameless},
                             {"CloseButton", kelWindow::kCloseButton},
                             {"MinimizeButton", kelWindow::kMinimizeButton},
                             {"MaximizeButton", kelWindow::kMaximizeButton}};
} // namespace

kelWindow::kelWindow(kelViewable* parent, kelGraphicsTool* tool, int flags, kelXMLElement* element)
    : kelView(parent, tool, false), flags_(flags)
{
    addType("kelWindow");
    // Inside the constructor this runs kelWindow's own override, even when a derived class is
    // being built. With a null element it still applies the flags passed in.
    configureWithXML(element);
    setWindowTitle(QString());
}

kelWindow::~kelWindow() = default;

const kelStringVector& kelWindow::readKeys()
{
    static const kelStringVector keys = [] {
        kelStringVector all = kelView::readKeys();
        const kelStringVector& shelf = kelShelfItemTarget::readKeys();
        all.insert(all.end(), shelf.begin(), shelf.end());
        for (const FlagKey& key : kFlagKeys)
            all.emplace_back(key.tag);
        all.insert(all.end(), {"MainWindowSibling", "IndependentWindow", "Tool", "Floating", "HideOnDeactivate"});
        return all;
    }();
    return keys;
}

void kelWindow::configureWithXML(kelXMLElement* element)
{
    if (element) {
        expand_ = element->getTextByPath("Layout:SizePolicy", element).toLower().indexOf("expand") >= 0;
        kelView::configureWithXML(element);
        kelShelfItemTarget::loadFromXML(element);
        for (const FlagKey& key : kFlagKeys)
            if (element->getChildFlag(key.tag))
                flags_ |= key.bit;
        // IndependentWindow is consulted only when MainWindowSibling is absent, so a
        // MainWindowSibling holding false adds no bit even if IndependentWindow is true.
        const kelXMLElement* independent = element->getChild("MainWindowSibling");
        if (!independent)
            independent = element->getChild("IndependentWindow");
        if (independent && independent->getBoolValue())
            flags_ |= kIndependent;
        if (element->getChildFlag("Tool"))
            flags_ |= kTool;
        else if (element->getChildFlag("Floating"))
            flags_ |= kFloating;
        const kelXMLElement* hide = element->getChild("HideOnDeactivate");
        hideOnDeactivate_ = hide && hide->getBoolValue();
    }
    applyWindowFlags(flags_);
}

void kelWindow::applyWindowFlags(int flags)
{
    setWindowModality((flags & kModal) ? Qt::WindowModal : Qt::NonModal);
    Qt::WindowFlags qt = Qt::Tool | Qt::CustomizeWindowHint;
    // Frameless wins over the button bits, and minimize and maximize count only alongside the
    // close button. For example 0x19 (modal, close, minimize) gives a window-modal tool window
    // with title, system menu, close and minimize hints, while 0x10 alone gives just the title.
    if (flags & kFrameless) {
        qt |= Qt::FramelessWindowHint;
    } else if (!(flags & kCloseButton)) {
        qt |= Qt::WindowTitleHint;
    } else {
        qt |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (flags & kMinimizeButton)
            qt |= Qt::WindowMinimizeButtonHint;
        if (flags & kMaximizeButton)
            qt |= Qt::WindowMaximizeButtonHint;
    }
    // Qt hides a widget when its window flags change, so visibility is read beforehand and
    // restored afterwards.
    const bool shown = isVisible();
    setWindowFlags(qt);
    if (shown)
        show();
}

void kelWindow::setScreenRect(const kelRect& rect)
{
    if (expand_)
        setMinimumSize(size());
    else
        setFixedSize(size());
    setMinimumSize(int(rect.max.x - rect.min.x), int(rect.max.y - rect.min.y));
    kelView::setScreenRect(rect);
    if (pane_)
        pane_->setScreenRect(getBounds());
}

void kelWindow::saveOwnXML(kelXMLElement* element, const kelString& folder)
{
    kelView::saveOwnXML(element, folder);
    static const FlagKey kSaved[] = {{"Modal", kModal},
                                     {"Frameless", kFrameless},
                                     {"CloseButton", kCloseButton},
                                     {"MinimizeButton", kMinimizeButton},
                                     {"MaximizeButton", kMaximizeButton},
                                     {"IndependentWindow", kIndependent}};
    for (const FlagKey& key : kSaved)
        if (flags_ & key.bit)
            element->addChild(new kelXMLElement(key.tag, "true"));
    // Tool takes precedence over Floating here just as in configureWithXML: with both bits set
    // (0x42) only Tool is written.
    if (flags_ & kTool)
        element->addChild(new kelXMLElement("Tool", "true"));
    else if (flags_ & kFloating)
        element->addChild(new kelXMLElement("Floating", "true"));
}

void kelWindow::moveCenterTo(const kelPosition& p)
{
    const int w = width(), h = height();
    // The halves are integers: a width of 101 centred on x = 200 gives left 150 and right 251, so
    // the size is kept exactly.
    const int left = int(p.x - float(w / 2)), top = int(p.y - float(h / 2));
    setScreenRect(kelRect(float(left), float(left + w), float(top), float(top + h), false));
}

void kelWindow::centerOnScreen()
{
    moveCenterTo(kelTools::getScreenCenter());
}

void kelWindow::centerOnParent()
{
    QWidget* parent = parentWidget();
    if (!parent) {
        centerOnScreen();
        return;
    }
    const QRect g = parent->geometry();
    moveCenterTo(kelPosition(float(g.center().x()), float(g.center().y())));
}

kelWindowPane* kelWindow::createPane()
{
    if (!pane_) {
        pane_ = new kelWindowPane(this, getGraphicsTool());
        // The pane gets its first bounds here and later ones from setScreenRect. Qt leaves a child
        // hidden when it is added to an already visible parent, hence the show.
        pane_->setScreenRect(getBounds());
        pane_->show();
    }
    return pane_;
}

void kelWindow::onClose()
{
    if (shelfItem_)
        shelfItem_->setShown(true);
    kelView::onClose();
}

bool kelWindow::activate()
{
    kelViewable::setVisible(true);
    raise();
    activateWindow();
    return true;
}

bool kelWindow::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Hide:
        onClose();
        break;
    case QEvent::Close:
        // A shown window hides next, and the hide runs the close list.
        if (!isVisible())
            onClose();
        break;
    case QEvent::WindowActivate:
        kelView::onFocusIn();
        break;
    case QEvent::WindowDeactivate:
        kelView::onFocusOut();
        // Hiding a visible window sends a Hide event back through this handler, so onClose runs
        // before the call returns.
        if (hideOnDeactivate_)
            hide();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void kelWindow::closeEvent(QCloseEvent* e)
{
    // The window's event handler runs the close list; only accept here.
    QWidget::closeEvent(e);
}

kelWindowPane::kelWindowPane(kelWindow* window, kelGraphicsTool* tool)
    : kelView(window, tool, true), window_(window)
{
}

// The drawing is left to renderPane, which is empty in kelWindow, so a derived window must
// override it for anything to appear.
void kelWindowPane::render()
{
    if (window_)
        window_->renderPane();
}
