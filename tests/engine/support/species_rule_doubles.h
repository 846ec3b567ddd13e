// Stand-ins for the rule families a species loads: rule kinds that write back
// the element they were read from, a rule maker that makes them by the
// element's "RuleName" (refusing the name "Unknown" as a family would), and
// a species that asks that maker.
//
// Every rule made enters the maker's set of live rules and leaves it when it
// is deleted, so a test can see whether the species deleted a rule. The set
// is shared, so rules may outlive the maker.
#pragma once

#include "engine/environment/immigrationrule.h"
#include "engine/functions/behaviorrulemf.h"
#include "engine/parameters/ruleelementnames.h"
#include "engine/population/speciesimp.h"
#include "engine/population/speciesrulemaker.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/population/populationrule.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>
#include <set>

namespace SpeciesRuleDoubles {

using namespace Vantor;

using LiveSet = std::shared_ptr<std::set<const void*>>;

// Base is one of the rule families; Tag the element name its rules write.
template <typename Base>
class WritingRule : public Base
{
public:
    template <typename... Args>
    WritingRule(LiveSet live, const char* tag, Args&&... args)
        : Base(std::forward<Args>(args)...), mLive(std::move(live)), mTag(tag)
    {
        mLive->insert(this);
    }
    ~WritingRule() override { mLive->erase(this); }

    kelXMLElement* makeXMLRepresentation() override
    {
        auto* element = new kelXMLElement(mTag);
        this->addBaseXMLElements(element, "RuleName");
        return element;
    }

private:
    LiveSet mLive;
    const char* mTag;
};

class TestImmigrationRule : public WritingRule<ImmigrationRule>
{
public:
    TestImmigrationRule(LiveSet live, const RuleElementNames& names, VisibleModel* model)
        : WritingRule(std::move(live), "ImmigrationRule", names.ruleName, names.nickname, model)
    {
    }
};

class TestPopulationRule : public WritingRule<PopulationRule>
{
public:
    TestPopulationRule(LiveSet live, const RuleElementNames& names, VisibleModel* model)
        : WritingRule(std::move(live), "PopulationRule", names.ruleName, names.nickname, model)
    {
    }
};

class TestBehaviorRule : public WritingRule<BehaviorRule>
{
public:
    TestBehaviorRule(LiveSet live, const RuleElementNames& names, VisibleModel* model,
                     Species* species)
        : WritingRule(std::move(live), "BehaviorRule", names.ruleName, names.nickname, model,
                      dynamic_cast<SpeciesImp*>(species))
    {
    }
};

class TestRuleMF : public BehaviorRuleMF
{
public:
    TestRuleMF() : BehaviorRuleMF("Behavior Rule", nullptr) {}
    void connectFocalValues() override { connected = true; }
    bool connected = false;
};

class TestRuleMaker : public SpeciesRuleMaker
{
public:
    ParameterOwnerImp* loadImmigrationRule(kelXMLElement* element, bool mixMatch, Species*,
                                           LoadContext& context) override
    {
        VisibleModel* model = context.model;
        const RuleElementNames names = RuleElementNames::of(element);
        if (refused(names, &context.errors, "Immigration rule name not recognized: Unknown"))
            return nullptr;
        if (mixMatch)
            ++mixMatchRules;
        return new TestImmigrationRule(live, names, model);
    }
    ParameterOwnerImp* loadPopulationRule(kelXMLElement* element, Species* species,
                                          LoadContext& context) override
    {
        VisibleModel* model = context.model;
        const RuleElementNames names = RuleElementNames::of(element);
        if (refused(names, &context.errors, "Population rule name not recognized: Unknown"))
            return nullptr;
        return makePopulationRule(names.ruleName, names.nickname, model, species);
    }
    ParameterOwnerImp* makePopulationRule(const kelString& ruleName, const kelString& nickname,
                                          VisibleModel* model, Species*) override
    {
        if (ruleName == "Unknown")
            return nullptr;
        return new TestPopulationRule(live, RuleElementNames{ruleName, nickname}, model);
    }
    BehaviorRule* loadBehaviorRule(kelXMLElement* element, Species* species,
                                   LoadContext& context) override
    {
        VisibleModel* model = context.model;
        const RuleElementNames names = RuleElementNames::of(element);
        if (refused(names, &context.errors, "Behavior Rule 'Unknown' is not a known rule."))
            return nullptr;
        return new TestBehaviorRule(live, names, model, species);
    }
    BehaviorRuleMF* loadBehaviorRuleMF(kelXMLElement* element, LoadContext&) override
    {
        if (RuleElementNames::of(element).ruleName == "Unknown")
            return nullptr;
        functionRules.push_back(new TestRuleMF());
        return functionRules.back();
    }

    LiveSet live = std::make_shared<std::set<const void*>>();
    // The model-function rules made, which the species own.
    std::vector<TestRuleMF*> functionRules;
    int mixMatchRules = 0;

private:
    static bool refused(const RuleElementNames& names, kelStringVector* errors, const char* message)
    {
        if (names.ruleName != "Unknown")
            return false;
        errors->push_back(message);
        return true;
    }
};

class RuleTestSpecies : public SpeciesImp
{
public:
    RuleTestSpecies(kelString name, SpeciesRuleMaker* maker)
        : SpeciesImp(std::move(name)), mMaker(maker)
    {
    }

protected:
    SpeciesRuleMaker& getRuleMaker() override { return *mMaker; }

private:
    SpeciesRuleMaker* mMaker;
};

} // namespace SpeciesRuleDoubles
