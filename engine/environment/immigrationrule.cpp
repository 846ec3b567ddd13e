/*
 * Carries what immigration rules have in common: shared parameters, species, trait filters, timer,
 * creation of immigrants, random rounding, and the way to and from XML. Loading an element asks
 * the factory for a rule by name; the factory constructs it and calls initParameters, after which
 * functions, parameters, filters and timer are read in that order. Mix-and-match rules are
 * constructed directly instead and then go through the same reading steps. Loading errors are
 * reported to the context, and an unknown rule name is the one that yields no rule.
 */
#include "engine/environment/immigrationrule.h"

#include "engine/core/modelsiteimp.h"
#include "engine/core/modeltimer.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantortypes.h"
#include "engine/environment/allelefreqimmrules.h"
#include "engine/environment/fireimmrules.h"
#include "engine/environment/mixmatchimmigrationrule.h"
#include "engine/environment/patternimmrules.h"
#include "engine/environment/settraitimmrules.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/ruleelementnames.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitfilter.h"
#include "engine/population/traitfilterfactory.h"
#include "engine/rules/cellmechanics/cellimmigrationrules.h"
#include "engine/rules/ruletimer.h"
#include "engine/rules/salmon/salmonimmrule.h"
#include "toolkit/base/alert.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cmath>

namespace Vantor {

namespace {

// Largest magnitude the rounding functions work with, which keeps the conversion from float to int
// within range.
constexpr float kLargestCount = 32767.0f;

kelString nameOfImmigrationrule(Species* species)
{
    return species ? species->getName() : kelString();
}

} // namespace

// Declares the common parameters directly instead of calling initParameters: a virtual call from
// here would reach the base version only. The factory makes that call once the object is complete.
ImmigrationRule::ImmigrationRule(kelString ruleName, kelString nickname, VisibleModel* model,
                                 Species* species)
    : RuleBaseOld(std::move(ruleName), std::move(nickname), model)
{
    setSpecies(species);
    declareCommonParameters();
}

// The two pointers must change together. mSpeciesImp is null for a null species or one of another
// type, and createImmigrant then creates nothing.
void ImmigrationRule::setSpecies(Species* species)
{
    mSpecies = species;
    mSpeciesImp = dynamic_cast<SpeciesImp*>(species);
}

// The rule owns its filters and its timer, so whoever handed them over must not delete them.
ImmigrationRule::~ImmigrationRule()
{
    for (TraitFilter* filter : mTraitFilters)
        delete filter;
    delete mTimer;
    deleteOwnParameters();
}

void ImmigrationRule::declareCommonParameters()
{
    // A repeated declaration is refused by the owner and answers null; the
    // first declaration's objects stay the rule's.
    if (BoolParameter* ageZero = addBoolParameter("Immigrants have age zero?", false))
        mAgeZero = ageZero;
    if (IntParameter* attempts = addIntParameter("Placement attempts", true, 0, 32767, 1))
        mPlacementAttempts = attempts;
}

void ImmigrationRule::resetRule()
{
    if (mTimer)
        mTimer->resetRule();
}

void ImmigrationRule::doImmigration(ModelSiteImp*, uint32_t)
{
    throw VantorException("Illegal call of base class method");
}

// The constructor has already declared these, so for a rule without its own version this call
// changes nothing.
void ImmigrationRule::initParameters()
{
    declareCommonParameters();
}

// All filters must pass; the first failure ends the check. A rule without filters passes.
bool ImmigrationRule::passesSiteTraitFilters()
{
    for (TraitFilter* filter : mTraitFilters) {
        if (!filter->passesSiteTrait())
            return false;
    }
    return true;
}

void ImmigrationRule::setTimer(ModelTimer* timer)
{
    replaceChildOwner(mTimer, timer);
}

// Takes ownership. The same filter must not be added twice, because the destructor deletes each
// entry of the list.
void ImmigrationRule::addTraitFilter(TraitFilter* filter)
{
    if (!filter)
        return;
    mTraitFilters.push_back(filter);
    mChildOwners.push_back(filter);
}

bool ImmigrationRule::immigrantsHaveAgeZero() const
{
    return mAgeZero && mAgeZero->typedValue();
}

// Without the parameter the answer is 0, which makes loops over the attempts do nothing.
int ImmigrationRule::placementAttempts() const
{
    return mPlacementAttempts ? mPlacementAttempts->typedValue() : 0;
}

// Returns null when there is no site, no usable species, or the site creates no individual, so
// callers that use the result must test it.
IndividualImp* ImmigrationRule::createImmigrant(SimulationSiteImp* site, kelPosition position)
{
    if (!site || !mSpeciesImp)
        return nullptr;
    IndividualImp* individual =
        site->createNewIndividual(mSpeciesImp, position, GENDER_NONE, false);
    if (!individual)
        return nullptr;
    // A species without an age trait keeps the individual as the site made it, whatever the age
    // parameter says.
    if (Trait* age = mSpeciesImp->getAgeTrait()) {
        if (immigrantsHaveAgeZero())
            individual->setQuantTraitValue(age, 0.0f);
    }
    return individual;
}

IntParameter* ImmigrationRule::declareTimestepParameter()
{
    return addIntParameter("Timestep", true, 0, 32767, 0);
}

bool ImmigrationRule::isChosenTimestep(const IntParameter* timestep, uint32_t step)
{
    // The sign is tested before the cast, since -1 would turn into 4294967295 as an unsigned step.
    return timestep && timestep->typedValue() >= 0 && uint32_t(timestep->typedValue()) == step;
}

SimulationSiteImp* ImmigrationRule::simulationSiteOf(ModelSiteImp* site)
{
    return site ? site->getSimulationSiteImp() : nullptr;
}

float ImmigrationRule::clampedCount(float x)
{
    // Needed because fmin and fmax ignore a NaN operand: without this test NaN would come out as
    // 32767 and not as 0.
    if (std::isnan(x))
        return 0.0f;
    return std::fmax(-kLargestCount, std::fmin(kLargestCount, x));
}

int ImmigrationRule::stochasticRound(float x)
{
    const float value = clampedCount(x);
    int n = int(value);
    const float fraction = value - float(n);
    // The first test keeps a whole or negative number from using up a random number.
    if (fraction > 0.0f && fraction > kelTools::randomFloat())
        ++n;
    return n;
}

// Rounds like stochasticRound but takes exactly one random number per call, even for a whole
// value. Swapping the two functions would shift the random sequence for everything drawn
// afterwards.
int ImmigrationRule::stochasticRoundAlwaysDrawing(float x)
{
    const float value = clampedCount(x);
    int n = int(value);
    const float fraction = value - float(n);
    const float r = kelTools::randomFloat();
    if (fraction > r)
        ++n;
    return n;
}

// Shared by the rule kinds; the flag written first tells mix-and-match rules from those the
// factory makes by name.
void ImmigrationRule::addImmigrationElements(kelXMLElement* element, bool mixMatch)
{
    element->addChild(new kelXMLElement("MixMatch", mixMatch ? "true" : "false"));
    addBaseXMLElements(element, "RuleName");
    for (TraitFilter* filter : mTraitFilters)
        element->addChild(filter->makeXMLRepresentation());
    if (mTimer)
        element->addChild(mTimer->makeXMLRepresentation());
}

kelXMLElement* ImmigrationRule::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("ImmigrationRule");
    addImmigrationElements(element, false);
    return element;
}

// Built at the first call and kept. The names are the keys that model files use, so changing one
// makes files with the old name fail to load. Mix-and-match rules have no entry, as they are
// constructed directly.
const ImmigrationRule::KindTable& ImmigrationRule::immigrationRuleKinds()
{
    static const KindTable table(
        {
            {"Fixed at Timestep and Set Trait", &make<SetTraitImmRule>},
            {"Set Distributed Quantitative Trait", &make<SetDistributedQuantitativeTraitImmRule>},
            {"Fixed at Timestep with Allele Frequencies", &make<AlleleFreqImmRule>},
            {"Fixed at Timestep with Allele Frequencies 2", &make<AlleleFreqImmRule2>},
            {"Fixed at Timestep with Random Allele Frequencies", &make<AlleleRandFreqImmRule>},
            {"Life Stage with Genotype Frequencies", &make<LifeStageGenotypeFreqImmRule>},
            {"Kuru 7 Immigration", &make<Kuru7ImmRule>},
            {"Random In Discrete Environment Density-Based", &make<EnvironmentDensityImmRule>},
            {"Fixed Square Settlement", &make<FixedSquareImmRule>},
            {"Fire Starter", &make<FireStarterImmRule>},
            {"Fire Starter 2", &make<FireStarter2ImmRule>},
            {"Burn Discrete Environment", &make<BurnDiscEnvImmRule>},
            {"Salmon Immigration", &make<SalmonImmRule>},
            {"Create Linked Strand", &make<CreateLinkedStrandImmRule>},
            {"Create Motor Dimer", &make<CreateMotorDimerImmRule>},
            {"Spawn Nearby", &make<SpawnNearbyImmRule>},
            {"Repeated Nucleation", &make<RepeatedNucleationImmRule>},
            {"Ring of Patches Immigration", &make<RingOfRoundPatchesImmRule>},
            {"Pika Forage", &make<PikaForageImmRule>},
        },
        "Immigration Rule '%1' for species '%2' is not a known rule.");
    return table;
}

ImmigrationRule* ImmigrationRule::makeImmigrationRule(kelString name, kelString nickname,
                                                      VisibleModel* model, Species* species)
{
    if (const Maker* maker = immigrationRuleKinds().makerFor(name)) {
        ImmigrationRule* rule = (*maker)(name, nickname, model, species);
        // Runs after construction, when the virtual call reaches the concrete rule's version and
        // declares its own parameters.
        if (rule)
            rule->initParameters();
        return rule;
    }
    kelString message = immigrationRuleKinds().unknownMessage(name);
    // The table's message leaves this placeholder open; a missing species shows as an empty name.
    message.replace("%2", nameOfImmigrationrule(species));
    kelTools::alert("MODEL ERROR", message);
    return nullptr;
}

// False means either that there is no timer element or that loading failed. The failures have been
// reported by then, so loadCommonParts can ignore the answer.
bool ImmigrationRule::loadTimer(kelXMLElement* element, LoadContext& context)
{
    kelXMLElement* timerElement = element ? element->getChild("Timer") : nullptr;
    if (!timerElement)
        return false;
    const kelString name = timerElement->getChildText("TimerName");
    kelXMLElement* nickElement = timerElement->getChild("Nickname");
    // A timer without a "Nickname" element takes its own name as nickname.
    ModelTimer* timer =
        ModelTimer::makeTimer(name, nickElement ? nickElement->getText() : name, context.model);
    // Attached before its parameters are read, so a timer whose parameters fail to load still
    // belongs to the rule.
    setTimer(timer);
    if (!timer) {
        context.report("Immigration rule timer name not recognized: " + name);
        return false;
    }
    if (!timer->loadParametersAndBindings(timerElement, nullptr, nullptr, context)) {
        context.report("Error loading parameters for immigration rule timer: " + name);
        return false;
    }
    return true;
}

void ImmigrationRule::loadCommonParts(ImmigrationRule* rule, kelXMLElement* element,
                                      const char* parameterError, LoadContext& context)
{
    // Read first, so that functions and getters exist when the parameters and bindings are loaded.
    rule->loadFunctionsAndGetters(element, context);
    const bool loaded = rule->loadParametersAndBindings(element, nullptr, nullptr, context);
    const kelString ruleName = rule->getRuleName();
    // A failure here is reported but does not stop the loading: filters and timer are still read.
    // The older attempts element is then left unread.
    if (!loaded) {
        context.report(parameterError + ruleName);
    } else if (kelXMLElement* attempts = element->getChild("PlacementAttempts")) {
        // The older element wins over a "Parameter" of the same value.
        if (IntParameter* parameter = rule->mPlacementAttempts) {
            const int32_t value = attempts->getIntValue();
            parameter->setValue(&value, "int");
            // Value and default are set alike: an element holding 5 makes 5 the default too, in
            // place of the declared 1.
            parameter->setDefault(value);
        }
    }

    // The rule takes over the loaded filters and deletes them in its destructor.
    for (TraitFilter* filter :
         TraitFilterFactory::loadFilters(element, context, "immigration rule " + ruleName))
        rule->addTraitFilter(filter);

    rule->loadTimer(element, context);
}

// Null means that the name is unknown, which the factory has also told the user. A rule whose
// parameters failed to load is still returned, and the caller takes it over.
ImmigrationRule* ImmigrationRule::loadImmigrationRule(kelXMLElement* element, Species* species,
                                                      LoadContext& context)
{
    const RuleElementNames names = RuleElementNames::of(element);
    ImmigrationRule* rule =
        makeImmigrationRule(names.ruleName, names.nickname, context.model, species);
    if (!rule) {
        context.report("Immigration rule name not recognized: " + names.ruleName);
        return nullptr;
    }
    loadCommonParts(rule, element, "Error loading parameters for immigration rule: ", context);
    return rule;
}

// Accepts any rule name, since no table is consulted, and so does not return null. The number and
// placer parts are read last, after the common ones.
ImmigrationRule* ImmigrationRule::loadMixMatchImmigrationRule(kelXMLElement* element,
                                                              Species* species,
                                                              LoadContext& context)
{
    const RuleElementNames names = RuleElementNames::of(element);
    auto* rule = new MixMatchImmigrationRule(names.ruleName, names.nickname, context.model, species);
    loadCommonParts(rule, element, "Error loading parameters for immigration rule:", context);
    rule->loadNumberAndPlacer(element, context);
    return rule;
}

} // namespace Vantor
