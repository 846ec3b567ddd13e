/*
 * Defines a trait whose value is a point, with an optional rectangle that limits where it starts.
 * The initializer supplies the default, getInitialValue pulls it into the rectangle, and
 * initializeValueOf stores the result in a holder. The definition can also write itself out as an
 * XML element.
 */
#include "engine/population/positiontraitimp.h"

#include "engine/population/traitvalueownerimp.h"

#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

PositionTraitImp::PositionTraitImp(kelString name, bool copyParentValues, bool bounded,
                                   const kelRect& range, const kelPosition& defaultPosition)
    : TraitDefinition(std::move(name), TRAIT_INIT_DEFAULT_VALUE, copyParentValues),
      mBounded(bounded), mRange(range), mInitializer(defaultPosition)
{
}

kelPosition PositionTraitImp::getInitialValue(IndividualImp* individual, SimulationSite* site)
{
    kelPosition p = mInitializer.getInitialValue(individual, site);
    // Each axis is clamped on its own, which gives the nearest point of the rectangle: with 0 to
    // 10 on both axes, (15, -3) becomes (10, 0) and (12, 4) becomes (10, 4).
    if (mBounded && !mRange.contains(p)) {
        p.x = std::min(std::max(p.x, mRange.min.x), mRange.max.x);
        p.y = std::min(std::max(p.y, mRange.min.y), mRange.max.y);
    }
    return p;
}

kelXMLElement* PositionTraitImp::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Trait");
    element->addChild(new kelXMLElement("TraitName", mName));
    // Left out altogether when the flag is false, as are the bounds below for an unbounded trait.
    if (mCopyParentValues)
        element->addChild(new kelXMLElement("CopyParentValues", "true"));
    auto* kind = new kelXMLElement("PositionTrait");
    if (mBounded) {
        kind->addChild(new kelXMLElement("TraitIsBounded", "true"));
        kind->addChild(new kelXMLElement("TraitMinXValue", kelTools::formatShortest(mRange.min.x)));
        kind->addChild(new kelXMLElement("TraitMaxXValue", kelTools::formatShortest(mRange.max.x)));
        kind->addChild(new kelXMLElement("TraitMinYValue", kelTools::formatShortest(mRange.min.y)));
        kind->addChild(new kelXMLElement("TraitMaxYValue", kelTools::formatShortest(mRange.max.y)));
    }
    // Asks the initializer directly, so the default is written without the clamping of
    // getInitialValue. No individual or site is at hand here, hence the nulls.
    const kelPosition p = mInitializer.getInitialValue(nullptr, nullptr);
    auto* position = new kelXMLElement("DefaultValue");
    position->addChild(new kelXMLElement("X", kelTools::formatShortest(p.x)));
    position->addChild(new kelXMLElement("Y", kelTools::formatShortest(p.y)));
    kind->addChild(position);
    addInitializingRuleElement(kind);
    element->addChild(kind);
    return element;
}

TraitInitializingRule* PositionTraitImp::initializeValueOf(TraitValueOwnerImp& holder,
                                                     IndividualImp* individual, SimulationSite* site)
{
    // The value goes to the holder under this trait, not into the definition, so one definition
    // can serve many holders.
    holder.setPositionTraitValue(this, getInitialValue(individual, site));
    return getInitializingRule();
}

} // namespace Vantor
