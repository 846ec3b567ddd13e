// InfoView: the small HTML pop-up an InfoViewParent opens at a point, built
// from a template. It sits 5 pixels above the point, or below it when there
// is no room above, and is kept inside its parent. A click on the parent
// hides it (DeleteOnClickParent, default on); with DeleteOnClickSelf a
// click on it or on the cover laid over the main panel hides it; with
// DragOnClickSelf it can be dragged inside its parent. Hiding never
// destroys it; closeView deletes it later from the event loop.
//
// Owned by its parent widget. Main thread only.
#pragma once

#include "app/web/htmlviewwebengine.h"
#include "toolkit/views/kelviewcover.h"

namespace nuvelo {

class InfoView : public HtmlViewWebEngine, public kelViewCoverResponder
{
    Q_OBJECT
public:
    InfoView(kelViewable* parent, kelGraphicsTool* tool);

    // Makes the view of a prepared template under parent, configured,
    // placed at `position` and shown (InfoViewParent's maker).
    static QWidget* open(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* config,
                         const kelPosition& position);

    void configureWithXML(kelXMLElement* element) override;
    void closeView() override;
    void mousePressed(const kelPosition& p, bool shift, bool control) override;
    void mouseMoved(const kelPosition& p, bool shift, bool control) override;
    void mouseReleased(const kelPosition& p, bool shift, bool control) override;
    void onCoverClicked() override;

    // Places the view at p (parent coordinates); false when it could not
    // be placed wholly inside the parent beside the point.
    bool positionAt(const kelPosition& p);

    bool deletesOnClickParent() const { return deleteOnClickParent_; }
    bool deletesOnClickSelf() const { return deleteOnClickSelf_; }
    bool dragsOnClickSelf() const { return dragOnClickSelf_; }

public Q_SLOTS:
    void onParentClicked();

private:
    // The rectangle moved inside the parent's bounds, when there is a parent.
    kelRect keptInsideParent(kelRect rect) const;

    bool deleteOnClickParent_ = true;
    bool deleteOnClickSelf_ = false;
    bool dragOnClickSelf_ = false;
    kelPosition pressPosition_{-1.f, -1.f};
    kelRect dragStart_;
    bool dragging_ = false;
};

} // namespace nuvelo
