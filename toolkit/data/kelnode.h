// kelNode: a general tree node with named text, number and integer
// properties, the listeners that want to hear of it and at most one skin that
// draws it. kelNodeListener and kelNodeSkin are the faces through which views
// take part.
//
// Ownership: a node owns its children and deletes them with itself; it owns
// neither its listeners nor its skin. A skin owns its node: destroying the
// skin detaches the node's children (they survive without a parent) and
// deletes the node. A node being destroyed clears its skin's link and
// disables the skin, which stays alive.
//
// Children are kept in their order in a list and found through an index of
// their places, so that adding, finding and removing one costs the same
// however many siblings it has (stored trees hold nodes with thousands).
//
// Listeners are tracked in a process-wide set of live listeners, so that a
// node never calls one that was destroyed before it. Like every view object
// the registry belongs to the main thread.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <QObject>

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>

class kelNode;

class kelNodeListener
{
public:
    kelNodeListener();
    kelNodeListener(const kelNodeListener&) = delete;
    kelNodeListener& operator=(const kelNodeListener&) = delete;
    virtual ~kelNodeListener();

    virtual void nodeDestroyed(kelNode* node) = 0;
    virtual void nodeChanged(kelNode* node) = 0;

    // Whether the listener is alive.
    static bool isLive(kelNodeListener* listener);
};

class kelNodeSkin
{
public:
    // Flag 1: siblings follow this skin's horizontal moves mirrored; flag 2:
    // they follow its vertical moves.
    static constexpr int32_t kMirrorHorizontal = 1;
    static constexpr int32_t kFollowVertical = 2;

    kelNodeSkin() = default;
    kelNodeSkin(const kelNodeSkin&) = delete;
    kelNodeSkin& operator=(const kelNodeSkin&) = delete;
    virtual ~kelNodeSkin();

    virtual void setPosition(kelPosition position, bool moveChildren, bool moveSiblings,
                             bool alignAncestors) = 0;
    virtual kelPosition getPosition() = 0;
    virtual bool containsPoint(kelPosition point) = 0;
    virtual void setEnabled(bool enabled) = 0;

    kelNode* getNode() const { return mNode; }
    // Links skin and node both ways.
    void setNode(kelNode* node);
    // Called by a node that is being destroyed.
    void forgetNode() { mNode = nullptr; }
    int32_t getFlags() const { return mFlags; }
    void setFlags(int32_t flags) { mFlags = flags; }

    void moveChildren(kelPosition displacement);
    void moveSiblings(kelPosition displacement);
    void alignAncestors();

private:
    kelNode* mNode = nullptr;
    int32_t mFlags = 0;
};

class kelNode : public QObject
{
public:
    using NodeList = std::list<kelNode*>;

    explicit kelNode(kelNode* parent = nullptr);
    kelNode(const kelNode&) = delete;
    kelNode& operator=(const kelNode&) = delete;
    ~kelNode() override;

    // Reading a missing name through these maps inserts it with "" or 0.
    std::map<kelString, kelString>& textProperties() { return mText; }
    std::map<kelString, float>& numberProperties() { return mNumbers; }
    std::map<kelString, int32_t>& intProperties() { return mInts; }

    kelNode* getParentNode() const { return mParent; }
    const NodeList& getChildren() const { return mChildren; }
    // Leaves the old parent's children and joins the new parent's at the end.
    void setParent(kelNode* parent);
    // False for null or a node already among the children; the child's parent
    // link is not set.
    bool addChild(kelNode* child);
    // The child's parent link is not touched.
    bool removeChild(kelNode* child);
    // Puts newChild (which has no parent) where oldChild stands: newChild's
    // parent becomes this node and oldChild loses its parent link. False, with
    // nothing changed, when oldChild is not a child or newChild has a parent.
    bool replaceChild(kelNode* oldChild, kelNode* newChild);
    // Children lose their parent link and leave the list; they are not deleted.
    void detachChildren();

    // A link node has a parent and exactly one child.
    bool isLinkNode() const { return mParent && mChildren.size() == 1; }

    void collectChildren(NodeList& out, bool passThrough) const;
    void getSiblings(NodeList& out) const;
    void collectPassThroughAncestors(NodeList& out) const;
    void collectNodesByKind(NodeList* leaves, NodeList* roots, NodeList* junctions,
                            NodeList* links, NodeList* all);

    void addListener(kelNodeListener* listener);
    void removeListener(kelNodeListener* listener);
    const std::list<kelNodeListener*>& getListeners() const { return mListeners; }

    kelNodeSkin* getSkin() const { return mSkin; }
    void setSkin(kelNodeSkin* skin) { mSkin = skin; }

private:
    std::map<kelString, kelString> mText;
    std::map<kelString, float> mNumbers;
    std::map<kelString, int32_t> mInts;
    kelNode* mParent = nullptr;
    NodeList mChildren;
    // Each child's place in mChildren.
    std::unordered_map<const kelNode*, NodeList::iterator> mChildPlaces;
    std::list<kelNodeListener*> mListeners;
    kelNodeSkin* mSkin = nullptr;
};
