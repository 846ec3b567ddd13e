// LandscapeOperations: what the action system, the drops and the data
// holders do to the individuals and environments a landscape shows: spawning
// into a rectangle, the census, area and edge measures, deleting, moving and
// transplanting the selected individuals, and the lab's custom events.
//
// It works on its landscape's model through the published interfaces only and
// refuses, answering 2 or false, while the model is in a step. The landscape
// owns it and gives it the view's geometry and records; the operations own
// what they alone keep: the spawn spacings, the last spawn count and the ends
// of the last measured edge. The species to spawn is process-wide (one
// "setspawnspecies" serves every landscape). Main thread only.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <map>
#include <vector>

namespace Vantor {
class Species;
}

namespace nuvelo {

class Landscape;
class UIIndividual;

class LandscapeOperations
{
public:
    explicit LandscapeOperations(Landscape& view) : view_(view) {}
    LandscapeOperations(const LandscapeOperations&) = delete;
    LandscapeOperations& operator=(const LandscapeOperations&) = delete;

    static void setSpawnSpecies(const kelString& species, bool exterminateFirst);

    // Fills the pixel rectangle with the spawn species at its spacing (or
    // counts what it would place); the number placed.
    int populateSelectionRect(const kelPosition& start, const kelPosition& end, bool countOnly);
    // Selects every record of the species under the point; how many.
    int censusAt(const kelPosition& p);
    void measureArea(const kelPosition& model, std::vector<int>& widths, std::vector<int>& heights,
                     kelStringVector& labels);
    kelString areaMessage(const kelPosition& model);
    // Measures the edge of the edge environment at the point and keeps its
    // ends for the edge-points layer.
    kelString edgeMessage(const kelPosition& model);
    int deleteIndividuals(const std::vector<UIIndividual*>& records);
    int runCustomEvents();
    bool transplantIndividuals(const kelString& toSite, const kelPosition* drop, int minimum);
    int moveSelectedIndividuals(float dx, float dy);

    void setSpawnSpacing(Vantor::Species* species, float spacing)
    {
        spawnSpacings_[species] = spacing;
    }
    int getSpawnCount() const { return spawnCount_; }
    void setSpawnCount(int count) { spawnCount_ = count; }
    void setEdgeEnvironment(const kelString& name) { edgeEnvironment_ = name; }
    const kelPosition& edgeEnd1() const { return edgeEnd1_; }
    const kelPosition& edgeEnd2() const { return edgeEnd2_; }
    void clearEdge() { edgeEnd1_ = edgeEnd2_ = kelPosition(0.f, 0.f); }

private:
    bool modelBusy() const;

    Landscape& view_;
    std::map<Vantor::Species*, float> spawnSpacings_;
    int spawnCount_ = 1;
    kelString edgeEnvironment_;
    kelPosition edgeEnd1_{0.f, 0.f}, edgeEnd2_{0.f, 0.f};
};

} // namespace nuvelo
