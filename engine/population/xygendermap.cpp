/*
 * Works out an individual's sex as a text from the two copies of one chromosome.
 */
#include "engine/population/xygendermap.h"

#include "engine/population/chromosome.h"
#include "engine/population/indivchromosome.h"
#include "engine/population/individualimp.h"

namespace Vantor {

XYGenderMap::~XYGenderMap() = default;

kelString XYGenderMap::getTraitValue(IndividualImp* individual, SimulationSite*)
{
    return guardedValue(individual, [&]() -> kelString {
        DiploidIndivChromosome* copy = individual->getDiploidChromosomeCopy(mChromosome);
        // No default sex is given here: the next read goes through copy, so this call must not
        // return.
        if (!copy)
            throwTraitValueError();
        return copy->copy1isX && copy->copy2isX ? "Female" : "Male";
    });
}

kelStringVector XYGenderMap::getTraitStates()
{
    // These texts must stay equal to those getTraitValue answers.
    return {"Male", "Female"};
}

bool XYGenderMap::verifyMap()
{
    return mChromosome && mChromosome->isSexChromosome();
}

} // namespace Vantor
