// kelView: the base of every drawn view. A Qt widget that is also a viewable,
// a renderer group whose first renderer is its background renderer, a
// click-and-drag participant and a selectable object.
//
// Ownership: the group owns every renderer, the background renderer included
// (the view keeps only a pointer to it, so it is deleted once). The view owns
// its regions, its smart images (unless told otherwise), its smart-image
// templates and its default note; labels and notes made on it are child
// widgets owned by the widget tree. Images are looked up once per name and
// served from the view's cache until "ImagesCleared" is broadcast.
//
// Input: presses, releases, moves, keys and widget events become the action
// strings of sixteen lists, handed to the action sink (kelviewevents.cpp);
// mouse positions are published as data holders first.
//
// Main thread only.
#pragma once

#include "toolkit/base/kelselectable.h"
#include "toolkit/views/kelclickdragger.h"
#include "toolkit/views/kelviewable.h"
#include "toolkit/views/kelviewrenderer.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QPaintDevice;
class QPixmap;
class QPrinter;
class kelBackgroundRenderer;
class kelLabel;
class kelNoteView;
class kelRegion;
class kelResizeChild;
class kelSmartImage;

class kelView : public QWidget,
                public kelViewable,
                public kelViewRendererGroup,
                public kelClickDragger,
                public kelSelectable
{
    Q_OBJECT
public:
    // The sixteen event kinds, in the order of their lists.
    enum EventKind {
        kMouseDown, kMouseMove, kMouseDrag, kRightMouseDown, kMouseDoubleClick, kMouseUp,
        kFocusIn, kFocusOut, kKeyPress, kShow, kHide, kClose, kMouseEnter, kMouseLeave,
        kResize, kPressAndHold, kEventKinds
    };
    // Kinds of publishMouseValues.
    enum MouseKind { kPress = 1, kDrag = 2, kMove = 4, kRelease = 8 };

    kelView(kelViewable* parent, kelGraphicsTool* tool, bool visible = true);
    ~kelView() override;

    using QWidget::mapFromGlobal;
    using QWidget::mapToGlobal;
    using QWidget::update;
    using QWidget::repaint;
    using QWidget::render;
    using QWidget::isEnabled;
    using QWidget::setEnabled;
    using kelViewable::setVisible;
    void setVisible(bool visible) override { QWidget::setVisible(visible); }
    // The viewable's tool; the group's copy is set from it before each paint.
    kelGraphicsTool* getGraphicsTool() const { return kelViewable::getGraphicsTool(); }
    void setGraphicsTool(kelGraphicsTool* tool) override
    {
        kelViewRendererGroup::setGraphicsTool(tool);
    }

    virtual void setTextTip(const kelString& text);
    virtual kelString getTextTip() const;
    virtual kelPosition mapToGlobal(const kelPosition& p) const;
    virtual kelPosition mapToParentView(const kelPosition& p, bool& ok) const;
    virtual kelPosition mapFromGlobal(const kelPosition& p) const;
    virtual kelPosition mapToView(const kelPosition& p, kelView* view) const;
    virtual bool containsPoint(const kelPosition&) const { return true; }
    virtual void drawSmartImages(int layer);
    virtual void runRegionActions(const kelPosition& p, bool shift, bool control);
    virtual QPixmap* grabPixmap();
    virtual void copyToClipboard();
    virtual void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onMouseMove(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onMouseDoubleClick(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onRightMouseDown(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onPressAndHold(const kelPosition& p);
    virtual bool onKeyPress(char c);
    virtual void onShow();
    virtual void onClose();
    virtual void onHide();
    virtual void onFocusIn();
    virtual void onFocusOut();
    virtual void onResize();
    virtual void onMouseEnter();
    virtual void onMouseLeave();
    virtual bool canAcceptDrag() { return false; }
    virtual bool acceptsDragAt(const kelPosition&) { return false; }
    virtual bool dropAt(const kelPosition&) { return false; }
    virtual void publishMouseValues(const kelPosition& p, int kind, bool shift, bool control);

    // kelViewable.
    void configureWithXML(kelXMLElement* element) override;
    // The children configureWithXML reads beyond those every viewable reads.
    static const kelStringVector& readKeys();
    void setScreenRect(const kelRect& rect) override;
    bool print() override;
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override;
    bool getAccessibleText(kelString& text) override;
    kelString getTypeName() override { return "View"; }
    void raise() override { QWidget::raise(); }
    void update() override { QWidget::update(); }
    void repaint() override { QWidget::repaint(); }
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    void contextMenuItemChosen(const kelString& text, kelViewable* source) override;

    // Renderer group.
    void render() override;

    kelBackgroundRenderer* getBackgroundRenderer() const { return background_; }
    void makeFloatingSlave();
    void keepRectInside(kelRect& rect) const;
    void raiseTextLabels(kelViewable* viewable);

    // Smart images.
    void addSmartImage(kelSmartImage* image);
    bool removeSmartImage(kelSmartImage* image);
    bool bringSmartImageToFront(kelSmartImage* image);
    void raiseSmartImage(kelSmartImage* image) { bringSmartImageToFront(image); }
    kelSmartImage* findSmartImageById(const kelString& id) const;
    kelSmartImage* findSmartImageAt(const kelPosition* p);
    void selectSmartImage(kelSmartImage* image);
    void deleteSmartImages();
    bool applySmartImageTemplate(kelSmartImage* image, const kelString& templateId);
    const std::vector<kelSmartImage*>& getSmartImages() const { return smartImages_; }
    kelSmartImage* getActiveSmartImage() const { return activeImage_; }
    void setOwnsSmartImages(bool owns) { ownsSmartImages_ = owns; }
    // Makes the smart images that follow a statistic ("StatConfiguredSmartImage"
    // elements); the graphs layer installs it. Without it those elements are
    // skipped.
    using StatSmartImageMaker = std::function<kelSmartImage*(kelView*, kelXMLElement*)>;
    static void setStatSmartImageMaker(StatSmartImageMaker maker);

    QImage* getCachedImage(const kelString& name);
    kelNoteView* getDefaultNote();
    kelNoteView* findDefaultNote();

    // Context-menu commands.
    kelLabel* createTextLabel(const kelString& text, const kelPosition& position,
                              const kelString& fontName, bool transparent, bool locked);
    void pasteFromClipboard();
    void showEnlargedView();

    const kelStringVector& getActions(EventKind kind) const { return actions_[kind]; }
    void runActions(EventKind kind);
    bool hasBorder() const { return border_; }
    bool isFloatingSlave() const { return floatingSlave_; }
    void setPaintDevice(QPaintDevice* device) { paintDevice_ = device; }

    void addResizeChild(kelResizeChild* child) { resizeChildren_.insert(child); }
    void removeResizeChild(kelResizeChild* child);

    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void mousePressed(QPoint position, bool shift, bool control);

public Q_SLOTS:
    void finishPrinting(QPrinter* printer);
    void onPressAndHoldTimeout();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    void setBorder(bool on) { border_ = on; }
    // The outline: black with a border, red while selected.
    void drawBorder();

private:
    kelBackgroundRenderer* background_ = nullptr;
    bool border_ = false;
    bool floatingSlave_ = false;
    bool antialias_ = false;
    bool smoothPixmaps_ = false;
    bool allowAutoSelect_ = true;
    bool canSelectSmartImages_ = false;
    bool textLabelsOnTop_ = true;
    bool ownsSmartImages_ = true;
    bool destroying_ = false;
    std::array<kelStringVector, kEventKinds> actions_;
    std::vector<std::unique_ptr<kelRegion>> regions_;
    std::vector<kelSmartImage*> smartImages_;
    std::map<kelString, std::unique_ptr<kelSmartImage>> templates_;
    std::map<kelString, QImage*> imageCache_;
    QPointer<kelNoteView> defaultNote_;
    kelSmartImage* activeImage_ = nullptr;
    QTimer pressAndHoldTimer_;
    kelPosition pressPosition_;
    bool mouseDown_ = false;
    bool pressed_ = false;
    kelString savedMouseMode_;
    QPaintDevice* paintDevice_ = nullptr;
    QSize lastSize_;
    std::set<kelResizeChild*> resizeChildren_;
};
