// Stand-ins for individuals, species and traits that the engine core works
// with; each does the least its tests need and records what it was asked.
#pragma once

#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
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
    // The species' own copy (a clone) makes a plain IndividualImp: only a
    // test individual has a tag to take.
    void copyGenome(Individual* parent, Individual* child, bool, bool, SimulationSite*) override
    {
        auto* to = dynamic_cast<TestIndividual*>(child);
        auto* from = dynamic_cast<TestIndividual*>(parent);
        if (to && from)
            to->tag = from->tag;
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

} // namespace EngineDoubles
