// IndividualImp: one organism of one species in one simulation site.
//
// The species is fixed at construction and is the trait owner of the
// individual's values. Position and slot change only through the site's grid
// and action array, which keep them in step with their own indexes.
//
// The individual owns its genome copies (one per sequence, locus and
// chromosome of its species, keyed by the definition's identity) and deletes
// them with itself. Whether the copies are haploid or diploid follows the
// species' multiplicity, asked at each call. Listeners are not owned; on death
// each is told once, in registration order, and the list is emptied.
#pragma once

#include "engine/core/individual.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitvalueownerimp.h"

#include <map>
#include <vector>

class kelStreamable;

namespace Vantor {

class ModelSite;
class Chromosome;
class DiploidIndivChromosome;
class DiploidIndivLocus;
class IndivChromosome;
class IndivLocus;
class IndivSeq;
class Locus;
class Sequence;

class IndividualImp : public Individual, public TraitValueOwnerImp
{
public:
    // A new individual of the species, alive, not placed and in no slot.
    explicit IndividualImp(SpeciesImp* species);
    ~IndividualImp() override;

    // The trait-value operations of the TraitValueOwnerImp part, unchanged.
    TraitOwner* getTraitOwner() override;
    kelString getTraitValueAsString(kelString name, int precision) override;
    float getQuantTraitValue(kelString name) override;
    float getQuantTraitValue(Trait* trait) override;
    kelString getDiscreteTraitValue(kelString name) override;
    kelString getDiscreteTraitValue(Trait* trait) override;
    std::vector<Individual*> getIndividualTraitValue(kelString name) override;
    std::vector<Individual*> getIndividualTraitValue(Trait* trait) override;
    kelPosition getPositionTraitValue(kelString name) override;
    kelPosition getPositionTraitValue(Trait* trait) override;
    std::vector<float> getQuantListTraitValue(kelString name) override;
    std::vector<float> getQuantListTraitValue(Trait* trait) override;

    kelPosition getPosition() override;
    SpeciesImp* getSpecies() override;
    bool isAlive() override;
    bool isGamete() override;
    // 2 (none) without a gender trait; 0 only for the exact text "Male".
    GenderType getGender() override;

    // The quantitative trait "Tag", rounded half up after truncation toward
    // zero; setTag is false when the individual has no "Tag" value.
    virtual int getTag();
    virtual bool setTag(int tag);

    // Genome copies. The forms taking a definition expect the individual to
    // hold a copy of it; the getters of a copy answer null when it has none.
    virtual std::vector<char> getSequence1(Sequence* sequence);
    virtual char getAllele1(Locus* locus);
    virtual char getAllele2(Locus* locus);
    virtual std::map<Locus*, char> getCopy1AllelesOnChromosome(Chromosome* chromosome);
    virtual std::map<Locus*, char> getCopy2AllelesOnChromosome(Chromosome* chromosome);
    virtual bool getCopy1isX(Chromosome* chromosome);
    virtual bool getCopy2isX(Chromosome* chromosome);
    // Allele 1, then in a diploid species allele 2.
    virtual kelString getGenotype(Locus* locus);
    kelString getGenotype(const std::vector<Locus*>& loci);
    // The genotype in either order of its two letters, case-sensitively.
    bool isGenotype(kelString genotype, Locus* locus);

    virtual IndivLocus* getLocusCopy(Locus* locus);
    virtual DiploidIndivLocus* getDiploidLocusCopy(Locus* locus);
    virtual IndivChromosome* getChromosomeCopy(Chromosome* chromosome);
    virtual DiploidIndivChromosome* getDiploidChromosomeCopy(Chromosome* chromosome);
    // The copy's bytes themselves; null without a copy.
    std::vector<char>* getSequenceCopy(Sequence* sequence);
    // Nothing when the individual holds no copy of the sequence.
    void setSequence1(Sequence* sequence, const std::vector<char>& nucleotides);
    // Each definition's copy is added once, by the species' genome set-up.
    void addSequenceCopy(Sequence* sequence, const std::vector<char>& nucleotides);
    void addChromosomeCopy(Chromosome* chromosome);
    virtual void addDiploidChromosomeCopy(Chromosome* chromosome);
    // The chromosome copy of a linked locus must exist first; its map takes
    // each allele that is an allele of the locus.
    void addLocusCopy(Locus* locus, char allele);
    virtual void addLocusCopy(Locus* locus, char allele1, char allele2);
    // Nothing changes for a character that is not an allele of the locus, nor
    // on a Y copy at a locus not on the Y (it keeps its null allele);
    // otherwise the locus copy and the chromosome map both take the allele.
    void setAllele1(Locus* locus, char allele);
    virtual void setAllele2(Locus* locus, char allele);
    // The DNA of each allele carried, in locus-copy order, empty ones left out.
    virtual std::vector<std::vector<char>> getDNAFromAlleles();

    bool isInVector(const std::vector<IndividualImp*>& individuals);

    bool isIndividual() override { return true; }

    // False tells every listener of the death, then forgets them.
    virtual void setAlive(bool alive);
    // Those told when this individual dies; not owned. Adding ignores a
    // listener already registered, this individual itself and dead
    // individuals, and does nothing while this individual is dead.
    virtual void addListener(IndividualListener* listener);
    virtual void removeListener(IndividualListener* listener);
    const std::vector<IndividualListener*>& getListeners() const { return mListeners; }
    // -1 when the individual is in no action array.
    virtual int getActionIndex();
    virtual void setActionIndex(int index);
    virtual void setPosition(kelPosition position);
    // The individual's own record in a simulation-data stream; loading enters
    // it in ids under its stored id.
    virtual void storeToStream(kelStreamable* out);
    virtual bool loadFromStream(kelStreamable* in, std::map<int, IndividualImp*>& ids);
    // Runs the species' initialisation or simulation behaviour rule on the
    // individual in the site; true when the species has none (as here).
    virtual bool doBehaviorRules(ModelSite* site, bool initialization);

protected:
    // The genome copies are the species' multiplicity's, or haploid in a gamete.
    virtual bool hasDiploidGenome();
    // The record's items after the id: sequences, loci, chromosomes in the
    // form of the multiplicity given, trait values, the end tag.
    void storeGenome(kelStreamable* out, short multiplicity);
    bool loadChromosomeItem(kelStreamable* in, bool diploid);
    const std::map<Locus*, IndivLocus*>& locusCopies() const { return mLocusCopies; }
    void enterLocusCopy(Locus* locus, IndivLocus* copy);

private:
    SpeciesImp* mSpecies;
    kelPosition mPosition;
    int mActionIndex = -1;
    std::map<Sequence*, IndivSeq*> mSequenceCopies;
    std::map<Locus*, IndivLocus*> mLocusCopies;
    std::map<Chromosome*, IndivChromosome*> mChromosomeCopies;
    bool mAlive = true;
    std::vector<IndividualListener*> mListeners;
};

} // namespace Vantor
