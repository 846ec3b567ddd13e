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
    virtual bool saveSimulationData(kelString path);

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
