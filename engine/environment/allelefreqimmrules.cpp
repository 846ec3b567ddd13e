/*
 * Adds immigrants to a site with chosen alleles at one locus, in numbers that follow from allele
 * frequencies, from fixed genotype counts or from survival rates. Each doImmigration finds the
 * site, checks the time step and then has the species' immigrants made at positions supplied by
 * the site. Alleles are set first, trait values are worked out from them next, and sex and life
 * stage come last. Most rules plan whole genotype groups and share the group helpers;
 * AlleleFreqImmRule2 draws the alleles of each immigrant separately. initParameters must have run,
 * otherwise doImmigration returns without effect.
 */
#include "engine/environment/allelefreqimmrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/allele.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualimp.h"
#include "engine/population/locusimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <vector>

namespace Vantor {

namespace {

// Far above the range of int, and converting such a float to int is undefined behaviour, so counts
// pass through clampedCount before the cast.
constexpr float kLargest = 1e37f;
const kelString kMale("Male");
const kelString kFemale("Female");

// The allele a text stands for: its first character, '`' for "".
char alleleOf(const kelString& text)
{
    return text.charAt(0);
}

// The integer part, plus 1 when the fraction is 0.5 or more.
int roundedHalfUp(float value)
{
    const float count = ImmigrationRule::clampedCount(value);
    const int whole = int(count);
    // 2.5 gives 3 and 2.4 gives 2.
    return count - float(whole) >= 0.5f ? whole + 1 : whole;
}

LocusImp* locusNamed(SpeciesImp* species, const StringParameter* name)
{
    // A missing species or parameter gives null just as an unknown locus does, so callers need one
    // test for all three.
    return species && name ? species->genome().getLocus(name->getString()) : nullptr;
}

// The locus when it has exactly two alleles and the species is diploid.
LocusImp* diploidTwoAlleleLocus(SpeciesImp* species, const StringParameter* name)
{
    LocusImp* locus = locusNamed(species, name);
    // The order matters: a locus that is not null proves that species is not null either, so it
    // may be dereferenced in the last test.
    if (!locus || locus->getAlleleCount() != 2 || species->getGeneticMultiplicity() != 2)
        return nullptr;
    return locus;
}

// The states a batch's immigrants are given, and the life stage they all
// take, if any: each text is turned into its state's index once for the
// batch, not for every immigrant.
struct ImmigrantStates {
    DiscreteTraitState male;
    DiscreteTraitState female;
    // Null means that the batch sets no life stage, and the two members below are then unused.
    Trait* stageTrait = nullptr;
    kelString stage;
    DiscreteTraitState stageState;
};

// What follows setting an immigrant's alleles: its trait values again from
// its genome, then its "Sex" by its index in the group.
void finishGenotype(IndividualImp* immigrant, SimulationSiteImp* site, int index, int groupSize,
                    ImmigrantStates& states)
{
    immigrant->initializeTraitValues(immigrant, site);
    // An immigrant may be dead after its trait values are set; it then gets no sex, and callers
    // must test isAlive again before changing it further.
    if (!immigrant->isAlive())
        return;
    if (Trait* sex = immigrant->getSpecies()->getGenderTrait()) {
        // Integer division gives the odd one to the females: in a group of 5, indices 0 and 1 are
        // male and 2 to 4 female, and a group of 1 is female. groupSize is the planned count, not
        // the number really created.
        const int state = index < groupSize / 2 ? states.male.indexFor(sex, kMale)
                                                : states.female.indexFor(sex, kFemale);
        immigrant->setDiscreteStateIndex(sex, state);
    }
}

// The alleles of one group.
struct Genotype {
    // A haploid immigrant receives one allele only, so the haploid callers pass the same value
    // twice and do not alternate.
    char first;
    char second;
    // Heterozygotes take first/second at even indices, second/first at odd.
    bool alternates;
};

// The genotype steps for count immigrants at positions[begin], ... (as many
// as the list holds); an immigrant the species did not make uses its
// position up all the same. Answers the index after the group's positions.
size_t addGenotypeGroup(ImmigrationRule& rule, SimulationSiteImp* site,
                        const std::vector<kelPosition>& positions, size_t begin, int count,
                        LocusImp* locus, Genotype genotype, bool diploid,
                        ImmigrantStates& states)
{
    // A negative count becomes 0, and the end never passes the list: with 10 positions, begin 8
    // and count 5 the group stops at 10.
    const size_t end = std::min(positions.size(), begin + size_t(std::max(count, 0)));
    for (size_t at = begin; at < end; ++at) {
        // Counted from the position, not from the immigrants made, so a failed creation does not
        // shift the sex or allele order of those after it.
        const int index = int(at - begin);
        IndividualImp* immigrant = rule.createImmigrant(site, positions[at]);
        if (!immigrant)
            continue;
        // Since the first half of a group is male, alternating by index spreads both allele orders
        // over both sexes: of 4 heterozygotes, 0 and 1 are male and 2 and 3 female, and each pair
        // holds one of each order.
        const bool swapped = genotype.alternates && index % 2 == 1;
        immigrant->setAllele1(locus, swapped ? genotype.second : genotype.first);
        if (diploid)
            immigrant->setAllele2(locus, swapped ? genotype.first : genotype.second);
        finishGenotype(immigrant, site, index, count, states);
        // Comes after finishGenotype because that call sets the trait values anew from the genome.
        if (states.stageTrait && immigrant->isAlive())
            immigrant->setDiscreteStateIndex(
                states.stageTrait, states.stageState.indexFor(states.stageTrait, states.stage));
    }
    return end;
}

// A diploid group at points of its own.
void addGroupAtOwnPositions(ImmigrationRule& rule, SimulationSiteImp* site, int count,
                            LocusImp* locus, Genotype genotype, ImmigrantStates& states)
{
    std::vector<kelPosition> positions;
    // A count found as a remainder after two roundings can drop below zero; it then asks for no
    // positions and adds nobody.
    site->getRandomPositions(positions, std::max(count, 0));
    addGenotypeGroup(rule, site, positions, 0, count, locus, genotype, true, states);
}

// The three diploid groups of a two-allele locus, each at points of its
// own: low/low, high/high, then the heterozygotes (low/high first), low and
// high being the smallest and the largest allele value.
void addLowHighGroups(ImmigrationRule& rule, SimulationSiteImp* site, LocusImp* locus,
                      int lowCount, int highCount, int heterozygousCount,
                      ImmigrantStates& states)
{
    const char low = locus->getLowestAlleleValue();
    const char high = locus->getHighestAlleleValue();
    // The counts are plain ints in the order low, high, heterozygous, so a call with two of them
    // swapped still compiles.
    addGroupAtOwnPositions(rule, site, lowCount, locus, {low, low, false}, states);
    addGroupAtOwnPositions(rule, site, highCount, locus, {high, high, false}, states);
    addGroupAtOwnPositions(rule, site, heterozygousCount, locus, {low, high, true}, states);
}

// The index of the first frequency whose running sum is not below one draw;
// the last when rounding leaves the draw above the total.
size_t drawIndex(const std::vector<double>& frequencies)
{
    // The list must not be empty, because front() is read at once. With 0.2, 0.5, 0.3 and a draw
    // of 0.6 the sum goes from 0.2 to 0.7 and the index is 1.
    const double r = kelTools::randomFloat();
    double sum = frequencies.front();
    size_t index = 0;
    while (r > sum && index + 1 < frequencies.size())
        sum += frequencies[++index];
    return index;
}

} // namespace

AlleleFreqBaseImmRule::~AlleleFreqBaseImmRule()
{
    deleteOwnParameters();
}

void AlleleFreqBaseImmRule::initParameters()
{
    mTimestep = declareTimestepParameter();
    mNumber = addFloatParameter("Number of immigrants", true, 0.0f, kLargest, 0.0f);
    mLocusName = addStringParameter("Locus name", false, nullptr, "");
    mAllele = addStringParameter("Allele", false, nullptr, "0");
}

double AlleleFreqBaseImmRule::getAlleleFrequency()
{
    // Used unless a derived rule overrides it; for a diploid species it means a quarter, a half
    // and a quarter of the three genotypes.
    return 0.5;
}

void AlleleFreqBaseImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t timestep)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    // mAllele is declared last, so testing it also covers the parameters declared before it. The
    // other rules test their last parameter in the same way.
    if (!site || !mAllele || !isChosenTimestep(mTimestep, timestep))
        return;
    // A return inside the lambda leaves only the lambda, and a standard exception comes out as the
    // engine's "Simulation error".
    asSimulationError([&]() {
        const int n = int(clampedCount(mNumber->typedValue()));
        std::vector<kelPosition> positions;
        // Requested before the locus is checked, so the site is asked for positions even when
        // nobody is added in the end.
        site->getRandomPositions(positions, std::max(n, 0));
        LocusImp* locus = locusNamed(speciesImp(), mLocusName);
        if (!locus || locus->getAlleleCount() != 2)
            return;
        const char a = alleleOf(mAllele->getString());
        if (!locus->isAllele(a))
            return;
        const std::vector<Allele*> alleles = locus->getAlleles();
        // The other allele of the pair. Both indices exist because the locus was found to have
        // exactly two alleles, and a is known to be one of them.
        const char b = alleles[0]->getAlleleValue() == a ? alleles[1]->getAlleleValue()
                                                          : alleles[0]->getAlleleValue();
        // Asked once per batch: a derived rule may answer with a random value, and all groups must
        // be planned from the same one.
        const double pDouble = getAlleleFrequency();
        const float p = float(pDouble);
        const float q = float(1.0 - pDouble);
        ImmigrantStates states;

        switch (speciesImp()->getGeneticMultiplicity()) {
        case 1: {
            // Cut down, not rounded: 10 immigrants at 0.25 give 2 with a, and the remaining 8 take
            // b, so the total stays n.
            const int withA = int(clampedCount(float(n) * p));
            const size_t next = addGenotypeGroup(*this, site, positions, 0, withA, locus,
                                                 {a, a, false}, false, states);
            addGenotypeGroup(*this, site, positions, next, n - withA, locus, {b, b, false}, false,
                             states);
            break;
        }
        case 2: {
            // Splits the batch by p squared, 2pq and the rest. For n = 10 and p = 0.3 these are
            // 0.9, rounded to 1, and 4.2, rounded to 4, which leaves 5 for the other homozygotes.
            // Taking the last count as the remainder keeps the total at n.
            const int homozygousA = roundedHalfUp(p * p * float(n));
            const int heterozygous = roundedHalfUp(2.0f * p * q * float(n));
            const int homozygousB = n - heterozygous - homozygousA;
            size_t next = addGenotypeGroup(*this, site, positions, 0, homozygousA, locus,
                                           {a, a, false}, true, states);
            // Each group starts where the one before ended, so the three share one list without
            // using a position twice.
            next = addGenotypeGroup(*this, site, positions, next, homozygousB, locus,
                                    {b, b, false}, true, states);
            addGenotypeGroup(*this, site, positions, next, heterozygous, locus, {a, b, true},
                             true, states);
            break;
        }
        // Species with other multiplicities receive no immigrants from this rule.
        default:
            break;
        }
    });
}

void AlleleFreqImmRule::initParameters()
{
    // Declared ahead of the base parameters, so the base's test of mAllele covers this one too.
    mFrequency = addFloatParameter("Allele frequency", true, 0.0f, 1.0f, 0.0f);
    AlleleFreqBaseImmRule::initParameters();
}

double AlleleFreqImmRule::getAlleleFrequency()
{
    return mFrequency ? double(mFrequency->typedValue()) : 0.0;
}

double AlleleRandFreqImmRule::getAlleleFrequency()
{
    // Eight equal steps: a draw of 0.5 gives k = 4 and the frequency 0.5, and the results run from
    // 0.1 to 0.8. A draw of exactly 1 would give k = 8, which is folded back to 0.
    int k = int(8.0f * kelTools::randomFloat());
    if (k == 8)
        k = 0;
    return (k + 1) * 0.1;
}

AlleleFreqImmRule2::~AlleleFreqImmRule2()
{
    deleteOwnParameters();
}

void AlleleFreqImmRule2::initParameters()
{
    mTimestep = declareTimestepParameter();
    mNumber = addFloatParameter("Number of immigrants", true, 0.0f, kLargest, 0.0f);
    mLocusName = addStringParameter("Locus name", false, nullptr, "");
    mAlleles = addStringVectorParameter("Alleles");
    mFrequencies = addDoubleVectorParameter("Allele frequencies", true, 1, 0.0, 1.0);
}

void AlleleFreqImmRule2::doImmigration(ModelSiteImp* modelSite, uint32_t timestep)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    if (!site || !mFrequencies || !isChosenTimestep(mTimestep, timestep))
        return;
    const int n = stochasticRound(mNumber->typedValue());
    std::vector<kelPosition> positions;
    site->getRandomPositions(positions, std::max(n, 0));
    LocusImp* locus = locusNamed(speciesImp(), mLocusName);
    if (!locus)
        return;
    // The values need not add up to 1: 2, 3 and 5 act as 0.2, 0.3 and 0.5.
    const std::vector<double> frequencies =
        VantorGlobals::makeSumToUnity(mFrequencies->getValues());
    const kelStringVector& texts = mAlleles->getStrings();
    // drawIndex needs at least one frequency, and its result indexes the allele list, so both
    // lists must have the same length.
    if (texts.empty() || texts.size() != frequencies.size())
        return;
    std::vector<char> alleles;
    // All alleles are checked before the first immigrant is made, so one that the locus does not
    // know cancels the whole batch, not part of it.
    for (const kelString& text : texts) {
        const char allele = alleleOf(text);
        if (!locus->isAllele(allele))
            return;
        alleles.push_back(allele);
    }
    const bool diploid = speciesImp()->getGeneticMultiplicity() == 2;
    ImmigrantStates states;
    for (size_t i = 0; i < positions.size(); ++i) {
        IndividualImp* immigrant = createImmigrant(site, positions[i]);
        if (!immigrant)
            continue;
        // The two alleles come from independent draws, so genotype numbers vary from batch to
        // batch; an allele at 0.2 is homozygous in about 4 percent of diploid immigrants.
        immigrant->setAllele1(locus, alleles[drawIndex(frequencies)]);
        if (diploid)
            immigrant->setAllele2(locus, alleles[drawIndex(frequencies)]);
        // The whole batch counts as one group here, so the sexes split at n / 2 across all
        // positions.
        finishGenotype(immigrant, site, int(i), n, states);
    }
}

LifeStageGenotypeFreqImmRule::~LifeStageGenotypeFreqImmRule()
{
    deleteOwnParameters();
}

void LifeStageGenotypeFreqImmRule::initParameters()
{
    mTimestep = declareTimestepParameter();
    mStageTrait = addSpeciesTraitParameter("Life stage trait");
    mStage = addStringParameter("Life stage", false, nullptr, "");
    mLocusName = addStringParameter("Locus name", false, nullptr, "");
    mLow = addIntParameter("Number of homozygous (low) immigrants", true, 0, 32767, 0);
    mHeterozygous = addIntParameter("Number of heterozygous immigrants", true, 0, 32767, 0);
    mHigh = addIntParameter("Number of homozygous (high) immigrants", true, 0, 32767, 0);
}

void LifeStageGenotypeFreqImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t timestep)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    if (!site || !mHigh || !isChosenTimestep(mTimestep, timestep))
        return;
    asSimulationError([&]() {
        LocusImp* locus = diploidTwoAlleleLocus(speciesImp(), mLocusName);
        if (!locus)
            return;
        ImmigrantStates states;
        // Without a chosen trait the stage text is not read and immigrants keep the stage their
        // initialisation gave them.
        states.stageTrait = mStageTrait->getTrait();
        if (states.stageTrait)
            states.stage = mStage->getString();
        addLowHighGroups(*this, site, locus, mLow->typedValue(), mHigh->typedValue(),
                         mHeterozygous->typedValue(), states);
    });
}

Kuru7ImmRule::~Kuru7ImmRule()
{
    deleteOwnParameters();
}

void Kuru7ImmRule::initParameters()
{
    mTimestep = declareTimestepParameter();
    mNumber = addIntParameter("Number of immigrants", true, 0, 32767, 0);
    mLocusName = addStringParameter("Locus name", false, nullptr, "");
    mMinimumP = addFloatParameter("Minimum p", true, 0.0f, 1.0f, 0.0f);
    mMaximumP = addFloatParameter("Maximum p", true, 0.0f, 1.0f, 1.0f);
    mRoundP = addBoolParameter("Round p to tenths", true);
    mLowSurvival = addFloatParameter("Homozygous (low) survival rate", true, 0.0f, 1.0f, 1.0f);
    mHeterozygousSurvival = addFloatParameter("Heterozygous survival rate", true, 0.0f, 1.0f, 1.0f);
    mHighSurvival = addFloatParameter("Homozygous (high) survival rate", true, 0.0f, 1.0f, 1.0f);
}

void Kuru7ImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t timestep)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    if (!site || !mHighSurvival || !isChosenTimestep(mTimestep, timestep))
        return;
    asSimulationError([&]() {
        LocusImp* locus = diploidTwoAlleleLocus(speciesImp(), mLocusName);
        if (!locus)
            return;
        const float wL = mLowSurvival->typedValue();
        const float wH = mHeterozygousSurvival->typedValue();
        const float wB = mHighSurvival->typedValue();
        const float minimum = mMinimumP->typedValue();
        // Evenly spread between the two limits and drawn once, so the whole batch shares one p,
        // the frequency of the low allele.
        float p = minimum + (mMaximumP->typedValue() - minimum) * kelTools::randomFloat();
        // 0.26 becomes 3 tenths, 0.3.
        if (mRoundP->typedValue())
            p = float(roundedHalfUp(10.0f * p)) / 10.0f;
        const float q = 1.0f - p;
        // The mean survival over the three genotypes. Dividing by it turns the surviving shares
        // back into fractions of 1, so the batch size does not shrink with the survival rates.
        const float w = wH * 2.0f * p * q + wL * p * p + wB * q * q;
        // Nobody survives selection: there are no proportions to draw from.
        if (!(w > 0.0f))
            return;
        const int n = mNumber->typedValue();
        // With n = 12, p = 0.5 and survival rates of 1 for low and heterozygous and 0 for high, w
        // is 0.75, which gives 4 low, 8 heterozygous and a remainder of 0 high.
        const int nL = roundedHalfUp(float(n) * wL * p * p / w);
        const int nH = roundedHalfUp(2.0f * float(n) * wH * p * q / w);
        const int nB = n - nH - nL;
        ImmigrantStates states;
        addLowHighGroups(*this, site, locus, nL, nB, nH, states);
    });
}

} // namespace Vantor
