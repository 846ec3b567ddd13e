#include "engine/population/gamete.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

namespace {

[[noreturn]] void refuseSecondCopy()
{
    throw VantorException("Error implementing genetic code");
}

} // namespace

Gamete::~Gamete() = default;

char Gamete::getAllele2(Locus*)
{
    refuseSecondCopy();
}

std::map<Locus*, char> Gamete::getCopy2AllelesOnChromosome(Chromosome*)
{
    return {};
}

bool Gamete::getCopy2isX(Chromosome*)
{
    return true;
}

kelString Gamete::getGenotype(Locus* locus)
{
    return kelString(QByteArray(1, getAllele1(locus)));
}

DiploidIndivLocus* Gamete::getDiploidLocusCopy(Locus*)
{
    return nullptr;
}

DiploidIndivChromosome* Gamete::getDiploidChromosomeCopy(Chromosome*)
{
    return nullptr;
}

void Gamete::addDiploidChromosomeCopy(Chromosome*)
{
    refuseSecondCopy();
}

} // namespace Vantor
