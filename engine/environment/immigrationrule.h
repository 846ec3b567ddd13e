// ImmigrationRule: a rule that adds individuals of its species to a site.
// Every rule carries "Immigrants have age zero?" and "Placement attempts",
// its site-trait filters (all must pass for it to act) and an optional timer.
// The site step asks the timer and the filters, then calls doImmigration and
// resets the rule's getters.
//
// The factory is a table of display names matched byte for byte, in menu
// order; kinds this build does not make keep their row with an empty maker.
// After construction the factory runs the rule's initParameters once, so a
// concrete rule declares its own parameters there, after the common two.
//
// Ownership: the rule owns its timer and its trait filters (both also child
// owners); the species is not owned. Used on the thread that steps the model.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/geometry/kelposition.h"

#include <cstdint>
#include <vector>

namespace Vantor {

class BoolParameter;
class IndividualImp;
class IntParameter;
class ModelSiteImp;
class ModelTimer;
class SimulationSiteImp;
class Species;
class SpeciesImp;
class TraitFilter;

class ImmigrationRule : public RuleBaseOld
{
public:
    using Maker = ImmigrationRule* (*)(kelString name, kelString nickname, VisibleModel* model,
                                       Species* species);
    using KindTable = kelKindTable<Maker>;

    // Declares the two common parameters.
    ImmigrationRule(kelString ruleName, kelString nickname, VisibleModel* model,
                    Species* species = nullptr);
    // Deletes the timer and the trait filters.
    ~ImmigrationRule() override;

    // Passed on to the timer, which clears its run-time state there.
    void resetRule() override;

    // Adds the rule's immigrants to the model site's simulation site.
    // VantorException "Illegal call of base class method" here.
    virtual void doImmigration(ModelSiteImp* site, uint32_t timestep);
    // The rule's own parameters; here the common two again (refused as
    // repeats), so a rule that declares nothing more keeps the common two.
    virtual void initParameters();

    // True when every trait filter passes its site-trait test, asked in order
    // up to the first that fails; true without filters.
    virtual bool passesSiteTraitFilters();

    // Null when the rule runs every step. Owned by the rule, a child owner.
    ModelTimer* getTimer() const { return mTimer; }
    void setTimer(ModelTimer* timer);
    // The rule takes the filter over, after the others; a child owner too.
    void addTraitFilter(TraitFilter* filter);
    const std::vector<TraitFilter*>& getTraitFilters() const { return mTraitFilters; }

    // The species the rule was made for, not owned.
    Species* getSpecies() const { return mSpecies; }
    void setSpecies(Species* species);

    bool immigrantsHaveAgeZero() const;
    int placementAttempts() const;
    IntParameter* placementAttemptsParameter() const { return mPlacementAttempts; }

    // A new individual of the rule's species set up by the species for the
    // site (no particular gender) and put at the position; its "Age" becomes
    // 0 when "Immigrants have age zero?" is set. Null when the species made
    // none.
    IndividualImp* createImmigrant(SimulationSiteImp* site, kelPosition position);

    // Integer part of x plus one with probability of its fraction: a draw is
    // made only when the fraction is above 0. Counts are clamped to
    // [-32767, 32767] first so that huge parameter values stay integers.
    static int stochasticRound(float x);
    // The same, drawing in every case (the fire rules' form).
    static int stochasticRoundAlwaysDrawing(float x);
    // x clamped to [-32767, 32767] (NaN as 0), ready to become an integer.
    static float clampedCount(float x);

    // "ImmigrationRule": "MixMatch" false, the base elements under
    // "RuleName", one "TraitFilter" per filter, then the "Timer".
    kelXMLElement* makeXMLRepresentation() override;

    // The table the factory searches, in menu order.
    static const KindTable& immigrationRuleKinds();
    // A new rule of the kind with that display name, its initParameters run,
    // or null after the alert "Immigration Rule '" NAME "' for species '"
    // SPECIES "' is not a known rule." (the text as the message).
    static ImmigrationRule* makeImmigrationRule(kelString name, kelString nickname,
                                                VisibleModel* model, Species* species);
    // Reads one immigration-rule element: names, functions and getters,
    // parameters and bindings, "PlacementAttempts", trait filters and timer.
    // Null after "Immigration rule name not recognized: " NAME when the
    // factory makes nothing; a parameter failure appends "Error loading
    // parameters for immigration rule: " NAME and still answers the rule.
    static ImmigrationRule* loadImmigrationRule(kelXMLElement* element, Species* species,
                                                LoadContext& context);
    // The mix-and-match rule of the element; never null.
    static ImmigrationRule* loadMixMatchImmigrationRule(kelXMLElement* element, Species* species,
                                                        LoadContext& context);

    template <typename Rule>
    static ImmigrationRule* make(kelString name, kelString nickname, VisibleModel* model,
                                 Species* species)
    {
        return new Rule(std::move(name), std::move(nickname), model, species);
    }

protected:
    // The engine's own species behind getSpecies(), or null.
    SpeciesImp* speciesImp() const { return mSpeciesImp; }
    // "Timestep" (int, 0 to 32767, default 0), for the rules that act at one
    // chosen step only.
    IntParameter* declareTimestepParameter();
    // True when the parameter is declared and its value is the step.
    static bool isChosenTimestep(const IntParameter* timestep, uint32_t step);
    // The site that a model site runs, or null.
    static SimulationSiteImp* simulationSiteOf(ModelSiteImp* site);

    // Steps shared by both loaders after the rule exists: functions and
    // getters, parameters, bindings, "PlacementAttempts", filters, timer.
    // parameterError + rule name is reported when the parameters fail.
    static void loadCommonParts(ImmigrationRule* rule, kelXMLElement* element,
                                const char* parameterError, LoadContext& context);
    // The "Timer" child: false without one, when its name is unknown
    // (reported) or its parameters fail (reported, the timer kept).
    bool loadTimer(kelXMLElement* element, LoadContext& context);
    // Writes everything but the "MixMatch" flag's value into element.
    void addImmigrationElements(kelXMLElement* element, bool mixMatch);

private:
    void declareCommonParameters();

    Species* mSpecies = nullptr;
    // The engine's own species behind mSpecies (null for another kind),
    // found once so that making an immigrant needs no cast.
    SpeciesImp* mSpeciesImp = nullptr;
    BoolParameter* mAgeZero = nullptr;
    IntParameter* mPlacementAttempts = nullptr;
    ModelTimer* mTimer = nullptr;
    std::vector<TraitFilter*> mTraitFilters;
};

} // namespace Vantor
