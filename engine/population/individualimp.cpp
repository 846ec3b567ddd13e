#include "engine/population/individualimp.h"

#include "engine/core/vantorexception.h"

#include <algorithm>

namespace Vantor {

IndividualImp::IndividualImp(SpeciesImp* species)
    : TraitValueOwnerImp(species), mSpecies(species), mPosition(1e37f, 1e37f)
{
}

IndividualImp::~IndividualImp() = default;

TraitOwner* IndividualImp::getTraitOwner()
{
    return TraitValueOwnerImp::getTraitOwner();
}

kelString IndividualImp::getTraitValueAsString(kelString name, int precision)
{
    return TraitValueOwnerImp::getTraitValueAsString(name, precision);
}

float IndividualImp::getQuantTraitValue(kelString name)
{
    return TraitValueOwnerImp::getQuantTraitValue(name);
}

float IndividualImp::getQuantTraitValue(Trait* trait)
{
    return TraitValueOwnerImp::getQuantTraitValue(trait);
}

kelString IndividualImp::getDiscreteTraitValue(kelString name)
{
    return TraitValueOwnerImp::getDiscreteTraitValue(name);
}

kelString IndividualImp::getDiscreteTraitValue(Trait* trait)
{
    return TraitValueOwnerImp::getDiscreteTraitValue(trait);
}

std::vector<Individual*> IndividualImp::getIndividualTraitValue(kelString name)
{
    return TraitValueOwnerImp::getIndividualTraitValue(name);
}

std::vector<Individual*> IndividualImp::getIndividualTraitValue(Trait* trait)
{
    return TraitValueOwnerImp::getIndividualTraitValue(trait);
}

kelPosition IndividualImp::getPositionTraitValue(kelString name)
{
    return TraitValueOwnerImp::getPositionTraitValue(name);
}

kelPosition IndividualImp::getPositionTraitValue(Trait* trait)
{
    return TraitValueOwnerImp::getPositionTraitValue(trait);
}

std::vector<float> IndividualImp::getQuantListTraitValue(kelString name)
{
    return TraitValueOwnerImp::getQuantListTraitValue(name);
}

std::vector<float> IndividualImp::getQuantListTraitValue(Trait* trait)
{
    return TraitValueOwnerImp::getQuantListTraitValue(trait);
}

kelPosition IndividualImp::getPosition()
{
    return mPosition;
}

SpeciesImp* IndividualImp::getSpecies()
{
    return mSpecies;
}

bool IndividualImp::isAlive()
{
    return mAlive;
}

bool IndividualImp::isGamete()
{
    return false;
}

void IndividualImp::setAlive(bool alive)
{
    mAlive = alive;
}

void IndividualImp::addListener(IndividualListener* listener)
{
    if (!mAlive || !listener
        || std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
        return;
    mListeners.push_back(listener);
}

void IndividualImp::removeListener(IndividualListener* listener)
{
    const auto it = std::find(mListeners.begin(), mListeners.end(), listener);
    if (it != mListeners.end())
        mListeners.erase(it);
}

int IndividualImp::getActionIndex()
{
    return mActionIndex;
}

void IndividualImp::setActionIndex(int index)
{
    mActionIndex = index;
}

void IndividualImp::setPosition(kelPosition position)
{
    mPosition = position;
}

void IndividualImp::storeToStream(kelStreamable*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool IndividualImp::loadFromStream(kelStreamable*, std::map<int, IndividualImp*>&)
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
