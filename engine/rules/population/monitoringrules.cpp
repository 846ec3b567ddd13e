/*
 * Takes the population list of a site and watches it, moves part of it, projects its size, drives
 * it to a target or writes it out. Site traits link these rules to the rest of the model, as the
 * switch, counter, target and estimate they read or write. Both moving rules choose distinct
 * individuals and end in moveTo, which hands them to the model's simulation data. Two rules keep
 * private state that matters to later calls: the size history of the estimate, which resetRule
 * clears, and the file rule's flag that a problem was already reported.
 */
#include "engine/rules/population/monitoringrules.h"

#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/visiblesimulationdata.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/population/populationcull.h"
#include "engine/rules/sitetraitref.h"
#include "toolkit/base/alert.h"
#include "toolkit/events/kelprogramevents.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vantor {

namespace {

// Finite and well inside the float range, which ends near 3.4e38, so it can serve as an ordinary
// upper bound.
constexpr float kNoLimitMonitoringrules = 1e37f;

// Hands the event to the model's collector, for delivery after the step.
void broadcastCollected(Broadcaster& broadcaster, VisibleModel* model, const kelString& event,
                        const kelString& channel)
{
    broadcaster.setCollector(model);
    broadcaster.broadcast(event, channel);
}

// Does nothing, and tells the caller nothing, when the model, its simulation data or a running
// site at the destination is missing.
void moveTo(VisibleModel* model, SimulationSite* from, ModelSite* to,
            const std::vector<IndividualImp*>& movers)
{
    TweakableSimulationData* data = model ? model->getTweakableSimulationData() : nullptr;
    SimulationSiteImp* destination = SiteTraitRef::runningSite(to);
    if (data && destination)
        data->transplantIndividuals(model, runningSiteOf(from), destination, movers);
}

} // namespace

PopulationMonitorPopRule::PopulationMonitorPopRule(kelString name, kelString nickname,
                                                   VisibleModel* model, Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species), Broadcaster(3)
{
    // Set once here, so each later broadcast of this rule goes through the model's collector.
    setCollector(model);
    mCounter = addSiteTraitParameter("Increment site trait");
    mSwitch = addSiteTraitParameter("Switch site trait");
    mOn = addStringParameter("On trait value", false, nullptr, kelString());
    mOff = addStringParameter("Off trait value", false, nullptr, kelString());
    mWhenEmpty = addBoolParameter("Switch when empty?", false);
    mMessage = addStringParameter("Message to broadcast", false, nullptr, kelString());
}

bool PopulationMonitorPopRule::isApplicationEvent(const kelString& eventText)
{
    // A model may not fake the application's own events.
    return kelProgramEvents::isProgramEvent(eventText);
}

// The message can be checked only after the base class has loaded the parameters. A refused
// message is reported and blanked, but the return value stays that of the base class, so the rule
// itself is still usable.
bool PopulationMonitorPopRule::loadParameters(const std::vector<kelXMLElement*>& elements,
                                              LoadContext& context)
{
    kelStringVector& errors = context.errors;
    const bool loaded = PopSizeRule::loadParameters(elements, context);
    const kelString message = mMessage->getString();
    if (isApplicationEvent(message)) {
        errors.push_back("Population rule " + getNickname() + ": the message '" + message +
                         "' is an event of the application itself and is not broadcast.");
        const kelString none;
        mMessage->setValue(&none, "string");
    }
    return loaded;
}

bool PopulationMonitorPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    ModelSite* here = site->getModelSite();
    SimulationSiteImp* imp = runningSiteOf(site);
    const SiteTraitRef toggle{imp, mSwitch->getTrait()};
    // The toggle pairs this site with the switch trait, so the site is compared first: a switch
    // that belongs to another site must not be read here.
    if (mSwitch->getSite() != here || !toggle.isDiscrete() ||
        !(toggle.getState() == mOn->getString()))
        return true;
    const bool empty = individuals.empty();
    // The two flags agree when the awaited condition is met: empty with the option on, or not
    // empty with it off. With the option on and sizes 3, 2 and 0 in successive calls, the first
    // two count and the third switches off without counting.
    if (empty == mWhenEmpty->getBool()) {
        // When the two trait values differ, this makes later calls stop at the test above, so the
        // message is not repeated until the switch is turned on again.
        toggle.setState(mOff->getString());
        const kelString message = mMessage->getString();
        // The event check is repeated to cover a message that did not come through loadParameters.
        if (!message.isEmpty() && !isApplicationEvent(message))
            broadcast(message, getModel() ? getModel()->getModelName() : kelString());
        return true;
    }
    const SiteTraitRef counter{imp, mCounter->getTrait()};
    if (mCounter->getSite() == here && counter.isQuantitative())
        imp->incrementQuantTraitValue(counter.trait);
    return true;
}

MigratePopRule::MigratePopRule(kelString name, kelString nickname, VisibleModel* model,
                               Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species)
{
    mCount = addFloatParameter("Number of migrants", true, 0.0f, kNoLimitMonitoringrules, 0.0f);
    mDestination = addSiteParameter("Destination site");
}

bool MigratePopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    // The fraction is settled by chance, so 2.3 migrants become 2 in some calls and 3 in others.
    const int n = stochasticRound(mCount->getFloat());
    ModelSite* destination = mDestination->getSite();
    if (n < 1 || !destination)
        return true;
    mMovers.clear();
    // Fixed before the loop, because the list shrinks inside it. The cap keeps picks off an empty
    // list: 8 migrants asked of 5 individuals take all 5.
    const size_t count = std::min(size_t(n), individuals.size());
    for (size_t i = 0; i < count; ++i) {
        const size_t index = randomPickIndex(individuals.size());
        mMovers.push_back(individuals[index]);
        // Erasing prevents a second pick of the same individual and also takes the migrant out of
        // the caller's list.
        individuals.erase(individuals.begin() + std::ptrdiff_t(index));
    }
    moveTo(getModel(), site, destination, mMovers);
    return true;
}

TransplantPopRule::TransplantPopRule(kelString name, kelString nickname, VisibleModel* model,
                                     Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species)
{
    mFrom = addSiteParameter("From site");
    mTo = addSiteParameter("To site");
    mSpecies = addSpeciesParameter("Species");
    mCount = addFloatParameter("Number of individuals", true, 0.0f, kNoLimitMonitoringrules, 0.0f);
}

// A temporary broadcaster is enough, since the model's collector takes the event. It is addressed
// to all models, not to this model's name as in the Population Monitor.
void TransplantPopRule::warn(const char* event)
{
    Broadcaster announcer(3);
    broadcastCollected(announcer, getModel(), event, Broadcaster::kAllModels);
}

bool TransplantPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    ModelSite* to = mTo->getSite();
    if (!to)
        return true;
    const int n = stochasticRound(mCount->getFloat());
    const size_t size = individuals.size();
    // An empty list warns even when the rounded count is 0. A list that is too short warns as
    // well, but its members still move. The clamp to 0 stops a negative count from becoming a huge
    // unsigned size.
    if (size == 0)
        warn(kNoIndividuals);
    else if (size < size_t(std::max(n, 0)))
        warn(kTooFew);
    mMovers.clear();
    // Picks are needed only when somebody stays behind; otherwise the whole list goes. Having n
    // below size also guarantees that the loop ends: with 9 of 10 to move, the last pick still
    // finds 2 free indices. Taken ones are drawn again, which leaves the caller's list unchanged.
    if (n >= 0 && size_t(n) < size) {
        mChosen.assign(size, false);
        while (mMovers.size() < size_t(n)) {
            const size_t index = randomPickIndex(size);
            if (mChosen[index])
                continue;
            mChosen[index] = true;
            mMovers.push_back(individuals[index]);
        }
    } else {
        mMovers = individuals;
    }
    moveTo(getModel(), site, to, mMovers);
    return true;
}

EstimateFuturePopulationSizePopRule::EstimateFuturePopulationSizePopRule(kelString name,
                                                                         kelString nickname,
                                                                         VisibleModel* model,
                                                                         Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species)
{
    mEstimate = addSiteTraitParameter("Estimate trait");
    mPast = addIntParameter("Number of past timesteps", true, 0, 32767, 0);
    mFuture = addIntParameter("Number of future timesteps", true, 0, 32767, 0);
}

bool EstimateFuturePopulationSizePopRule::doRule(IndividualVector& individuals, SimulationSite*)
{
    const float n = float(individuals.size());
    // The history is read before the present size is added, so it holds sizes of earlier calls
    // only. With a past of 1 it needs two entries, so the third call is the first that can write
    // an estimate.
    const int past = mPast->getInt();
    // Without a span back there is no older size to measure the growth by.
    if (past >= 1 && mHistory.size() >= size_t(past) + 1) {
        const float a = mHistory[size_t(past) - 1];
        const float b = mHistory[size_t(past)];
        // A size of 0 here would mean a division by zero; the estimate trait then keeps its former
        // value.
        if (b > 0.0f) {
            // The logarithm turns the power (a / b) ^ future into a product. With a = 120, b = 100
            // and 2 future steps the factor is 1.44, so a present size of 150 gives 216.
            const float exponent = float(mFuture->getInt()) * std::log(a / b);
            const float factor = exponent == 0.0f ? 1.0f : std::exp(exponent);
            SiteTraitRef::of(mEstimate).set(factor * n);
        }
    }
    mHistory.push_front(n);
    // Leaves at most past + 1 sizes, as many as the next call needs. It is a loop because a
    // lowered parameter can make several entries surplus at once.
    while (mHistory.size() > size_t(std::max(past, 0)) + 1)
        mHistory.pop_back();
    return true;
}

void EstimateFuturePopulationSizePopRule::resetRule()
{
    // Sizes from before the reset would otherwise enter the first growth ratios after it.
    mHistory.clear();
}

PopGrowthTutorialPopRule::PopGrowthTutorialPopRule(kelString name, kelString nickname,
                                                   VisibleModel* model, Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species)
{
    mTarget = addSiteTraitParameter("Population size site trait");
    mInitial = addFloatParameter("Initial count", true, 0.0f, kNoLimitMonitoringrules, 100.0f);
    mBirthRate = addFloatParameter("Birth rate", true, 0.0f, kNoLimitMonitoringrules, 0.0f);
    mDeathRate = addFloatParameter("Death rate", true, 0.0f, kNoLimitMonitoringrules, 0.0f);
    mLimited = addBoolParameter("Is population limited?", false);
    mCapacity = addFloatParameter("Carrying capacity", true, 0.0f, kNoLimitMonitoringrules, 100.0f);
    mRelativeBirthRate = addFloatParameter("Relative birth rate at K", true, 0.0f, 1.0f, 0.5f);
    mWiggle = addFloatParameter("Relative population wiggle", true, 0.0f, 1.0f, 0.0f);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
    mCloning = addBoolParameter("Use cloning", false);
}

// Chooses births and deaths so that their difference takes n to about m; the birth rate sets how
// much turnover comes on top.
bool PopGrowthTutorialPopRule::birthsAndDeaths(float n, float v, float m, int& births,
                                               int& deaths)
{
    const float b = mBirthRate->getFloat();
    if (mLimited->getBool()) {
        const float k = mCapacity->getFloat();
        // The formula below divides by k, so a capacity near zero is refused before births and
        // deaths are set.
        if (k < 1e-7f)
            return false;
        const float r = mRelativeBirthRate->getFloat();
        // Crowding is 0 for an empty population and b * (1 - r) at n = k, which leaves a birth
        // rate of b * r there. With k = 100, b = 0.2 and r = 0.5 it is (11 - 1) / 100 = 0.1 at n =
        // 100, half the full rate.
        const float crowding = (std::exp(n * std::log(1.0f + k * b * (1.0f - r)) / k) - 1.0f) / k;
        // The lower bound v - n provides enough births to reach the target even when the rate
        // alone is too low.
        births = wholePart(std::max((v + n) / 2.0f * (b - crowding), v - n));
        deaths = wholePart(float(births) + n - v);
        // The noise is added on one side only: with 10 births, 10 deaths, v = 100 and m = 105,
        // births rise to 15 and the net change is 5.
        if (m > v)
            births = wholePart(m - v + float(births));
        else if (m < v)
            deaths = wholePart(float(deaths) + (v - m));
        return true;
    }
    if (m > n) {
        // With a death rate of about zero, growth comes from births alone and nobody is replaced.
        if (std::fabs(mDeathRate->getFloat()) < 1e-7f) {
            births = wholePart(m - n);
            deaths = 0;
        } else {
            // For n = 100, m = 120 and b = 0.5 the mean size 110 gives 55 births, more than the 20
            // needed, so 35 deaths bring the result to 120.
            births = wholePart(std::max((m + n) / 2.0f * b, m - n));
            deaths = wholePart(float(births) + n - m);
        }
    } else {
        // Shrinking keeps its births too: n = 100, m = 80 and b = 0.5 give 45 births and 65
        // deaths.
        births = wholePart((m + n) / 2.0f * b);
        deaths = wholePart(float(births) + n - m);
    }
    return true;
}

bool PopGrowthTutorialPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    const float n = float(individuals.size());
    const float v = SiteTraitRef::of(mTarget).get();
    // A target that is not there would ask for an unbounded number of births.
    if (v == SiteTraitRef::kMissing || std::isnan(v))
        return true;
    const float w = mWiggle->getFloat();
    const float low = v - w * v;
    const float high = v + w * v;
    // Draws a whole number around the target: v = 200 with a wiggle of 0.1 gives a value from 180
    // to 220, and a wiggle of 0 gives v itself, rounded.
    const auto m = float(kelTools::roundToInt(kelTools::randomFloat() * (high - low) + low));
    int births = 0;
    int deaths = 0;
    if (!birthsAndDeaths(n, v, m, births, deaths))
        return true;
    if (births >= 1) {
        const bool cloning = mCloning->getBool();
        // A clone needs a parent, so an empty list gets no births with cloning on. Without
        // cloning, individuals can still be added to an empty site.
        if (!cloning || !individuals.empty()) {
            runningSiteOf(site)->getRandomPositions(mPositions, births);
            addAtPositions(mPositions, individuals, cloning, mCopyTraits->getBool(), site);
        }
    }
    if (deaths > 0 && !individuals.empty())
        PopulationCull(individuals, site).killRandom(deaths);
    return true;
}

SaveTraitToFilePopRule::SaveTraitToFilePopRule(kelString name, kelString nickname,
                                               VisibleModel* model, Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Trait");
    mFilename = addStringParameter("Filename", false, nullptr, kelString());
}

// Needs a species and a trait, which doRule checks first. A trait that is neither quantitative nor
// discrete gives empty lines, so the line count still matches the list.
kelString SaveTraitToFilePopRule::traitText(const IndividualVector& individuals,
                                            SimulationSite* site, Trait* trait)
{
    kelString text = "Species: " + getSpecies()->getName() + "; Trait: " + trait->getName() +
                     "; Site: " + site->getName() + "; Timestep: " +
                     kelString(std::to_string(site->getTimestep()).c_str()) + "\n";
    const VariableType kind = trait->getTraitType();
    for (IndividualImp* individual : individuals) {
        if (kind == VARIABLE_QUANTITATIVE)
            text += kelString::fromFloat(individual->getQuantTraitValue(trait));
        else if (kind == VARIABLE_DISCRETE)
            text += individual->getDiscreteTraitValue(trait);
        text += "\n";
    }
    return text;
}

// One flag serves both messages, so after a refused name a later write failure stays silent. This
// keeps a rule that runs again and again from raising an alert each time.
void SaveTraitToFilePopRule::reportOnce(const kelString& message)
{
    if (mReported)
        return;
    mReported = true;
    kelTools::alert("MODEL ERROR", "Population rule '" + getNickname() + "': " + message);
}

bool SaveTraitToFilePopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    const kelString name = mFilename->getString();
    Trait* trait = mTrait->getTrait();
    // The trait must belong to the rule's own species, because its value is asked of that species'
    // individuals.
    if (name.isEmpty() || !trait || !getSpecies() || mTrait->getSpecies() != getSpecies())
        return true;
    const kelString lab = labFolder(getModel());
    const kelString folder = lab.isEmpty() ? kelString() : lab + "/" + kOutputFolder;
    if (!folder.isEmpty())
        kelFileUtils::makePath(folder);
    const kelString path = kelFileUtils::relativePathInFolder(folder, name);
    // An empty path marks a refused name; it is reported and nothing is written.
    if (path.isEmpty()) {
        reportOnce("the trait file '" + name +
                   "' must be a relative name inside the lab's output folder.");
        return true;
    }
    if (!kelTextFile::writeTextFile(path, traitText(individuals, site, trait)))
        reportOnce("the trait file '" + name + "' could not be written.");
    return true;
}

} // namespace Vantor
