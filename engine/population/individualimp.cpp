/*
 * Gives an individual its genome copies, death listeners, stored record and trait comparison.
 * Genome and listeners sit in one block made on the first write, so reads on an individual without
 * it go to shared empty objects. The species resolves names to loci, chromosomes and sequences,
 * and those pointers key the maps of copies. Chromosome copies must be added before the loci they
 * carry, since an allele is kept both with its locus and in its chromosome's map, and setters
 * change the two together. Loading fills copies that already exist and creates none, so the genome
 * must be set up before a record is read.
 */
#include "engine/population/individualimp.h"

#include "engine/core/namedlist.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/indivchromosome.h"
#include "engine/population/indivlocus.h"
#include "engine/population/individualpool.h"
#include "engine/population/indivseq.h"
#include "engine/population/chromosome.h"
#include "engine/population/locus.h"
#include "engine/population/sequence.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "toolkit/base/kelexception.h"
#include "toolkit/io/kelstreamable.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

// One text serves the genome failures raised here, be it a missing copy, a null key or a second
// copy under the same key, so the message alone does not tell them apart.
const char* const kGeneticCodeError = "Error implementing genetic code";

// A Y copy holds the null allele at the loci not on the Y, and its record
// must read back; a locus on the Y has no null allele, so there 'N' is
// refused like any other stranger.
bool isStoredAllele(Locus* locus, char allele)
{
    return locus->isAllele(allele) || (allele == 'N' && !locus->getOnY());
}

// Strips a Y copy down to the loci a Y carries; an X copy is left as it is. The iterator is taken
// from erase, because the erased one is no longer valid.
void dropLociNotOnY(bool isX, std::map<Locus*, char>& alleles)
{
    if (isX)
        return;
    for (auto it = alleles.begin(); it != alleles.end();) {
        if (it->first->getOnY())
            ++it;
        else
            it = alleles.erase(it);
    }
}

// For maps that own the objects their values point to. Clearing afterwards leaves no pointer to a
// deleted object behind.
template <typename Map>
void deleteValues(Map& map)
{
    for (auto& entry : map)
        delete entry.second;
    map.clear();
}

// Looks up without inserting, so a question about an unknown key adds no null entry that a later
// loop would dereference. A null key is simply not found, since the methods that add copies refuse
// one.
template <typename Map, typename Key>
typename Map::mapped_type findCopy(const Map& map, Key key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

} // namespace

// Owns the copies through plain pointers, hence no copying: two objects holding the same pointers
// would delete them twice. The keys belong to others and are not deleted.
struct IndividualImp::GenomeCopies
{
    GenomeCopies() = default;
    GenomeCopies(const GenomeCopies&) = delete;
    GenomeCopies& operator=(const GenomeCopies&) = delete;
    ~GenomeCopies()
    {
        deleteValues(sequences);
        deleteValues(loci);
        deleteValues(chromosomes);
    }
    std::map<Sequence*, IndivSeq*> sequences;
    std::map<Locus*, IndivLocus*> loci;
    std::map<Chromosome*, IndivChromosome*> chromosomes;
};

// What an individual needs only once it has a genome or a listener. The genome is a separate
// allocation again, so an individual that is merely listened to does not pay for three maps.
// Listeners are not owned.
struct IndividualImp::Attachments
{
    std::unique_ptr<GenomeCopies> genome;
    std::vector<IndividualListener*> listeners;
};

// The deletion stands here because Attachments is a complete type only in this file; deleting it
// where it is merely declared would not run its destructor properly.
void IndividualImp::AttachmentsRelease::operator()(Attachments* attachments) const
{
    delete attachments;
}

IndividualImp::~IndividualImp() = default;

// Makes the block on first use, so call it only to write; a read through it would allocate for
// nothing. The flag is set together with the pointer, because some readers test the one and some
// the other.
IndividualImp::Attachments& IndividualImp::attachments()
{
    if (!mAttachments) {
        mAttachments.reset(new Attachments());
        mHasAttachments = 1;
    }
    return *mAttachments;
}

// The writing counterpart of genomeOrNone: creates both levels when they are missing.
IndividualImp::GenomeCopies& IndividualImp::genome()
{
    std::unique_ptr<GenomeCopies>& copies = attachments().genome;
    if (!copies)
        copies = std::make_unique<GenomeCopies>();
    return *copies;
}

// The reading way in: individuals without a genome share one empty object, which must stay empty
// and is therefore const. Only the maps are const, not the copies they point to, so setters can
// find a copy through here and change it without creating anything.
const IndividualImp::GenomeCopies& IndividualImp::genomeOrNone() const
{
    static const GenomeCopies none;
    return mHasAttachments && mAttachments->genome ? *mAttachments->genome : none;
}

// The reference is to the live list, or to a shared empty one. Adding or removing a listener while
// iterating over it can invalidate the iteration; forgetOnDeath avoids this by working on a list
// of its own.
const std::vector<IndividualListener*>& IndividualImp::getListeners() const
{
    static const std::vector<IndividualListener*> none;
    return mAttachments ? mAttachments->listeners : none;
}

const std::map<Locus*, IndivLocus*>& IndividualImp::locusCopies() const
{
    return genomeOrNone().loci;
}

kelCloneableObject* IndividualImp::clone() const
{
    // Copying reads the parent without changing it; the species' operations
    // take non-const individuals only because the published faces do.
    auto* self = const_cast<IndividualImp*>(this);
    // The result is null when what the species returns is not an IndividualImp.
    return dynamic_cast<IndividualImp*>(mSpecies->copyIndividual(self, false, true, nullptr));
}

bool IndividualImp::isGamete()
{
    return false;
}

// When the gender trait is also the species' male state trait, comparing state indexes is enough;
// otherwise the value is compared as text with "Male". A state that is not the male one reads as
// female, and GENDER_NONE is left for a species without a gender trait.
GenderType IndividualImp::getGender()
{
    Trait* genderTrait = mSpecies->getGenderTrait();
    if (!genderTrait)
        return GENDER_NONE;
    const bool male = genderTrait == mSpecies->getMaleStateTrait()
                          ? getDiscreteStateIndex(genderTrait) == mSpecies->getMaleStateIndex()
                          : getDiscreteTraitValue(genderTrait) == kelString("Male");
    return male ? GENDER_MALE : GENDER_FEMALE;
}

// The tag is kept as a quantitative trait, thus as a float, and is rounded back to a whole number:
// 6.9999 gives whole 6 and a remainder above 0.5, so 7, while 6.2 gives 6.
int IndividualImp::getTag()
{
    const float value = getQuantTraitValue(kelString("Tag"));
    const int whole = int(value);
    return value - float(whole) >= 0.5f ? whole + 1 : whole;
}

// A float holds whole numbers exactly up to 16777216; beyond that, neighbouring tags can be stored
// as the same value.
bool IndividualImp::setTag(int tag)
{
    return setQuantTraitValue(kelString("Tag"), float(tag));
}

bool IndividualImp::hasDiploidGenome()
{
    return mSpecies->getGeneticMultiplicity() == 2;
}

// With no sequence given, the first copy in the map answers, or an empty vector when there is
// none. The map is ordered by address, so with several sequences "first" says nothing about their
// names or order of entry. A given sequence without a copy raises instead.
std::vector<char> IndividualImp::getSequence1(Sequence* sequence)
{
    if (!sequence) {
        if (genomeOrNone().sequences.empty())
            return {};
        return genomeOrNone().sequences.begin()->second->nucleotides();
    }
    IndivSeq* copy = findCopy(genomeOrNone().sequences, sequence);
    if (!copy)
        throw VantorException(kGeneticCodeError);
    return copy->nucleotides();
}

std::vector<char> IndividualImp::getSequence1(kelString name)
{
    // An empty or unknown name passes no sequence: the first copy answers.
    return getSequence1(name.isEmpty() ? nullptr : mSpecies->getSequence(name));
}

char IndividualImp::getAllele1(kelString name)
{
    return getAllele1(mSpecies->getLocus(name));
}

char IndividualImp::getAllele2(kelString name)
{
    return getAllele2(mSpecies->getLocus(name));
}

std::map<Locus*, char> IndividualImp::getCopy1AllelesOnChromosome(kelString name)
{
    return getCopy1AllelesOnChromosome(mSpecies->getChromosome(name));
}

std::map<Locus*, char> IndividualImp::getCopy2AllelesOnChromosome(kelString name)
{
    return getCopy2AllelesOnChromosome(mSpecies->getChromosome(name));
}

bool IndividualImp::getCopy1isX(kelString name)
{
    return getCopy1isX(mSpecies->getChromosome(name));
}

bool IndividualImp::getCopy2isX(kelString name)
{
    return getCopy2isX(mSpecies->getChromosome(name));
}

void IndividualImp::setAllele1(kelString name, char allele)
{
    setAllele1(mSpecies->getLocus(name), allele);
}

void IndividualImp::setAllele2(kelString name, char allele)
{
    setAllele2(mSpecies->getLocus(name), allele);
}

char IndividualImp::getAllele1(Locus* locus)
{
    IndivLocus* copy = getLocusCopy(locus);
    if (!copy)
        throw VantorException(kGeneticCodeError);
    return copy->allele1;
}

// Raises for a haploid copy as well as for a missing one: the cast to the diploid type yields null
// in both cases.
char IndividualImp::getAllele2(Locus* locus)
{
    DiploidIndivLocus* copy = getDiploidLocusCopy(locus);
    if (!copy)
        throw VantorException(kGeneticCodeError);
    return copy->allele2;
}

// Returns the map by value, so changing the result does not change the individual; setAllele1 does
// that.
std::map<Locus*, char> IndividualImp::getCopy1AllelesOnChromosome(Chromosome* chromosome)
{
    IndivChromosome* copy = getChromosomeCopy(chromosome);
    if (!copy)
        throw VantorException(kGeneticCodeError);
    return copy->copy1Alleles;
}

// A haploid genome has no second copy and answers with an empty map, where getAllele2 raises. The
// missing copy is an error only in a diploid individual.
std::map<Locus*, char> IndividualImp::getCopy2AllelesOnChromosome(Chromosome* chromosome)
{
    if (!hasDiploidGenome())
        return {};
    DiploidIndivChromosome* copy = getDiploidChromosomeCopy(chromosome);
    if (!copy)
        throw VantorException(kGeneticCodeError);
    return copy->copy2Alleles;
}

bool IndividualImp::getCopy1isX(Chromosome* chromosome)
{
    IndivChromosome* copy = getChromosomeCopy(chromosome);
    if (!copy)
        throw VantorException(kGeneticCodeError);
    return copy->copy1isX;
}

// True without a second copy, so a caller looking for a Y does not find one in a haploid
// individual. The chromosome is not even looked up then.
bool IndividualImp::getCopy2isX(Chromosome* chromosome)
{
    if (!hasDiploidGenome())
        return true;
    DiploidIndivChromosome* copy = getDiploidChromosomeCopy(chromosome);
    if (!copy)
        throw VantorException(kGeneticCodeError);
    return copy->copy2isX;
}

// One character per allele, copy 1 first: alleles A and G give "AG" in a diploid and "A" in a
// haploid. The one-byte array makes the allele a character of text.
kelString IndividualImp::getGenotype(Locus* locus)
{
    kelString genotype(QByteArray(1, getAllele1(locus)));
    if (hasDiploidGenome())
        genotype.append(getAllele2(locus));
    return genotype;
}

// Genotypes are joined in the order of the given list without a separator: "AG" and "CC" give
// "AGCC". An empty list gives an empty string, and a locus without a copy raises.
kelString IndividualImp::getGenotype(const std::vector<Locus*>& loci)
{
    kelString genotype;
    for (Locus* locus : loci)
        genotype.append(getGenotype(locus));
    return genotype;
}

// Accepts the genotype as getGenotype writes it or as switchAlleles turns it, so a caller need not
// know which of the two forms this individual has.
bool IndividualImp::isGenotype(kelString genotype, Locus* locus)
{
    const kelString own = getGenotype(locus);
    return genotype == own || genotype == VantorGlobals::switchAlleles(own);
}

IndivLocus* IndividualImp::getLocusCopy(Locus* locus)
{
    return findCopy(genomeOrNone().loci, locus);
}

// Null both for a locus without a copy and for one whose copy is haploid; callers treat the two
// alike.
DiploidIndivLocus* IndividualImp::getDiploidLocusCopy(Locus* locus)
{
    return dynamic_cast<DiploidIndivLocus*>(getLocusCopy(locus));
}

IndivChromosome* IndividualImp::getChromosomeCopy(Chromosome* chromosome)
{
    return findCopy(genomeOrNone().chromosomes, chromosome);
}

DiploidIndivChromosome* IndividualImp::getDiploidChromosomeCopy(Chromosome* chromosome)
{
    return dynamic_cast<DiploidIndivChromosome*>(getChromosomeCopy(chromosome));
}

// Points into the individual's own copy, so writing through it changes the genome; setSequence1
// and loadFromStream rely on that. The pointer lasts only as long as the copy.
std::vector<char>* IndividualImp::getSequenceCopy(Sequence* sequence)
{
    IndivSeq* copy = findCopy(genomeOrNone().sequences, sequence);
    return copy ? &copy->nucleotides() : nullptr;
}

// Without a copy of the sequence this does nothing, whereas getSequence1 raises. The new bases
// replace the old ones whatever their number.
void IndividualImp::setSequence1(Sequence* sequence, const std::vector<char>& nucleotides)
{
    if (std::vector<char>* bytes = getSequenceCopy(sequence))
        *bytes = nucleotides;
}

// Checked through the reading access first, so a refused call creates no attachments. A second
// copy is refused because overwriting the pointer would leak the first.
void IndividualImp::addSequenceCopy(Sequence* sequence, const std::vector<char>& nucleotides)
{
    if (!sequence || genomeOrNone().sequences.count(sequence))
        throw VantorException(kGeneticCodeError);
    genome().sequences[sequence] = new IndivSeq(nucleotides);
}

// Takes ownership of the copy from the moment it is called: when the copy cannot be entered it is
// deleted before the exception leaves, so callers must not touch it afterwards.
void IndividualImp::enterLocusCopy(Locus* locus, IndivLocus* copy)
{
    if (!locus || genomeOrNone().loci.count(locus)) {
        delete copy;
        throw VantorException(kGeneticCodeError);
    }
    genome().loci[locus] = copy;
}

void IndividualImp::addChromosomeCopy(Chromosome* chromosome)
{
    if (!chromosome || genomeOrNone().chromosomes.count(chromosome))
        throw VantorException(kGeneticCodeError);
    genome().chromosomes[chromosome] = new IndivChromosome();
}

void IndividualImp::addDiploidChromosomeCopy(Chromosome* chromosome)
{
    if (!chromosome || genomeOrNone().chromosomes.count(chromosome))
        throw VantorException(kGeneticCodeError);
    genome().chromosomes[chromosome] = new DiploidIndivChromosome();
}

// The chromosome's copy is looked up before the locus copy is made, so a missing one raises with
// the genome unchanged. A locus without a chromosome is entered on its own.
void IndividualImp::addLocusCopy(Locus* locus, char allele)
{
    if (!locus)
        throw VantorException(kGeneticCodeError);
    IndivChromosome* chromosomeCopy = nullptr;
    if (Chromosome* chromosome = locus->getChromosome()) {
        chromosomeCopy = getChromosomeCopy(chromosome);
        if (!chromosomeCopy)
            throw VantorException(kGeneticCodeError);
    }
    enterLocusCopy(locus, new IndivLocus(allele));
    // Only real alleles go into the chromosome's map. A null allele such as 'N' stays with the
    // locus copy alone, which is why loadChromosomeItem can test the map's entries with isAllele
    // and needs no exception for 'N'.
    if (chromosomeCopy && locus->isAllele(allele))
        chromosomeCopy->copy1Alleles[locus] = allele;
}

// Each allele is judged by itself: for a locus not on the Y in an XY individual, 'A' and 'N' enter
// the first map and leave the second without an entry, while the locus copy keeps both characters.
void IndividualImp::addLocusCopy(Locus* locus, char allele1, char allele2)
{
    if (!locus)
        throw VantorException(kGeneticCodeError);
    DiploidIndivChromosome* chromosomeCopy = nullptr;
    if (Chromosome* chromosome = locus->getChromosome()) {
        chromosomeCopy = getDiploidChromosomeCopy(chromosome);
        if (!chromosomeCopy)
            throw VantorException(kGeneticCodeError);
    }
    enterLocusCopy(locus, new DiploidIndivLocus(allele1, allele2));
    if (!chromosomeCopy)
        return;
    if (locus->isAllele(allele1))
        chromosomeCopy->copy1Alleles[locus] = allele1;
    if (locus->isAllele(allele2))
        chromosomeCopy->copy2Alleles[locus] = allele2;
}

// Writes the allele to both the chromosome's map and the locus copy, or to neither: each check
// that returns or raises comes before the first write. Otherwise getAllele1 and
// getCopy1AllelesOnChromosome could disagree.
void IndividualImp::setAllele1(Locus* locus, char allele)
{
    IndivLocus* copy = locus ? getLocusCopy(locus) : nullptr;
    if (!copy)
        throw VantorException(kGeneticCodeError);
    // A character that is no allele of the locus would corrupt the genome.
    if (!locus->isAllele(allele))
        return;
    if (Chromosome* chromosome = locus->getChromosome()) {
        IndivChromosome* chromosomeCopy = getChromosomeCopy(chromosome);
        if (!chromosomeCopy)
            throw VantorException(kGeneticCodeError);
        // A Y has no place for a locus that is not on it, so the request is dropped silently and
        // the null allele stays. On an X, or on a chromosome that is no sex chromosome, the allele
        // is set.
        if (chromosome->isSexChromosome() && !locus->getOnY() && !chromosomeCopy->copy1isX)
            return;
        chromosomeCopy->copy1Alleles[locus] = allele;
    }
    copy->allele1 = allele;
}

// Follows setAllele1 for the second copy, but raises in a haploid individual, whose locus copy has
// no second allele.
void IndividualImp::setAllele2(Locus* locus, char allele)
{
    DiploidIndivLocus* copy = locus ? getDiploidLocusCopy(locus) : nullptr;
    if (!copy)
        throw VantorException(kGeneticCodeError);
    // A character that is no allele of the locus would corrupt the genome.
    if (!locus->isAllele(allele))
        return;
    if (Chromosome* chromosome = locus->getChromosome()) {
        DiploidIndivChromosome* chromosomeCopy = getDiploidChromosomeCopy(chromosome);
        if (!chromosomeCopy)
            throw VantorException(kGeneticCodeError);
        if (chromosome->isSexChromosome() && !locus->getOnY() && !chromosomeCopy->copy2isX)
            return;
        chromosomeCopy->copy2Alleles[locus] = allele;
    }
    copy->allele2 = allele;
}

// Lists the bases of the alleles locus by locus, copy 1 before copy 2. An allele without bases is
// left out, so an element's index does not tell its locus: two diploid loci with one such allele
// give three elements, not four. The loci come in address order. A multiplicity other than 1 or 2
// gives an empty list.
std::vector<std::vector<char>> IndividualImp::getDNAFromAlleles()
{
    std::vector<std::vector<char>> dna;
    const short multiplicity = mSpecies->getGeneticMultiplicity();
    if (multiplicity != 1 && multiplicity != 2)
        return dna;
    auto append = [&dna](Locus* locus, char allele) {
        std::vector<char> bases = locus->getAlleleDNA(allele);
        if (!bases.empty())
            dna.push_back(std::move(bases));
    };
    for (const auto& entry : genomeOrNone().loci) {
        append(entry.first, entry.second->allele1);
        if (multiplicity == 2)
            if (auto* diploid = dynamic_cast<DiploidIndivLocus*>(entry.second))
                append(entry.first, diploid->allele2);
    }
    return dna;
}

// Compares addresses, not traits or genomes, and scans the whole list in the worst case.
bool IndividualImp::isInVector(const std::vector<IndividualImp*>& individuals)
{
    return std::find(individuals.begin(), individuals.end(), this) != individuals.end();
}

// A dead individual takes no listeners, and an individual cannot listen to itself or listen once
// dead. A listener already in the list is not added again, so it hears of the death once.
void IndividualImp::addListener(IndividualListener* listener)
{
    if (!mAlive || !listener)
        return;
    // Asked first so that the dynamic cast is made only for listeners that say they are
    // individuals.
    if (listener->isIndividual()) {
        auto* individual = dynamic_cast<IndividualImp*>(listener);
        if (individual == this || (individual && !individual->isAlive()))
            return;
    }
    std::vector<IndividualListener*>& listeners = attachments().listeners;
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void IndividualImp::forgetOnDeath()
{
    // Taken first so that a listener registering during the round is not told.
    std::vector<IndividualListener*> listeners;
    // The swap leaves the member list empty, so listeners that add or remove themselves from
    // within individualDied change that list and not the one being walked.
    if (mHasAttachments)
        listeners.swap(mAttachments->listeners);
    for (IndividualListener* listener : listeners)
        listener->individualDied(this);
    // The other direction: having told its own listeners, the individual gives up listening to
    // others.
    stopListeningToIndividuals();
}

// Reads the pointer directly so that removing from an individual without attachments creates none.
// An unknown listener is ignored.
void IndividualImp::removeListener(IndividualListener* listener)
{
    if (!mAttachments)
        return;
    std::vector<IndividualListener*>& listeners = mAttachments->listeners;
    const auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end())
        listeners.erase(it);
}

// The record opens with 'a' and the individual's id, one above its action index, so index 0 is
// written as 1. On loading, the id is the key under which the new object is entered in the
// caller's map. The genome and traits follow, closed by 'e'.
void IndividualImp::storeToStream(kelStreamable* out)
{
    out->writeChar('a');
    const int32_t id = mActionIndex + 1;
    out->writeLongs(&id, 1);
    storeGenome(out, mSpecies->getGeneticMultiplicity());
}

// Writes tagged items: 's' for a sequence, 'l' for a locus, 'c' for a chromosome, then the trait
// values and the end tag. loadFromStream reads the same layout, so a change to an item's fields or
// their order must be made in both.
void IndividualImp::storeGenome(kelStreamable* out, short multiplicity)
{
    // In the order of the names: the copies are kept by address.
    GenomeCopies none;
    GenomeCopies& copies = mAttachments && mAttachments->genome ? *mAttachments->genome : none;
    for (const auto& entry : NamedList::byName(copies.sequences)) {
        out->writeChar('s');
        out->writeString(entry.first->getName());
        const std::vector<char>& bases = (*entry.second)->nucleotides();
        out->writeCharData(bases.data(), int(bases.size()));
    }
    for (const auto& entry : NamedList::byName(copies.loci)) {
        out->writeChar('l');
        out->writeString(entry.first->getName());
        out->writeChar((*entry.second)->allele1);
        if (multiplicity == 2) {
            auto* diploid = dynamic_cast<DiploidIndivLocus*>(*entry.second);
            // Keeps the item at two alleles even when the copy has one, since a diploid reader
            // takes two characters here.
            out->writeChar(diploid ? diploid->allele2 : 'N');
        }
    }
    // A count, then that many pairs of locus name and allele. The count lets the reader find the
    // end of the list, and an empty map is a plain 0.
    auto writeAlleles = [out](std::map<Locus*, char>& alleles) {
        const int32_t count = int32_t(alleles.size());
        out->writeLongs(&count, 1);
        for (const auto& allele : NamedList::byName(alleles)) {
            out->writeString(allele.first->getName());
            out->writeChar(*allele.second);
        }
    };
    for (const auto& entry : NamedList::byName(copies.chromosomes)) {
        out->writeChar('c');
        out->writeString(entry.first->getName());
        IndivChromosome* copy = *entry.second;
        auto* diploid = dynamic_cast<DiploidIndivChromosome*>(copy);
        if (multiplicity == 1 || (multiplicity == 2 && !diploid)) {
            out->writeChar(copy->copy1isX ? 'x' : 'y');
            writeAlleles(copy->copy1Alleles);
        } else if (multiplicity == 2) {
            // Both X or Y marks come before both allele lists: a diploid XY item reads 'c', name,
            // 'x', 'y', list 1, list 2.
            out->writeChar(copy->copy1isX ? 'x' : 'y');
            out->writeChar(diploid->copy2isX ? 'x' : 'y');
            writeAlleles(copy->copy1Alleles);
            writeAlleles(diploid->copy2Alleles);
        }
    }
    storeTraitValues(out);
    out->writeChar('e');
}

// Reads items until 'e' and gives true only when it gets there. An unknown name, a missing copy, a
// refused character or a kelException from the stream gives false, and what was read up to then
// stays in the individual and in ids, so a failed load leaves it partly changed.
bool IndividualImp::loadFromStream(kelStreamable* in, std::map<int, IndividualImp*>& ids)
{
    // A gamete's record is in the haploid form whatever the species.
    const bool diploid = mSpecies->getGeneticMultiplicity() == 2 && !isGamete();
    try {
        for (;;) {
            const char tag = in->readChar();
            switch (tag) {
            case 'e':
                return true;
            case 'a':
                ids[in->readInt()] = this;
                break;
            case 's': {
                // The size of the copy already held decides how many bases are read, so the copy
                // must have the stored sequence's length; a different one would shift every later
                // read.
                std::vector<char>* bases = getSequenceCopy(mSpecies->getSequence(in->readString()));
                if (!bases)
                    return false;
                for (char& base : *bases) {
                    const char read = in->readChar();
                    if (read != 'A' && read != 'C' && read != 'G' && read != 'T' && read != 'U')
                        return false;
                    base = read;
                }
                break;
            }
            case 'l': {
                Locus* locus = mSpecies->getLocus(in->readString());
                IndivLocus* copy = locus ? getLocusCopy(locus) : nullptr;
                if (!copy)
                    return false;
                const char allele1 = in->readChar();
                if (!isStoredAllele(locus, allele1))
                    return false;
                copy->allele1 = allele1;
                if (diploid) {
                    auto* second = dynamic_cast<DiploidIndivLocus*>(copy);
                    const char allele2 = in->readChar();
                    if (!second || !isStoredAllele(locus, allele2))
                        return false;
                    second->allele2 = allele2;
                }
                break;
            }
            case 'c':
                if (!loadChromosomeItem(in, diploid))
                    return false;
                break;
            case 't':
                if (!loadTraitValues(in))
                    return false;
                break;
            default:
                // An unknown tag is passed over as a single character, and the next character is
                // taken as a tag.
                break;
            }
        }
    } catch (const kelException&) {
        return false;
    }
}

bool IndividualImp::loadChromosomeItem(kelStreamable* in, bool diploid)
{
    Chromosome* chromosome = mSpecies->getChromosome(in->readString());
    IndivChromosome* copy = chromosome ? getChromosomeCopy(chromosome) : nullptr;
    // The cast of a null copy is null too, so it may come before the test. A haploid read accepts
    // either type of copy, a diploid one needs the diploid type.
    auto* second = dynamic_cast<DiploidIndivChromosome*>(copy);
    if (!copy || (diploid && !second))
        return false;
    // Anything but 'x' makes the copy a Y. The marks are set before the allele lists are read, and
    // dropLociNotOnY uses them at the end.
    copy->copy1isX = in->readChar() == 'x';
    if (diploid)
        second->copy2isX = in->readChar() == 'x';
    // Reads what writeAlleles wrote. Entries are laid over those already in the map, and the first
    // unknown locus or invalid allele stops the read with false.
    auto readAlleles = [this, in](std::map<Locus*, char>& alleles) {
        const int32_t count = in->readInt();
        for (int32_t i = 0; i < count; ++i) {
            Locus* locus = mSpecies->getLocus(in->readString());
            const char allele = in->readChar();
            if (!locus || !locus->isAllele(allele))
                return false;
            alleles[locus] = allele;
        }
        return true;
    };
    if (!readAlleles(copy->copy1Alleles) || (diploid && !readAlleles(second->copy2Alleles)))
        return false;
    // The copies the species set up before the read keep their entries where
    // the record has none, except where the record makes a copy a Y: a Y
    // carries no allele at the loci not on the Y.
    dropLociNotOnY(copy->copy1isX, copy->copy1Alleles);
    if (diploid)
        dropLociNotOnY(second->copy2isX, second->copy2Alleles);
    return true;
}

size_t IndividualImp::stepOffset()
{
    // A base's place in the object is the same in every object of the class,
    // but it may only be asked of one that exists: one is made here, once,
    // on the stack (its constructors only store the species pointer, which no
    // one reads). It takes a serial, as any individual does.
    static const size_t offset = [] {
        const IndividualImp probe(nullptr);
        // Counted from the start of the IndividualImp part, so it must be added to an
        // IndividualImp address and not to that of another base.
        return size_t(probe.stepBytes() - reinterpret_cast<const char*>(&probe));
    }();
    return offset;
}

// A species without a rule for the phase has nothing to do and counts as success. The site may be
// null and is then passed on as null.
bool IndividualImp::doBehaviorRules(ModelSite* site, bool initialization)
{
    BehaviorRule* rule =
        initialization ? mSpecies->getInitBehaviorRule() : mSpecies->getSimBehaviorRule();
    if (!rule)
        return true;
    // The engine's sites are all SimulationSiteImp; the cast is static so
    // that the step pays nothing for it.
    auto* simulationSite =
        site ? static_cast<SimulationSiteImp*>(site->getSimulationSite()) : nullptr;
    // An initialisation rule runs once per individual and keeps its getters.
    if (initialization)
        return rule->doRules(this, simulationSite);
    return doSimBehaviorRule(rule, simulationSite, true);
}

// With resetGetters false the getters keep what they found for this individual, so a caller that
// moves on to another individual must see to the reset itself.
bool IndividualImp::doSimBehaviorRule(BehaviorRule* rule, SimulationSiteImp* site,
                                      bool resetGetters)
{
    const bool result = rule->doRules(this, site);
    // Getters cache what they found for this individual; the next one starts
    // afresh.
    if (resetGetters)
        rule->resetGetters();
    return result;
}

namespace {

// The tolerance is absolute, so it matters only for small values: 0.5 and the next float differ by
// about 6e-8 and are equal, while 1 and the next float differ by about 1.2e-7 and are not. A NaN
// equals nothing, itself included.
bool sameQuantities(float a, float b)
{
    return std::fabs(a - b) <= 1e-7f;
}

// Needs equal lengths and each value present in the other list, in whatever order. Both directions
// are needed: for {1, 1} and {1, 2} the first loop passes and the second finds 2 missing. Values
// are compared exactly, without the tolerance of sameQuantities.
bool sameAsSets(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    auto within = [](const std::vector<float>& values, float v) {
        return std::find(values.begin(), values.end(), v) != values.end();
    };
    for (float v : a) {
        if (!within(b, v))
            return false;
    }
    for (float v : b) {
        if (!within(a, v))
            return false;
    }
    return true;
}

// One trait's values compared by its kind; lists of numbers in order or as
// sets. A kind outside the five counts as equal (it has nothing to compare).
bool sameValue(TraitValueOwner* a, TraitValueOwner* b, Trait* trait, bool listsAsSets)
{
    switch (trait->getTraitType()) {
    case VARIABLE_DISCRETE:
        return sameDiscreteState(a, b, trait);
    case VARIABLE_QUANTITATIVE:
        return sameQuantities(a->getQuantTraitValue(trait), b->getQuantTraitValue(trait));
    case VARIABLE_POSITION: {
        const kelPosition p = a->getPositionTraitValue(trait);
        const kelPosition q = b->getPositionTraitValue(trait);
        // Coordinates must match exactly; there is no tolerance as for quantities.
        return p.x == q.x && p.y == q.y;
    }
    case VARIABLE_INDIVIDUAL:
        return a->getIndividualTraitValue(trait) == b->getIndividualTraitValue(trait);
    case VARIABLE_QUANT_LIST: {
        const std::vector<float> p = a->getQuantListTraitValue(trait);
        const std::vector<float> q = b->getQuantListTraitValue(trait);
        return listsAsSets ? sameAsSets(p, q) : p == q;
    }
    }
    return true;
}

} // namespace

// Compares only the traits for which this individual has a value, so swapping the two individuals
// can change the answer. Lists of numbers are compared as sets. A null or differently owned other
// is never the same.
bool IndividualImp::hasSameTraitValues(Individual* other)
{
    if (!other || other->getTraitOwner() != getTraitOwner())
        return false;
    for (Trait* trait : mSpecies->getAllTraits()) {
        if (getTraitValue(trait) && !sameValue(this, other, trait, true))
            return false;
    }
    return true;
}

// Compares just the given traits, skipping null ones, and here lists of numbers must agree in
// order: {1, 2} and {2, 1} differ. With no traits to compare, two individuals of the same trait
// owner count as the same.
bool IndividualImp::hasSameTraitValues(Individual* other, const std::vector<Trait*>& traits)
{
    if (!other || other->getTraitOwner() != getTraitOwner())
        return false;
    for (Trait* trait : traits) {
        if (trait && !sameValue(this, other, trait, false))
            return false;
    }
    return true;
}

// Resolves all names first, so one unknown name gives false even when the known traits agree; a
// null pushed into the list would be skipped by the comparison instead.
bool IndividualImp::hasSameTraitValues(Individual* other, const std::vector<kelString>& names)
{
    std::vector<Trait*> traits;
    for (const kelString& name : names) {
        Trait* trait = mSpecies->getTrait(name);
        if (!trait)
            return false;
        traits.push_back(trait);
    }
    return hasSameTraitValues(other, traits);
}

} // namespace Vantor
