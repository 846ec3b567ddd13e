// SpeciesRuleLists: the rules per site a species keeps: four rule groups
// (initial and simulation immigration rules, initial and simulation
// population rules), each with its list of all rules and the rules per model
// site. The behaviour rules stay with the species itself.
//
// Ownership: the lists own the rules of the four groups. Destruction
// deregisters and deletes the simulation immigration, initial immigration,
// simulation population and initial population rules, in that order.
//
// Every get operation answers a copy. Not locked: used by the thread that
// loads, edits and steps the model.
#pragma once

#include "engine/population/speciesrulegroup.h"

namespace Vantor {

class VisibleModel;

class SpeciesRuleLists
{
public:
    SpeciesRuleLists() = default;
    SpeciesRuleLists(const SpeciesRuleLists&) = delete;
    SpeciesRuleLists& operator=(const SpeciesRuleLists&) = delete;
    ~SpeciesRuleLists();

    SpeciesRuleGroup& initImmigration() { return mInitImm; }
    SpeciesRuleGroup& simImmigration() { return mSimImm; }
    SpeciesRuleGroup& initPopulation() { return mInitPop; }
    SpeciesRuleGroup& simPopulation() { return mSimPop; }

    // Initial immigration rules.
    std::vector<ParameterOwnerImp*> getAllInitImmRules() const { return mInitImm.getAllRules(); }
    int getNumberOfInitImmRules(ModelSite* site) const { return mInitImm.getNumberOfRules(site); }
    std::vector<ParameterOwnerImp*> getInitImmRules(ModelSite* site) const { return mInitImm.getRules(site); }
    bool changeInitImmRuleIndex(ModelSite* site, int from, int to) { return mInitImm.changeRuleIndex(site, from, to); }
    void removeInitImmRule(ModelSite* site, int index) { mInitImm.removeRule(site, index); }
    void removeInitImmRule(ModelSite* site, const kelString& name) { mInitImm.removeRule(site, name); }
    void removeAllInitImmRules(ModelSite* site) { mInitImm.removeAllRules(site); }
    std::vector<ModelSite*> getInitImmRuleSites(ParameterOwnerImp* rule) const { return mInitImm.getSites(rule); }

    // Simulation immigration rules.
    std::vector<ParameterOwnerImp*> getAllSimImmRules() const { return mSimImm.getAllRules(); }
    int getNumberOfSimImmRules(ModelSite* site) const { return mSimImm.getNumberOfRules(site); }
    std::vector<ParameterOwnerImp*> getSimImmRules(ModelSite* site) const { return mSimImm.getRules(site); }
    bool changeSimImmRuleIndex(ModelSite* site, int from, int to) { return mSimImm.changeRuleIndex(site, from, to); }
    void removeSimImmRule(ModelSite* site, int index) { mSimImm.removeRule(site, index); }
    void removeSimImmRule(ModelSite* site, const kelString& name) { mSimImm.removeRule(site, name); }
    void removeAllSimImmRules(ModelSite* site) { mSimImm.removeAllRules(site); }
    std::vector<ModelSite*> getSimImmRuleSites(ParameterOwnerImp* rule) const { return mSimImm.getSites(rule); }

    // Initial population rules.
    std::vector<ParameterOwnerImp*> getAllInitPopRules() const { return mInitPop.getAllRules(); }
    int getNumberOfInitPopRules(ModelSite* site) const { return mInitPop.getNumberOfRules(site); }
    std::vector<ParameterOwnerImp*> getInitPopRules(ModelSite* site) const { return mInitPop.getRules(site); }
    bool changeInitPopRuleIndex(ModelSite* site, int from, int to) { return mInitPop.changeRuleIndex(site, from, to); }
    void removeInitPopRule(ModelSite* site, int index) { mInitPop.removeRule(site, index); }
    void removeInitPopRule(ModelSite* site, const kelString& name) { mInitPop.removeRule(site, name); }
    void removeAllInitPopRules(ModelSite* site) { mInitPop.removeAllRules(site); }
    std::vector<ModelSite*> getInitPopRuleSites(ParameterOwnerImp* rule) const { return mInitPop.getSites(rule); }

    // Simulation population rules.
    std::vector<ParameterOwnerImp*> getAllSimPopRules() const { return mSimPop.getAllRules(); }
    int getNumberOfSimPopRules(ModelSite* site) const { return mSimPop.getNumberOfRules(site); }
    std::vector<ParameterOwnerImp*> getSimPopRules(ModelSite* site) const { return mSimPop.getRules(site); }
    bool changeSimPopRuleIndex(ModelSite* site, int from, int to) { return mSimPop.changeRuleIndex(site, from, to); }
    void removeSimPopRule(ModelSite* site, int index) { mSimPop.removeRule(site, index); }
    void removeSimPopRule(ModelSite* site, const kelString& name) { mSimPop.removeRule(site, name); }
    void removeAllSimPopRules(ModelSite* site) { mSimPop.removeAllRules(site); }
    std::vector<ModelSite*> getSimPopRuleSites(ParameterOwnerImp* rule) const { return mSimPop.getSites(rule); }
    // Takes over a new rule: into the list of all rules and the site's list
    // (each before index when it lies inside, else at the end), then
    // registered with the model. Answers the rule.
    ParameterOwnerImp* addSimPopRule(ParameterOwnerImp* rule, VisibleModel* model, ModelSite* site,
                                     int index);

    // The sites holding the rule in the simulation group, then those holding
    // it in the initial group, each in map order.
    std::vector<ModelSite*> getSitesForImmRule(ParameterOwnerImp* rule) const;
    std::vector<ModelSite*> getSitesForPopRule(ParameterOwnerImp* rule) const;

private:
    SpeciesRuleGroup mInitImm;
    SpeciesRuleGroup mSimImm;
    SpeciesRuleGroup mInitPop;
    SpeciesRuleGroup mSimPop;
};

} // namespace Vantor
