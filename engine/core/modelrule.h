// ModelRule: a rule that acts on the whole run-time simulation (every site at
// once), run by the model after the sites have stepped (simulation rules) or
// once at initialisation (initialisation rules). Kinds are made by display
// name through makeModelRule, a kind table built on first use.
//
// Ownership: the model owns its rules; a rule owns its timer and the
// parameters its kind declared. The run-time state a kind keeps is stored
// inside the simulation-data file by storeState/loadState, one rule after
// another without length or name, so every kind that overrides one overrides
// both.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "toolkit/base/kelkindtable.h"

#include <functional>
#include <vector>

class kelStreamable;
class kelXMLElement;

namespace Vantor {

class ModelTimer;
class SimulationData;

class ModelRule : public RuleBaseOld
{
public:
    using Maker =
        std::function<ModelRule*(kelString ruleName, kelString nickname, VisibleModel* model)>;

    ModelRule(kelString ruleName, kelString nickname, VisibleModel* model);
    ~ModelRule() override;

    // The three operations every kind overrides; here they raise
    // VantorException "Illegal call of base class method".
    virtual void doRule(SimulationData* data);
    virtual bool storeState(kelStreamable* out);
    virtual bool loadState(kelStreamable* in);

    // "ModelRule" with "RuleName", "Nickname", the "Parameter" elements and
    // the "Timer" element when the rule has a timer: the form loadModelRule
    // reads.
    kelXMLElement* makeXMLRepresentation() override;

    ModelTimer* getTimer() const { return mTimer; }
    // The rule takes the timer over (and deletes one it held).
    void setTimer(ModelTimer* timer);

    // A new rule of the kind with that exact display name, or null with
    // "ModelRule '" + name + "' is not a known rule." appended to errors. An
    // exception while constructing also gives null.
    static ModelRule* makeModelRule(kelString ruleName, kelString nickname, VisibleModel* model,
                                    kelStringVector* errors);
    // A simulation model rule read from its "ModelRule" element, or null.
    // Parameter links go to the context's link groups, for the model to resolve once the whole
    // file is read.
    static ModelRule* loadModelRule(kelXMLElement* element, LoadContext& context);

    // The factory's names in table order.
    static const kelKindTable<Maker>& factoryTable();

private:
    ModelTimer* mTimer = nullptr;
};

} // namespace Vantor
