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
#include "engine/population/individualpool.h"
#include "engine/population/prefetch.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitvalueownerimp.h"
#include "toolkit/base/kelcloneableobject.h"

#include <cstdint>
#include <map>
#include <memory>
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

// What a step reads of every individual in turn, kept together so that it
// lies in the individual's first cache line, next to the object's own vtable
// pointer (the published base comes first in the layout).
struct IndividualStepData
{
    explicit IndividualStepData(SpeciesImp* species)
        : mSpecies(species), mCellHint(kNoCellHint), mAlive(1), mHasAttachments(0)
    {
    }
    static constexpr std::uint32_t kNoCellHint = (std::uint32_t(1) << 30) - 1;
    SpeciesImp* mSpecies;
    // Plain coordinates: a kelPosition carries three interface pointers.
    float mX = 1e37f;
    float mY = 1e37f;
    int mActionIndex = -1;
    // The individual's entry in the cell of its position in the site's
    // individual grid; -1 while it is in no grid.
    int mCellSlot = -1;
    // The individual's slot in its site's list of its species; -1 while it
    // is in none.
    int mSpeciesListSlot = -1;
    // Which cell of the grid holds the individual's entry, by the cell's
    // index in the grid, so that a move or a removal need not find it from
    // the position again; kNoCellHint when not known. A hint, not a record:
    // the grid checks it against the entry it names. Thirty bits name every
    // cell of any grid a site can hold, and leave room in one word for the
    // two flags below.
    std::uint32_t mCellHint : 30;
    std::uint32_t mAlive : 1;
    // Whether the individual's attachments (genome copies, listeners) were
    // made: a death and a copy ask here, in the line the step reads, rather
    // than at the pointer at the object's far end.
    std::uint32_t mHasAttachments : 1;
};
// Half a cache line, so that the pool's blocks can start it on a line.
static_assert(sizeof(IndividualStepData) == 32, "the step data fills half a cache line");

class IndividualImp : public Individual,
                      private IndividualStepData,
                      public TraitValueOwnerImp,
                      public kelCloneableObject
{
public:
    // A new individual of the species, alive, not placed and in no slot.
    // Inline, with its bases', so that the species' pool makes one in a
    // single body of stores.
    explicit IndividualImp(SpeciesImp* species)
        : IndividualStepData(species), TraitValueOwnerImp(species)
    {
    }
    ~IndividualImp() override;

    // The site and the species make individuals from the species' pool
    // (SpeciesImp::makeIndividual, through new (pool) IndividualImp);
    // made any other way, an individual comes off every pool. Deleting
    // returns it to either. Inline, so that a birth and a deletion make no
    // call into the pool but to grow it.
    static void* operator new(size_t size) { return IndividualPool::allocateUnpooled(size); }
    static void* operator new(size_t size, IndividualPool& pool)
    {
        // A kind of individual larger than the pool's blocks goes off it.
        return size == pool.objectSize() ? pool.allocate() : IndividualPool::allocateUnpooled(size);
    }
    static void operator delete(void* object) { IndividualPool::release(object); }
    static void operator delete(void* object, IndividualPool&) { IndividualPool::release(object); }

    // The trait-value operations come from the TraitValueOwnerImp part, which
    // shares the one TraitValueOwner base with Individual.

    // A copy made by the species: same genome (no mutation), same position,
    // the parent's values of the traits that copy parent values. The caller
    // owns it; it is in no site.
    kelCloneableObject* clone() const override;

    // Final and inline, so that the engine's own calls through an
    // IndividualImp (the grid, the action array, the step and the rules) are
    // plain reads rather than virtual calls.
    kelPosition getPosition() final { return kelPosition(mX, mY); }
    SpeciesImp* getSpecies() final { return mSpecies; }
    bool isAlive() final { return mAlive != 0; }
    bool isGamete() override;
    // 2 (none) without a gender trait; 0 only for the exact text "Male".
    GenderType getGender() override;

    // The quantitative trait "Tag", rounded half up after truncation toward
    // zero; setTag is false when the individual has no "Tag" value.
    int getTag() override;
    bool setTag(int tag) override;

    // Genome copies. The forms taking a definition expect the individual to
    // hold a copy of it (VantorException "Error implementing genetic code"
    // otherwise); the forms taking a name look the definition up in the
    // species first. The getters of a copy answer null when it has none.
    std::vector<char> getSequence1(Sequence* sequence) override;
    std::vector<char> getSequence1(kelString name) override;
    char getAllele1(kelString name) override;
    char getAllele1(Locus* locus) override;
    char getAllele2(kelString name) override;
    char getAllele2(Locus* locus) override;
    std::map<Locus*, char> getCopy1AllelesOnChromosome(kelString name) override;
    std::map<Locus*, char> getCopy1AllelesOnChromosome(Chromosome* chromosome) override;
    std::map<Locus*, char> getCopy2AllelesOnChromosome(kelString name) override;
    std::map<Locus*, char> getCopy2AllelesOnChromosome(Chromosome* chromosome) override;
    bool getCopy1isX(kelString name) override;
    bool getCopy1isX(Chromosome* chromosome) override;
    bool getCopy2isX(kelString name) override;
    bool getCopy2isX(Chromosome* chromosome) override;
    // Allele 1, then in a diploid species allele 2.
    kelString getGenotype(Locus* locus) override;
    kelString getGenotype(const std::vector<Locus*>& loci) override;
    // The genotype in either order of its two letters, case-sensitively.
    bool isGenotype(kelString genotype, Locus* locus) override;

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
    void setAllele1(kelString name, char allele) override;
    void setAllele1(Locus* locus, char allele) override;
    void setAllele2(kelString name, char allele) override;
    void setAllele2(Locus* locus, char allele) override;
    // The DNA of each allele carried, in locus-copy order, empty ones left out.
    std::vector<std::vector<char>> getDNAFromAlleles() override;

    // False for null or another species' individual; otherwise whether every
    // trait value (or the named or given ones) matches: states and positions
    // exactly, numbers within 1e-7, individual lists in order, number lists
    // as sets (over all traits) or in order (over given traits). A name
    // without a trait gives false.
    bool hasSameTraitValues(Individual* other) override;
    bool hasSameTraitValues(Individual* other, const std::vector<Trait*>& traits) override;
    bool hasSameTraitValues(Individual* other, const std::vector<kelString>& names) override;

    bool isInVector(const std::vector<IndividualImp*>& individuals);

    bool isIndividual() override { return true; }
    IndividualImp* asIndividualImp() override { return this; }
    // What a step reads of the individual (its step data) starts here and
    // takes kStepBytes: a prefetch names these bytes, and the pool lays its
    // blocks out so that they start a cache line where the block size allows.
    const char* stepBytes() const
    {
        return reinterpret_cast<const char*>(static_cast<const IndividualStepData*>(this));
    }
    static constexpr size_t kStepBytes = sizeof(IndividualStepData);
    // Where the step data lies in the object.
    static size_t stepOffset();
    // Asks the processor to fetch the step data, for a write soon: its
    // line, and the next one only where the step data reaches into it (the
    // pool lays its blocks out so that it mostly does not, and a second
    // request for a line on its way costs as much as the first).
    VANTOR_PREFETCH_HELPER void prefetchStep() const
    {
        const char* first = stepBytes();
        const char* last = first + kStepBytes - 1;
        prefetchToWrite(first);
        if ((reinterpret_cast<std::uintptr_t>(first) ^ reinterpret_cast<std::uintptr_t>(last)) >= 64)
            prefetchToWrite(last);
    }
    // Asks for the values part, which a death reads (whether the individual
    // holds any values) and which lies in the line after the step data in
    // every other pool block.
    VANTOR_PREFETCH_HELPER void prefetchValues() const
    {
        prefetchToRead(static_cast<const TraitValueOwnerImp*>(this));
    }
    // Asks for the first line of the room that follows the object in its
    // pool block, where the individual's trait values live while they fit
    // (for an individual off the pool, or whose values outgrew the room,
    // the request is in vain and costs only itself). It needs nothing of the
    // individual, so it goes out with the individual's own lines; the lines
    // of the values beyond it follow once the room's start has arrived
    // (prefetchValueEntries).
    VANTOR_PREFETCH_HELPER void prefetchValuesAndRoom() const
    {
        prefetchValues();
        // The pool starts the room at the object's size rounded up to 8.
        prefetchToWrite(reinterpret_cast<const char*>(this) + (sizeof(IndividualImp) + 7) / 8 * 8);
    }
    // Asks for the object's first line, which a call through the published
    // face reads (its table); the step data mostly lies in another line.
    VANTOR_PREFETCH_HELPER void prefetchFace() const { prefetchToRead(this); }
    // Asks for the object's first and last lines as well, which its
    // destruction writes: a death touches only the step data.
    VANTOR_PREFETCH_HELPER void prefetchWhole() const
    {
        const char* first = reinterpret_cast<const char*>(this);
        prefetchToWrite(first);
        prefetchStep();
        prefetchToWrite(first + sizeof(IndividualImp) - 1);
    }

    // False tells every listener of the death, then forgets them. Not
    // virtual: a death then reads nothing of the object outside its step
    // data when it has no listeners and no values.
    void setAlive(bool alive)
    {
        mAlive = alive ? 1 : 0;
        if (!alive && (mHasAttachments || (mayHoldValues() && getNumberOfValues() > 0)))
            forgetOnDeath();
    }
    // An individual holds values of its species' traits only (a trait's
    // removal takes its values from every holder first; a change of species
    // makes a new individual): one of a species without traits holds none,
    // which the species tells without the individual's values part being
    // read.
    bool mayHoldValues() const { return !mSpecies->traitList().empty(); }
    // Those told when this individual dies; not owned. Adding ignores a
    // listener already registered, this individual itself and dead
    // individuals, and does nothing while this individual is dead.
    virtual void addListener(IndividualListener* listener);
    virtual void removeListener(IndividualListener* listener);
    const std::vector<IndividualListener*>& getListeners() const;
    // -1 when the individual is in no action array.
    int getActionIndex() const { return mActionIndex; }
    void setActionIndex(int index) { mActionIndex = index; }
    // Kept by the individual grid only, like the coordinates it reads.
    void setPosition(const kelPosition& position) { setPosition(position.x, position.y); }
    void setPosition(float x, float y)
    {
        mX = x;
        mY = y;
    }
    float getX() const { return mX; }
    float getY() const { return mY; }
    // Kept by the individual grid only.
    int getCellSlot() const { return mCellSlot; }
    void setCellSlot(int slot) { mCellSlot = slot; }
    unsigned getCellHint() const { return mCellHint; }
    void setCellHint(std::uint32_t hint) { mCellHint = hint & kNoCellHint; }
    using IndividualStepData::kNoCellHint;
    // Kept by the species list of the site that holds the individual only.
    int getSpeciesListSlot() const { return mSpeciesListSlot; }
    void setSpeciesListSlot(int slot) { mSpeciesListSlot = slot; }
    // The individual's own record in a simulation-data stream; loading enters
    // it in ids under its stored id.
    virtual void storeToStream(kelStreamable* out);
    virtual bool loadFromStream(kelStreamable* in, std::map<int, IndividualImp*>& ids);
    // Runs the species' initialisation or simulation behaviour rule on the
    // individual in the model site's simulation site and answers the rule's
    // result (true when the species has no such rule); the getters of a
    // simulation rule are reset after each run.
    bool doBehaviorRules(ModelSite* site, bool initialization);
    // The same for a simulation rule tree the caller found once for the
    // individual's species (not null), in the simulation site; resetGetters
    // false when the tree has none to reset.
    bool doSimBehaviorRule(BehaviorRule* rule, SimulationSiteImp* site, bool resetGetters);

protected:
    // The genome copies are the species' multiplicity's, or haploid in a gamete.
    virtual bool hasDiploidGenome();
    // The record's items after the id: sequences, loci, chromosomes in the
    // form of the multiplicity given, trait values, the end tag.
    void storeGenome(kelStreamable* out, short multiplicity);
    bool loadChromosomeItem(kelStreamable* in, bool diploid);
    const std::map<Locus*, IndivLocus*>& locusCopies() const;
    void enterLocusCopy(Locus* locus, IndivLocus* copy);

private:
    // What a death undoes: the listeners are told and forgotten, and the
    // values stop listening to the individuals they name.
    void forgetOnDeath();
    // The copies of the species' genome definitions, made with the first copy
    // added: an individual of a species without a genome carries none.
    struct GenomeCopies;
    GenomeCopies& genome();
    const GenomeCopies& genomeOrNone() const;
    // What only some individuals carry (a genome, listeners) lives in one
    // block made when first needed, so that the others stay small.
    struct Attachments;
    Attachments& attachments();
    // Deletes the block where its type is known, so that the constructor
    // can be inline where the block's type is not.
    struct AttachmentsRelease
    {
        void operator()(Attachments* attachments) const;
    };

    std::unique_ptr<Attachments, AttachmentsRelease> mAttachments;
};

} // namespace Vantor
