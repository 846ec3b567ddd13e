// Stand-ins for driving a whole Model: a model site whose run-time site is
// the test simulation site, and rules of every kind the step runs that write
// their name into a shared log, so a test can read the order of a step.
#pragma once

#include "engine/core/modelrule.h"
#include "engine/core/modelsiteimp.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/environmentrule.h"
#include "engine/environment/immigrationrule.h"
#include "engine/rules/population/populationrule.h"
#include "engine/rules/site/siterule.h"
#include "tests/engine/support/engine_doubles.h"
#include "toolkit/io/kelstreamable.h"
#include "toolkit/xml/kelxmlelement.h"

#include <string>
#include <vector>

namespace ModelDoubles {

using namespace Vantor;

using Log = std::vector<std::string>;

// One static rectangle is shared by all callers and lives until the program ends, so sites may
// keep the pointer; a change made through it would reach each of them.
inline kelRect* squareBounds()
{
    static kelRect bounds(0.f, 10.f, 0.f, 10.f, true);
    return &bounds;
}

class TestModelSiteImp : public ModelSiteImp
{
public:
    TestModelSiteImp(kelString name, bool simulates)
        : ModelSiteImp(std::move(name), simulates, squareBounds(), true, 1.0f, 1, 1.0f)
    {
    }

protected:
    // Makes the run-time site a test double tied to this model site, so the individuals and layers
    // it makes are doubles too. Each call returns a new object that is not kept here.
    SimulationSiteImp* makeSimulationSite(float cellSize, int rows, int columns,
                                          EdgeType edgeType) override
    {
        return new EngineDoubles::TestSimulationSite(cellSize, this, rows, columns, edgeType);
    }
};

// The log is borrowed and written without a null check, so it must outlive the rule; the same
// holds for the immigration, population and environment rules below.
class RecordingSiteRule : public SiteRule
{
public:
    kelXMLElement* makeXMLRepresentation() override { return new kelXMLElement("SiteRule"); }
    RecordingSiteRule(Log* log, ModelSiteImp* site)
        : SiteRule("Recording", "recording", nullptr, site), mLog(log)
    {
    }
    void doRule(uint32_t t) override
    {
        // For a site named North at timestep 3 the entry reads "site rule North t3".
        mLog->push_back("site rule " + std::string(getSite()->getName().constData()) + " t" +
                        std::to_string(t));
    }

private:
    Log* mLog;
};

// Logs "imm" and the species name, without site or timestep, so a run over two sites leaves two
// equal entries.
class RecordingImmigration : public ImmigrationRule
{
public:
    kelXMLElement* makeXMLRepresentation() override { return new kelXMLElement("ImmigrationRule"); }
    RecordingImmigration(Log* log, std::string species)
        : ImmigrationRule("Recording", "imm", nullptr), mLog(log), mSpecies(std::move(species))
    {
    }
    void doImmigration(ModelSiteImp*, uint32_t) override { mLog->push_back("imm " + mSpecies); }
    // Only counts; the base class's own reset is not run.
    void resetGetters() override { ++getterResets; }
    int getterResets = 0;

private:
    Log* mLog;
    std::string mSpecies;
};

class RecordingPopulation : public PopulationRule
{
public:
    kelXMLElement* makeXMLRepresentation() override { return new kelXMLElement("PopulationRule"); }
    RecordingPopulation(Log* log, std::string species)
        : PopulationRule("Recording", "pop", nullptr), mLog(log), mSpecies(std::move(species))
    {
    }
    void doRuleForSite(ModelSite*) override { mLog->push_back("pop " + mSpecies); }

private:
    Log* mLog;
    std::string mSpecies;
};

// Holds its two rules as members and offers the same pair for each site. Callers get pointers into
// the species, which must not be deleted and end with it.
class RecordingSpecies : public EngineDoubles::TestSpecies
{
public:
    // The name is copied to the base rather than moved, because both rules read it afterwards.
    RecordingSpecies(kelString name, Log* log)
        : TestSpecies(name), immigration(log, name.constData()), population(log, name.constData())
    {
    }
    std::vector<ParameterOwnerImp*> getSimImmRules(ModelSite*) override { return {&immigration}; }
    std::vector<ParameterOwnerImp*> getSimPopRules(ModelSite*) override { return {&population}; }
    // Replaces the base's reset with a count, so state kept by the base is not cleared through
    // this call.
    void resetRunTimeState() override { ++runTimeResets; }

    RecordingImmigration immigration;
    RecordingPopulation population;
    int runTimeResets = 0;
};

// Set-up and timestep runs log different words, "env init" and "env", so a test can tell them
// apart although one rule object serves both.
class RecordingEnvironmentRule : public EnvironmentRule
{
public:
    kelXMLElement* makeXMLRepresentation() override { return new kelXMLElement("EnvironmentRule"); }
    explicit RecordingEnvironmentRule(Log* log)
        : EnvironmentRule("Recording", "env", nullptr, nullptr), mLog(log)
    {
    }
    void doRule(SimulationSiteImp*) override { mLog->push_back("env init"); }
    void doRuleAtTimestep(SimulationSiteImp*, uint32_t) override { mLog->push_back("env"); }

private:
    Log* mLog;
};

class RecordingEnvironment : public DiscreteEnvironmentImp
{
public:
    explicit RecordingEnvironment(Log* log)
        : DiscreteEnvironmentImp("Ground", LAYER_OBJECT, 1.0f), rule(log)
    {
    }
    std::vector<EnvironmentRule*> getInitializationRulesForSite(ModelSite*) const override
    {
        // The method is const, which makes the member const here, while callers need a rule they
        // can run. The cast is valid as long as the environment object itself was not declared
        // const.
        return {const_cast<RecordingEnvironmentRule*>(&rule)};
    }
    std::vector<EnvironmentRule*> getSimulationRulesForSite(ModelSite*) const override
    {
        return {const_cast<RecordingEnvironmentRule*>(&rule)};
    }

    RecordingEnvironmentRule rule;
};

// A model rule with a one-int state that counts its runs and can be told to
// raise.
class CountingModelRule : public ModelRule
{
public:
    // The log may be null here; runs are then counted without an entry.
    CountingModelRule(Log* log, VisibleModel* model)
        : ModelRule("Counting", "counting", model), mLog(log)
    {
    }
    void doRule(SimulationData*) override
    {
        // Raises before anything is recorded: after two good runs, a raising third leaves runs at
        // 2 and the log unchanged.
        if (raise)
            throw VantorException("Error accessing or setting a trait value");
        ++runs;
        if (mLog)
            mLog->push_back("model rule");
    }
    // Only runs is stored, as one integer that loadState reads back; resets, raise and the log
    // keep their present values on loading.
    bool storeState(kelStreamable* out) override
    {
        out->writeLongs(&runs, 1);
        return true;
    }
    bool loadState(kelStreamable* in) override
    {
        runs = in->readInt();
        return true;
    }
    // Counts the call and leaves runs alone, so a test sees resets and runs separately.
    void resetRule() override { resets++; }

    int32_t runs = 0;
    int resets = 0;
    bool raise = false;

private:
    Log* mLog;
};

} // namespace ModelDoubles
