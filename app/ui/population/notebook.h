// Notebook: a canvas on which students collect individuals and arrange them
// into trees of their own. An individual dropped from a landscape stays as a
// draggable picture (a node of the node view) labelled with its site, or
// carrying the site's tag image; in the "tree" mouse mode a drag from one
// picture to another joins the two under a new junction node.
//
// What a picture shows is copied when the drop lands: the notebook keeps no
// engine individual. A tag drawn onto a picture is drawn onto the picture's
// own copy; a "-behind" image is composed onto a copy of it, so the stored
// images never change.
//
// Its context menu adds "Paste", "Create Note" and "Create Text Label",
// which the base view performs; a right press records where a new text label
// goes. Child views of its element are laid out as in any panel.
//
// Ownership: the node trees are the node view's root nodes; each picture is
// a smart image of the view and owns its node. Notes and labels made from the
// menu are child widgets. Main thread only.
#pragma once

#include "app/ui/abstractinterfacepanel.h"
#include "app/ui/infoviewparent.h"
#include "toolkit/views/kelnodeview.h"

class QImage;
class kelSmartImage;

namespace nuvelo {

class Notebook : public kelNodeView, public AbstractInterfacePanel, public InfoViewParent
{
    Q_OBJECT
public:
    Notebook(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~Notebook() override;

    void configureWithXML(kelXMLElement* element) override;
    kelString getTypeName() override { return "Notebook"; }
    void handleEvent(kelEvent event, Broadcaster* sender) override;

    bool canAcceptDrag() override;
    bool acceptsDragAt(const kelPosition& p) override;
    bool dropAt(const kelPosition& p) override;

    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onRightMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;

    using QWidget::render;
    void render() override;

    // The picture of a parentless node at the position (or the nearest one
    // closer than 50 pixels), or none.
    kelSmartImage* pickTopLevel(const kelPosition& p) const;
    // Adds a picture of the image (handed over) at the position as a new root.
    kelSmartImage* addPicture(QImage* image, const kelString& name, const kelString& text,
                              const kelPosition& at);
    // The node view's parentless nodes removed, with their pictures, and the
    // drawn lines.
    void clearPage();

private:
    // A draggable picture with its caption below, aligned by its bottom.
    kelSmartImage* makePicture();

    kelSmartImage* pressed_ = nullptr;
    kelSmartImage* hovered_ = nullptr;
    kelPosition dragPoint_{-1.f, -1.f};
};

} // namespace nuvelo
