// kelSmartImage: an interactive picture inside a view: a sequence of named
// images (one shown at a time) at a position, that the user may press, drag
// and delete, running action strings on press, release and double click.
//
// The view lists its smart images and draws them after its renderers; it owns
// them unless told otherwise, and clears their link to it before deleting
// them. The images themselves live in the graphics tool's store. A non-template
// smart image with an id is entered in the process-wide smart-image registry
// (not owning) while it lives.
//
// This is the part views rely on: identity, layer, hit test, the mouse
// operations, deletion flags, drawing the current image and taking over a
// template's settings. Main thread only.
#pragma once

#include "toolkit/base/kelselectable.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelresizechild.h"
#include "toolkit/views/kelviewrenderer.h"

#include <QObject>

#include <map>

class kelView;
class kelXMLElement;

class kelSmartImage : public QObject,
                      public kelViewRenderer,
                      public kelResizeChild,
                      public kelSelectable
{
    Q_OBJECT
public:
    // Made from a "SmartImage" (or "SmartImageTemplate") element; a
    // non-template adds itself to the view.
    kelSmartImage(kelView* view, kelXMLElement* element, bool isTemplate);
    // Made in code; an empty id gets a made-up one.
    kelSmartImage(kelView* view, const kelString& id, bool isTemplate);
    ~kelSmartImage() override;

    virtual void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onDoubleClick(const kelPosition& p, bool shift, bool control, kelView* view);
    virtual void onMouseMove(const kelPosition&, bool, bool, kelView*) {}
    virtual void onRightMouseDown(const kelPosition&, bool, bool, kelView*) {}

    void render() override;
    virtual bool containsPoint(const kelPosition& p);

    void loadFromXML(kelXMLElement* element);
    bool addImage(const kelString& name, const kelString& text, QImage* image);
    void advanceImage(int steps, bool runSequenceActions);
    kelString getCurrentImageName();
    kelRect getBounds();
    void moveTo(const kelPosition& position);
    void dragTo(const kelPosition& position);
    bool copySettingsFrom(const kelSmartImage* other);

    const kelString& getId() const { return id_; }
    int getLayer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    bool mayBeDeleted() const { return userCanDelete_; }
    bool confirmsDeletion() const { return confirmDelete_; }
    bool isTemplate() const { return template_; }
    // The view is deleting this image: forget it.
    void clearViewLink();
    // Takes the image out of the smart-image registry.
    void leaveRegistry();

    static kelSmartImage* findSmartImage(const kelString& id);

private:
    using ActionMap = std::map<kelString, kelStringVector>;
    void init(kelView* view);
    void runActions(const ActionMap& map);
    static kelString makeId();

    kelView* view_ = nullptr;
    bool template_ = false;
    kelString id_;
    kelStringVector imageNames_;
    kelStringVector texts_;
    int index_ = -1;
    ActionMap mouseDown_, mouseUp_, doubleClick_, sequence_;
    kelString fontName_ = "normal";
    int hAlign_ = 0;
    int vAlign_ = 0;
    int layer_ = 1;
    int dragMode_ = 1;
    bool userCanDelete_ = false;
    bool confirmDelete_ = false;
    kelPosition pressPoint_;
    kelPosition dragStart_;
};
