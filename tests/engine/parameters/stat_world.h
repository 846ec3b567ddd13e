// A real model for the statistics tests: two running 10 x 10 sites ("A",
// "B") and two species ("Fish", "Frog"), with helpers to place individuals,
// set the time step and build statistic elements.
#pragma once

#include "engine/core/simulationsiteimp.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/modelstat.h"
#include "tests/engine/support/model_doubles.h"
#include "tests/engine/support/owned_model.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingline.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>
#include <utility>
#include <vector>

namespace StatTests {

using namespace Vantor;

// The real object layers keep the test's objects, in id order.
using StatObjectLayer = DiscreteObjectEnvLayer;

class StatSimulationSite : public EngineDoubles::TestSimulationSite
{
public:
    using TestSimulationSite::TestSimulationSite;

protected:
    // The real layer of a real environment (the doubles' otherwise).
    ObjectEnvLayer* makeObjectLayer(Environment* environment) override
    {
        if (ObjectEnvLayer* layer = SimulationSiteImp::makeObjectLayer(environment))
            return layer;
        return TestSimulationSite::makeObjectLayer(environment);
    }
};

// A 10 x 10 site (cells of 1) whose run-time site keeps real objects.
class StatSiteImp : public ModelSiteImp
{
public:
    explicit StatSiteImp(kelString name)
        : ModelSiteImp(std::move(name), true, ModelDoubles::squareBounds(), true, 1.0f, 1, 1.0f)
    {
    }

protected:
    SimulationSiteImp* makeSimulationSite(float cellSize, int rows, int columns,
                                          EdgeType edgeType) override
    {
        return new StatSimulationSite(cellSize, this, rows, columns, edgeType);
    }
};

struct StatWorld
{
    StatWorld()
    {
        full.addModelSite(a = new StatSiteImp("A"));
        full.addModelSite(b = new StatSiteImp("B"));
        full.addSpecies(fish = new EngineDoubles::TestSpecies("Fish"));
        full.addSpecies(frog = new EngineDoubles::TestSpecies("Frog"));
        full.createSimulationData(true);
    }

    static SimulationSiteImp* running(ModelSiteImp* site) { return site->getSimulationSiteImp(); }

    IndividualImp* add(ModelSiteImp* site, SpeciesImp* species, float x, float y)
    {
        return running(site)->createNewIndividual(species, kelPosition(x, y), GENDER_NONE, false);
    }
    void addMany(ModelSiteImp* site, SpeciesImp* species, int count)
    {
        for (int i = 0; i < count; ++i)
            add(site, species, 1.0f + float(i % 8), 1.0f);
    }
    // The model's global time step and every site's.
    void setTimestep(uint32_t t)
    {
        model.setTimestep(t);
        running(a)->setTimestep(t);
        running(b)->setTimestep(t);
    }

    // The layer of the object environment at the site, made on first use.
    StatObjectLayer* layer(ModelSiteImp* site)
    {
        running(site)->createObjectEnvLayer(&quadrats);
        return static_cast<StatObjectLayer*>(running(site)->getObjectLayer(&quadrats));
    }
    void addRect(ModelSiteImp* site, kelString id, float minX, float maxX, float minY, float maxY)
    {
        layer(site)->addSpatialObject(new SpatialObject(
            new kelMovingRect(minX, maxX, minY, maxY, 1.0f, kelRect()), std::move(id)));
    }
    void addCircle(ModelSiteImp* site, kelString id, float x, float y, float radius)
    {
        auto* circle = new kelMovingCircle(radius, 1.0f, kelPosition(x, y), kelRect());
        circle->setPosition(kelPosition(x, y));
        layer(site)->addSpatialObject(new SpatialObject(circle, std::move(id)));
    }
    void addLine(ModelSiteImp* site, kelString id, kelPosition from, kelPosition to)
    {
        layer(site)->addSpatialObject(new SpatialObject(
            new kelMovingLine(1.0f, from, to, false, false, kelRect()), std::move(id)));
    }

    DiscreteEnvironmentImp quadrats{"Quadrats", LAYER_OBJECT, 1.0f};
    // The model, and what the statistics see of it.
    EngineDoubles::OwnedModel full;
    VisibleModel& model = full.visible();
    StatSiteImp* a = nullptr;
    StatSiteImp* b = nullptr;
    EngineDoubles::TestSpecies* fish = nullptr;
    EngineDoubles::TestSpecies* frog = nullptr;
};

inline std::unique_ptr<kelXMLElement> parseElement(const kelString& text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

// A "Parameter" element with a plain value.
inline kelString parameterText(const kelString& name, const kelString& value)
{
    return "<Parameter><ParameterName>" + name + "</ParameterName><ParameterValue>" + value +
           "</ParameterValue></Parameter>";
}

inline std::unique_ptr<ModelStat> makeStat(const kelString& id, VisibleModel* model)
{
    return std::unique_ptr<ModelStat>(ModelStat::makeStatistic(id, model, nullptr));
}

inline kelDataPacket valuesOf(ModelStat& stat)
{
    kelDataPacket packet;
    stat.getCurrentDataValues(packet);
    return packet;
}

template <typename T>
void setParameter(ModelStat& stat, const char* name, T value, const char* type)
{
    stat.getParameter(name)->setValue(&value, type);
}

} // namespace StatTests
