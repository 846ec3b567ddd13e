/*
 * Holds what defines a species: its genome, its standard traits, its behavior rules and the pool
 * its individuals and gametes are made from. Genome parts are added first, since a sex chromosome
 * may create the Sex trait; loading traits then assigns declared ones to their roles by name and
 * creates flagged ones whose role is still empty. The cached Male and Female indices follow the
 * gender trait and are renewed whenever its slot may have changed. The last function is separate
 * and draws random points that lie in allowed environment states.
 */
#include "engine/population/speciesimp.h"

#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/environment/discretestateset.h"
#include "engine/functions/behaviorrulemf.h"
#include "engine/parameters/loadcontext.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/gamete.h"
#include "engine/population/individualimp.h"
#include "engine/population/individualpool.h"
#include "engine/population/xygendermap.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace {

const char* const kGeneticCodeErrorSpeciesimp = "Error implementing genetic code";

// Copies the pointers out in the map's own order, converting each to its base type. The objects
// stay with the map; changing the returned vector does not change the genome.
template <typename Base, typename Map>
std::vector<Base*> valuesOf(const Map& map)
{
    std::vector<Base*> values;
    values.reserve(map.size());
    for (const auto& entry : map)
        values.push_back(entry.second);
    return values;
}

// Engine errors while making a genome definition keep their text; anything
// else is a genetic-code error.
template <typename Action>
bool asGeneticCodeError(Action action)
{
    return reportingFailuresAs(kGeneticCodeErrorSpeciesimp, action);
}

// A flag child of the species element; an absent one counts as false.
bool flag(const kelXMLElement* element, const char* tag)
{
    return element && element->getChildBool(tag);
}

// A number child of the species element; model files that set a flag but
// leave out its default get 0.
float number(const kelXMLElement* element, const char* tag, float fallback)
{
    return element ? float(element->getChildFloat(tag, fallback)) : fallback;
}

// Describes a position trait that starts at (0, 0); Velocity and Force are both made from it.
TraitCreationInfo positionInfo(const char* name)
{
    TraitCreationInfo info;
    info.name = name;
    info.kind = VARIABLE_POSITION;
    info.initType = TRAIT_INIT_DEFAULT_VALUE;
    info.defaultPosition = kelPosition(0.0f, 0.0f);
    return info;
}

} // namespace

SpeciesImp::SpeciesImp(kelString name) : mName(std::move(name)) {}

SpeciesImp::~SpeciesImp()
{
    // The genome definitions go with mGenome; the trait definitions with the
    // TraitOwnerImp part, after this body.
    replaceRule(mSimBehaviorRule, nullptr);
    // Passing null withdraws the rule from the model and deletes it, so the destructor shares its
    // clean-up with the setters.
    replaceRule(mInitBehaviorRule, nullptr);
    // The pool is abandoned and not deleted, because individuals may outlive the species and still
    // have to return their blocks to it.
    if (mIndividualPool)
        mIndividualPool->abandon();
}

IndividualPool& SpeciesImp::newIndividualPool()
{
    // Each block keeps room for the values of the species' traits, so that
    // an individual and its values are one block. Once the species has
    // another number of traits, a new pool takes over; the blocks still out
    // go back to the old one, which then goes too. A step reads an
    // individual's values with its step data: where there are values, the
    // blocks take whole cache lines, so that those bytes (from the step data
    // to the last value) lie in as few lines in every block as they can,
    // two for up to two values, instead of three in most blocks.
    const size_t room = TraitValueOwnerImp::valueRoomFor(traitList().size());
    // The test compares room in bytes, not trait counts, so a pool whose blocks still fit is kept.
    if (mIndividualPool && mIndividualPool->roomBytes() != room) {
        mIndividualPool->abandon();
        mIndividualPool = nullptr;
    }
    if (!mIndividualPool)
        mIndividualPool =
            new IndividualPool(sizeof(IndividualImp), room, IndividualImp::stepOffset(), room > 0);
    // Stored even when the present pool was kept, so the count matches the trait list as of this
    // call.
    mPoolTraitCount = traitList().size();
    return *mIndividualPool;
}

namespace {

// An individual from the pool that will take one value per trait of its
// species: its block's room holds them, or, for a kind off the pool, one
// block made now does, instead of one per doubling as they are added.
template <typename Kind>
Kind* madeInPool(SpeciesImp* species, IndividualPool& pool, size_t values)
{
    // The placement form builds the object in storage taken from the pool. Room for the values is
    // settled right after construction, before the caller can add any.
    Kind* made = new (pool) Kind(species);
    if (void* room = pool.roomOf(made))
        made->adoptValueRoom(room, pool.roomBytes());
    else
        made->reserveTraitValues(values);
    return made;
}

} // namespace

IndividualImp* SpeciesImp::makeIndividual()
{
    return madeInPool<IndividualImp>(this, individualPool(), traitList().size());
}

Gamete* SpeciesImp::makeGamete()
{
    return madeInPool<Gamete>(this, individualPool(), traitList().size());
}

kelString SpeciesImp::getName()
{
    return mName;
}

short SpeciesImp::getGeneticMultiplicity()
{
    return mGeneticMultiplicity;
}

Sequence* SpeciesImp::getSequence(const kelString& name)
{
    return mGenome.getSequence(name);
}

std::vector<Sequence*> SpeciesImp::getAllSequences()
{
    return valuesOf<Sequence>(mGenome.sequences());
}

Locus* SpeciesImp::getLocus(kelString name)
{
    return mGenome.getLocus(name);
}

std::vector<Locus*> SpeciesImp::getAllLoci()
{
    return valuesOf<Locus>(mGenome.loci());
}

Chromosome* SpeciesImp::getChromosome(kelString name)
{
    return mGenome.getChromosome(name);
}

std::vector<Chromosome*> SpeciesImp::getAllChromosomes()
{
    return valuesOf<Chromosome>(mGenome.chromosomes());
}

std::vector<Locus*> SpeciesImp::getUnlinkedLoci()
{
    return mUnlinkedLoci;
}

bool SpeciesImp::addSequence(const kelString& name, MutationRateType type, int32_t length,
                             const std::vector<NucleotideFrequency>* frequencies,
                             const kelString* initialText, bool rna, float rate)
{
    return asGeneticCodeError([&]() {
        return mGenome.addSequence(name, type, length, frequencies, initialText, rna, rate)
               != nullptr;
    });
}

bool SpeciesImp::addUnlinkedLocus(const kelString& name, MutationRateType type,
                                  const std::vector<AlleleImp>& alleles, float rate,
                                  const std::vector<float>& matrix, bool onY)
{
    return asGeneticCodeError([&]() {
        LocusImp* locus = mGenome.addLocus(name, type, alleles, rate, matrix, onY);
        if (!locus)
            return false;
        // The genome owns the locus; this list only marks it as belonging to no chromosome. A
        // refused locus returns above and never enters the list.
        mUnlinkedLoci.push_back(locus);
        return true;
    });
}

bool SpeciesImp::addChromosome(const kelString& name, float length, float centromereLocation,
                               const std::vector<LocusLocation>& loci, bool sexChromosome,
                               float yLength)
{
    return asGeneticCodeError([&]() {
        ChromosomeImp* chromosome =
            mGenome.addChromosome(name, length, centromereLocation, loci, sexChromosome, yLength);
        if (!chromosome)
            return false;
        // The multiplicity is read at this moment, so it must be set before a sex chromosome is
        // added; with any value other than 2 no genetic Sex trait is made.
        if (chromosome->isSexChromosome() && mGeneticMultiplicity == 2)
            createGeneticSexTrait(chromosome);
        return true;
    });
}

int SpeciesImp::getMinOffspring()
{
    return mMinOffspring;
}

int SpeciesImp::getMaxOffspring()
{
    return mMaxOffspring;
}

bool SpeciesImp::setOffspringRange(int minimum, int maximum)
{
    // Equal bounds and zero are accepted, so 0 to 0 is a valid range. A refused pair leaves the
    // earlier range in place.
    if (maximum < minimum || minimum < 0 || maximum < 0)
        return false;
    mMinOffspring = minimum;
    mMaxOffspring = maximum;
    return true;
}

void SpeciesImp::clearOffspringRange()
{
    // -1 stands for no range, which setOffspringRange never stores and drawOffspringCount answers
    // with its default.
    mMinOffspring = -1;
    mMaxOffspring = -1;
}

float SpeciesImp::getTimestepsPerAgeUnit()
{
    return mTimestepsPerAgeUnit;
}

bool SpeciesImp::getImmigrate()
{
    return mImmigrate;
}

void SpeciesImp::setImmigrate(bool immigrate)
{
    mImmigrate = immigrate;
}

Trait* SpeciesImp::getGenderTrait() { return mGenderTrait; }
Trait* SpeciesImp::getTagTrait() { return mTagTrait; }
Trait* SpeciesImp::getVariantTrait() { return mVariantTrait; }
Trait* SpeciesImp::getMassTrait() { return mMassTrait; }
Trait* SpeciesImp::getRadiusTrait() { return mRadiusTrait; }
Trait* SpeciesImp::getVelocityTrait() { return mVelocityTrait; }
Trait* SpeciesImp::getForceTrait() { return mForceTrait; }
Trait* SpeciesImp::getLengthTrait() { return mLengthTrait; }
Trait* SpeciesImp::getTorqueTrait() { return mTorqueTrait; }
Trait* SpeciesImp::getOrientationTrait() { return mOrientationTrait; }

// --- standard traits --------------------------------------------------------

Trait** SpeciesImp::standardTraitSlot(const kelString& name)
{
    // The table holds addresses of the members, so a caller can both test whether a role is filled
    // and fill it. The role named Sex is kept in mGenderTrait. A name outside the table, such as
    // "Height", gives null.
    const std::pair<const char*, Trait**> roles[] = {
        {"Age", &mAgeTrait},         {"Sex", &mGenderTrait},
        {"Energy", &mEnergyTrait},   {"Tag", &mTagTrait},
        {"Variant", &mVariantTrait}, {"Mass", &mMassTrait},
        {"Radius", &mRadiusTrait},   {"Velocity", &mVelocityTrait},
        {"Force", &mForceTrait},     {"Length", &mLengthTrait},
        {"Torque", &mTorqueTrait},   {"Orientation", &mOrientationTrait},
    };
    for (const auto& slot : roles) {
        if (name == slot.first)
            return slot.second;
    }
    return nullptr;
}

void SpeciesImp::findStandardTraits()
{
    // A declared trait takes its role by name, whatever its kind.
    for (Trait* trait : getAllTraits()) {
        // Traits without a standard name are passed over. Should two share a name, the later one
        // takes the role; roles that no trait claims keep what they held.
        if (Trait** slot = standardTraitSlot(trait->getName()))
            *slot = trait;
    }
    rememberMaleState();
}

void SpeciesImp::rememberMaleState()
{
    // The trait is stored beside its state indices, so that they can be matched to the trait they
    // were taken from. Any code that changes mGenderTrait has to call this again, or the indices
    // may belong to another trait.
    mMaleIndexTrait = mGenderTrait;
    mMaleIndex = heldStateIndex(mGenderTrait, kelString("Male"));
    mFemaleIndex = heldStateIndex(mGenderTrait, kelString("Female"));
}

Trait* SpeciesImp::createTrait(TraitCreationInfo& info)
{
    Trait** slot = standardTraitSlot(info.name);
    // Only standard names with an empty role pass. This is what lets a declared trait win over a
    // flag in the species element, and what lets callers skip their own check.
    if (!slot || *slot)
        return nullptr;
    if (!addTrait(&info, -1))
        return nullptr;
    *slot = getTrait(info.name);
    // Run for every new trait, though only Sex can change the result.
    rememberMaleState();
    return *slot;
}

// Fills the roles left empty by declared traits, so findStandardTraits has to run first. A null
// species element counts as having no flags and still gets the Tag trait. Only a failure to create
// Sex makes the result false; a bad variant count is reported through errors, which may be null.
bool SpeciesImp::createStandardTraits(kelXMLElement* species, kelStringVector* errors)
{
    bool result = true;
    if (flag(species, "AgeTrait") && !mAgeTrait) {
        TraitCreationInfo info = quantitativeTraitInfo("Age", 0.0f);
        createTrait(info);
    }
    // Without the element the present value stays; the fallback of 1 does not replace it.
    if (species && species->getChild("TimestepsPerAgeUnit"))
        mTimestepsPerAgeUnit = number(species, "TimestepsPerAgeUnit", 1.0f);
    // A Sex trait that is declared, or made from a sex chromosome, has filled the role by now, and
    // the flag is then ignored together with the ratio.
    if (flag(species, "GenderTrait") && !mGenderTrait) {
        const float ratio = number(species, "MaleToFemaleSexRatio", 1.0f);
        TraitCreationInfo info;
        info.name = "Sex";
        info.kind = VARIABLE_DISCRETE;
        info.initType = TRAIT_INIT_DISTRIBUTION;
        info.states = {"Male", "Female"};
        // The ratio is males per female, turned into shares that sum to 1: a ratio of 3 gives 0.75
        // and 0.25, the default of 1 gives 0.5 each.
        info.stateDistribution = {{"Male", ratio / (ratio + 1.0f)},
                                  {"Female", 1.0f / (ratio + 1.0f)}};
        if (!createTrait(info))
            result = false;
    }
    if (flag(species, "EnergyTrait") && !mEnergyTrait) {
        TraitCreationInfo info =
            quantitativeTraitInfo("Energy", number(species, "DefaultEnergyValue", 0.0f));
        createTrait(info);
    }
    if (flag(species, "VariantTrait") && !mVariantTrait) {
        // The flag can only be true for an element that exists, so species needs no null check
        // here. An absent count is treated as 0 and reported below.
        const kelXMLElement* countElement = species->getChild("VariantCount");
        const int count = countElement ? countElement->getIntValue() : 0;
        if (count < 1) {
            // Bounds 0 ... count - 1 need at least one variant.
            if (errors)
                errors->push_back(
                    kelString("Variant trait without a positive VariantCount for species ")
                        .append(mName));
        } else {
            TraitCreationInfo info = quantitativeTraitInfo("Variant", 0.0f);
            info.bounded = true;
            info.minValue = 0.0f;
            // Variants are numbered from 0, so a count of 4 gives the bounds 0 to 3.
            info.maxValue = float(count - 1);
            info.copyParentValues = true;
            if (createTrait(info)) {
                mVariantMaximum = count - 1;
                mRandomizeVariantNumbers = flag(species, "RandomizeVariantNumbers");
            }
        }
    }
    // The one trait made without a flag: every species that has not declared a Tag gets one,
    // starting at -1.
    if (!mTagTrait) {
        TraitCreationInfo info = quantitativeTraitInfo("Tag", -1.0f);
        createTrait(info);
    }
    const std::pair<const char*, const char*> quantities[] = {
        {"MassTrait", "DefaultMassValue"},
        {"RadiusTrait", "DefaultRadiusValue"},
        {"LengthTrait", "DefaultLengthValue"},
        {"TorqueTrait", "DefaultTorqueValue"},
    };
    // Matched to the table above by position, so both must keep the same order and length. Roles
    // already filled are left to createTrait, which refuses them.
    const char* const quantityNames[] = {"Mass", "Radius", "Length", "Torque"};
    for (int i = 0; i < 4; ++i) {
        if (!flag(species, quantities[i].first))
            continue;
        TraitCreationInfo info =
            quantitativeTraitInfo(quantityNames[i], number(species, quantities[i].second, 0.0f));
        createTrait(info);
    }
    for (const char* name : {"Velocity", "Force"}) {
        if (!flag(species, kelString(name).append("Trait").constData()))
            continue;
        TraitCreationInfo info = positionInfo(name);
        createTrait(info);
    }
    if (flag(species, "OrientationTrait")) {
        // The orientation shares the torque's default element; stored model
        // files rely on it.
        TraitCreationInfo info =
            quantitativeTraitInfo("Orientation", number(species, "DefaultTorqueValue", 0.0f));
        createTrait(info);
    }
    return result;
}

bool SpeciesImp::loadTraitsFromXML(std::vector<kelXMLElement*>* traitElements,
                                   kelXMLElement* speciesElement, LoadContext& context)
{
    // When the declared traits fail to load, no roles are assigned and no standard traits are
    // made.
    if (!TraitOwnerImp::loadTraitsFromXML(traitElements, speciesElement, context))
        return false;
    // Declared traits must claim their roles before the standard ones are created, or a flag would
    // try to add a second trait of the same name.
    findStandardTraits();
    return createStandardTraits(speciesElement, &context.errors);
}

void SpeciesImp::createGeneticSexTrait(Chromosome* sexChromosome)
{
    // The trait keeps its own copy of the map.
    XYGenderMap map(sexChromosome);
    TraitCreationInfo info;
    info.name = "Sex";
    info.kind = VARIABLE_DISCRETE;
    info.initType = TRAIT_INIT_GENETIC;
    info.states = {"Male", "Female"};
    info.discreteMap = &map;
    // This goes to addTrait directly, without the check in createTrait for a filled role. If the
    // trait is refused, mGenderTrait keeps its former value.
    if (addTrait(&info, -1))
        mGenderTrait = getTrait("Sex");
    rememberMaleState();
}

namespace {

// A map made by its factory into an empty result; a factory that fails
// leaves the result empty.
template <typename Map, typename Factory>
bool makeMapInto(Map** result, Factory factory)
{
    // A result that already holds a map is refused and left untouched, so no existing map is
    // overwritten and lost.
    if (!result || *result)
        return false;
    // Standard exceptions end here and become a false return; a factory that returns null without
    // throwing gives the same answer.
    try {
        *result = factory();
    } catch (const std::exception&) {
        *result = nullptr;
    }
    return *result != nullptr;
}

} // namespace

bool SpeciesImp::makeDiscreteTraitMap(kelXMLElement* mapElement, AlleleToDiscTraitMap** result,
                                      kelStringVector* errors)
{
    return makeMapInto(result, [&]() {
        return AlleleToDiscTraitMap::makeAlleleToDiscTraitMap(mapElement, this, errors);
    });
}

bool SpeciesImp::makeQuantTraitMap(kelXMLElement* mapElement, AlleleToQuantTraitMap** result,
                                   kelStringVector* errors)
{
    return makeMapInto(result, [&]() {
        return AlleleToQuantTraitMap::makeAlleleToQuantTraitMap(mapElement, this, errors);
    });
}

void SpeciesImp::reset()
{
    TraitOwnerImp::reset();
    if (mBehaviorRuleMF)
        mBehaviorRuleMF->resetFunction();
}

int SpeciesImp::drawOffspringCount()
{
    const int minimum = getMinOffspring();
    const int maximum = getMaxOffspring();
    // A range that is unset, with -1 in both bounds, gives 10 offspring.
    if (minimum < 0 || maximum < 0 || minimum > maximum)
        return 10;
    const int span = maximum - minimum;
    int k = int(kelTools::randomFloat() * float(span));
    // The draw may reach the full span, and this folds it back to the minimum. For 2 to 5 the span
    // is 3, and a draw of 0.5 gives int(1.5) = 1, so 3 offspring; equal bounds give their common
    // value.
    if (k == span)
        k = 0;
    return minimum + k;
}

// --- rules ------------------------------------------------------------------

void SpeciesImp::replaceRule(BehaviorRule*& slot, BehaviorRule* rule)
{
    // Setting the rule that is already held must do nothing, as the steps below would delete it
    // and then store the dead pointer.
    if (slot == rule)
        return;
    if (slot) {
        // The model has to let go of the rule while it still exists, so this comes before the
        // delete. The slot owns whatever rule it is given.
        withdrawFromModel(slot);
        delete slot;
    }
    slot = rule;
}

void SpeciesImp::setSimBehaviorRule(BehaviorRule* rule)
{
    replaceRule(mSimBehaviorRule, rule);
}

void SpeciesImp::setInitBehaviorRule(BehaviorRule* rule)
{
    replaceRule(mInitBehaviorRule, rule);
}

bool SpeciesImp::setName(kelString name)
{
    // An empty name is refused and the old one stays.
    if (name.isEmpty())
        return false;
    mName = std::move(name);
    return true;
}

void SpeciesImp::setBehaviorRuleMF(BehaviorRuleMF* rule)
{
    // Resetting a smart pointer to the object it already holds would delete that object and leave
    // the pointer dangling.
    if (rule != mBehaviorRuleMF.get())
        mBehaviorRuleMF.reset(rule);
}

int SpeciesImp::getVariantCount()
{
    return mVariantTrait ? mVariantMaximum : 0;
}

void SpeciesImp::resetRunTimeState()
{
    reset();
}

// --- placing in environment states -----------------------------------------

int addRandomPositionsInEnvironmentStates(std::vector<kelPosition>& positions, int count,
                                          ModelSite* site, Environment* environment,
                                          const kelStringVector& allowedStates,
                                          kelStringVector* messages)
{
    SimulationSite* simulation = site ? site->getSimulationSite() : nullptr;
    if (!simulation)
        return int(positions.size());
    const kelRect bounds = simulation->getLandscapeBounds();
    // count is the wanted total, not the number to add: with 3 positions present and a count of
    // 10, 7 are missing. Positions already in the vector are kept and not tested.
    const int missing = count - int(positions.size());
    if (missing <= 0)
        return int(positions.size());
    // The states become a test by index once for all the draws.
    DiscreteStateSet allowed;
    // Without a limit a site with no allowed state would never let go.
    int64_t draws = int64_t(missing) * kMaxPositionDraws;
    while (int(positions.size()) < count) {
        if (draws-- <= 0) {
            if (messages)
                messages->push_back(
                    kelString("No point in an allowed environment state found in site ")
                        .append(site->getName()));
            break;
        }
        // Each point is drawn over the whole bounding rectangle and kept only if its state is
        // allowed. With x bounds 10 and 30 a draw of 0.25 gives 15. A rejected point costs one
        // draw from the limit, which all missing points share.
        const float x = bounds.min.x + kelTools::randomFloat() * (bounds.max.x - bounds.min.x);
        const float y = bounds.min.y + kelTools::randomFloat() * (bounds.max.y - bounds.min.y);
        if (allowed.holdsAt(simulation, environment, allowedStates, x, y))
            positions.emplace_back(x, y);
    }
    // The total may fall short of count after the limit is reached; points found until then stay
    // in the vector, so callers compare the result with what they asked for.
    return int(positions.size());
}

} // namespace Vantor
