#include "engine/population/traitinitializers.h"

#include "engine/core/vantorexception.h"
#include "toolkit/maths/kelcustomprobdist.h"
#include "toolkit/maths/kelnormalprobdist.h"
#include "toolkit/maths/keluniformprobdist.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

kelString DiscreteInitializer::getInitialValue(IndividualImp*, SimulationSite*)
{
    VantorException::throwIllegalBaseClassCall();
}

kelXMLElement* DiscreteInitializer::makeXMLRepresentation()
{
    return new kelXMLElement("Error_in_saving_initializer_for_discrete_trait");
}

DefaultValDiscreteInitializer::DefaultValDiscreteInitializer(kelString name, kelString state)
    : DiscreteInitializer(std::move(name)), mDefault(std::move(state))
{
}

kelXMLElement* DefaultValDiscreteInitializer::makeXMLRepresentation()
{
    return new kelXMLElement("DefaultValue", mDefault);
}

ProbabilisticDiscreteInitializer::ProbabilisticDiscreteInitializer(
    kelString name, const std::vector<kelDiscreteProbDist::Entry>& entries)
    : DiscreteInitializer(std::move(name)), mDistribution(entries)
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

float QuantInitializer::getInitialValue(IndividualImp*, SimulationSite*)
{
    return 1e37f;
}

kelXMLElement* QuantInitializer::makeXMLRepresentation()
{
    VantorException::throwIllegalInterfaceCall();
}

DefaultValQuantInitializer::DefaultValQuantInitializer(kelString name, float defaultValue)
    : QuantInitializer(std::move(name)), mDefault(defaultValue)
{
}

kelXMLElement* DefaultValQuantInitializer::makeXMLRepresentation()
{
    return new kelXMLElement("DefaultValue", kelString::fromFloat(mDefault));
}

ProbabilisticQuantInitializer::ProbabilisticQuantInitializer(
    kelString name, int type, float mean, float variance, float min, float max,
    const std::vector<std::pair<float, float>>& table)
    : QuantInitializer(std::move(name)), mType(type)
{
    if (type == 0)
        mDistribution.reset(new kelUniformProbDist(min, max));
    else if (type == 1)
        mDistribution.reset(new kelNormalProbDist(mean, variance));
    else if (type == 2)
        mDistribution.reset(new kelCustomProbDist(table));
}

float ProbabilisticQuantInitializer::getInitialValue(IndividualImp*, SimulationSite*)
{
    return mDistribution ? mDistribution->sample() : 1e37f;
}

kelXMLElement* ProbabilisticQuantInitializer::makeXMLRepresentation()
{
    return mDistribution ? mDistribution->makeXMLRepresentation()
                         : QuantInitializer::makeXMLRepresentation();
}

namespace {
const char* const kGeneticError = "Error implementing genetic code";
}

GeneticDiscreteInitializer::GeneticDiscreteInitializer(kelString name,
                                                       const AlleleToDiscTraitMap& map)
    : DiscreteInitializer(std::move(name)), mMap(map.copyMap())
{
}

kelString GeneticDiscreteInitializer::getInitialValue(IndividualImp* individual,
                                                      SimulationSite* site)
{
    try {
        return mMap->getTraitValue(individual, site);
    } catch (...) {
        throw VantorException(kGeneticError);
    }
}

kelXMLElement* GeneticDiscreteInitializer::makeXMLRepresentation()
{
    const int type = mMap->getMapType();
    if (type < 0 || type > 6)
        throw VantorException(kGeneticError);
    auto* element = new kelXMLElement("AlleleToTraitMap");
    mMap->addMapXMLElements(element);
    element->addChild(new kelXMLElement("MapType", alleleToTraitMapTypeName(type)));
    return element;
}

GeneticQuantInitializer::GeneticQuantInitializer(kelString name, const AlleleToQuantTraitMap& map)
    : QuantInitializer(std::move(name)), mMap(map.copyMap())
{
}

float GeneticQuantInitializer::getInitialValue(IndividualImp* individual, SimulationSite* site)
{
    try {
        return mMap->getTraitValue(individual, site);
    } catch (...) {
        throw VantorException(kGeneticError);
    }
}

kelXMLElement* GeneticQuantInitializer::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("AlleleToTraitMap");
    const int type = mMap->getMapType();
    if (type == MAP_SIMPLE_POLYGENIC || type == MAP_GENERAL_POLYGENIC)
        element->addChild(new kelXMLElement("MapType", alleleToTraitMapTypeName(type)));
    mMap->addMapXMLElements(element);
    return element;
}

} // namespace Vantor
