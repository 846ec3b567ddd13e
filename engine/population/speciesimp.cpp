#include "engine/population/speciesimp.h"

#include "engine/core/vantorexception.h"
#include "toolkit/maths/random.h"

namespace Vantor {

SpeciesImp::SpeciesImp(kelString name) : mName(std::move(name)) {}

SpeciesImp::~SpeciesImp() = default;

kelString SpeciesImp::getName()
{
    return mName;
}

short SpeciesImp::getGeneticMultiplicity()
{
    return mGeneticMultiplicity;
}

namespace {

template <typename Base, typename Map>
std::vector<Base*> valuesOf(const Map& map)
{
    std::vector<Base*> values;
    values.reserve(map.size());
    for (const auto& entry : map)
        values.push_back(entry.second);
    return values;
}

} // namespace

Sequence* SpeciesImp::getSequence(const kelString& name)
{
    return mGenome.getSequence(name);
}

std::vector<Sequence*> SpeciesImp::getAllSequences()
{
    return valuesOf<Sequence>(mGenome.sequences());
}

Locus* SpeciesImp::getLocus(kelString name)
{
    return mGenome.getLocus(name);
}

std::vector<Locus*> SpeciesImp::getAllLoci()
{
    return valuesOf<Locus>(mGenome.loci());
}

Chromosome* SpeciesImp::getChromosome(kelString name)
{
    return mGenome.getChromosome(name);
}

std::vector<Chromosome*> SpeciesImp::getAllChromosomes()
{
    return valuesOf<Chromosome>(mGenome.chromosomes());
}

std::vector<Locus*> SpeciesImp::getUnlinkedLoci()
{
    return mUnlinkedLoci;
}

bool SpeciesImp::addUnlinkedLocus(const kelString& name, MutationRateType type,
                                  const std::vector<AlleleImp>& alleles, float rate,
                                  const std::vector<float>& matrix, bool onY)
{
    LocusImp* locus = mGenome.addLocus(name, type, alleles, rate, matrix, onY);
    if (!locus)
        return false;
    mUnlinkedLoci.push_back(locus);
    return true;
}

int SpeciesImp::getMinOffspring()
{
    return mMinOffspring;
}

int SpeciesImp::getMaxOffspring()
{
    return mMaxOffspring;
}

bool SpeciesImp::setOffspringRange(int minimum, int maximum)
{
    if (maximum < minimum || minimum < 0 || maximum < 0)
        return false;
    mMinOffspring = minimum;
    mMaxOffspring = maximum;
    return true;
}

void SpeciesImp::clearOffspringRange()
{
    mMinOffspring = -1;
    mMaxOffspring = -1;
}

float SpeciesImp::getTimestepsPerAgeUnit()
{
    return mTimestepsPerAgeUnit;
}

bool SpeciesImp::getImmigrate()
{
    return mImmigrate;
}

void SpeciesImp::setImmigrate(bool immigrate)
{
    mImmigrate = immigrate;
}

Trait* SpeciesImp::getAgeTrait() { return mAgeTrait; }
Trait* SpeciesImp::getGenderTrait() { return mGenderTrait; }
Trait* SpeciesImp::getEnergyTrait() { return mEnergyTrait; }
Trait* SpeciesImp::getTagTrait() { return mTagTrait; }
Trait* SpeciesImp::getVariantTrait() { return mVariantTrait; }
Trait* SpeciesImp::getMassTrait() { return mMassTrait; }
Trait* SpeciesImp::getRadiusTrait() { return mRadiusTrait; }
Trait* SpeciesImp::getVelocityTrait() { return mVelocityTrait; }
Trait* SpeciesImp::getForceTrait() { return mForceTrait; }
Trait* SpeciesImp::getLengthTrait() { return mLengthTrait; }
Trait* SpeciesImp::getTorqueTrait() { return mTorqueTrait; }
Trait* SpeciesImp::getOrientationTrait() { return mOrientationTrait; }

int SpeciesImp::drawOffspringCount()
{
    if (mMinOffspring < 0 || mMaxOffspring < 0 || mMinOffspring > mMaxOffspring)
        return 10;
    const int span = mMaxOffspring - mMinOffspring;
    int k = int(kelTools::randomFloat() * float(span));
    if (k == span)
        k = 0;
    return mMinOffspring + k;
}

void SpeciesImp::initializeGenome(Individual*&, GenderType, SimulationSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

void SpeciesImp::initializeGameteGenome(Individual*&, GenderType, SimulationSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

void SpeciesImp::copyGenome(Individual*, Individual*, bool, bool, SimulationSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

void SpeciesImp::makeOffspring(Individual*, Individual*, Individual*&, SimulationSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

Individual* SpeciesImp::makeSpecificGamete(Individual*, std::map<Locus*, int>,
                                           std::map<Chromosome*, int>, bool)
{
    VantorException::throwIllegalInterfaceCall();
}

Individual* SpeciesImp::makeIndividualFromGametes(Individual*, Individual*, bool,
                                                  SimulationSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

void SpeciesImp::resetRunTimeState() {}

} // namespace Vantor
