/*
 * Makes allele-to-trait maps from their XML elements and supplies the behaviour the concrete maps
 * share. Two kind tables, one discrete and one quantitative, pair a "MapType" text with a maker;
 * both factories pass their table to makeNamedMap, which makes a blank map and then lets it read
 * its own element. The base classes hold the common state, a locus on one side and the numbers
 * with a random effect on the other. Operations that depend on the kind raise an exception until a
 * subclass overrides them.
 */
#include "engine/population/alleletotraitmap.h"

#include "engine/core/vantorexception.h"
#include "engine/population/generalpolygenicmap.h"
#include "engine/population/incompletedominancemap.h"
#include "engine/population/locusimp.h"
#include "engine/population/mapelementreader.h"
#include "engine/population/multipleallelemap.h"
#include "engine/population/simpledominancemap.h"
#include "engine/population/simplehaploiddiscmap.h"
#include "engine/population/simplepolygenicmap.h"
#include "toolkit/base/kelexception.h"
#include "toolkit/maths/kelnormalprobdist.h"
#include "toolkit/maths/keluniformprobdist.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

kelString alleleToTraitMapTypeName(int type)
{
    // Indexed by the value of AlleleToTraitMapType, so the order must follow that enum: type 3
    // gives "IncompleteDominanceMap". A new kind needs its name here and a higher bound in the
    // test below.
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

namespace {

template <typename Map>
using MapKinds = kelKindTable<Map* (*)()>;

template <typename Map, typename Kind>
Map* makeOne()
{
    // Returned as a pointer to the base, so that makers of different kinds share one function type
    // and fit into one table.
    return new Kind();
}

// The map named by the element's "MapType" in table, read from the element;
// null with a message in errors when none is named or reading fails.
template <typename Map>
Map* makeNamedMap(const MapKinds<Map>& kinds, kelXMLElement* mapElement, SpeciesImp* species,
                  kelStringVector* errors)
{
    auto report = [errors](const kelString& message) {
        if (errors)
            errors->push_back(message);
    };
    const kelString type = mapElement ? mapElement->getChildText("MapType") : kelString();
    const auto* make = kinds.makerFor(type);
    if (!make) {
        report(kinds.refusal(type));
        return nullptr;
    }
    // The unique_ptr owns the map while it reads, so a map whose element fails to load is deleted
    // on the early returns. The caller gets it through release() only once loading has succeeded.
    std::unique_ptr<Map> map((*make)());
    // Only these two exception types become messages; another one, such as std::bad_alloc, passes
    // on to the caller of the factory.
    try {
        map->loadFromXMLElements(mapElement, species);
    } catch (const VantorException& error) {
        report(error.getMessage());
        return nullptr;
    } catch (const kelException& error) {
        report(error.getMessage());
        return nullptr;
    }
    return map.release();
}

} // namespace

const char* const kUnknownAlleleMap = "Allele to trait map not recognized";

const kelKindTable<AlleleToDiscTraitMap* (*)()>& AlleleToDiscTraitMap::discreteKinds()
{
    // Built on the first call and shared by later ones, so its use does not depend on the order in
    // which static objects of different files are initialised.
    static const MapKinds<AlleleToDiscTraitMap> kinds(
        {{"SimpleHaploidDiscMap", &makeOne<AlleleToDiscTraitMap, SimpleHaploidDiscMap>},
         {"SimpleDominanceMap", &makeOne<AlleleToDiscTraitMap, SimpleDominanceMap>},
         {"IncompleteDominanceMap", &makeOne<AlleleToDiscTraitMap, IncompleteDominanceMap>},
         {"MultipleAlleleMap", &makeOne<AlleleToDiscTraitMap, MultipleAlleleMap>}},
        kUnknownAlleleMap);
    return kinds;
}

const kelKindTable<AlleleToQuantTraitMap* (*)()>& AlleleToQuantTraitMap::quantitativeKinds()
{
    static const MapKinds<AlleleToQuantTraitMap> kinds(
        {{"SimplePolygenicMap", &makeOne<AlleleToQuantTraitMap, SimplePolygenicMap>},
         {"GeneralPolygenicMap", &makeOne<AlleleToQuantTraitMap, GeneralPolygenicMap>}},
        kUnknownAlleleMap);
    return kinds;
}

AlleleToDiscTraitMap* AlleleToDiscTraitMap::makeAlleleToDiscTraitMap(kelXMLElement* mapElement,
                                                                     SpeciesImp* species,
                                                                     kelStringVector* errors)
{
    return makeNamedMap(discreteKinds(), mapElement, species, errors);
}

AlleleToQuantTraitMap* AlleleToQuantTraitMap::makeAlleleToQuantTraitMap(
    kelXMLElement* mapElement, SpeciesImp* species, kelStringVector* errors)
{
    return makeNamedMap(quantitativeKinds(), mapElement, species, errors);
}

void AlleleToDiscTraitMap::throwTraitValueError()
{
    // guardedValue raises this both for a null individual and for a failed look-up; the text of
    // the exception it caught is not carried over.
    throw VantorException("Error accessing or setting a trait value");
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
    // Without a locus the list is empty rather than holding a null, because addMapXMLElements
    // dereferences each entry.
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
    // Asks the virtual getLociUsedInMap instead of reading mLocus, so a subclass that reports
    // several loci gets one element for each without overriding this method.
    for (LocusImp* locus : getLociUsedInMap())
        mapElement->addChild(new kelXMLElement("LocusName", locus->getName()));
}

void AlleleToDiscTraitMap::loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species)
{
    // The name is read before mLocus is assigned, so an exception for a missing child leaves the
    // previous locus in place.
    mLocus = MapElementReader::speciesLocus(
        species, MapElementReader::requiredText(mapElement, "LocusName"));
}

AlleleToDiscTraitMap* AlleleToDiscTraitMap::copyMap() const
{
    throw VantorException("Error implementing genetic code");
}

AlleleToQuantTraitMap::AlleleToQuantTraitMap() = default;

// The unique_ptr cannot be copied, so the copy finds the kind of distribution by dynamic_cast and
// builds its own from the same numbers. If the source has no effect, neither cast matches and the
// copy keeps its defaults: no effect and type 3. setRandomEffect is virtual, but during
// construction this class's version runs, not a subclass's.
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
    // With a random effect each call draws afresh, so asking twice for the same individual can
    // give two values. Example: baseline 10, genetic multiplier 2, genetic value 3, random
    // multiplier 0.5 and a draw of 4 give 10 + 6 + 2 = 18.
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
    // getTraitValue relies on this, so a quantitative map has to override one of the two before it
    // can give a value.
    VantorException::throwIllegalBaseClassCall();
}

AlleleToQuantTraitMap* AlleleToQuantTraitMap::copyMap() const
{
    throw VantorException("Error implementing genetic code");
}

void AlleleToQuantTraitMap::setRandomEffect(int type, float mean, float variance, float min,
                                            float max)
{
    // Starts from the state without an effect and records the type only after the distribution
    // exists, so type and pointer agree even when construction throws. An unknown type such as 7
    // ends as 3, not as 7.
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
    MapElementReader::addFloat(mapElement, "BaselineValue", mBaselineValue);
    MapElementReader::addFloat(mapElement, "GeneticMultiplier", mGeneticMultiplier);
    MapElementReader::addFloat(mapElement, "RandomEffectMultiplier", mRandomEffectMultiplier);
    // Without an effect the element is left out, which loadFromXMLElements reads back as no
    // effect.
    if (mRandomEffect) {
        auto* effect = new kelXMLElement("RandomEffect");
        effect->addChild(mRandomEffect->makeXMLRepresentation());
        mapElement->addChild(effect);
    }
}

void AlleleToQuantTraitMap::loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp*)
{
    mBaselineValue = MapElementReader::requiredFloat(mapElement, "BaselineValue");
    mGeneticMultiplier = MapElementReader::optionalFloat(mapElement, "GeneticMultiplier", 1.0f);
    mRandomEffectMultiplier =
        MapElementReader::optionalFloat(mapElement, "RandomEffectMultiplier", 1.0f);
    // Cleared before the optional element is looked up, so a map that is loaded again from an
    // element without "RandomEffect" does not keep its old distribution.
    mRandomEffect.reset();
    mRandomEffectType = 3;
    const kelXMLElement* effect = mapElement->getChild("RandomEffect");
    if (!effect)
        return;
    const kelXMLElement* distribution =
        MapElementReader::required(effect, "ContinuousDistribution");
    // Compared in lower case, so "Normal" and "normal" name the same distribution.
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
