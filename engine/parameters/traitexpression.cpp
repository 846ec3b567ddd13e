/*
 * Settles the cases of no trait and of GENDER_NONE before it touches the individual, which is read
 * only for a trait expressed in one gender.
 */
#include "engine/parameters/traitexpression.h"

#include "engine/core/individual.h"
#include "engine/core/trait.h"

namespace Vantor {

namespace TraitExpression {

bool showsIn(Trait* trait, Individual* individual)
{
    if (!trait)
        return true;
    const GenderType expression = trait->getGenderExpression();
    if (expression == GENDER_NONE)
        return true;
    if (expression == GENDER_MALE || expression == GENDER_FEMALE)
        return individual->getGender() == expression;
    return false;
}

} // namespace TraitExpression

} // namespace Vantor
