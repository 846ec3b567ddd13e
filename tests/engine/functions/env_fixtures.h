// A coast for the environment-rule tests: a site with real layers of a
// discrete grid, two object environments and a quantitative grid, whose
// site-trait values are recorded by name.
#pragma once

#include "engine/core/simulationsiteimp.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantenvironmentimp.h"
#include "engine/functions/environmentrulemf.h"
#include "tests/engine/functions/rule_fixtures.h"
#include "tests/engine/support/site_doubles.h"

#include <map>
#include <vector>

namespace EnvFixtures {

using namespace Vantor;
using namespace EngineDoubles;
using namespace RuleFixtures;

inline const kelRect kLand(0.0f, 100.0f, 0.0f, 100.0f, true);

// A trait of a chosen kind, for the site traits the tides report in.
class KindTrait : public TestTrait
{
public:
    KindTrait(kelString name, VariableType kind) : TestTrait(std::move(name), TRAIT_INIT_DEFAULT_VALUE), mKind(kind) {}
    VariableType getTraitType() override { return mKind; }

private:
    VariableType mKind;
};

// A site whose layers are the engine's own and whose site-trait values are
// recorded by name.
class LayerSite : public TestSimulationSite
{
public:
    using TestSimulationSite::TestSimulationSite;
    bool setDiscreteTraitValue(kelString name, kelString state) override
    {
        states[name] = state;
        return true;
    }
    bool setQuantTraitValue(kelString name, float value) override
    {
        numbers[name] = value;
        return true;
    }
    std::map<kelString, kelString> states;
    std::map<kelString, float> numbers;

protected:
    GridEnvLayer* makeGridLayer(Environment* environment, float originY, float originX, int rows,
                                int cols, float cellSize) override
    {
        return SimulationSiteImp::makeGridLayer(environment, originY, originX, rows, cols, cellSize);
    }
    ObjectEnvLayer* makeObjectLayer(Environment* environment) override
    {
        return SimulationSiteImp::makeObjectLayer(environment);
    }
};

// A landscape (100 x 100 unless given) with a discrete grid "Shore" (sand, water; cells of
// size 1), a quantitative object environment "Food", a discrete object
// environment "Nests" and a quantitative grid "Depth".
struct Coast {
    explicit Coast(const kelRect& land = kLand) : modelSite("Coast", land)
    {
        modelSite.runtime = &site;
        shore.addState("sand");
        shore.addState("water");
        nests.addState("nest");
        site.createGridEnvLayer(1.0f, &shore, 100, 100);
        // Without a default state the grid starts at no state; begin on sand.
        site.setDiscreteEnvValueEverywhere(&shore, short(shore.getStateIndex("sand")), true);
        site.createObjectEnvLayer(&food);
        site.createObjectEnvLayer(&nests);
        site.createGridEnvLayer(1.0f, &depth, 100, 100);
    }
    void focus(ModelFunction& rule, Environment* environment)
    {
        setRole(rule, "focal environment", environment, "environment");
        setRole(rule, "focal site", static_cast<ModelSite*>(&modelSite), "site");
    }
    bool run(EnvironmentRuleMF& rule)
    {
        rule.evaluate();
        return rule.getOutcome();
    }
    kelString shoreAt(float x, float y)
    {
        return site.getDiscreteEnvironmentValueAtPoint(&shore, x, y);
    }
    std::vector<SpatialObject*> objects(Environment* environment)
    {
        return site.getObjectLayer(environment)->getSpatialObjects();
    }
    RunModelSite modelSite;
    DiscreteEnvironmentImp shore{"Shore", LAYER_GRID, 1.0f};
    QuantEnvironmentImp food{"Food", LAYER_OBJECT, 1.0f};
    DiscreteEnvironmentImp nests{"Nests", LAYER_OBJECT, 1.0f};
    QuantEnvironmentImp depth{"Depth", LAYER_GRID, 1.0f};
    LayerSite site{10.0f, &modelSite, 10, 10, EDGE_REFLECTING};
};

} // namespace EnvFixtures
