// The initialisers that give a new holder its first value of a trait: a
// default value, or a draw from a distribution. Each definition owns its one
// initialiser (quantitative lists have none) and makes it in its constructor.
//
// The default values are kept as plain values here; they become the
// initialisers' "Default value" parameters once the parameter owners carry
// them. Draws use the process-wide uniform generator.
#pragma once

#include "engine/population/alleletotraitmap.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/maths/kelcontprobdist.h"
#include "toolkit/maths/keldiscreteprobdist.h"

#include <memory>
#include <vector>

namespace Vantor {

class Individual;
class IndividualImp;
class SimulationSite;

class DiscreteInitializer : public kelXMLSaver
{
public:
    explicit DiscreteInitializer(kelString name) : mName(std::move(name)) {}
    kelString getName() const { return mName; }
    virtual kelString getInitialValue(IndividualImp* individual, SimulationSite* site);
    kelXMLElement* makeXMLRepresentation() override;

private:
    kelString mName;
};

class DefaultValDiscreteInitializer : public DiscreteInitializer
{
public:
    DefaultValDiscreteInitializer(kelString name, kelString defaultState);
    kelString getInitialValue(IndividualImp*, SimulationSite*) override { return mDefault; }
    void setDefaultValue(const kelString& state) { mDefault = state; }
    kelXMLElement* makeXMLRepresentation() override;

private:
    kelString mDefault;
};

class ProbabilisticDiscreteInitializer : public DiscreteInitializer
{
public:
    ProbabilisticDiscreteInitializer(kelString name,
                                     const std::vector<kelDiscreteProbDist::Entry>& entries);
    kelString getInitialValue(IndividualImp*, SimulationSite*) override;
    kelXMLElement* makeXMLRepresentation() override;

private:
    kelDiscreteProbDist mDistribution;
};

// Keeps its own copy of the map; the caller keeps the one it passed.
class GeneticDiscreteInitializer : public DiscreteInitializer
{
public:
    GeneticDiscreteInitializer(kelString name, const AlleleToDiscTraitMap& map);
    // VantorException "Error implementing genetic code" when the map fails.
    kelString getInitialValue(IndividualImp* individual, SimulationSite* site) override;
    // "AlleleToTraitMap": the map's elements, then "MapType".
    kelXMLElement* makeXMLRepresentation() override;
    AlleleToDiscTraitMap* getMap() const { return mMap.get(); }

private:
    std::unique_ptr<AlleleToDiscTraitMap> mMap;
};

class QuantInitializer : public kelXMLSaver
{
public:
    explicit QuantInitializer(kelString name) : mName(std::move(name)) {}
    kelString getName() const { return mName; }
    virtual float getInitialValue(IndividualImp* individual, SimulationSite* site);
    kelXMLElement* makeXMLRepresentation() override;

private:
    kelString mName;
};

class DefaultValQuantInitializer : public QuantInitializer
{
public:
    DefaultValQuantInitializer(kelString name, float defaultValue);
    float getInitialValue(IndividualImp*, SimulationSite*) override { return mDefault; }
    void setDefaultValue(float value) { mDefault = value; }
    kelXMLElement* makeXMLRepresentation() override;

private:
    float mDefault;
};

class ProbabilisticQuantInitializer : public QuantInitializer
{
public:
    // type 0 uniform (min, max), 1 normal (mean, variance), 2 custom (table).
    // kelException "Error creating probability distribution" when it cannot
    // be made.
    ProbabilisticQuantInitializer(kelString name, int type, float mean, float variance,
                                  float min, float max,
                                  const std::vector<std::pair<float, float>>& table);
    float getInitialValue(IndividualImp*, SimulationSite*) override;
    kelXMLElement* makeXMLRepresentation() override;
    int getDistributionType() const { return mType; }

private:
    int mType;
    std::unique_ptr<kelContProbDist> mDistribution;
};

class GeneticQuantInitializer : public QuantInitializer
{
public:
    GeneticQuantInitializer(kelString name, const AlleleToQuantTraitMap& map);
    float getInitialValue(IndividualImp* individual, SimulationSite* site) override;
    // "AlleleToTraitMap": "MapType" first, then the map's elements.
    kelXMLElement* makeXMLRepresentation() override;
    AlleleToQuantTraitMap* getMap() const { return mMap.get(); }

private:
    std::unique_ptr<AlleleToQuantTraitMap> mMap;
};

class DefaultValPositionInitializer
{
public:
    explicit DefaultValPositionInitializer(const kelPosition& position) : mPosition(position) {}
    kelPosition getInitialValue(IndividualImp*, SimulationSite*) const { return mPosition; }

private:
    kelPosition mPosition;
};

class DefaultValIndividualInitializer
{
public:
    explicit DefaultValIndividualInitializer(std::vector<Individual*> individuals)
        : mIndividuals(std::move(individuals))
    {
    }
    std::vector<Individual*> getInitialValue(IndividualImp*, SimulationSite*) const
    {
        return mIndividuals;
    }

private:
    std::vector<Individual*> mIndividuals;
};

} // namespace Vantor
