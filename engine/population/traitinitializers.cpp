/*
 * Gives a new holder its first value of a trait from a stored default, a random draw or a map
 * applied to its genotype. Callers work through getInitialValue and, for discrete and quantitative
 * traits, makeXMLRepresentation; the base versions throw or answer a marker. Genetic initialisers
 * copy their map at construction and report its failures as one genetic error. Entry in the
 * model's list and withdrawal from it are paired by a flag, and the default for individuals is
 * paired with them through listening, from construction until their death or its own destruction.
 */
#include "engine/population/traitinitializers.h"

#include "engine/core/vantorexception.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/kelcustomprobdist.h"
#include "toolkit/maths/kelnormalprobdist.h"
#include "toolkit/maths/keluniformprobdist.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {

const char* const kDefaultValue = "Default value";
const char* const kGeneticError = "Error implementing genetic code";

// The first test is a range and depends on the order of the map type constants: 0 to 3 pass by it
// and 6 by name, while 4 and 5 are refused. A constant inserted inside the range would be accepted
// without further change.
bool copiedAsDiscrete(int type)
{
    return (type >= MAP_XY_GENDER && type <= MAP_INCOMPLETE_DOMINANCE) || type == MAP_MULTIPLE_ALLELE;
}

// Used both to accept a map for copying and, when saving, to decide whether a MapType is written.
bool copiedAsQuant(int type)
{
    return type == MAP_SIMPLE_POLYGENIC || type == MAP_GENERAL_POLYGENIC;
}

// The initialiser's own copy of a map of a type it accepts.
template <typename Map>
Map* copyOf(const Map& map, bool (*accepted)(int))
{
    // Refusal, a null copy and a standard exception from the map all leave as the same error, so a
    // constructor has one failure to pass on. The caller owns the returned copy.
    try {
        if (!accepted(const_cast<Map&>(map).getMapType()))
            throw VantorException(kGeneticError);
        Map* copy = map.copyMap();
        if (!copy)
            throw VantorException(kGeneticError);
        return copy;
    } catch (const std::exception&) {
        throw VantorException(kGeneticError);
    }
}

// The map's answer for a holder; any failure of the map is a genetic error.
template <typename Call>
auto geneticValue(Call call) -> decltype(call())
{
    // The return type follows the call, so one wrapper serves both state texts and floats. The
    // map's own message is dropped, and an exception not derived from std::exception passes
    // through unchanged.
    try {
        return call();
    } catch (const std::exception&) {
        throw VantorException(kGeneticError);
    }
}

} // namespace

InitializerParameterOwner::InitializerParameterOwner(kelString name, VisibleModel* model)
    : ParameterOwnerImp(std::move(name), model)
{
}

InitializerParameterOwner::~InitializerParameterOwner()
{
    // The derived parts are already destroyed here. Their mDefault members are plain pointers that
    // delete nothing, so the parameters are released in this one place.
    deleteOwnParameters();
}

void InitializerParameterOwner::registerWithModel()
{
    // A second call, or an initialiser without a model, changes nothing. The flag is set after the
    // model has taken the entry, so an exception there leaves the initialiser counted as not
    // registered.
    if (mRegistered || !getModel())
        return;
    getModel()->registerParameterOwner(this);
    mRegistered = true;
}

void InitializerParameterOwner::withdrawFromModel()
{
    // The flag can be true only if registration found a model, which is why the model is not
    // tested for null below.
    if (!mRegistered)
        return;
    mRegistered = false;
    getModel()->removeParameterOwner(this);
}

DiscreteInitializer::DiscreteInitializer(kelString name, VisibleModel* model)
    : InitializerParameterOwner(std::move(name), model)
{
}

kelString DiscreteInitializer::getInitialValue(IndividualImp*, SimulationSite*)
{
    VantorException::throwIllegalBaseClassCall();
}

kelXMLElement* DiscreteInitializer::makeXMLRepresentation()
{
    return new kelXMLElement("Error_in_saving_initializer_for_discrete_trait");
}

DefaultValDiscreteInitializer::DefaultValDiscreteInitializer(kelString name, VisibleModel* model,
                                                             kelString state,
                                                             const kelStringVector& states)
    : DiscreteInitializer(std::move(name), model)
{
    mDefault = addStringParameter(kDefaultValue, true, &states, kelString());
    // The value is what new holders receive; the default is recorded by a separate call and has to
    // be given the same state.
    mDefault->setTypedValue(state);
    mDefault->setDefaultValue(state);
}

kelString DefaultValDiscreteInitializer::getInitialValue(IndividualImp*, SimulationSite*)
{
    return mDefault->getString();
}

kelXMLElement* DefaultValDiscreteInitializer::makeXMLRepresentation()
{
    return new kelXMLElement("DefaultValue", mDefault->getString());
}

ProbabilisticDiscreteInitializer::ProbabilisticDiscreteInitializer(
    kelString name, VisibleModel* model, const std::vector<kelDiscreteProbDist::Entry>& entries)
    : DiscreteInitializer(std::move(name), model), mDistribution(entries)
{
}

kelString ProbabilisticDiscreteInitializer::getInitialValue(IndividualImp*, SimulationSite*)
{
    return mDistribution.sample();
}

kelXMLElement* ProbabilisticDiscreteInitializer::makeXMLRepresentation()
{
    return mDistribution.makeXMLRepresentation();
}

// A refused map throws from the initialiser list, so no object with a null mMap comes into being
// and the methods below use mMap without a test.
GeneticDiscreteInitializer::GeneticDiscreteInitializer(kelString name, VisibleModel* model,
                                                       const AlleleToDiscTraitMap& map)
    : DiscreteInitializer(std::move(name), model), mMap(copyOf(map, copiedAsDiscrete))
{
}

kelString GeneticDiscreteInitializer::getInitialValue(IndividualImp* individual,
                                                      SimulationSite* site)
{
    return geneticValue([&] { return mMap->getTraitValue(individual, site); });
}

kelXMLElement* GeneticDiscreteInitializer::makeXMLRepresentation()
{
    const int type = mMap->getMapType();
    // Tested before the element is created, so a refused type leaves no element behind to delete.
    if (type < MAP_XY_GENDER || type > MAP_MULTIPLE_ALLELE)
        throw VantorException(kGeneticError);
    auto* element = new kelXMLElement("AlleleToTraitMap");
    mMap->addMapXMLElements(element);
    element->addChild(new kelXMLElement("MapType", alleleToTraitMapTypeName(type)));
    return element;
}

std::vector<LocusImp*> GeneticDiscreteInitializer::getLociUsedInMap() const
{
    return mMap->getLociUsedInMap();
}

QuantInitializer::QuantInitializer(kelString name, VisibleModel* model)
    : InitializerParameterOwner(std::move(name), model)
{
}

float QuantInitializer::getInitialValue(IndividualImp*, SimulationSite*)
{
    return 1e37f;
}

kelXMLElement* QuantInitializer::makeXMLRepresentation()
{
    VantorException::throwIllegalInterfaceCall();
}

DefaultValQuantInitializer::DefaultValQuantInitializer(kelString name, VisibleModel* model,
                                                       float defaultValue)
    : QuantInitializer(std::move(name), model)
{
    mDefault = addFloatParameter(kDefaultValue, false, 0.0f, 0.0f, 0.0f);
    // setValue takes an address and a type word, so the two must agree: the address of a float
    // goes with "float".
    mDefault->setValue(&defaultValue, "float");
    mDefault->setDefault(defaultValue);
}

float DefaultValQuantInitializer::getInitialValue(IndividualImp*, SimulationSite*)
{
    return mDefault->getFloat();
}

kelXMLElement* DefaultValQuantInitializer::makeXMLRepresentation()
{
    // The text has six significant digits, so a value with more is rounded on saving: 1.2345678 is
    // written as 1.23457.
    return new kelXMLElement("DefaultValue", kelTools::formatShortest(mDefault->getFloat()));
}

ProbabilisticQuantInitializer::ProbabilisticQuantInitializer(kelString name, VisibleModel* model)
    : QuantInitializer(std::move(name), model)
{
}

// Takes ownership of the distribution. The callers construct it while evaluating the argument, so
// when a constructor throws this body is not entered, and the former distribution and its type
// stay together.
void ProbabilisticQuantInitializer::setDistribution(int type, kelContProbDist* distribution)
{
    mDistribution.reset(distribution);
    mType = type;
}

void ProbabilisticQuantInitializer::setUniformDistribution(float min, float max)
{
    setDistribution(UNIFORM, new kelUniformProbDist(min, max));
}

void ProbabilisticQuantInitializer::setNormalDistribution(float mean, float variance)
{
    setDistribution(NORMAL, new kelNormalProbDist(mean, variance));
}

void ProbabilisticQuantInitializer::setCustomDistribution(
    const std::vector<std::pair<float, float>>& table)
{
    setDistribution(CUSTOM, new kelCustomProbDist(table));
}

float ProbabilisticQuantInitializer::getInitialValue(IndividualImp* individual,
                                                     SimulationSite* site)
{
    return mDistribution ? mDistribution->sample()
                         : QuantInitializer::getInitialValue(individual, site);
}

kelXMLElement* ProbabilisticQuantInitializer::makeXMLRepresentation()
{
    // Without a distribution the two operations differ: a draw answers 1e37, but saving reaches
    // the base version, which throws.
    return mDistribution ? mDistribution->makeXMLRepresentation()
                         : QuantInitializer::makeXMLRepresentation();
}

GeneticQuantInitializer::GeneticQuantInitializer(kelString name, VisibleModel* model,
                                                 const AlleleToQuantTraitMap& map)
    : QuantInitializer(std::move(name), model), mMap(copyOf(map, copiedAsQuant))
{
}

float GeneticQuantInitializer::getInitialValue(IndividualImp* individual, SimulationSite* site)
{
    return geneticValue([&] { return mMap->getTraitValue(individual, site); });
}

kelXMLElement* GeneticQuantInitializer::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("AlleleToTraitMap");
    const int type = mMap->getMapType();
    // A type outside the accepted pair leaves MapType out, where the discrete counterpart throws
    // for a type outside its range.
    if (copiedAsQuant(type))
        element->addChild(new kelXMLElement("MapType", alleleToTraitMapTypeName(type)));
    mMap->addMapXMLElements(element);
    return element;
}

std::vector<LocusImp*> GeneticQuantInitializer::getLociUsedInMap() const
{
    return mMap->getLociUsedInMap();
}

kelPosition PositionInitializer::getInitialValue(IndividualImp*, SimulationSite*)
{
    return kelPosition(1e37f, 1e37f);
}

std::vector<Individual*> IndividualInitializer::getInitialValue(IndividualImp*, SimulationSite*)
{
    VantorException::throwIllegalBaseClassCall();
}

DefaultValIndividualInitializer::DefaultValIndividualInitializer(
    std::vector<Individual*> individuals)
{
    // A default that is already dead is gone by the next step.
    for (Individual* individual : individuals) {
        // An entry with no IndividualImp behind it, a null pointer included, cannot be watched; it
        // stays in the list without a listener.
        IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr;
        if (imp && !imp->isAlive())
            continue;
        if (imp)
            imp->addListener(this);
        mIndividuals.push_back(individual);
    }
}

DefaultValIndividualInitializer::~DefaultValIndividualInitializer()
{
    // Without this the remaining individuals would keep a pointer to a destroyed listener. Watched
    // individuals reported dead have already left the list, so they are not touched here.
    for (Individual* individual : mIndividuals) {
        if (IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr)
            imp->removeListener(this);
    }
}

std::vector<Individual*> DefaultValIndividualInitializer::getInitialValue(IndividualImp*,
                                                                          SimulationSite*)
{
    // The caller gets a copy, so a later death shortens this list but not one already handed out.
    return mIndividuals;
}

void DefaultValIndividualInitializer::individualDied(Individual* dead)
{
    // Removes all entries equal to the pointer, so a duplicate goes too: A, B, A becomes B when A
    // dies. Only the pointer is compared; the dead individual is not accessed.
    mIndividuals.erase(std::remove(mIndividuals.begin(), mIndividuals.end(), dead),
                       mIndividuals.end());
}

} // namespace Vantor
