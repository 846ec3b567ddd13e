// ImmigrationRule: a rule that adds individuals of its species to a site.
// The kinds come with the immigration subsystem; this is the face the site
// step uses: the optional timer, the site-trait filters and the action.
//
// The factory is a plain table of display names (exact bytes) built on first
// use; the kinds, and the mix-and-match rule with its number rules and
// placers, join it with the immigration subsystem. A rule made by the
// factory or a loader is owned by the caller.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "engine/parameters/templinkedparamvalue.h"

#include <cstdint>
#include <vector>

namespace Vantor {

class ModelSiteImp;
class ModelTimer;
class Species;

class ImmigrationRule : public RuleBaseOld
{
public:
    using RuleBaseOld::RuleBaseOld;
    ~ImmigrationRule() override;

    // Null when the rule runs every step. Owned by the rule.
    ModelTimer* getTimer() const { return mTimer; }
    void setTimer(ModelTimer* timer);
    // True when every site-trait filter passes; no filters here.
    virtual bool passesSiteTraitFilters() { return true; }
    virtual void doImmigration(ModelSiteImp*, uint32_t) {}
    // Lets the rule's info getters recompute at their next use.
    virtual void resetGetters() {}

    // The species the rule was made for, not owned.
    Species* getSpecies() const { return mSpecies; }
    void setSpecies(Species* species) { mSpecies = species; }

    // A new rule of the kind with that display name, or null after the alert
    // "Immigration Rule '" NAME "' for species '" SPECIES "' is not a known
    // rule." (as the title, empty message).
    static ImmigrationRule* makeImmigrationRule(kelString name, kelString nickname,
                                                VisibleModel* model, Species* species);
    // Reads one immigration-rule element: "RuleName", "Nickname" (the rule
    // name when missing), the functions and getters defined in it, its
    // parameters and bindings. Null after appending "Immigration rule name
    // not recognized: " NAME when the factory makes nothing; a parameter
    // failure appends "Error loading parameters for immigration rule: " NAME
    // and still answers the rule.
    static ImmigrationRule* loadImmigrationRule(kelXMLElement* element, Species* species,
                                                LoadContext& context);
    // The mix-and-match rule is not part of this build: null after appending
    // "Mix-and-match immigration rule '" NAME "' for species '" SPECIES "'
    // cannot be made yet.", so such a file is not taken for a misspelt one.
    static ImmigrationRule* loadMixMatchImmigrationRule(kelXMLElement* element, Species* species,
                                                        LoadContext& context);

private:
    ModelTimer* mTimer = nullptr;
    Species* mSpecies = nullptr;
};

} // namespace Vantor
