// Small stand-ins for the parts of other subsystems that the engine core
// works with (model, model site, species, individuals, environments and their
// layers), so that the core can be tested on its own. Each does the least its
// tests need and records what the core asked of it.
#pragma once

#include "engine/core/constructablemodel.h"
#include "engine/core/environment.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantenvironmentimp.h"
#include "engine/environment/quantgridenvlayer.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/io/kelstreamable.h"

#include <map>
#include <stdexcept>
#include <vector>

namespace EngineDoubles {

using namespace Vantor;

// An individual of a fixed gender, whatever its traits say.
class GenderedIndividual : public IndividualImp
{
public:
    GenderedIndividual(SpeciesImp* species, GenderType gender)
        : IndividualImp(species), mGender(gender)
    {
    }
    GenderType getGender() override { return mGender; }

private:
    GenderType mGender;
};

// An individual whose whole stored record is its tag.
class TestIndividual : public IndividualImp
{
public:
    using IndividualImp::IndividualImp;

    void storeToStream(kelStreamable* out) override
    {
        out->writeChar('a');
        const int32_t id = getActionIndex() + 1;
        out->writeLongs(&id, 1);
        out->writeChar('x');
        out->writeLongs(&tag, 1);
        out->writeChar('e');
    }
    bool loadFromStream(kelStreamable* in, std::map<int, IndividualImp*>& ids) override
    {
        for (;;) {
            const char c = in->readChar();
            if (c == 'e')
                return true;
            if (c == 'a')
                ids[in->readInt()] = this;
            else if (c == 'x')
                tag = in->readInt();
            else
                return false;
        }
    }
    void initializeTraitValue(Trait*, IndividualImp*, SimulationSite*) override
    {
        ++initializations;
        if (dieWhenInitialized)
            setAlive(false);
    }
    void resolveIndividualTraitValues(SimulationSiteImp*) override { ++resolutions; }

    int32_t tag = 0;
    int initializations = 0;
    int resolutions = 0;
    bool dieWhenInitialized = false;
};

class TestGamete : public TestIndividual
{
public:
    using TestIndividual::TestIndividual;
    bool isGamete() override { return true; }
};

// A species whose set-up can be told to refuse or fail, and that records the
// gender it was asked for; crossing, gametes and the rest are the real
// species' (over an empty genome).
class TestSpecies : public SpeciesImp
{
public:
    enum class SetUp { Keep, Refuse, RaiseEngineError, RaiseOther };

    using SpeciesImp::SpeciesImp;

    void initializeGenome(Individual*& individual, GenderType gender, SimulationSite*) override
    {
        lastGender = gender;
        ++setUps;
        apply(individual);
        if (individual)
            static_cast<TestIndividual*>(individual)->tag = nextTag++;
    }
    void initializeGameteGenome(Individual*& gamete, GenderType gender,
                                SimulationSite* site) override
    {
        initializeGenome(gamete, gender, site);
    }
    void copyGenome(Individual* parent, Individual* child, bool, bool, SimulationSite*) override
    {
        static_cast<TestIndividual*>(child)->tag = static_cast<TestIndividual*>(parent)->tag;
    }
    void makeOffspring(Individual*, Individual*, Individual*& child, SimulationSite*) override
    {
        apply(child);
    }

    SetUp setUp = SetUp::Keep;
    int setUps = 0;
    int32_t nextTag = 1;
    GenderType lastGender = GENDER_MALE;

private:
    void apply(Individual*& individual)
    {
        switch (setUp) {
        case SetUp::Keep:
            return;
        case SetUp::Refuse:
            delete individual;
            individual = nullptr;
            return;
        case SetUp::RaiseEngineError:
            throw VantorException("Error implementing genetic code");
        case SetUp::RaiseOther:
            throw std::runtime_error("out of alleles");
        }
    }
};

// The first trait of the list with exactly that name, or null.
inline Trait* traitNamed(const std::vector<Trait*>& traits, const kelString& name)
{
    for (Trait* trait : traits) {
        if (trait->getName() == name)
            return trait;
    }
    return nullptr;
}

// A species that answers, by name, the traits a test holds for it.
class ListedTraitSpecies : public TestSpecies
{
public:
    using TestSpecies::TestSpecies;
    Trait* getTrait(kelString name) override { return traitNamed(traits, name); }
    std::vector<Trait*> traits;
};

class TestTrait : public Trait
{
public:
    TestTrait(kelString name, TraitInitType init) : mName(std::move(name)), mInit(init) {}
    kelString getName() override { return mName; }
    VariableType getTraitType() override { return VARIABLE_QUANTITATIVE; }
    TraitInitType getInitType() override { return mInit; }

private:
    kelString mName;
    TraitInitType mInit;
};

class TestModelSite : public ModelSite
{
public:
    TestModelSite(kelString name, kelRect bounds) : mName(std::move(name)), mBounds(bounds) {}
    kelString getName() override { return mName; }
    kelRect getLandscapeBounds() override { return mBounds; }
    Trait* getTrait(kelString name) override { return traitNamed(traits, name); }

    std::vector<Trait*> traits;

private:
    kelString mName;
    kelRect mBounds;
};

class TestEnvironment : public Environment
{
public:
    TestEnvironment(kelString name, VariableType kind, EnvironmentLayerType layer,
                    kelStringVector states = {})
        : states(std::move(states)), mName(std::move(name)), mKind(kind), mLayer(layer)
    {
    }
    kelString getName() override { return mName; }
    VariableType getEnvVariableType() override { return mKind; }
    EnvironmentLayerType getLayerType() override { return mLayer; }

    kelStringVector states;
    short defaultState = 0;
    float defaultValue = 0.5f;

private:
    kelString mName;
    VariableType mKind;
    EnvironmentLayerType mLayer;
};

// The real environment behind a double's layer: the double's states in their
// order, so that the layer's state names read as the double's.
struct MirroredEnvironment {
    explicit MirroredEnvironment(Environment* environment)
        : discrete(environment->getName(), LAYER_GRID, 1.0f),
          quant(environment->getName(), LAYER_GRID, 1.0f)
    {
        if (auto* test = dynamic_cast<TestEnvironment*>(environment)) {
            for (const kelString& state : test->states)
                discrete.addState(state);
        }
    }
    DiscreteEnvironmentImp discrete;
    QuantEnvironmentImp quant;
};

// Grid layers over the real layers with a few answers fixed: enough to read,
// write, store and reset them.
class TestDiscreteGridLayer : private MirroredEnvironment, public DiscreteGridEnvLayer
{
public:
    TestDiscreteGridLayer(TestEnvironment* environment, float originY, float originX, int rows,
                          int cols, float cellSize)
        : MirroredEnvironment(environment),
          DiscreteGridEnvLayer(originY, originX, rows, cols, cellSize, &discrete),
          current(getCurrentGrid()), initial(getInitialGrid()), mStates(environment->states)
    {
    }
    void populateGrid(short index, bool alsoInitial) override
    {
        current.fill(index);
        if (alsoInitial)
            initial.fill(index);
    }
    void resetToInitial() override { current = initial; }
    kelString getStringValueAtPoint(float x, float y) override
    {
        int row = 0, col = 0;
        current.getRowColFromCoord(y, x, row, col);
        return getStringValueAtRowCol(row, col);
    }
    kelString getStringValueAtRowCol(int row, int col) override
    {
        const short index = current[row][col];
        return index >= 0 && index < short(mStates.size()) ? mStates[size_t(index)] : kelString();
    }
    float getAreaOfValue(kelString) override { throw std::runtime_error("not measured here"); }
    void getExtentOfContiguousArea(float, float, float& width, float& height) override
    {
        width = 1.0f;
        height = 2.0f;
    }
    float getLengthOfEdge(float, float, kelPosition&, kelPosition&) override { return 3.0f; }
    void setValueForRect(const kelRect&, short index, bool) override { current[0][0] = index; }
    void setValueForCircle(const kelPosition&, float, short index, bool) override
    {
        current[0][0] = index;
    }

    Grid<short>& current;
    Grid<short>& initial;

private:
    kelStringVector mStates;
};

class TestQuantGridLayer : private MirroredEnvironment, public QuantGridEnvLayer
{
public:
    TestQuantGridLayer(Environment* environment, float originY, float originX, int rows,
                       int cols, float cellSize)
        : MirroredEnvironment(environment),
          QuantGridEnvLayer(originY, originX, rows, cols, cellSize, &quant),
          current(getCurrentGrid()), initial(getInitialGrid())
    {
    }

    Grid<float>& current;
    Grid<float>& initial;
};

// An object layer whose objects are id/value pairs.
class TestObjectLayer : public DiscreteObjectEnvLayer
{
public:
    explicit TestObjectLayer(Environment*) : DiscreteObjectEnvLayer(nullptr) {}

    std::vector<SpatialObject*> getSpatialObjects() override { return {}; }
    SpatialObject* getSpatialObject(kelString) override { return nullptr; }
    void removeAllObjects() override { objects.clear(); }
    void storeObjects(kelStreamable* out) override
    {
        const int32_t count = int32_t(objects.size());
        out->writeLongs(&count, 1);
        for (const auto& object : objects) {
            out->writeString(object.first);
            out->writeString(object.second);
        }
    }
    bool loadObjects(kelStreamable* in) override
    {
        const int32_t count = in->readInt();
        for (int32_t i = 0; i < count; ++i) {
            const kelString id = in->readString();
            objects[id] = in->readString();
        }
        return true;
    }
    bool addLineObject(kelString id, kelString value, kelPosition, kelPosition, float, bool, bool,
                       kelRect) override
    {
        if (objects.count(id))
            return false;
        objects[id] = value;
        return true;
    }

    std::map<kelString, kelString> objects;
};

// A simulation site whose individuals, layers and site-trait values are the
// doubles above.
class TestSimulationSite : public SimulationSiteImp
{
public:
    using SimulationSiteImp::SimulationSiteImp;

    void initializeTraitValues(IndividualImp*, SimulationSite*) override
    {
        ++traitInitializations;
        if (failTraitInitialization)
            throw std::runtime_error("no initialiser");
    }
    void storeTraitValues(kelStreamable* out) override
    {
        out->writeChar('t');
        out->writeFloats(&siteValue, 1);
    }
    bool loadTraitValues(kelStreamable* in) override
    {
        siteValue = in->readFloat();
        return true;
    }
    void resolveIndividualTraitValues(SimulationSiteImp*) override { ++resolutions; }

    float siteValue = 0.0f;
    int traitInitializations = 0;
    int resolutions = 0;
    bool failTraitInitialization = false;

protected:
    IndividualImp* makeIndividualObject(SpeciesImp* species, bool isGamete) override
    {
        if (isGamete)
            return new TestGamete(species);
        return new TestIndividual(species);
    }
    GridEnvLayer* makeGridLayer(Environment* environment, float originY, float originX, int rows,
                                int cols, float cellSize) override
    {
        auto* env = static_cast<TestEnvironment*>(environment);
        if (env->getEnvVariableType() == VARIABLE_DISCRETE) {
            auto* layer = new TestDiscreteGridLayer(env, originY, originX, rows, cols, cellSize);
            layer->populateGrid(env->defaultState, true);
            return layer;
        }
        auto* layer = new TestQuantGridLayer(env, originY, originX, rows, cols, cellSize);
        layer->populateGrid(env->defaultValue, true);
        return layer;
    }
    ObjectEnvLayer* makeObjectLayer(Environment* environment) override
    {
        return new TestObjectLayer(environment);
    }
};

// A model that knows its species and environments by name.
class TestModel : public ConstructableModel
{
public:
    std::vector<Species*> getAllSpecies() override { return species; }
    Species* getSpecies(kelString name) override
    {
        for (Species* s : species) {
            if (s->getName() == name)
                return s;
        }
        return nullptr;
    }
    ModelSite* getModelSite(kelString name) override
    {
        for (ModelSite* s : sites) {
            if (s->getName() == name)
                return s;
        }
        return nullptr;
    }
    Environment* getEnvironment(kelString name) override
    {
        for (Environment* e : environments) {
            if (e->getName() == name)
                return e;
        }
        return nullptr;
    }
    bool isProcessingStep() override { return processing; }
    void setIsProcessingStep(bool on) override { processing = on; }
    kelStat* loadStatistic(kelXMLElement*, kelStringVector*) override { return nullptr; }
    kelValue* getValueForId(const kelString&) override { return nullptr; }
    bool addValueForId(const kelString&, kelValue*) override { return false; }

    std::vector<Species*> species;
    std::vector<Environment*> environments;
    std::vector<ModelSite*> sites;
    bool processing = false;
};

} // namespace EngineDoubles
