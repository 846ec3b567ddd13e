// The initialisers that give a new holder its first value of a trait: a
// default value, a draw from a distribution, or a value computed from the
// holder's genotype through an allele-to-trait map. Each definition owns its
// one initialiser (quantitative lists have none) and makes it in its
// constructor.
//
// Discrete and quantitative initialisers are parameter owners named after
// their trait (trait name + " Initializer"): a default-value initialiser
// keeps its default in the parameter "Default value", read afresh at every
// call, so a change through the parameter reaches the next new holder. The
// trait loader fills their parameters from the trait element's "Parameter"
// children and registers them with the model; they delete the parameters
// they declare. Position and individual initialisers hold plain defaults.
//
// Draws use the process-wide uniform generator. Genetic initialisers keep
// their own copy of the map they are given.
#pragma once

#include "engine/core/vantortypes.h"
#include "engine/parameters/parameterownerimp.h"
#include "engine/population/alleletotraitmap.h"
#include "engine/population/individuallistener.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/maths/kelcontprobdist.h"
#include "toolkit/maths/keldiscreteprobdist.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <memory>
#include <utility>
#include <vector>

namespace Vantor {

class FloatParameter;
class Individual;
class IndividualImp;
class SimulationSite;
class StringParameter;

// What the discrete and quantitative initialisers share as parameter owners:
// they own what they declare, and remember whether the trait loader
// registered them with their model, so that removing the trait can withdraw
// them from the model's list.
class InitializerParameterOwner : public ParameterOwnerImp, public kelXMLSaver
{
public:
    ~InitializerParameterOwner() override;

    // Enters the initialiser in its model's parameter owners (once).
    void registerWithModel();
    // Takes it out again when it was entered.
    void withdrawFromModel();
    bool isRegisteredWithModel() const { return mRegistered; }

protected:
    InitializerParameterOwner(kelString name, VisibleModel* model);

private:
    bool mRegistered = false;
};

class DiscreteInitializer : public InitializerParameterOwner
{
public:
    DiscreteInitializer(kelString name, VisibleModel* model);
    // VantorException "Illegal call of base class method" here.
    virtual kelString getInitialValue(IndividualImp* individual, SimulationSite* site);
    // An empty "Error_in_saving_initializer_for_discrete_trait" here.
    kelXMLElement* makeXMLRepresentation() override;
};

// The default may be set only to one of the trait's states: a text that no
// holder could take is refused instead of leaving new holders unset.
class DefaultValDiscreteInitializer : public DiscreteInitializer
{
public:
    DefaultValDiscreteInitializer(kelString name, VisibleModel* model, kelString defaultState,
                                  const kelStringVector& states);
    kelString getInitialValue(IndividualImp*, SimulationSite*) override;
    // "DefaultValue" with the parameter's text.
    kelXMLElement* makeXMLRepresentation() override;
    StringParameter* getDefaultParameter() const { return mDefault; }

private:
    StringParameter* mDefault;
};

class ProbabilisticDiscreteInitializer : public DiscreteInitializer
{
public:
    ProbabilisticDiscreteInitializer(kelString name, VisibleModel* model,
                                     const std::vector<kelDiscreteProbDist::Entry>& entries);
    kelString getInitialValue(IndividualImp*, SimulationSite*) override;
    kelXMLElement* makeXMLRepresentation() override;
    // Rules that change how new holders are initialised replace its entries.
    kelDiscreteProbDist& getDistribution() { return mDistribution; }

private:
    kelDiscreteProbDist mDistribution;
};

// Copies maps of the types 0-3 and 6; any other type, or a map that cannot
// copy itself, raises VantorException "Error implementing genetic code".
class GeneticDiscreteInitializer : public DiscreteInitializer
{
public:
    GeneticDiscreteInitializer(kelString name, VisibleModel* model, const AlleleToDiscTraitMap& map);
    // VantorException "Error implementing genetic code" when the map fails.
    kelString getInitialValue(IndividualImp* individual, SimulationSite* site) override;
    // "AlleleToTraitMap": the map's elements, then "MapType".
    kelXMLElement* makeXMLRepresentation() override;
    std::vector<LocusImp*> getLociUsedInMap() const;
    AlleleToDiscTraitMap* getMap() const { return mMap.get(); }

private:
    std::unique_ptr<AlleleToDiscTraitMap> mMap;
};

class QuantInitializer : public InitializerParameterOwner
{
public:
    QuantInitializer(kelString name, VisibleModel* model);
    // 1e37 (not set) here.
    virtual float getInitialValue(IndividualImp* individual, SimulationSite* site);
    // VantorException "Illegal call of interface method" here.
    kelXMLElement* makeXMLRepresentation() override;
};

class DefaultValQuantInitializer : public QuantInitializer
{
public:
    DefaultValQuantInitializer(kelString name, VisibleModel* model, float defaultValue);
    float getInitialValue(IndividualImp*, SimulationSite*) override;
    // "DefaultValue" with the parameter's value, six significant digits.
    kelXMLElement* makeXMLRepresentation() override;
    FloatParameter* getDefaultParameter() const { return mDefault; }

private:
    FloatParameter* mDefault;
};

// Made without a distribution; the trait definition then sets one. Until
// then a draw answers 1e37.
class ProbabilisticQuantInitializer : public QuantInitializer
{
public:
    enum DistributionType { UNIFORM = 0, NORMAL = 1, CUSTOM = 2, NONE = 4 };

    ProbabilisticQuantInitializer(kelString name, VisibleModel* model);
    // Each replaces the distribution held before; kelException "Error
    // creating probability distribution" (and nothing replaced) when it
    // cannot be made.
    void setUniformDistribution(float min, float max);
    // The number read as "Variance" scales the standard deviate directly, as
    // stored model files expect.
    void setNormalDistribution(float mean, float variance);
    void setCustomDistribution(const std::vector<std::pair<float, float>>& table);

    float getInitialValue(IndividualImp*, SimulationSite*) override;
    kelXMLElement* makeXMLRepresentation() override;
    int getDistributionType() const { return mType; }

private:
    void setDistribution(int type, kelContProbDist* distribution);

    int mType = NONE;
    std::unique_ptr<kelContProbDist> mDistribution;
};

// Copies maps of the types 7 and 8; any other type, or a map that cannot
// copy itself, raises VantorException "Error implementing genetic code".
class GeneticQuantInitializer : public QuantInitializer
{
public:
    GeneticQuantInitializer(kelString name, VisibleModel* model, const AlleleToQuantTraitMap& map);
    // VantorException "Error implementing genetic code" when the map fails.
    float getInitialValue(IndividualImp* individual, SimulationSite* site) override;
    // "AlleleToTraitMap": "MapType" first, then the map's elements.
    kelXMLElement* makeXMLRepresentation() override;
    std::vector<LocusImp*> getLociUsedInMap() const;
    AlleleToQuantTraitMap* getMap() const { return mMap.get(); }

private:
    std::unique_ptr<AlleleToQuantTraitMap> mMap;
};

class PositionInitializer
{
public:
    virtual ~PositionInitializer() = default;
    // (1e37, 1e37), not placed, here.
    virtual kelPosition getInitialValue(IndividualImp* individual, SimulationSite* site);
    // Position values are expressed in both genders.
    virtual GenderType getGenderExpression() { return GENDER_NONE; }
};

class DefaultValPositionInitializer : public PositionInitializer
{
public:
    explicit DefaultValPositionInitializer(const kelPosition& position) : mPosition(position) {}
    kelPosition getInitialValue(IndividualImp*, SimulationSite*) override { return mPosition; }

private:
    kelPosition mPosition;
};

class IndividualInitializer
{
public:
    virtual ~IndividualInitializer() = default;
    // VantorException "Illegal call of base class method" here.
    virtual std::vector<Individual*> getInitialValue(IndividualImp* individual,
                                                     SimulationSite* site);
    virtual GenderType getGenderExpression() { return GENDER_NONE; }
};

// The default individuals are not owned. The initialiser listens for their
// death and forgets a dead one, so that no new holder is given an
// individual that the site has already deleted.
class DefaultValIndividualInitializer : public IndividualInitializer, public IndividualListener
{
public:
    explicit DefaultValIndividualInitializer(std::vector<Individual*> individuals);
    ~DefaultValIndividualInitializer() override;
    DefaultValIndividualInitializer(const DefaultValIndividualInitializer&) = delete;
    DefaultValIndividualInitializer& operator=(const DefaultValIndividualInitializer&) = delete;

    std::vector<Individual*> getInitialValue(IndividualImp*, SimulationSite*) override;

    void individualDied(Individual* dead) override;
    bool isIndividual() override { return false; }

private:
    std::vector<Individual*> mIndividuals;
};

} // namespace Vantor
