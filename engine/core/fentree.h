// FenTree: the species-variant tree of a running simulation. Each lineage is
// named after the simulation site that holds it; lineages split (a transplant
// from a site that keeps individuals), move (a transplant that empties its
// site), end (the site became empty) and carry markers (a user changed a
// trait value in the lineage).
//
// Ownership: the tree owns its top node and so every node (a kelNode deletes
// its children). The leaves map points at live leaves only; a stopped leaf
// stays in the tree but leaves the map. Every mutating operation answers an
// impossible request with false and leaves the tree unchanged.
//
// Not locked: used by the thread that steps the model.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <map>
#include <vector>

class kelNode;
class kelStreamable;

namespace Vantor {

class FenTree
{
public:
    // A node stores its child count in 16 bits, read back as a signed value.
    static constexpr int kMaxStoredChildren = 32767;
    // Reading refuses a tree deeper than this (the top node is level 1):
    // every walk over the nodes recurses once per level.
    static constexpr int kMaxStoredDepth = 4096;

    FenTree() = default;
    FenTree(const FenTree&) = delete;
    FenTree& operator=(const FenTree&) = delete;
    virtual ~FenTree();

    // The time step argument is not stored.
    bool setRootNode(kelString name, uint32_t timestep);
    bool addJunction(kelString parentName, kelString childName1, kelString childName2,
                     uint32_t timestep);
    bool addMigration(kelString fromName, kelString toName, uint32_t timestep);
    bool addMarker(kelString leafName, uint32_t timestep, kelString markerLabel);
    bool stopLeaf(kelString name, uint32_t timestep);
    void updateLeaves(uint32_t timestep);
    std::vector<kelString> getLeafNames() const;
    kelNode* getRootNode() const { return mRoot; }

    // Whether saveTree can write the tree so that loadTree reads it back: no
    // node with more than kMaxStoredChildren children, none deeper than
    // kMaxStoredDepth. When not, why names what is too large (when given).
    bool canStore(kelString* why = nullptr) const;
    // saveTree raises kelException when a node has more children than its
    // count field holds (canStore tells beforehand); nothing is written for
    // that node then.
    void saveTree(kelStreamable* out);
    void saveNode(kelStreamable* out, kelNode* node);
    // False when the tree already has a root, the stream ends inside it, it
    // holds a second top node, a node deeper than kMaxStoredDepth or with
    // more than kMaxStoredChildren children (over all its child counts), or a
    // time step outside the 32-bit range.
    bool loadTree(kelStreamable* in);
    bool loadNode(kelStreamable* in, kelNode* node);
    // Reads a stored tree body and drops it (simulation data without a tree).
    static bool skipTree(kelStreamable* in);
    void createLeafMap(kelNode* node);

private:
    kelNode* leaf(const kelString& name) const;

    kelNode* mRoot = nullptr;
    std::map<kelString, kelNode*> mLeaves;
};

} // namespace Vantor
