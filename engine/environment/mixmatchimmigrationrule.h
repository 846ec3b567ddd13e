// MixMatchImmigrationRule: the general immigration rule built from a number
// rule (how many arrive) and a placer (where each goes). Only the
// mix-and-match loader makes it; it has no factory key.
//
// Ownership: the rule owns its number rule and placer (both child owners);
// either is null when its name was not recognised, and then the rule adds
// nobody.
#pragma once

#include "engine/environment/immigrationrule.h"

namespace Vantor {

class ImmRuleNumber;
class ImmRulePlacer;

class MixMatchImmigrationRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    // Deletes the number rule and the placer.
    ~MixMatchImmigrationRule() override;

    // Asks the number rule once, then tries each outstanding immigrant once
    // per round for up to "Placement attempts" rounds, resetting the rule's
    // getters after every try; what cannot be placed is dropped.
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

    // As the base element with "MixMatch" true, then "Number" and "Placer".
    kelXMLElement* makeXMLRepresentation() override;

    ImmRuleNumber* getNumber() const { return mNumber; }
    ImmRulePlacer* getPlacer() const { return mPlacer; }
    // The rule takes each over (deleting one it held); a child owner.
    void setNumber(ImmRuleNumber* number);
    void setPlacer(ImmRulePlacer* placer);

    // The "Number" and "Placer" children; a missing child or unknown name is
    // reported as not recognised, failing parameters as a load error.
    void loadNumberAndPlacer(kelXMLElement* element, LoadContext& context);

private:
    ImmRuleNumber* mNumber = nullptr;
    ImmRulePlacer* mPlacer = nullptr;
};

} // namespace Vantor
