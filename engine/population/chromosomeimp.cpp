#include "engine/population/chromosomeimp.h"

namespace Vantor {

ChromosomeImp::ChromosomeImp(kelString name, float length, float centromereLocation,
                             std::vector<LocusLocation> loci, bool sexChromosome, float yLength)
    : mName(std::move(name)), mLength(length), mCentromereLocation(centromereLocation),
      mLoci(std::move(loci)), mSexChromosome(sexChromosome), mYLength(yLength)
{
}

ChromosomeImp::~ChromosomeImp() = default;

} // namespace Vantor
