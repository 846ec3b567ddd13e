/*
 * Keeps a tree of nodes with their order and parent links, and tells listeners and the skin when a
 * node goes. Children stand in a list while an index holds each one's list iterator, so a change
 * to one must be made to the other as well. addChild and removeChild change only this node's side;
 * setParent and replaceChild set the parent links too. The skin moves work through the collecting
 * methods, which look through link nodes, so a chain of single children acts as one place in the
 * layout.
 */
#include "toolkit/data/kelnode.h"

#include "toolkit/base/kelliveinstances.h"

#include <algorithm>

kelNodeListener::kelNodeListener()
{
    kelLiveInstances<kelNodeListener>::join(this);
}

// From here on isLive answers false for this listener, which is how a node skips it although the
// node's own list may still hold the pointer.
kelNodeListener::~kelNodeListener()
{
    kelLiveInstances<kelNodeListener>::leave(this);
}

bool kelNodeListener::isLive(kelNodeListener* listener)
{
    return kelLiveInstances<kelNodeListener>::contains(listener);
}

kelNode::kelNode(kelNode* parent) : QObject(nullptr)
{
    if (parent)
        setParent(parent);
}

kelNode::~kelNode()
{
    // The parent forgets this node first, so its child list holds no dying node while the
    // listeners run.
    if (mParent)
        mParent->removeChild(this);
    // A callback may remove listeners or destroy other ones: the loop walks a copy and checks each
    // pointer against the live set just before its call.
    const std::list<kelNodeListener*> listeners = mListeners;
    for (kelNodeListener* listener : listeners) {
        if (kelNodeListener::isLive(listener))
            listener->nodeDestroyed(this);
    }
    if (mSkin) {
        // Both links are cut before setEnabled runs, so a skin that asks for its node there finds
        // none.
        kelNodeSkin* skin = mSkin;
        mSkin = nullptr;
        skin->forgetNode();
        skin->setEnabled(false);
    }
    // The children are taken out and lose their parent link before they are deleted; otherwise
    // each child's destructor would call removeChild on this node.
    NodeList children;
    children.swap(mChildren);
    mChildPlaces.clear();
    for (kelNode* child : children) {
        child->mParent = nullptr;
        delete child;
    }
}

void kelNode::setParent(kelNode* parent)
{
    // Leaving comes first even when the parent stays the same: the node then moves to the end of
    // that parent's children.
    if (mParent)
        mParent->removeChild(this);
    mParent = parent;
    if (parent)
        parent->addChild(this);
}

bool kelNode::addChild(kelNode* child)
{
    if (!child || mChildPlaces.count(child) != 0)
        return false;
    mChildPlaces.emplace(child, mChildren.insert(mChildren.end(), child));
    return true;
}

bool kelNode::removeChild(kelNode* child)
{
    auto place = mChildPlaces.find(child);
    if (place == mChildPlaces.end())
        return false;
    // The list entry goes first, because its iterator is read from the index entry that the next
    // line destroys.
    mChildren.erase(place->second);
    mChildPlaces.erase(place);
    return true;
}

bool kelNode::replaceChild(kelNode* oldChild, kelNode* newChild)
{
    auto place = mChildPlaces.find(oldChild);
    if (place == mChildPlaces.end() || !newChild || newChild->mParent
        || mChildPlaces.count(newChild) != 0)
        return false;
    // The iterator is copied because erasing the index entry invalidates place. The list slot is
    // reused, so the order holds: A, B, C with B replaced by X becomes A, X, C.
    const NodeList::iterator it = place->second;
    *it = newChild;
    mChildPlaces.erase(place);
    mChildPlaces.emplace(newChild, it);
    newChild->mParent = this;
    oldChild->mParent = nullptr;
    return true;
}

void kelNode::detachChildren()
{
    for (kelNode* child : mChildren)
        child->mParent = nullptr;
    mChildren.clear();
    mChildPlaces.clear();
}

// With passThrough a link child is replaced by what lies below it, down to the first node that is
// no link: for a child L whose only child is the leaf B, out receives B. Results are appended; out
// is not cleared.
void kelNode::collectChildren(NodeList& out, bool passThrough) const
{
    for (kelNode* child : mChildren) {
        if (passThrough && child->isLinkNode())
            child->collectChildren(out, true);
        else
            out.push_back(child);
    }
}

void kelNode::getSiblings(NodeList& out) const
{
    if (!mParent)
        return;
    // Climbing past link parents finds the node where the branches really part. The loop cannot
    // reach null, since a link node has a parent.
    const kelNode* top = mParent;
    while (top->isLinkNode())
        top = top->mParent;
    NodeList all;
    top->collectChildren(all, true);
    for (kelNode* node : all) {
        if (node != this)
            out.push_back(node);
    }
}

// Appends ancestors from the nearest upwards and stops at the first one that branches. A root with
// at most one child counts too, though it is no link node.
void kelNode::collectPassThroughAncestors(NodeList& out) const
{
    for (kelNode* node = mParent; node; node = node->mParent) {
        const bool smallRoot = !node->mParent && node->mChildren.size() <= 1;
        if (!node->isLinkNode() && !smallRoot)
            return;
        out.push_back(node);
    }
}

// Walks the subtree parents first and puts each node into at most one of the four kind lists; the
// first test that holds wins. A null list drops its test, so a childless root goes to leaves, or
// to roots when leaves is null.
void kelNode::collectNodesByKind(NodeList* leaves, NodeList* roots, NodeList* junctions,
                                 NodeList* links, NodeList* all)
{
    if (leaves && mChildren.empty())
        leaves->push_back(this);
    else if (roots && !mParent)
        roots->push_back(this);
    else if (junctions && mChildren.size() >= 2)
        junctions->push_back(this);
    else if (links && isLinkNode())
        links->push_back(this);
    if (all)
        all->push_back(this);
    for (kelNode* child : mChildren)
        child->collectNodesByKind(leaves, roots, junctions, links, all);
}

void kelNode::addListener(kelNodeListener* listener)
{
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void kelNode::removeListener(kelNodeListener* listener)
{
    mListeners.remove(listener);
}

kelNodeSkin::~kelNodeSkin()
{
    if (!mNode)
        return;
    kelNode* node = mNode;
    mNode = nullptr;
    // With the node's skin link cleared, the node's destructor does not call back into this
    // half-destroyed skin, whose setEnabled is pure virtual at this point.
    node->setSkin(nullptr);
    node->detachChildren();
    delete node;
}

void kelNodeSkin::setNode(kelNode* node)
{
    mNode = node;
    if (node)
        node->setSkin(this);
}

void kelNodeSkin::moveChildren(kelPosition displacement)
{
    if (!mNode)
        return;
    kelNode::NodeList children;
    mNode->collectChildren(children, true);
    for (kelNode* child : children) {
        if (kelNodeSkin* skin = child->getSkin()) {
            kelPosition p = skin->getPosition();
            // Each child carries its own children along, but sibling moves are off, as the
            // siblings are moved by this same loop.
            skin->setPosition(kelPosition(p.x + displacement.x, p.y + displacement.y), true,
                              false, true);
        }
    }
}

void kelNodeSkin::moveSiblings(kelPosition displacement)
{
    if (!mNode || !mNode->getSkin())
        return;
    kelNode::NodeList siblings;
    mNode->getSiblings(siblings);
    for (kelNode* sibling : siblings) {
        kelNodeSkin* skin = sibling->getSkin();
        if (!skin)
            continue;
        kelPosition p = skin->getPosition();
        // This skin's flags decide, not the sibling's. With both flags set and a displacement of
        // (5, 3), a sibling at (100, 50) goes to (95, 53).
        if (mFlags & kMirrorHorizontal)
            p.x -= displacement.x;
        if (mFlags & kFollowVertical)
            p.y += displacement.y;
        skin->setPosition(p, true, false, true);
    }
}

void kelNodeSkin::alignAncestors()
{
    if (!mNode)
        return;
    kelNode::NodeList ancestors;
    mNode->collectPassThroughAncestors(ancestors);
    // The ancestors take this skin's x and keep their own y. They are moved without their
    // children, which would otherwise shift this skin again.
    const float x = getPosition().x;
    for (kelNode* ancestor : ancestors) {
        if (kelNodeSkin* skin = ancestor->getSkin())
            skin->setPosition(kelPosition(x, skin->getPosition().y), false, false, true);
    }
}
