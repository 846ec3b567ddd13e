/*
 * Builds a float-valued trait around one initialiser, and the constructor that runs decides its
 * kind: a fixed default, a distribution or an allele map. Afterwards getInitialValue asks that
 * initialiser for a number and fits it to the trait's bounds, and initializeValueOf stores the
 * result in the holder. The loci and the effective range come from the map of a genetic trait,
 * which is found by casting the initialiser. The XML writer combines the trait's own settings with
 * elements that the initialiser supplies.
 */
#include "engine/population/quanttraitimp.h"

#include "engine/population/traitvalueownerimp.h"

#include "engine/core/vantorexception.h"
#include "engine/population/individualimp.h"
#include "engine/population/locusimp.h"
#include "toolkit/base/kelexception.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace {

kelString initializerNameQuanttraitimp(const kelString& traitName)
{
    kelString name = traitName;
    return name.append(kelString(" Initializer"));
}

// Both ends count as inside. A NaN fails both comparisons, so a bounded trait refuses it.
bool within(float v, float min, float max)
{
    return min <= v && v <= max;
}

} // namespace

QuantTraitImp::QuantTraitImp(kelString name, VisibleModel* model, bool copyParentValues,
                             bool bounded, float min, float max, float defaultValue)
    : TraitDefinition(std::move(name), TRAIT_INIT_DEFAULT_VALUE, copyParentValues),
      mBounded(bounded), mMinValue(min), mMaxValue(max),
      mInitializer(new DefaultValQuantInitializer(initializerNameQuanttraitimp(mName), model, defaultValue))
{
}

// The arguments are checked before any initialiser is made, and both ways of failing end in the
// same VantorException, so a caller has one error to handle.
QuantTraitImp::QuantTraitImp(kelString name, VisibleModel* model, bool copyParentValues,
                             bool bounded, float min, float max, int type, float mean, float variance, float distMin,
                             float distMax, const std::vector<std::pair<float, float>>& table)
    : TraitDefinition(std::move(name), TRAIT_INIT_DISTRIBUTION, copyParentValues),
      mBounded(bounded), mMinValue(min), mMaxValue(max)
{
    // Stays true for an unbounded trait, which accepts any distribution parameters; the type
    // itself is checked separately below.
    bool fits = true;
    if (bounded) {
        // A uniform distribution needs both ends inside the bounds and a custom one needs every
        // table value inside. For a normal one only the mean is tested, because its tails have no
        // end; with bounds 0 to 10 and mean 9, a draw of 11.5 is accepted here and cut to 10 by
        // getInitialValue.
        if (type == 0)
            fits = within(distMin, min, max) && within(distMax, min, max);
        else if (type == 1)
            fits = within(mean, min, max);
        else if (type == 2)
            for (const auto& entry : table)
                fits = fits && within(entry.first, min, max);
    }
    if (!fits || type < 0 || type > 2)
        throw VantorException("Error creating trait");
    try {
        auto* initializer = new ProbabilisticQuantInitializer(initializerNameQuanttraitimp(mName), model);
        // The member takes ownership before the distribution is set, so the initialiser is freed
        // if one of the calls below throws.
        mInitializer.reset(initializer);
        if (type == 0)
            initializer->setUniformDistribution(distMin, distMax);
        else if (type == 1)
            initializer->setNormalDistribution(mean, variance);
        else
            initializer->setCustomDistribution(table);
    } catch (const kelException&) {
        throw VantorException("Error creating trait");
    }
}

QuantTraitImp::QuantTraitImp(kelString name, VisibleModel* model, bool copyParentValues,
                             bool bounded, float min, float max, const AlleleToQuantTraitMap& map,
                             bool genderSpecific, GenderType expressGender,
                             float otherGenderValue)
    : TraitDefinition(std::move(name), TRAIT_INIT_GENETIC, copyParentValues),
      mBounded(bounded), mMinValue(min), mMaxValue(max)
{
    try {
        mInitializer.reset(new GeneticQuantInitializer(initializerNameQuanttraitimp(mName), model, map));
    } catch (const VantorException&) {
        throw VantorException("Error creating trait");
    }
    // Without genderSpecific the expression stays GENDER_NONE, which getInitialValue and the XML
    // writer read as "both genders"; the two gender arguments are then ignored.
    if (genderSpecific) {
        mGenderExpression = expressGender;
        mOtherGenderValue = otherGenderValue;
    }
}

QuantTraitImp::~QuantTraitImp() = default;

// Null unless the trait is genetic and its initialiser really is the genetic kind, so callers must
// test the result. The map still belongs to the initialiser.
AlleleToQuantTraitMap* QuantTraitImp::geneticMap() const
{
    auto* genetic = dynamic_cast<GeneticQuantInitializer*>(mInitializer.get());
    return mInitType == TRAIT_INIT_GENETIC && genetic ? genetic->getMap() : nullptr;
}

std::vector<LocusImp*> QuantTraitImp::getInitializerLoci()
{
    auto* genetic = dynamic_cast<GeneticQuantInitializer*>(mInitializer.get());
    return mInitType == TRAIT_INIT_GENETIC && genetic ? genetic->getLociUsedInMap()
                                                      : std::vector<LocusImp*>{};
}

std::vector<Locus*> QuantTraitImp::getLoci()
{
    const std::vector<LocusImp*> loci = getInitializerLoci();
    return std::vector<Locus*>(loci.begin(), loci.end());
}

float QuantTraitImp::getInitialValue(IndividualImp* individual, SimulationSite* site)
{
    // Comes before the initialiser is asked, so an individual of the other gender uses neither the
    // map nor the clamp. A null individual has no gender to compare and goes on to the
    // initialiser.
    if (mGenderExpression != GENDER_NONE && individual
        && individual->getGender() != mGenderExpression)
        return mOtherGenderValue;
    float value = mInitializer->getInitialValue(individual, site);
    if (mBounded) {
        if (value < mMinValue)
            value = mMinValue;
        if (value > mMaxValue)
            value = mMaxValue;
    }
    return value;
}

float QuantTraitImp::getEffectiveMinValue()
{
    if (mBounded)
        return mMinValue;
    // Without bounds nothing is clamped, so the map's own extremes are the range that the trait's
    // genetic values can span.
    AlleleToQuantTraitMap* map = geneticMap();
    return map ? map->getMinTraitValue() : 1e37f;
}

float QuantTraitImp::getEffectiveMaxValue()
{
    if (mBounded)
        return mMaxValue;
    AlleleToQuantTraitMap* map = geneticMap();
    return map ? map->getMaxTraitValue() : 1e37f;
}

// Optional settings are written only when they are in force, so a missing element stands for "not
// copied", "not bounded" or "not gender specific". The new element is handed to the caller.
kelXMLElement* QuantTraitImp::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Trait");
    element->addChild(new kelXMLElement("TraitName", mName));
    if (mCopyParentValues)
        element->addChild(new kelXMLElement("CopyParentValues", "true"));
    auto* kind = new kelXMLElement("QuantitativeTrait");
    if (mBounded) {
        kind->addChild(new kelXMLElement("TraitIsBounded", "true"));
        kind->addChild(new kelXMLElement("TraitMinValue", kelTools::formatShortest(mMinValue)));
        kind->addChild(new kelXMLElement("TraitMaxValue", kelTools::formatShortest(mMaxValue)));
    }
    if (mGenderExpression != GENDER_NONE) {
        kind->addChild(new kelXMLElement("GenderSpecific", "true"));
        // GENDER_NONE was excluded just above, so whatever is not male is written as females.
        kind->addChild(new kelXMLElement(
            "ExpressGender", mGenderExpression == GENDER_MALE ? "males" : "females"));
        kind->addChild(
            new kelXMLElement("OtherGenderValue", kelTools::formatShortest(mOtherGenderValue)));
    }
    kind->addChild(mInitializer->makeXMLRepresentation());
    addInitializingRuleElement(kind);
    // The initialiser's parameters (its "Default value" with any link or id)
    // go where the loader reads them.
    mInitializer->addParameterXMLElements(kind);
    element->addChild(kind);
    return element;
}

TraitInitializingRule* QuantTraitImp::initializeValueOf(TraitValueOwnerImp& holder,
                                                     IndividualImp* individual, SimulationSite* site)
{
    holder.setQuantTraitValue(this, getInitialValue(individual, site));
    return getInitializingRule();
}

} // namespace Vantor
