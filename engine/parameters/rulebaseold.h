// RuleBaseOld: the common base of the engine's classic rules and the objects
// built like them (timers among them): a parameter owner that also knows the
// name of its rule kind and writes the common part of a rule's element.
//
// The owner's name is the rule's nickname, the name users see; the rule name
// is the kind's display name that its factory gave it. This is the part the
// engine core's timers use; functions, info getters and their bindings come
// with the rule-base subsystem.
#pragma once

#include "engine/parameters/parameterownerimp.h"
#include "toolkit/xml/kelxmlsaver.h"

namespace Vantor {

class RuleBaseOld : public ParameterOwnerImp, public kelXMLSaver
{
public:
    RuleBaseOld(kelString ruleName, kelString nickname, VisibleModel* model);
    ~RuleBaseOld() override;

    kelString getRuleName() const { return mRuleName; }
    kelString getNickname() const { return getName(); }
    // Brings the rule's run-time state back to its start; nothing here.
    virtual void resetRule();

    // The rule name under nameTag (when not empty), "Nickname" (when not
    // empty), then the "Parameter" elements.
    void addBaseXMLElements(kelXMLElement* ruleElement, kelString nameTag);

private:
    kelString mRuleName;
};

} // namespace Vantor
