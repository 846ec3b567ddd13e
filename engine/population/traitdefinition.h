// TraitDefinition<Kind>: what the five kinds of trait definition share: the
// name, how new values are first set, whether offspring copy their parent's
// value, and the initialising rule, which the definition owns.
//
// A definition never changes kind; only its owner renames it. Whoever deletes
// a definition does so through its implementation class.
#pragma once

#include "engine/core/trait.h"
#include "engine/population/traitinitializingrule.h"
#include "toolkit/xml/kelxmlelement.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <memory>
#include <vector>

namespace Vantor {

template <typename Kind>
class TraitDefinition : public Kind, public kelXMLSaver
{
public:
    kelString getName() override { return mName; }
    TraitInitType getInitType() override { return mInitType; }
    GenderType getGenderExpression() override { return GENDER_NONE; }
    bool getCopyParentValue() override { return mCopyParentValues; }
    std::vector<Locus*> getLoci() override { return {}; }

    void setName(const kelString& name) { mName = name; }
    TraitInitializingRule* getInitializingRule() const { return mInitializingRule.get(); }
    // Takes the rule, deleting the one held before.
    void setInitializingRule(TraitInitializingRule* rule) { mInitializingRule.reset(rule); }
    // Appends the initialising rule's element to a kind element, so that a
    // saved trait keeps its rule.
    void addInitializingRuleElement(kelXMLElement* kind) const
    {
        if (!mInitializingRule)
            return;
        if (kelXMLElement* rule = mInitializingRule->makeXMLRepresentation())
            kind->addChild(rule);
    }

protected:
    TraitDefinition(kelString name, TraitInitType initType, bool copyParentValues)
        : mName(std::move(name)), mInitType(initType), mCopyParentValues(copyParentValues)
    {
    }

    kelString mName;
    TraitInitType mInitType;
    bool mCopyParentValues;
    std::unique_ptr<TraitInitializingRule> mInitializingRule;
};

} // namespace Vantor
