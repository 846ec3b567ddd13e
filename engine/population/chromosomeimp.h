// ChromosomeImp: a chromosome as its species made it. A plain record: the
// species checks the values before making one and owns the loci named here.
#pragma once

#include "engine/population/chromosome.h"

namespace Vantor {

class ChromosomeImp : public Chromosome
{
public:
    ChromosomeImp(kelString name, float length, float centromereLocation,
                  std::vector<LocusLocation> loci, bool sexChromosome, float yLength);

    kelString getName() override { return mName; }
    float getLength() override { return mLength; }
    float getCentromereLocation() override { return mCentromereLocation; }
    std::vector<LocusLocation> getLoci() override { return mLoci; }
    bool isSexChromosome() override { return mSexChromosome; }
    float getYLength() override { return mYLength; }
    ~ChromosomeImp() override;

private:
    kelString mName;
    float mLength;
    float mCentromereLocation;
    std::vector<LocusLocation> mLoci;
    bool mSexChromosome;
    float mYLength;
};

} // namespace Vantor
