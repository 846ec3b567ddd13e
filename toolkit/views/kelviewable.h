// kelViewable: the base of every on-screen object an interface description
// configures (views, windows, labels, notes, text edits, HTML views, panels).
//
// It ties a Qt widget, which it does not own (the widget tree does), to the
// rest of the system: a ViewId in the process-wide ViewId map, a place in a
// tree of parent and child viewables (children are not owned), the graphics
// tool and font name inherited from the parent, cursors per mouse mode, a
// context menu of text items, model binding, event listening, XML
// configuration and saving, placement, and the hand-over of action strings to
// the action sink.
//
// The ViewId map does not own its viewables. Every removal, whether on
// re-registration or destruction, drops only an entry that names this very
// viewable, so one viewable never unregisters another that took the same id.
//
// A viewable that is also a data holder (a note, a text edit) saves its
// value's origin with it when outside content wrote the value, the way a
// holder snapshot keeps it, and configured from such an element its value
// takes that origin back; an element without one leaves the origin as it is.
//
// Main thread only; the map and the actor registry have no lock.
#pragma once

#include "toolkit/base/actionorigin.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/text/kelstring.h"
#include "toolkit/views/actor.h"
#include "toolkit/views/kelcontextmenudelegate.h"
#include "toolkit/views/modeluser.h"

#include <QMenu>
#include <QPointer>

#include <map>
#include <memory>
#include <set>
#include <vector>

class QCursor;
class QObject;
class QWidget;
class kelGraphicsTool;
class kelView;
class kelXMLElement;

class kelViewable : public nuvelo::Actor,
                    public Listener,
                    public Broadcaster,
                    public nuvelo::ModelUser,
                    public kelContextMenuDelegate
{
public:
    kelViewable(kelViewable* parent, QWidget* widget, kelGraphicsTool* tool);
    ~kelViewable() override;
    using nuvelo::ModelUser::getModelName;

    void applyActorConfig(const nuvelo::ActorConfig& config, const kelString& sceneId) override;
    virtual void configureWithXML(kelXMLElement* element);
    virtual void setScreenRect(const kelRect& rect);
    virtual kelRect getScreenRect() const;
    virtual void raise();
    virtual void update();
    virtual void repaint();
    // Says the accessible text; false when there is none.
    virtual bool speak();
    virtual bool getAccessibleText(kelString& text) = 0;
    virtual bool print();
    virtual void setFontName(const kelString& name) { fontName_ = name; }
    virtual void saveOwnXML(kelXMLElement* element, const kelString& folder) = 0;
    virtual kelString getTypeName() = 0;

    void handleEvent(kelEvent event, Broadcaster* sender) override;
    void contextMenuItemChosen(const kelString& text, kelViewable* source) override;

    // Identity and tree.
    const kelString& getViewId() const { return viewId_; }
    kelViewable* getParentViewable() const { return parent_; }
    QWidget* getWidget() const { return widget_; }
    kelView* getOwnerView() const { return ownerView_; }
    bool addChild(kelViewable* child);
    bool removeChild(kelViewable* child);
    kelViewable* findChildById(const kelString& id) const;
    std::vector<kelViewable*> findChildrenOfType(const kelString& type) const;
    const std::vector<kelViewable*>& getChildren() const { return children_; }
    bool isType(const kelString& name) const { return types_.count(name) > 0; }
    void addType(const kelString& name) { types_.insert(name); }

    kelGraphicsTool* getGraphicsTool() const { return tool_; }
    const kelString& getFontName() const { return fontName_; }
    const kelString& getLabelFontName() const { return labelFontName_; }
    float getAspectRatio() const { return aspectRatio_; }
    bool isQuitting() const { return quitting_; }

    // Visibility and placement.
    void setVisible(bool visible);
    void showExclusiveChild(kelViewable* child);
    void setShowsOneChildAtATime(bool on) { showsOneChild_ = on; }
    kelViewable* getExclusiveChild() const { return exclusiveChild_; }
    kelRect getBounds() const;
    void setTransparent(bool transparent);
    bool isTransparent() const;
    void centerOn(const kelPosition& position, bool keepInside);
    void centerOnPoint(const kelPosition& position);
    bool containsLocalPoint(const kelPosition& position) const;
    bool placeBesideTarget(float x1, float y1, kelRect& out, bool keepInside, float x2 = -1.f,
                           float y2 = -1.f, const kelString& code = kelString());
    bool findOverlappingChildren(kelStringVector& out, bool visibleOnly, bool recurse) const;

    // Cursors by mouse mode.
    bool setCursorShape(const kelString& mode, const kelString& shape);
    bool setCursorImage(const kelString& mode, const kelString& imageName, int hotX, int hotY,
                        kelGraphicsTool* tool = nullptr);
    const QCursor* getCursorForMode(const kelString& mode) const;

    // Context menu.
    void addContextMenuItem(const kelString& text, kelContextMenuDelegate* delegate);
    bool hasContextMenuItem(const kelString& text) const;
    const kelStringVector& getContextMenuItems() const { return menuItems_; }
    void runContextMenu(const kelStringVector& items, const kelPosition& position);
    QMenu* getOpenMenu() const { return openMenu_; }

    kelXMLElement* saveToXML(const kelString& folder, kelXMLElement* parentElement);
    // Hands the text with this viewable's model to the action sink; true when
    // there is none. The viewable's own texts come from the content that
    // built it and run with its origin; a stored text runs with the less
    // trusted of its own origin and the viewable's.
    int performAction(const kelString& action);
    int performAction(const nuvelo::OriginText& action);
    // The origin of the content that built the viewable: the lab's content
    // origin when it was made.
    nuvelo::ActionOrigin getContentOrigin() const { return origin_; }

    // Objects a subclass hands over to be deleted with the viewable (only
    // those still alive then).
    void adoptAuxiliary(QObject* object, bool secondList = false);
    void adoptPopup(QObject* popup);

    static kelViewable* findViewable(const kelString& id);
    // The viewable under id as a T: null when there is none, when it is no
    // T, or, given a type name, when it does not hold that type (the name a
    // lab's interface gives, which some views take on without a class of
    // their own). The one typed look-up of a view: given why, a null answer
    // leaves there the reason in an author's words ("no view has this id",
    // "the view with this id is a <kind>, not a <typeName>").
    template <typename T = kelViewable>
    static T* findViewableAs(const kelString& id, const char* typeName = nullptr, kelString* why = nullptr)
    {
        kelViewable* found = findViewable(id);
        T* typed = found && (!typeName || found->isType(typeName)) ? dynamic_cast<T*>(found) : nullptr;
        if (!typed && why)
            *why = lookupFailure(found, typeName);
        return typed;
    }
    static void addToViewMap(const kelString& id, kelViewable* viewable, bool warn);
    // Why findViewableAs found nothing of the kind: found is what the id
    // names (null for nothing).
    static kelString lookupFailure(kelViewable* found, const char* typeName);
    // Empties the ViewId map (a new lab is being loaded).
    static void clearViewMap();
    static std::map<kelString, kelString> setPropertyByName(const kelString& text, QWidget* widget);

protected:
    // Drops the ViewId map entry of the current id when it names this viewable.
    void leaveViewMap();
    void setOwnerView(kelView* view) { ownerView_ = view; }
    void setAspectRatio(float ratio) { aspectRatio_ = ratio; }
    void setLabelFontName(const kelString& name) { labelFontName_ = name; }
    void setGraphicsTool(kelGraphicsTool* tool) { tool_ = tool; }
    void setViewId(const kelString& id) { viewId_ = id; }
    void applyLayout(kelXMLElement* element);

public:
    // Moves the viewable (and its widget) under another parent viewable.
    void setParentViewable(kelViewable* parent);

private:

    kelString viewId_;
    nuvelo::ActionOrigin origin_;
    kelView* ownerView_ = nullptr;
    kelViewable* parent_ = nullptr;
    QWidget* widget_ = nullptr;
    float aspectRatio_ = -1.f;
    bool showsOneChild_ = false;
    kelViewable* exclusiveChild_ = nullptr;
    std::set<kelString> types_;
    kelGraphicsTool* tool_ = nullptr;
    kelString labelFontName_;
    bool quitting_ = false;
    std::map<kelString, std::unique_ptr<QCursor>> cursors_;
    kelString fontName_;
    std::vector<kelViewable*> children_;
    QPointer<QMenu> openMenu_;
    kelStringVector menuItems_;
    std::map<kelString, kelContextMenuDelegate*> menuDelegates_;
    std::vector<QPointer<QObject>> auxiliary_[2];
    QPointer<QObject> popup_;
};

namespace kelTools {
// Splits "{key:value}{key:value}" blocks; false when no pair was read.
bool parseKeyValueBlocks(const kelString& text, std::map<kelString, kelString>& out);
bool getTrimmedValue(const std::map<kelString, kelString>& map, const kelString& key,
                     kelString& out);
} // namespace kelTools
