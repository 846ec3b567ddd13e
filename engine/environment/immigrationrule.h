// ImmigrationRule: a rule that adds individuals of its species to a site.
// The kinds come with the immigration subsystem; this is the face the site
// step uses: the optional timer, the site-trait filters and the action.
#pragma once

#include "engine/parameters/rulebaseold.h"

#include <cstdint>
#include <vector>

class kelXMLElement;

namespace Vantor {

class ModelSiteImp;
class ModelTimer;
class Species;
class TempLinkedParamValue;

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

    // A new rule (plain, or mix-and-match) from its element, or null with
    // the unknown name reported. No kinds are built yet.
    static ImmigrationRule* loadImmigrationRule(kelXMLElement* element, Species* species,
                                                VisibleModel* model,
                                                std::vector<TempLinkedParamValue>& links,
                                                kelStringVector* errors);
    static ImmigrationRule* loadMixMatchImmigrationRule(kelXMLElement* element, Species* species,
                                                        VisibleModel* model,
                                                        std::vector<TempLinkedParamValue>& links,
                                                        kelStringVector* errors);

private:
    ModelTimer* mTimer = nullptr;
    Species* mSpecies = nullptr;
};

} // namespace Vantor
