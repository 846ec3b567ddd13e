/*
 * Grows the tree of lineages and moves it to and from a tagged stream. The map from names to live
 * leaves drives the editing: a change looks up its leaf there, hangs new nodes below or above it,
 * and then updates the map if the live leaf is another one. The map itself is not stored; after
 * reading, createLeafMap rebuilds it from the childless nodes. Writing recurses over the nodes,
 * while reading and canStore use an explicit stack, and both apply the same limits on children,
 * depth and time step.
 */
#include "engine/core/fentree.h"

#include "toolkit/base/kelexception.h"
#include "toolkit/data/kelnode.h"
#include "toolkit/io/kelstreamable.h"

#include <algorithm>
#include <vector>

namespace Vantor {

namespace {

const char kTreeStartTag = 'r';
const char kEndTag = 'e';
const char kTimeTag = 't';
const char kLabelTag = 'g';
const char kChildrenTag = 'c';

const char* const kLabel = "label";
const char* const kTimestep = "timestep";

kelNode* newChild(kelNode* parent, const kelString& label, uint32_t timestep)
{
    auto* node = new kelNode(parent);
    node->textProperties()[kLabel] = label;
    node->intProperties()[kTimestep] = int32_t(timestep);
    return node;
}

} // namespace

FenTree::~FenTree()
{
    delete mRoot;
}

kelNode* FenTree::leaf(const kelString& name) const
{
    // Uses find because operator[] would add an unknown name to the map with a null node.
    auto it = mLeaves.find(name);
    return it == mLeaves.end() ? nullptr : it->second;
}

bool FenTree::setRootNode(kelString name, uint32_t)
{
    if (mRoot)
        return false;
    // The top node gets no label and is not in the map; the named lineage is its first child,
    // which gives that leaf a parent for addMarker to work on.
    mRoot = new kelNode();
    auto* first = new kelNode(mRoot);
    first->textProperties()[kLabel] = name;
    mLeaves[name] = first;
    return true;
}

bool FenTree::addJunction(kelString parentName, kelString childName1, kelString childName2,
                          uint32_t timestep)
{
    if (!mRoot || childName1 == childName2)
        return false;
    // A child may keep the parent's name, as that entry is about to be replaced. Any other live
    // name is refused, since the map holds one node per name. These checks come before the first
    // change, so a refusal leaves the tree as it was.
    if (childName1 != parentName && leaf(childName1))
        return false;
    if (childName2 != parentName && leaf(childName2))
        return false;
    kelNode* parent = leaf(parentName);
    if (!parent)
        return false;
    // The parent's step is fixed at the split; it leaves the map below, so updateLeaves no longer
    // moves it.
    parent->intProperties()[kTimestep] = int32_t(timestep);
    kelNode* first = newChild(parent, childName1, timestep);
    kelNode* second = newChild(parent, childName2, timestep);
    // The node stops being a leaf and loses its skin. The position is kept in the node's
    // properties, and has to be read before the skin is deleted.
    if (kelNodeSkin* skin = parent->getSkin()) {
        const kelPosition p = skin->getPosition();
        parent->numberProperties()["x"] = p.x;
        parent->numberProperties()["y"] = p.y;
        parent->setSkin(nullptr);
        skin->forgetNode();
        delete skin;
    }
    // Erasing must come before inserting: when "A" splits into "A" and "B", the reverse order
    // would remove the new "A".
    mLeaves.erase(parentName);
    mLeaves[childName1] = first;
    mLeaves[childName2] = second;
    return true;
}

bool FenTree::addMigration(kelString fromName, kelString toName, uint32_t timestep)
{
    kelNode* from = leaf(fromName);
    // This also refuses a move onto the same name, because toName is then found as a live leaf.
    if (!from || leaf(toName))
        return false;
    kelNode* moved = newChild(from, toName, timestep);
    mLeaves.erase(fromName);
    mLeaves[toName] = moved;
    return true;
}

bool FenTree::addMarker(kelString leafName, uint32_t timestep, kelString markerLabel)
{
    kelNode* live = leaf(leafName);
    // A loaded tree whose top node has no children has that node as its leaf; it has no parent to
    // hang a marker on.
    if (!live || !live->getParentNode())
        return false;
    kelNode* parent = live->getParentNode();
    auto* marker = new kelNode();
    marker->intProperties()[kTimestep] = int32_t(timestep);
    marker->textProperties()[kLabel] = markerLabel;
    // The marker takes the leaf's place among its siblings; the leaf hangs
    // below it and stays the live leaf.
    parent->replaceChild(live, marker);
    live->setParent(marker);
    return true;
}

bool FenTree::stopLeaf(kelString name, uint32_t timestep)
{
    kelNode* live = leaf(name);
    if (!live)
        return false;
    live->intProperties()[kTimestep] = int32_t(timestep);
    mLeaves.erase(name);
    return true;
}

void FenTree::updateLeaves(uint32_t timestep)
{
    for (auto& entry : mLeaves)
        entry.second->intProperties()[kTimestep] = int32_t(timestep);
}

std::vector<kelString> FenTree::getLeafNames() const
{
    std::vector<kelString> names;
    for (const auto& entry : mLeaves)
        names.push_back(entry.first);
    return names;
}

bool FenTree::canStore(kelString* why) const
{
    if (!mRoot)
        return true;
    // Depth first without recursion: the tree may be deeper than the stack.
    std::vector<std::pair<kelNode*, int>> pending{{mRoot, 1}};
    while (!pending.empty()) {
        kelNode* node = pending.back().first;
        const int level = pending.back().second;
        pending.pop_back();
        const size_t count = node->getChildren().size();
        if (count > size_t(kMaxStoredChildren)) {
            if (why)
                *why = "a tree node has " + kelString::fromInt(int(count))
                       + " children, more than 32767";
            return false;
        }
        // The top node is level 1, so a node at level 4096 may exist but may not have children.
        if (count > 0 && level + 1 > kMaxStoredDepth) {
            if (why)
                *why = "the tree is deeper than " + kelString::fromInt(kMaxStoredDepth) + " levels";
            return false;
        }
        // saveNode writes the time step as a float, which rounds the
        // largest steps up to 2^31, a value the reader refuses.
        const auto time = node->intProperties().find(kTimestep);
        // For example, 2147483583 becomes 2147483520 as a float and passes, while 2147483584
        // becomes 2147483648 and is refused.
        if (time != node->intProperties().end()
            && float(time->second) >= 2147483648.0f) {
            if (why)
                *why = "a tree node's time step " + kelString::fromInt(time->second)
                       + " is too large";
            return false;
        }
        for (kelNode* child : node->getChildren())
            pending.emplace_back(child, level + 1);
    }
    return true;
}

void FenTree::saveTree(kelStreamable* out)
{
    if (mRoot) {
        // A new tree with the lineage "A" is written as r, t 0, g "", c 1, then the child as t 0,
        // g "A", c 0, e, then e for the top node and e for the tree. Without a root there is just
        // the final e.
        out->writeChar(kTreeStartTag);
        saveNode(out, mRoot);
    }
    out->writeChar(kEndTag);
}

void FenTree::saveNode(kelStreamable* out, kelNode* node)
{
    const size_t count = node->getChildren().size();
    if (count > size_t(kMaxStoredChildren))
        throw kelException("A tree node has more than 32767 children and cannot be stored");
    out->writeChar(kTimeTag);
    auto timeIt = node->intProperties().find(kTimestep);
    // A float holds whole numbers exactly up to 16777216; above that a step may come back rounded,
    // such as 16777217 as 16777216.
    const float time = timeIt == node->intProperties().end() ? 0.0f : float(timeIt->second);
    out->writeFloats(&time, 1);
    out->writeChar(kLabelTag);
    auto labelIt = node->textProperties().find(kLabel);
    out->writeString(labelIt == node->textProperties().end() ? kelString() : labelIt->second);
    out->writeChar(kChildrenTag);
    const int16_t stored = int16_t(count);
    out->writeShorts(&stored, 1);
    // Children follow their count directly, with no start tag of their own; loadNode relies on
    // this.
    for (kelNode* child : node->getChildren())
        saveNode(out, child);
    out->writeChar(kEndTag);
}

bool FenTree::loadTree(kelStreamable* in)
{
    if (mRoot)
        return false;
    try {
        for (;;) {
            const char tag = in->readChar();
            if (tag == kEndTag)
                break;
            if (tag != kTreeStartTag)
                continue;
            // A tree has one top node.
            if (mRoot)
                return false;
            // Kept in mRoot before its contents are read, so the destructor frees whatever was
            // built if reading stops early.
            mRoot = new kelNode();
            if (!loadNode(in, mRoot))
                return false;
        }
    } catch (const kelException&) {
        return false;
    }
    mLeaves.clear();
    if (mRoot)
        createLeafMap(mRoot);
    return true;
}

bool FenTree::loadNode(kelStreamable* in, kelNode* node)
{
    // The nodes being read, outermost first, each with the children it still
    // has to read; a loop rather than recursion, and no deeper than a tree
    // the rest of the system can walk.
    struct Open
    {
        kelNode* node;
        int childrenLeft;
    };
    std::vector<Open> open{{node, 0}};
    try {
        while (!open.empty()) {
            Open& current = open.back();
            if (current.childrenLeft > 0) {
                // Counted down before push_back, which may move the vector's elements and leave
                // current dangling; the loop then starts over with a fresh reference.
                --current.childrenLeft;
                // The stack size equals the level of the current node, so at 4096 its child would
                // be on level 4097.
                if (open.size() >= size_t(kMaxStoredDepth))
                    return false;
                kelNode* child = new kelNode(current.node);
                open.push_back({child, 0});
                continue;
            }
            const char tag = in->readChar();
            if (tag == kEndTag) {
                // Closing the top node empties the stack and ends the loop, leaving the tree's own
                // end tag for loadTree.
                open.pop_back();
            } else if (tag == kTimeTag) {
                // The range test below is written as a negation so that NaN fails it too;
                // converting such a value to int32_t would be undefined.
                const float time = in->readFloat();
                // Stored from a 32-bit time step; anything else cannot be one.
                if (!(time >= -2147483648.0f && time < 2147483648.0f))
                    return false;
                current.node->intProperties()[kTimestep] = int32_t(time);
            } else if (tag == kLabelTag) {
                current.node->textProperties()[kLabel] = in->readString();
            } else if (tag == kChildrenTag) {
                // A node may repeat its count; what it holds in all must
                // still fit the count a store writes.
                const int count = std::max<int>(0, in->readShort());
                // Tags are read only when no child is outstanding, so the children already
                // attached plus the new count give the total: 32767 held and 1 more is refused.
                if (current.node->getChildren().size() + size_t(count) > size_t(kMaxStoredChildren))
                    return false;
                current.childrenLeft = count;
            }
        }
    } catch (const kelException&) {
        return false;
    }
    return true;
}

bool FenTree::skipTree(kelStreamable* in)
{
    // Reading into a temporary tree moves the stream past the body with the same checks as a real
    // load, and the nodes go when it leaves scope.
    FenTree scratch;
    return scratch.loadTree(in);
}

void FenTree::createLeafMap(kelNode* node)
{
    // A childless node without a label is filed under the empty name.
    if (node->getChildren().empty())
        mLeaves[node->textProperties()[kLabel]] = node;
    for (kelNode* child : node->getChildren())
        createLeafMap(child);
}

} // namespace Vantor
