#include "engine/population/alleletotraitmap.h"

#include "engine/core/vantorexception.h"
#include "engine/population/locusimp.h"
#include "toolkit/maths/kelnormalprobdist.h"
#include "toolkit/maths/keluniformprobdist.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

kelString alleleToTraitMapTypeName(int type)
{
    static const char* const kNames[] = {"XYGenderMap",
                                         "SimpleHaploidDiscMap",
                                         "SimpleDominanceMap",
                                         "IncompleteDominanceMap",
                                         "SimpleLethalRecessiveMap",
                                         "IncompleteLethalRecessiveMap",
                                         "MultipleAlleleMap",
                                         "SimplePolygenicMap",
                                         "GeneralPolygenicMap"};
    return type >= 0 && type <= 8 ? kelString(kNames[type]) : kelString("");
}

AlleleToDiscTraitMap::~AlleleToDiscTraitMap() = default;

kelString AlleleToDiscTraitMap::getTraitValue(IndividualImp*, SimulationSite*)
{
    VantorException::throwIllegalBaseClassCall();
}

AlleleToTraitMapType AlleleToDiscTraitMap::getMapType()
{
    VantorException::throwIllegalBaseClassCall();
}

std::vector<LocusImp*> AlleleToDiscTraitMap::getLociUsedInMap()
{
    return mLocus ? std::vector<LocusImp*>{mLocus} : std::vector<LocusImp*>{};
}

kelStringVector AlleleToDiscTraitMap::getTraitStates()
{
    VantorException::throwIllegalBaseClassCall();
}

bool AlleleToDiscTraitMap::verifyMap()
{
    VantorException::throwIllegalBaseClassCall();
}

void AlleleToDiscTraitMap::addMapXMLElements(kelXMLElement* mapElement)
{
    for (LocusImp* locus : getLociUsedInMap())
        mapElement->addChild(new kelXMLElement("LocusName", locus->getName()));
}

// Finding the locus needs the species' locus map, which the concrete maps
// reach through their species.
void AlleleToDiscTraitMap::loadFromXMLElements(kelXMLElement*, SpeciesImp*)
{
    VantorException::throwIllegalBaseClassCall();
}

AlleleToDiscTraitMap* AlleleToDiscTraitMap::copyMap() const
{
    throw VantorException("Error implementing genetic code");
}

AlleleToQuantTraitMap::AlleleToQuantTraitMap() = default;

AlleleToQuantTraitMap::AlleleToQuantTraitMap(const AlleleToQuantTraitMap& other)
    : mBaselineValue(other.mBaselineValue), mGeneticMultiplier(other.mGeneticMultiplier),
      mRandomEffectMultiplier(other.mRandomEffectMultiplier)
{
    if (auto* uniform = dynamic_cast<kelUniformProbDist*>(other.mRandomEffect.get()))
        setRandomEffect(0, 0, 0, uniform->getMin(), uniform->getMax());
    else if (auto* normal = dynamic_cast<kelNormalProbDist*>(other.mRandomEffect.get()))
        setRandomEffect(1, normal->getMean(), normal->getVariance(), 0, 0);
}

AlleleToQuantTraitMap::~AlleleToQuantTraitMap() = default;

float AlleleToQuantTraitMap::getTraitValue(IndividualImp* individual, SimulationSite*)
{
    const float random = mRandomEffect ? mRandomEffect->sample() : 0.0f;
    return mBaselineValue + mGeneticMultiplier * getGeneticValue(individual)
           + mRandomEffectMultiplier * random;
}

AlleleToTraitMapType AlleleToQuantTraitMap::getMapType()
{
    VantorException::throwIllegalBaseClassCall();
}

std::vector<LocusImp*> AlleleToQuantTraitMap::getLociUsedInMap()
{
    VantorException::throwIllegalBaseClassCall();
}

bool AlleleToQuantTraitMap::verifyMap()
{
    VantorException::throwIllegalBaseClassCall();
}

float AlleleToQuantTraitMap::getMinTraitValue()
{
    VantorException::throwIllegalBaseClassCall();
}

float AlleleToQuantTraitMap::getMaxTraitValue()
{
    VantorException::throwIllegalBaseClassCall();
}

float AlleleToQuantTraitMap::getGeneticValue(IndividualImp*)
{
    VantorException::throwIllegalBaseClassCall();
}

AlleleToQuantTraitMap* AlleleToQuantTraitMap::copyMap() const
{
    throw VantorException("Error implementing genetic code");
}

void AlleleToQuantTraitMap::setRandomEffect(int type, float mean, float variance, float min,
                                            float max)
{
    mRandomEffect.reset();
    mRandomEffectType = 3;
    if (type == 0)
        mRandomEffect.reset(new kelUniformProbDist(min, max));
    else if (type == 1)
        mRandomEffect.reset(new kelNormalProbDist(mean, variance));
    else
        return;
    mRandomEffectType = type;
}

void AlleleToQuantTraitMap::addMapXMLElements(kelXMLElement* mapElement)
{
    mapElement->addChild(new kelXMLElement("BaselineValue", kelString::fromFloat(mBaselineValue)));
    mapElement->addChild(
        new kelXMLElement("GeneticMultiplier", kelString::fromFloat(mGeneticMultiplier)));
    mapElement->addChild(
        new kelXMLElement("RandomEffectMultiplier", kelString::fromFloat(mRandomEffectMultiplier)));
    if (mRandomEffect) {
        auto* effect = new kelXMLElement("RandomEffect");
        effect->addChild(mRandomEffect->makeXMLRepresentation());
        mapElement->addChild(effect);
    }
}

void AlleleToQuantTraitMap::loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp*)
{
    auto floatOf = [mapElement](const char* tag, float fallback) {
        const kelXMLElement* child = mapElement->getChild(tag);
        return child ? float(child->getFloatValue()) : fallback;
    };
    mBaselineValue = floatOf("BaselineValue", 0.0f);
    mGeneticMultiplier = floatOf("GeneticMultiplier", 1.0f);
    mRandomEffectMultiplier = floatOf("RandomEffectMultiplier", 1.0f);
    mRandomEffect.reset();
    mRandomEffectType = 3;
    const kelXMLElement* effect = mapElement->getChild("RandomEffect");
    const kelXMLElement* distribution = effect ? effect->getChild("ContinuousDistribution") : nullptr;
    if (!distribution)
        return;
    const kelString type = distribution->getChildText("DistributionType").toLower();
    if (type == "uniform") {
        mRandomEffect.reset(new kelUniformProbDist(distribution));
        mRandomEffectType = 0;
    } else if (type == "normal") {
        mRandomEffect.reset(new kelNormalProbDist(distribution));
        mRandomEffectType = 1;
    }
}

} // namespace Vantor
