#include "engine/population/speciesimp.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

SpeciesImp::SpeciesImp(kelString name) : mName(std::move(name)) {}

SpeciesImp::~SpeciesImp() = default;

kelString SpeciesImp::getName()
{
    return mName;
}

int SpeciesImp::getMinOffspring()
{
    VantorException::throwIllegalInterfaceCall();
}

int SpeciesImp::getMaxOffspring()
{
    VantorException::throwIllegalInterfaceCall();
}

bool SpeciesImp::getImmigrate()
{
    VantorException::throwIllegalInterfaceCall();
}

void SpeciesImp::setImmigrate(bool)
{
    VantorException::throwIllegalInterfaceCall();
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

std::vector<ParameterOwnerImp*> SpeciesImp::getSimPopRules(ModelSite*)
{
    return {};
}

std::vector<ParameterOwnerImp*> SpeciesImp::getInitPopRules(ModelSite*)
{
    return {};
}

std::vector<ParameterOwnerImp*> SpeciesImp::getSimImmRules(ModelSite*)
{
    return {};
}

std::vector<ParameterOwnerImp*> SpeciesImp::getInitImmRules(ModelSite*)
{
    return {};
}

BehaviorRuleMF* SpeciesImp::getBehaviorRuleMF()
{
    return nullptr;
}

Trait* SpeciesImp::getAgeTrait()
{
    return nullptr;
}

float SpeciesImp::getTimestepsPerAgeUnit()
{
    return 1.0f;
}

Trait* SpeciesImp::getVariantTrait()
{
    return nullptr;
}

int SpeciesImp::getVariantCount()
{
    return 0;
}

bool SpeciesImp::getRandomizeVariantNumbers()
{
    return false;
}

void SpeciesImp::resetRunTimeState() {}

} // namespace Vantor
