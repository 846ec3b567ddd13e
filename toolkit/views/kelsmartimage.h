// kelSmartImage: an interactive picture inside a view: a sequence of named
// images (one shown at a time, each with an optional caption) at a position,
// optionally framed, stepped by a timer, that the user may press, drag and
// delete, running action strings on press, release, double click and advance.
// It is also a node skin, so tree views lay out and drag trees of them.
//
// Ownership: the view lists its smart images and draws them after its
// renderers; it owns them unless told otherwise, and clears their link to it
// before deleting them. The images themselves live in the graphics tool's
// store (addImage hands an image over to it). A non-template smart image with
// an id is entered in the process-wide id registry (not owning) while it
// lives. As a node skin it owns its node (kelNodeSkin deletes it).
//
// Action strings go to the action sink with the view's model; without a sink
// they are dropped. Main thread only.
#pragma once

#include "toolkit/base/kelselectable.h"
#include "toolkit/data/kelnode.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelresizechild.h"
#include "toolkit/views/kelviewrenderer.h"

#include <QObject>
#include <QTimer>

#include <map>

class QImage;
class kelView;
class kelXMLElement;

class kelSmartImage : public QObject,
                      public kelNodeSkin,
                      public kelViewRenderer,
                      public kelResizeChild,
                      public kelSelectable
{
    Q_OBJECT
public:
    // Caption placement against the image.
    enum TextPlacement { kOnImage = 0, kLeft = 1, kRight = 2, kTop = 3, kBottom = 4 };
    // How the user may drag it.
    enum DragMode { kFree = 0, kFixed = 1, kHorizontal = 2, kVertical = 3 };

    // Made from a "SmartImage" (or "SmartImageTemplate") element; a
    // non-template adds itself to the view.
    kelSmartImage(kelView* view, kelXMLElement* element, bool isTemplate);
    // Made in code; an empty id gets a made-up one (not registered).
    kelSmartImage(kelView* view, const kelString& id, bool isTemplate);
    ~kelSmartImage() override;

    virtual void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onDoubleClick(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onMouseMove(const kelPosition&, bool, bool, kelView*) {}
    virtual void onRightMouseDown(const kelPosition&, bool, bool, kelView*) {}

    // kelNodeSkin.
    void setPosition(kelPosition position, bool subtree, bool siblings, bool keepAbove) override
    {
        moveTo(position, subtree, siblings, keepAbove);
    }
    kelPosition getPosition() override { return position_; }
    bool containsPoint(kelPosition p) override;
    // Shows or hides it (the renderer's enabled flag).
    void setEnabled(bool enabled) override { kelViewRenderer::setEnabled(enabled); }
    using kelResizeChild::setPosition;

    void render() override;

    void loadFromXML(kelXMLElement* element);
    bool addImage(const kelString& name, const kelString& text, QImage* image);
    // Appends the images of a file pattern: every "#" in file, name and text
    // stands for 0, 1, 2, ... until the first number after 0 that finds none.
    bool loadImageSequence(const kelString& file, const kelString& name, const kelString& text);
    void advanceImage(int steps, bool runSequenceActions);
    void showImage(const kelString& name, bool runSequenceActions);
    kelString getCurrentImageName();
    kelString getCurrentText();
    // The box around image and caption at the current position; the image
    // and caption sizes are handed back when asked for.
    kelRect getBounds(kelPosition* imageSize = nullptr, kelPosition* textSize = nullptr);
    kelPosition getImageSize();
    kelPosition getTextSize();
    kelPosition getSize() const { return size_; }
    // Moves it (and, as a node skin, its subtree, its siblings and its
    // single-child ancestors as the flags ask) and tells the node's listeners.
    void moveTo(const kelPosition& position, bool subtree = false, bool siblings = false,
                bool keepAbove = false);
    void beginDrag(const kelPosition& pressPoint);
    void dragTo(const kelPosition& position);
    bool copySettingsFrom(const kelSmartImage* other);
    // Starts (with a new interval when millis > 0) or stops the image timer.
    void runTimer(bool start, int millis = -1);
    bool isTimerRunning() const { return timer_.isActive(); }

    const kelString& getId() const { return id_; }
    const kelString& getFontName() const { return fontName_; }
    const kelString& getLabel() const { return label_; }
    void setLabel(const kelString& label) { label_ = label; }
    int getLayer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    int getDragMode() const { return dragMode_; }
    void setDragMode(int mode) { dragMode_ = mode; }
    int getTextPlacement() const { return textPlacement_; }
    bool mayBeDeleted() const { return userCanDelete_; }
    bool confirmsDeletion() const { return confirmDelete_; }
    bool isTemplate() const { return template_; }
    const kelStringVector& getImageNames() const { return imageNames_; }
    int getCurrentIndex() const { return index_; }
    // The view is deleting this image: forget it.
    void clearViewLink();
    // Takes the image out of the smart-image registry.
    void leaveRegistry();

    static kelSmartImage* findSmartImage(const kelString& id);
    // Shows the named image on the view of viewId at the position for the
    // given time (one reused smart image per image and view); false when the
    // view or the image is missing.
    static bool flashImage(const kelString& imageName, const kelString& viewId,
                           const kelPosition& position, int millis);

private Q_SLOTS:
    void onTimerExpired() { advanceImage(1, true); }

private:
    using ActionMap = std::map<kelString, kelStringVector>;
    void init(kelView* view);
    void enterRegistry();
    void appendImage(const kelString& name, const kelString& text);
    void runActions(const ActionMap& map);
    static kelString makeId();

    kelView* view_ = nullptr;
    bool template_ = false;
    kelString id_;
    kelString label_;
    kelStringVector imageNames_;
    kelStringVector texts_;
    int index_ = -1;
    QTimer timer_;
    ActionMap mouseDown_, mouseUp_, doubleClick_, sequence_;
    kelString fontName_ = "normal";
    int textPlacement_ = kOnImage;
    kelColor backgroundColor_{0.f, 0.f, 0.f, 0.f};
    kelColor borderColor_{0.f, 0.f, 0.f, 1.f};
    int borderWidth_ = 0;
    float cornerRadius_ = 0.2f;
    float frameMargin_ = 0.f;
    int hAlign_ = 0;
    int vAlign_ = 0;
    int layer_ = 1;
    kelPosition size_{-1.f, -1.f};
    kelRect bounds_;
    kelPosition drawCentre_{-1.f, -1.f};
    kelPosition pressPoint_;
    kelPosition dragStart_;
    int dragMode_ = kFixed;
    bool userCanDelete_ = false;
    bool confirmDelete_ = false;
};
