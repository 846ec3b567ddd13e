/*
 * Numbers individuals and supplies exception-raising bodies for the operations of an individual's
 * interface. The copy constructor draws its number from nextSerial, where a shared counter and
 * per-thread ranges keep the numbers apart when individuals are made in parallel. The remaining
 * methods hold no state and end in throwIllegalInterfaceCall, so a derived class has to override
 * what its callers use; those with a result have no return statement and rely on that call not
 * coming back.
 */
#include "engine/core/individual.h"

#include "engine/core/vantorexception.h"

#include <atomic>

namespace Vantor {

// Individuals are made on the worker threads of a step too. Each thread
// takes its serials from the shared counter in blocks, so that making an
// individual costs no locked instruction: serials stay distinct and rise on
// every thread, and one thread alone gets 1, 2, 3, ... as before.
uint64_t Individual::nextSerial()
{
    constexpr uint64_t kBlock = 1024;
    // Shared by all threads and equal to the highest number reserved so far, while next and end
    // below belong to one thread each.
    static std::atomic<uint64_t> counter{0};
    thread_local uint64_t next = 0;
    thread_local uint64_t end = 0;
    // Both start at 0, so a thread's first call reserves a block as well; they meet again once its
    // 1024 numbers are used up.
    if (next == end) {
        // fetch_add gives the value before the addition: the first block gets 0 and covers 1 to
        // 1024 with end at 1025, and the second gets 1024 and starts at 1025. Relaxed order is
        // enough, because the addition is atomic and no other data is passed between threads
        // through the counter.
        next = counter.fetch_add(kBlock, std::memory_order_relaxed) + 1;
        end = next + kBlock;
    }
    // Numbers left over when a thread ends are not reused, so serials can have gaps. Across
    // threads, a lower serial does not mean that the individual was made earlier.
    return next++;
}

// Nothing is taken from the source: the base is default-constructed and the serial is new. A
// derived class that wants trait values or other data in the copy must carry them over itself.
Individual::Individual(const Individual&) : TraitValueOwner(), mSerial(nextSerial()) {}

kelPosition Individual::getPosition()
{
    VantorException::throwIllegalInterfaceCall();
}

Species* Individual::getSpecies()
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::isAlive()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<char> Individual::getSequence1(Sequence*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<char> Individual::getSequence1(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

char Individual::getAllele1(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

char Individual::getAllele1(Locus*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::map<Locus*, char> Individual::getCopy1AllelesOnChromosome(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

std::map<Locus*, char> Individual::getCopy1AllelesOnChromosome(Chromosome*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::map<Locus*, char> Individual::getCopy2AllelesOnChromosome(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

std::map<Locus*, char> Individual::getCopy2AllelesOnChromosome(Chromosome*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<std::vector<char>> Individual::getDNAFromAlleles()
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::getCopy1isX(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::getCopy1isX(Chromosome*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::getCopy2isX(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::getCopy2isX(Chromosome*)
{
    VantorException::throwIllegalInterfaceCall();
}

GenderType Individual::getGender()
{
    VantorException::throwIllegalInterfaceCall();
}

int Individual::getTag()
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::setTag(int)
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::isGamete()
{
    VantorException::throwIllegalInterfaceCall();
}

char Individual::getAllele2(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

char Individual::getAllele2(Locus*)
{
    VantorException::throwIllegalInterfaceCall();
}

kelString Individual::getGenotype(const std::vector<Locus*>&)
{
    VantorException::throwIllegalInterfaceCall();
}

kelString Individual::getGenotype(Locus*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::isGenotype(kelString, Locus*)
{
    VantorException::throwIllegalInterfaceCall();
}

void Individual::setAllele1(kelString, char)
{
    VantorException::throwIllegalInterfaceCall();
}

void Individual::setAllele1(Locus*, char)
{
    VantorException::throwIllegalInterfaceCall();
}

void Individual::setAllele2(kelString, char)
{
    VantorException::throwIllegalInterfaceCall();
}

void Individual::setAllele2(Locus*, char)
{
    VantorException::throwIllegalInterfaceCall();
}

// The three overloads do not fall back on one another, so each form of the comparison needs its
// own override.
bool Individual::hasSameTraitValues(Individual*, const std::vector<kelString>&)
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::hasSameTraitValues(Individual*, const std::vector<Trait*>&)
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::hasSameTraitValues(Individual*)
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
