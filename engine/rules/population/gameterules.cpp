/*
 * Moves a population between a species with two allele copies and a gamete species with one, and
 * back, with site traits as the signals that start and stop the exchange. On the way out,
 * collectAdults and prepare fill the members that makeGametesOf then reads, so both must succeed
 * first; the parents that made gametes die afterwards. On the way back, findLoci must succeed
 * before zygotes are made, and killGametes clears the gametes at the end. The gradual form takes
 * its pace from a quantitative trait that another rule can raise from 0, while the light rules
 * write a discrete trait. A failed precondition ends a step early, without an error.
 */
#include "engine/rules/population/gameterules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/locusimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/population/lifecyclesupport.h"
#include "engine/rules/population/populationcull.h"
#include "toolkit/maths/random.h"

#include <algorithm>

namespace Vantor {

namespace {

// The mating type texts, kept in one storage that each makeGametesOf call hands to indexFor,
// instead of building new strings for every adult.
const kelString kFemaleMark("Female");
const kelString kMaleMark("Male");

// Tells whether the gametes could still form a pair. An empty list gives false, and a gamete of
// any other gender counts for neither side.
bool hasFemaleAndMale(const PopulationRule::IndividualVector& gametes)
{
    bool female = false;
    bool male = false;
    for (IndividualImp* gamete : gametes) {
        const GenderType gender = gamete->getGender();
        female = female || gender == GENDER_FEMALE;
        male = male || gender == GENDER_MALE;
    }
    return female && male;
}

} // namespace

// ---- Adults To Gametes, both forms ----

AdultsToGametesRule::AdultsToGametesRule(kelString name, kelString nickname, VisibleModel* model,
                                         Species* species, bool gradual)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species)
{
    // Added for the gradual form only, whose doRule is the one that reads it.
    if (gradual)
        mSwitch = addText("Site switch trait name");
    mStage = addSpeciesTraitParameter("Life stage trait");
    mAdult = addText("Adult trait value");
    mPerAdult = addCount("Number of gametes per adult", 2);
    mGameteSpecies = addSpeciesParameter("Gamete species");
    mLocus = addText("Locus name");
    mLowToHigh = addRate("Mutation rate (low to high)", 0.0f);
    mHighToLow = addRate("Mutation rate (high to low)", 0.0f);
}

// Leaves the whole population in mAll and its adults in mChosen. False means no population or no
// life stage trait; a population without adults still gives true with mChosen empty, so callers
// must cope with no adults.
bool AdultsToGametesRule::collectAdults(SimulationSite* site)
{
    siteListOf(site, getSpecies(), mAll);
    Trait* stage = mStage->getTrait();
    if (mAll.empty() || !stage)
        return false;
    membersInState(mAll, stage, mAdult->getString(), mChosen);
    return true;
}

// Fills the species, loci, gender traits and site that makeGametes uses without further checks, so
// nothing may be made after a false result. The gametes need a gender trait to carry their mating
// type, whereas the parents may lack one, which only changes how makeGametesOf divides the count.
bool AdultsToGametesRule::prepare(SimulationSite* site)
{
    mCount = mPerAdult->getInt();
    mGametes = dynamic_cast<SpeciesImp*>(mGameteSpecies->getSpecies());
    auto* parents = dynamic_cast<SpeciesImp*>(getSpecies());
    if (mCount == 0 || !mGametes || !parents)
        return false;
    mGameteGender = mGametes->getGenderTrait();
    mParentGender = parents->getGenderTrait();
    mParentGendered = mParentGender != nullptr;
    mParentLocus = locusNamed(parents, mLocus->getString());
    mGameteLocus = locusNamed(mGametes, mLocus->getString());
    if (!mGameteGender || !mParentLocus || !mGameteLocus ||
        parents->getGeneticMultiplicity() != 2 || mGametes->getGeneticMultiplicity() != 1)
        return false;
    mSite = runningSiteOf(site);
    return true;
}

// Makes count gametes from one allele copy, each with its own mutation draw. With a low to high
// rate of 0.1, a draw of 0.05 turns a low allele into high and a draw of 0.5 passes it on
// unchanged. An allele that is not the lowest is treated as the highest, so only these two values
// reach the gametes.
void AdultsToGametesRule::makeGametes(const kelPosition& position, char allele, int count,
                                      int mark)
{
    const char low = mParentLocus->getLowestAlleleValue();
    const char high = mParentLocus->getHighestAlleleValue();
    const float lowToHigh = mLowToHigh->getFloat();
    const float highToLow = mHighToLow->getFloat();
    for (int i = 0; i < count; ++i) {
        IndividualImp* gamete = mSite->createNewIndividual(mGametes, position, GENDER_NONE, false);
        if (!gamete)
            continue;
        const float u = kelTools::randomFloat();
        char passed;
        if (allele == low)
            passed = lowToHigh > u ? high : low;
        else
            passed = highToLow > u ? low : high;
        // The allele goes in before the trait values are initialised, so that initialisation sees
        // the final genotype. The mating type comes last, so that initialisation cannot overwrite
        // it, and only if the gamete is still alive by then.
        gamete->setAllele1(mGameteLocus, passed);
        gamete->initializeTraitValues(gamete, mSite);
        if (gamete->isAlive())
            gamete->setDiscreteStateIndex(mGameteGender, mark);
        // Counts gametes created, including one that did not outlive its initialisation; a failed
        // creation is skipped above and not counted.
        ++mMade;
    }
}

// Splits the adult's gametes by allele copy and mating type, and returns whether at least one was
// created, which the callers use to decide if the adult dies. Integer division drops an odd
// gamete: a count of 5 yields 4, and a count of 1 yields none, so that adult lives.
bool AdultsToGametesRule::makeGametesOf(IndividualImp* adult)
{
    // Without a gender trait on the parents, an adult passes on g / 2 gametes
    // from each allele copy, half of each mating type (an odd half gives
    // copy 1 one more "Female" and copy 2 one more "Male"), so that the
    // mating types stay balanced in every population.
    int female1, female2, male1, male2;
    if (!mParentGendered) {
        // For a count of 10, half is 5: copy 1 gives 3 female and 2 male gametes, copy 2 gives 2
        // female and 3 male, which makes 5 of each type and 5 from each copy.
        const int half = mCount / 2;
        female1 = half - half / 2;
        female2 = half / 2;
        male1 = half / 2;
        male2 = half - half / 2;
    } else if (adult->getGender() == GENDER_FEMALE) {
        female1 = female2 = mCount / 2;
        male1 = male2 = 0;
    } else {
        // With a gender trait on the parents, any adult that is not GENDER_FEMALE lands here, one
        // of GENDER_NONE included.
        female1 = female2 = 0;
        male1 = male2 = mCount / 2;
    }
    const char a1 = adult->getAllele1(mParentLocus);
    const char a2 = adult->getAllele2(mParentLocus);
    const kelPosition position = adult->getPosition();
    const int female = mFemaleMark.indexFor(mGameteGender, kFemaleMark);
    const int male = mMaleMark.indexFor(mGameteGender, kMaleMark);
    // Starts again for each adult, since the result must speak for this one alone.
    mMade = 0;
    makeGametes(position, a1, female1, female);
    makeGametes(position, a2, female2, female);
    makeGametes(position, a1, male1, male);
    makeGametes(position, a2, male2, male);
    return mMade > 0;
}

AdultsToGametesPopRule::AdultsToGametesPopRule(kelString name, kelString nickname,
                                               VisibleModel* model, Species* species)
    : AdultsToGametesRule(std::move(name), std::move(nickname), model, species, false)
{
}

bool AdultsToGametesPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        if (!collectAdults(site) || !prepare(site))
            return true;
        // Only adults that made a gamete die; the others live on as adults.
        mAll.clear();
        // mAll now collects the parents to kill, while the loop walks mChosen, a separate list.
        // The deaths wait until all adults have been tried.
        for (IndividualImp* adult : mChosen)
            if (makeGametesOf(adult))
                mAll.push_back(adult);
        PopulationCull cull(mAll, site);
        cull.killAll();
        return true;
    });
}

AdultsToGametesGradualPopRule::AdultsToGametesGradualPopRule(kelString name, kelString nickname,
                                                             VisibleModel* model,
                                                             Species* species)
    : AdultsToGametesRule(std::move(name), std::move(nickname), model, species, true)
{
}

// Converts a growing share of the adults, step by step, with the site trait as both switch and
// step counter. A value that rounds to 0 or less means the rule is waiting.
bool AdultsToGametesGradualPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        Trait* gauge = siteTraitNamed(site, mSwitch->getString());
        if (!gauge)
            return true;
        const int s = roundHalfUp(site->getQuantTraitValue(gauge));
        if (s <= 0 || !collectAdults(site) || !prepare(site))
            return true;
        const size_t n = mChosen.size();
        // The share is 5% of the current adults for each unit of s. With 40 adults, s = 1 takes 2;
        // with the remaining 38, s = 2 gives 3.8 and takes 4. Small groups may have to wait: 5
        // adults give 0.25 at s = 1, so none, and 0.75 at s = 3, so one. From s = 20 on it is
        // everyone, and the minimum keeps k within the list.
        const size_t k = std::min(n, size_t(std::max(0, roundHalfUp(float(n) * float(s) * 0.05f))));
        PopulationCull cull(mChosen, site);
        for (size_t i = 0; i < k; ++i) {
            const size_t index = kelTools::randomInt(unsigned(mChosen.size()));
            IndividualImp* adult = mChosen[index];
            // Taken out of the list before the attempt, so no adult is tried twice in a step. One
            // that makes no gamete lives on but is still gone from mChosen.
            mChosen.erase(mChosen.begin() + std::ptrdiff_t(index));
            if (makeGametesOf(adult))
                cull.kill(adult);
        }
        SimulationSiteImp* imp = runningSiteOf(site);
        // When no adult is left untried the gauge returns to 0, and the rule rests until something
        // raises it again. Otherwise the higher value makes the next step's share larger.
        if (mChosen.empty())
            imp->setQuantTraitValue(gauge, 0.0f);
        else
            imp->incrementQuantTraitValue(gauge);
        return true;
    });
}

// ---- Gametes To Zygotes, both forms ----

GametesToZygotesRule::GametesToZygotesRule(kelString name, kelString nickname,
                                           VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mStage(addSpeciesTraitParameter("Life stage trait")),
      mZygote(addText("Zygote trait value")),
      mGameteSpecies(addSpeciesParameter("Gamete species")),
      mLocus(addText("Locus name")),
      mWanted(addCount("Number of zygotes", 100))
{
}

// Looks up what both zygote rules need and keeps it in members; it must return true before a
// GenotypeMaker is built from them. The null tests come first in the chain because the
// multiplicity calls use those pointers.
bool GametesToZygotesRule::findLoci(Species* gametes)
{
    mDiploid = dynamic_cast<SpeciesImp*>(getSpecies());
    mParentLocus = locusNamed(mDiploid, mLocus->getString());
    mGameteLocus = locusNamed(gametes, mLocus->getString());
    return mDiploid && gametes && mParentLocus && mGameteLocus &&
           mDiploid->getGeneticMultiplicity() == 2 && gametes->getGeneticMultiplicity() == 1;
}

// Lists the gametes afresh instead of using the caller's mAll, because the random form may already
// have killed some of them one by one. It overwrites mAll, so callers must be done with that list.
void GametesToZygotesRule::killGametes(SimulationSite* site, Species* gametes)
{
    siteListOf(site, gametes, mAll);
    PopulationCull cull(mAll, site);
    cull.killAll();
}

GametesToZygotesIdealPopRule::GametesToZygotesIdealPopRule(kelString name, kelString nickname,
                                                           VisibleModel* model, Species* species)
    : GametesToZygotesRule(std::move(name), std::move(nickname), model, species)
{
}

// Makes zygotes in the proportions expected from random mating, without drawing any pairs. With 60
// low and 40 high gametes and 100 zygotes wanted, it makes 36 low-low, 16 high-high and 24 of each
// mixed order. An early return leaves the gametes alive.
bool GametesToZygotesIdealPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        Species* gametes = mGameteSpecies->getSpecies();
        if (!getSpecies())
            return true;
        siteListOf(site, gametes, mAll);
        if (mAll.empty() || !findLoci(gametes))
            return true;
        const char low = mParentLocus->getLowestAlleleValue();
        const char high = mParentLocus->getHighestAlleleValue();
        int lows = 0;
        int highs = 0;
        for (IndividualImp* gamete : mAll) {
            const char allele = gamete->getAllele1(mGameteLocus);
            lows += allele == low ? 1 : 0;
            highs += allele == high ? 1 : 0;
        }
        // Not 0, because an empty list has already returned. Gametes with some other allele still
        // count here, which lowers both frequencies and so the number of zygotes.
        const float n = float(mAll.size());
        const float pLow = float(lows) / n;
        const float pHigh = float(highs) / n;
        const float z = float(mWanted->getInt());
        // Each group is made whole on its own, so the total can miss the wanted number: 10 zygotes
        // at equal frequencies give four products of 2.5.
        const int lowLow = wholePart(z * pLow * pLow);
        const int highHigh = wholePart(z * pHigh * pHigh);
        const int mixed = wholePart(z * pLow * pHigh);
        Trait* stage = mStage->getTrait();
        if (!stage)
            return true;
        const kelString zygote = mZygote->getString();
        GenotypeMaker maker(runningSiteOf(site), mDiploid, mParentLocus);
        maker.makeGroup(lowLow, low, low, stage, zygote);
        maker.makeGroup(highHigh, high, high, stage, zygote);
        // The mixed genotype is made twice, once for each order of the two copies, which together
        // give the 2pq of the expected proportions.
        maker.makeGroup(mixed, low, high, stage, zygote);
        maker.makeGroup(mixed, high, low, stage, zygote);
        killGametes(site, gametes);
        return true;
    });
}

GametesToZygotesRandomPopRule::GametesToZygotesRandomPopRule(kelString name, kelString nickname,
                                                             VisibleModel* model,
                                                             Species* species)
    : GametesToZygotesRule(std::move(name), std::move(nickname), model, species),
      mReplacement(addBoolParameter("Sample with replacement", true))
{
}

// Pairs random female and male gametes, one pair for each position, and then kills all gametes,
// paired or not. Gametes of any other gender take no part in the pairing but die too.
bool GametesToZygotesRandomPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        Species* gametes = mGameteSpecies->getSpecies();
        siteListOf(site, gametes, mAll);
        if (mAll.empty())
            return true;
        mFemales.clear();
        mMales.clear();
        for (IndividualImp* gamete : mAll) {
            const GenderType gender = gamete->getGender();
            if (gender == GENDER_MALE)
                mMales.push_back(gamete);
            else if (gender == GENDER_FEMALE)
                mFemales.push_back(gamete);
        }
        // The scarcer mating type limits the number even when sampling with replacement: 100
        // wanted with 30 females and 45 males gives 30. It also means that, without replacement,
        // neither list runs empty before the last pair is drawn.
        const size_t count =
            std::min({size_t(mWanted->getInt()), mFemales.size(), mMales.size()});
        Trait* stage = mStage->getTrait();
        if (!findLoci(gametes) || !stage)
            return true;
        SimulationSiteImp* imp = runningSiteOf(site);
        imp->getRandomPositions(mPositions, int(count));
        const bool replacement = mReplacement->getBool();
        const int zygote = mZygoteState.indexFor(stage, mZygote->getString());
        GenotypeMaker maker(imp, mDiploid, mParentLocus);
        for (const kelPosition& position : mPositions) {
            const size_t f = randomPickIndex(mFemales.size());
            const size_t m = randomPickIndex(mMales.size());
            IndividualImp* female = mFemales[f];
            IndividualImp* male = mMales[m];
            // The female's allele becomes copy 1 and the male's copy 2. Both are read before the
            // pair may be killed below.
            if (IndividualImp* made = maker.makeAt(position, female->getAllele1(mGameteLocus),
                                                    male->getAllele1(mGameteLocus)))
                made->setDiscreteStateIndex(stage, zygote);
            // A pair is used up even if no zygote came of it. Each gamete leaves its list before
            // it is killed, so a later draw cannot reach it.
            if (!replacement) {
                mFemales.erase(mFemales.begin() + std::ptrdiff_t(f));
                mMales.erase(mMales.begin() + std::ptrdiff_t(m));
                imp->killIndividual(female);
                imp->killIndividual(male);
            }
        }
        killGametes(site, gametes);
        return true;
    });
}

// ---- the switches ----

GreenLightOnPopRule::GreenLightOnPopRule(kelString name, kelString nickname, VisibleModel* model,
                                         Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mLight(addText("Green light site trait")),
      mOn(addText("On trait value"))
{
}

bool GreenLightOnPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        Trait* light = siteTraitNamed(site, mLight->getString());
        const kelString on = mOn->getString();
        if (light && !on.isEmpty())
            runningSiteOf(site)->setDiscreteTraitValue(light, on);
        return true;
    });
}

GameteGreenLightOffPopRule::GameteGreenLightOffPopRule(kelString name, kelString nickname,
                                                       VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mLight(addText("Green light site trait")),
      mOff(addText("Off trait value")),
      mStage(addSpeciesTraitParameter("Life stage trait")),
      mZygote(addText("Zygote trait value")),
      mGameteSpecies(addSpeciesParameter("Gamete species")),
      mWanted(addCount("Number of zygotes", 0))
{
}

// Ends the mating period once enough zygotes exist or no further pair can form. With 100 wanted,
// 80 zygotes and both mating types present, it waits; if one type is missing, it closes with 80;
// at 105 it deletes 5 at random and closes. Closing kills the remaining gametes. A light that is
// already off returns at once, so later steps leave the population alone.
bool GameteGreenLightOffPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        const kelString off = mOff->getString();
        Trait* light = siteTraitNamed(site, mLight->getString());
        if (!light || site->getDiscreteTraitValue(light) == off)
            return true;
        Trait* stage = mStage->getTrait();
        if (!stage)
            return true;
        siteListOf(site, getSpecies(), mAll);
        membersInState(mAll, stage, mZygote->getString(), mChosen);
        const size_t wanted = size_t(mWanted->getInt());
        // mAll is reused for the gametes, so the zygotes must already have been copied to mChosen.
        siteListOf(site, mGameteSpecies->getSpecies(), mAll);
        if (mChosen.size() < wanted && !mAll.empty() && hasFemaleAndMale(mAll))
            return true;
        while (mChosen.size() > wanted) {
            const size_t index = randomPickIndex(mChosen.size());
            IndividualImp* surplus = mChosen[index];
            mChosen.erase(mChosen.begin() + std::ptrdiff_t(index));
            site->deleteIndividual(surplus);
        }
        PopulationCull cull(mAll, site);
        cull.killAll();
        // Looked up again by name, so the write does not rely on a pointer held across the
        // deletions.
        light = siteTraitNamed(site, mLight->getString());
        if (light && !off.isEmpty())
            runningSiteOf(site)->setDiscreteTraitValue(light, off);
        return true;
    });
}

SwitchOnQuantSiteTraitPopRule::SwitchOnQuantSiteTraitPopRule(kelString name, kelString nickname,
                                                             VisibleModel* model,
                                                             Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mTrait(addText("Site trait name"))
{
}

// Raises the trait at each run. From 0 this is what starts the gradual adults to gametes rule when
// both name the same trait; running it again while that rule is at work makes the share grow
// faster.
bool SwitchOnQuantSiteTraitPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        if (Trait* gauge = siteTraitNamed(site, mTrait->getString()))
            runningSiteOf(site)->incrementQuantTraitValue(gauge);
        return true;
    });
}

} // namespace Vantor
