/*
 * The defaulted destructors free the allele maps, not the loci keyed.
 */
#include "engine/population/indivchromosome.h"

namespace Vantor {

IndivChromosome::~IndivChromosome() = default;
DiploidIndivChromosome::~DiploidIndivChromosome() = default;

} // namespace Vantor
