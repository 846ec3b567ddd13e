// Whether a trait shows in an individual: a trait expressed in both genders
// (GENDER_NONE) shows in everybody, one expressed in one gender only in the
// individuals of that gender. The trait statistics count only those.
#pragma once

namespace Vantor {

class Individual;
class Trait;

namespace TraitExpression {

// Any other expression value shows in nobody; a missing trait in everybody.
bool showsIn(Trait* trait, Individual* individual);

} // namespace TraitExpression

} // namespace Vantor
