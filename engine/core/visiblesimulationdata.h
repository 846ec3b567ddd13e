// VisibleSimulationData and TweakableSimulationData: the published faces of a
// model's run-time data: its global time step, its simulation sites, the top
// of its species-variant tree and storing it; the tweakable face also moves
// individuals between sites.
//
// Interfaces without data; SimulationData implements them. Operations a
// class does not implement raise VantorException "Illegal call of interface
// method".
#pragma once

#include "engine/core/traitvalueowner.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <vector>

class kelNode;

namespace Vantor {

class IndividualImp;
class SimulationSite;
class SimulationSiteImp;
class VisibleModel;

class VisibleSimulationData : public virtual TraitValueOwner
{
public:
    virtual uint32_t getGlobalTimestep();
    virtual std::vector<SimulationSiteImp*> getAllSimulationSites();
    virtual SimulationSiteImp* getSimulationSite(kelString name);
    virtual kelNode* getTreeRoot();
    // Writes the run-time data as a simulation-data file; false when it was
    // not written, with why in `reason` when given (an earlier file of that
    // name is then left as it was).
    virtual bool saveSimulationData(kelString path, kelString* reason = nullptr);

protected:
    VisibleSimulationData() = default;
};

class TweakableSimulationData : public VisibleSimulationData
{
public:
    virtual bool transplantIndividuals(VisibleModel* model, SimulationSiteImp* from,
                                       SimulationSiteImp* to,
                                       std::vector<IndividualImp*> individuals);
    virtual bool transplantIndividuals(VisibleModel* model, SimulationSiteImp* from,
                                       SimulationSiteImp* to,
                                       std::vector<IndividualImp*> individuals,
                                       kelPosition position, kelPosition secondPosition);

protected:
    TweakableSimulationData() = default;
};

} // namespace Vantor
