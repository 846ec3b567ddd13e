// Moves that put an individual somewhere else outright.
//
// MoveToLocationRule ("Move To Location"): to the position its "New location
// getter" finds, without the edge rule; nothing without a getter or a find.
// TransplantToSiteRule ("Transplant To Site"): asks the model to move the
// individual to the site "Move to" names at the end of the step (the model
// rule "Move Individuals Between Sites" does it); the individual stays where
// it is for the rest of this step. The model keeps one request per
// individual and step.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/movement/movetargetgetter.h"

namespace Vantor {

class SimulationData;
class SiteParameter;
class VisibleSimulationData;

class MoveToLocationRule : public BehaviorRule
{
public:
    MoveToLocationRule(kelString name, kelString nickname, VisibleModel* model,
                       SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    // "New location getter": a position getter.
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;

private:
    MoveTargetGetter mLocation{MoveTargetGetter::kPositions};
};

class TransplantToSiteRule : public BehaviorRule
{
public:
    TransplantToSiteRule(kelString name, kelString nickname, VisibleModel* model,
                         SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    // The model's simulation data, resolved again only when the model holds
    // other data than at the last call.
    SimulationData* simulationData();

    SiteParameter* mDestination;
    VisibleSimulationData* mSeenData = nullptr;
    SimulationData* mData = nullptr;
};

} // namespace Vantor
