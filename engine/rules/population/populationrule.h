// PopulationRule: the base of the rules that act, once in a time step or only
// when their timer fires, on the individuals of one species in one site
// (culling, cloning, life stages, trait changes ...).
//
// The site step hands each rule its model site through doRuleForSite; the
// rule checks the site-trait tests of its trait filters and its timer, copies
// the site's list of its species, narrows the copy through its filters and
// gives the copy to doRule. A rule may kill while it walks its copy: the site
// takes a killed individual out of its own lists at once and deletes it after
// the step, and individuals a rule creates join the site's list, not the copy.
//
// The factory matches display names byte for byte, in the order menus list
// them; names whose rules this build does not make are still listed (their
// makers are empty), so asking for one gives the family's message rather than
// something else. Later rule kinds fill their row of populationRuleKinds().
//
// Ownership: the rule owns its timer and its trait filters (both also child
// owners, so their parameters are found, bound and cleaned up with the
// rule's); the species is not owned. Used on the thread that steps the model.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "toolkit/base/kelkindtable.h"

#include <vector>

namespace Vantor {

class IndividualImp;
class ModelSite;
class ModelTimer;
class SimulationSite;
class Species;
class TraitFilter;

class PopulationRule : public RuleBaseOld
{
public:
    using IndividualVector = std::vector<IndividualImp*>;
    using Maker = PopulationRule* (*)(kelString name, kelString nickname, VisibleModel* model,
                                      Species* species);
    using KindTable = kelKindTable<Maker>;

    PopulationRule(kelString name, kelString nickname, VisibleModel* model,
                   Species* species = nullptr);
    // Deletes the trait filters and the timer.
    ~PopulationRule() override;

    // The per-step entry: nothing when a filter's site-trait test fails, the
    // timer does not fire at the site's time step, the rule has no species or
    // the site keeps no list of it; otherwise doRule on the filtered copy.
    virtual void doRuleForSite(ModelSite* site);
    // True when every trait filter passes its own site-trait test.
    bool passesSiteTraitFilters();
    // out = the members of in that pass every filter, in order.
    void splitByTraitFilters(const IndividualVector& in, IndividualVector& out);
    // The rule's action on its filtered copy (which it may change); the
    // result is not used. VantorException "Illegal call of base class
    // method" here.
    virtual bool doRule(IndividualVector& individuals, SimulationSite* site);

    // The rule's species becomes null when it is the one removed; then the
    // parameters forget it.
    void cleanUpAfterRemovingSpecies(Species* species) override;

    // "PopulationRule": the rule base's elements under "RuleName" (name,
    // nickname, functions, getters, parameters and bindings), one
    // "TraitFilter" per filter, then the "Timer" when there is one, so the
    // loader reads back what it read.
    kelXMLElement* makeXMLRepresentation() override;

    Species* getSpecies() const { return mSpecies; }
    void setSpecies(Species* species) { mSpecies = species; }
    ModelTimer* getTimer() const { return mTimer; }
    // The rule takes the timer over (deleting one it held); it becomes a
    // child owner.
    void setTimer(ModelTimer* timer);
    // The rule takes the filter over, after the others; a child owner too.
    void addTraitFilter(TraitFilter* filter);
    const std::vector<TraitFilter*>& getTraitFilters() const { return mTraitFilters; }

    // The factory: the rule of the first row whose display name equals name
    // (then the salmon, then the cell-mechanics sub-factory), or null after
    // the alert "Population Rule '" NAME "' for species '" SPECIES "' is not
    // a known rule." (empty title).
    static PopulationRule* makePopulationRule(kelString name, kelString nickname,
                                              VisibleModel* model, Species* species);
    // The sub-factories: a rule or null, without a message.
    static PopulationRule* makePopulationSalmonRule(kelString name, kelString nickname,
                                                    VisibleModel* model, Species* species);
    static PopulationRule* makePopulationSaldrinRule(kelString name, kelString nickname,
                                                     VisibleModel* model, Species* species);
    // The three tables, in the order the factory searches them.
    static const KindTable& populationRuleKinds();
    static const KindTable& salmonPopulationRuleKinds();
    static const KindTable& saldrinPopulationRuleKinds();

    // Reads one "PopulationRule" element: "RuleName", "Nickname" (the rule
    // name when missing), functions, getters, parameters, bindings, trait
    // filters ("TraitFilterType" "discrete" or "quantitative", any case) and
    // the timer. Null after "Population rule name not recognized: " NAME;
    // failing parameters append "Error loading parameters for population
    // rule: " NAME (or "... population rule timer: " TIMER) and the rule is
    // still answered.
    static PopulationRule* loadPopulationRule(kelXMLElement* element, Species* species,
                                              LoadContext& context);

    // A maker for a row of a table.
    template <typename Rule>
    static PopulationRule* make(kelString name, kelString nickname, VisibleModel* model,
                                Species* species)
    {
        return new Rule(std::move(name), std::move(nickname), model, species);
    }

private:
    Species* mSpecies = nullptr;
    ModelTimer* mTimer = nullptr;
    std::vector<TraitFilter*> mTraitFilters;
};

} // namespace Vantor
