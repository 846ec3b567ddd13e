// ChromosomeImp: a chromosome as its species made it. A plain record: the
// species checks the values before making one and owns the loci named here.
// It writes its "Chromosome" element with each of its loci inside, the form
// the species' chromosome reader takes.
#pragma once

#include "engine/population/chromosome.h"
#include "toolkit/xml/kelxmlsaver.h"

namespace Vantor {

class ChromosomeImp : public Chromosome, public kelXMLSaver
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

    // "ChromosomeName", "ChromosomeLength", "CentromereLocation", for a sex
    // chromosome "SexChromosome" and "YChromosomeLength", then one
    // "LocusOnChromosome" ("Location", "Locus") per locus in order.
    kelXMLElement* makeXMLRepresentation() override;

private:
    kelString mName;
    float mLength;
    float mCentromereLocation;
    std::vector<LocusLocation> mLoci;
    bool mSexChromosome;
    float mYLength;
};

} // namespace Vantor
