/*
 * Makes environment rules from their display names and holds the behaviour they share. A table
 * maps a name to a maker function; the factory looks the name up, calls the maker and hands the
 * new rule to the caller, or alerts and returns null. The base versions of the two run methods
 * throw, so a concrete rule must override the ones it is run through. Timed rules put a step check
 * in front: their doRuleAtTimestep compares the site's step with a parameter and then calls
 * doRule.
 */
#include "engine/environment/environmentrule.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/channelrules.h"
#include "engine/environment/clearobjectsenvrule.h"
#include "engine/environment/discretegridenvrules.h"
#include "engine/environment/moveobjenvrule.h"
#include "engine/parameters/intparameter.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/xml/kelxmlelement.h"

#include <functional>

namespace Vantor {

namespace {

using Maker = std::function<EnvironmentRule*(const kelString& name, const kelString& nickname,
                                             VisibleModel* model, Environment* environment)>;

// Gives rule classes of different types one common maker signature, so that they fit in one table.
// Rule needs a constructor taking these four arguments. The object comes from a plain new and
// passes to whoever called the maker.
template <typename Rule>
Maker envRuleMaker()
{
    return [](const kelString& name, const kelString& nickname, VisibleModel* model,
              Environment* environment) -> EnvironmentRule* {
        return new Rule(name, nickname, model, environment);
    };
}

const kelKindTable<Maker>& envRuleTable()
{
    // Built at the first call and kept, so it does not depend on the order in which static objects
    // are initialised. A new rule class needs an entry here before it can be made by name. The
    // "%2" in the message is filled in by makeEnvironmentRule, which knows the environment.
    static const kelKindTable<Maker> table(
        {
            {"Discrete Grid Environment Load XML File", envRuleMaker<LoadDiscreteGridXMLFileEnvRule>()},
            {"Place Rectangle Discrete Patch", envRuleMaker<PlaceRectangleDiscreteGridPatchEnvRule>()},
            {"Create Square Discrete Patch", envRuleMaker<CreateSquareDiscreteGridPatchEnvRule>()},
            {"Create Vertical Discrete Patches", envRuleMaker<CreateVerticalDiscretePatchesEnvRule>()},
            {"Discrete Object Environment Load XML File",
             envRuleMaker<LoadDiscreteObjectXMLFileEnvRule>()},
            {"Reset to Discrete Default Value", envRuleMaker<ResetToDiscreteDefaultEnvRule>()},
            {"Calculate Channel Positions", envRuleMaker<CalcChannelsObjEnvRule>()},
            {"Specify Channel Positions", envRuleMaker<SpecifyChannelsObjEnvRule>()},
            {"Move Colliding Object", envRuleMaker<MoveObjEnvRule>()},
            {"Clear Objects", envRuleMaker<ClearObjectsEnvRule>()},
        },
        "Environment Rule '%1' for environment '%2' is not a known rule.", kelKindMatch::Exact);
    return table;
}

} // namespace

// The environment is referenced, not owned, and may be null, since the factory passes on what it
// was given.
EnvironmentRule::EnvironmentRule(kelString name, kelString nickname, VisibleModel* model,
                                 Environment* environment)
    : RuleBaseOld(std::move(name), std::move(nickname), model), mEnvironment(environment)
{
}

void EnvironmentRule::doRule(SimulationSiteImp*)
{
    VantorException::throwIllegalBaseClassCall();
}

void EnvironmentRule::doRuleAtTimestep(SimulationSiteImp*, uint32_t)
{
    VantorException::throwIllegalBaseClassCall();
}

kelXMLElement* EnvironmentRule::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("EnvironmentRule");
    addBaseXMLElements(element, "RuleName");
    return element;
}

EnvironmentRule* EnvironmentRule::makeEnvironmentRule(kelString name, kelString nickname,
                                                      VisibleModel* model,
                                                      Environment* environment)
{
    const kelKindTable<Maker>& table = envRuleTable();
    if (const Maker* make = table.makerFor(name))
        return (*make)(table.find(name)->name, nickname, model, environment);
    kelString message = table.refusal(name);
    // Without an environment the message shows an empty name in this place.
    message.replace("%2", environment ? environment->getName() : kelString());
    kelTools::alert("MODEL ERROR", message);
    return nullptr;
}

kelStringVector EnvironmentRule::getRuleNames()
{
    return envRuleTable().names();
}

TimedEnvironmentRule::TimedEnvironmentRule(kelString name, kelString nickname,
                                           VisibleModel* model, Environment* environment)
    : EnvironmentRule(std::move(name), std::move(nickname), model, environment)
{
}

TimedEnvironmentRule::~TimedEnvironmentRule()
{
    deleteOwnParameters();
}

// Until this has run, mTimestep is null and the timed entry does nothing.
void TimedEnvironmentRule::declareTimestep()
{
    mTimestep = addIntParameter("Timestep", true, 0, 32767, 0);
}

void TimedEnvironmentRule::doRuleAtTimestep(SimulationSiteImp* site, uint32_t)
{
    // With "Timestep" at 5 the rule runs while the site reports step 5. The cast matches the
    // site's unsigned counter; the parameter is declared with a lower limit of 0.
    if (site && mTimestep && site->getTimestep() == uint32_t(mTimestep->getInt()))
        doRule(site);
}

} // namespace Vantor
