/*
 * Picks one individual at random from the inherited selection and hands it to the packet as an
 * object; an empty selection leaves the packet empty.
 */
#include "engine/parameters/randomindividualstat.h"

#include "engine/core/individual.h"
#include "toolkit/base/kelcloneableobject.h"
#include "toolkit/maths/random.h"

#include <iterator>

namespace Vantor {

RandomIndividualStat::RandomIndividualStat(VisibleModel* model)
    : ModelStat("RANDOM_INDIVIDUAL", model, kelString())
{
}

void RandomIndividualStat::calculate(kelDataPacket& packet)
{
    std::list<Individual*> individuals;
    getIndividualsForCalculation(individuals);
    if (individuals.empty())
        return;
    const size_t n = individuals.size();
    // With 4 individuals a draw of 0.6 gives 2.4, cut to index 2. A product that reaches 4 would
    // point past the end, so it falls back to the first individual.
    size_t index = size_t(float(n) * kelTools::randomFloat());
    if (index >= n)
        index = 0;
    auto picked = std::next(individuals.begin(), std::ptrdiff_t(index));
    if (auto* copyable = dynamic_cast<const kelCloneableObject*>(*picked))
        packet.addObjects({copyable}, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
