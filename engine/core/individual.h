// Individual: the published face of one organism living in a simulation site:
// its trait values (the TraitValueOwner part), its position, its species, its
// life, its gender and its copy of the species' genome.
//
// An interface without data; the species subsystem implements it
// (IndividualImp). Operations a class does not implement raise VantorException
// "Illegal call of interface method". TraitValueOwner is a virtual base, so
// that the implementation's trait-value part answers through this interface.
//
// The forms taking a name look the definition up in the species; the getters
// return copies.
//
// Every individual gets a serial when it is made (a copy gets a fresh one):
// 64 bits from one process-wide counter, never reused and never saved. Views
// keep serials rather than pointers across steps, because the engine frees
// individuals while it steps.
#pragma once

#include "engine/core/traitvalueowner.h"
#include "engine/core/vantortypes.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vantor {

class Chromosome;
class IndividualImp;
class Locus;
class Sequence;
class Species;

class Individual : public virtual TraitValueOwner
{
public:
    // Inline, like the constructor, so that an implementation's
    // construction and destruction are one body without calls per layer.
    ~Individual() override = default;

    uint64_t getSerial() const { return mSerial; }

    // (1e37, 1e37) while the individual is not placed.
    virtual kelPosition getPosition();
    virtual Species* getSpecies();
    virtual bool isAlive();
    // The nucleotides of the individual's copy of the sequence; with no
    // sequence (or an empty or unknown name) those of its first copy.
    virtual std::vector<char> getSequence1(Sequence* sequence);
    virtual std::vector<char> getSequence1(kelString name);
    virtual char getAllele1(kelString name);
    virtual char getAllele1(Locus* locus);
    virtual std::map<Locus*, char> getCopy1AllelesOnChromosome(kelString name);
    virtual std::map<Locus*, char> getCopy1AllelesOnChromosome(Chromosome* chromosome);
    virtual std::map<Locus*, char> getCopy2AllelesOnChromosome(kelString name);
    virtual std::map<Locus*, char> getCopy2AllelesOnChromosome(Chromosome* chromosome);
    virtual std::vector<std::vector<char>> getDNAFromAlleles();
    virtual bool getCopy1isX(kelString name);
    virtual bool getCopy1isX(Chromosome* chromosome);
    virtual bool getCopy2isX(kelString name);
    virtual bool getCopy2isX(Chromosome* chromosome);
    virtual GenderType getGender();
    virtual int getTag();
    virtual bool setTag(int tag);
    virtual bool isGamete();
    virtual char getAllele2(kelString name);
    virtual char getAllele2(Locus* locus);
    virtual kelString getGenotype(const std::vector<Locus*>& loci);
    virtual kelString getGenotype(Locus* locus);
    virtual bool isGenotype(kelString genotype, Locus* locus);
    virtual void setAllele1(kelString name, char allele);
    virtual void setAllele1(Locus* locus, char allele);
    virtual void setAllele2(kelString name, char allele);
    virtual void setAllele2(Locus* locus, char allele);
    virtual bool hasSameTraitValues(Individual* other, const std::vector<kelString>& names);
    virtual bool hasSameTraitValues(Individual* other, const std::vector<Trait*>& traits);
    virtual bool hasSameTraitValues(Individual* other);

    // The engine's own implementation behind this face, or null: the cheap
    // way from the face to it on paths every individual takes.
    virtual IndividualImp* asIndividualImp() { return nullptr; }

protected:
    Individual() : mSerial(nextSerial()) {}
    Individual(const Individual& other);
    // An assigned individual keeps its own serial.
    Individual& operator=(const Individual&) { return *this; }

private:
    // The next serial of the process-wide counter.
    static uint64_t nextSerial();

    uint64_t mSerial;
};

} // namespace Vantor
