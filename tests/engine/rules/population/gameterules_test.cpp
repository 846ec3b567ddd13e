/*
 * Checks the rules that turn adults into gametes and gametes into zygotes, along with the site
 * switches that start and stop mating. Helpers in the unnamed namespace fill in the parameters
 * that several tests share, and a test then sets what is special to its case. Fish and gametes are
 * two species in one World: the first rules kill adults and leave gametes marked by allele and
 * mating type, the next use up those gametes and leave fish in the zygote stage. The last test
 * joins these steps with the survival rules over four generations and compares genotype shares
 * with theory.
 */
#include "engine/rules/population/gameterules.h"

#include "tests/engine/rules/population/lifecycle_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Vantor;
using namespace LifeCycleWorld;

using Counts = std::map<std::string, int>;

// Live gametes per allele and mark: "A Female", "B Male" ...
Counts gameteKinds(World& w)
{
    // A kind without gametes gets no entry, so comparing the whole map also shows that no
    // unexpected kind was made.
    Counts counts;
    for (IndividualImp* gamete : w.live(w.gam()))
        ++counts[std::string(1, gamete->getAllele1("L")) + " " +
                 gamete->getDiscreteTraitValue(w.gam()->getGenderTrait()).constData()];
    return counts;
}

// The name argument lets the gradual rule share this setup, but its caller still has to set "Site
// switch trait name". Both mutation rates stay at their defaults unless the caller sets them.
std::unique_ptr<PopulationRule> adultsToGametes(World& w, int perAdult,
                                                const char* name = "Adults To Gametes")
{
    std::unique_ptr<PopulationRule> rule = w.make(name);
    set(*rule, "Life stage trait", "Fish.Stage");
    set(*rule, "Adult trait value", "adult");
    set(*rule, "Number of gametes per adult", std::to_string(perAdult));
    set(*rule, "Gamete species", "Gam");
    set(*rule, "Locus name", "L");
    return rule;
}

// Serves both the ideal and the random rule, which share these five parameters; "Sample with
// replacement" exists for the random one only and is left to the caller.
std::unique_ptr<PopulationRule> gametesToZygotes(World& w, const char* name, int wanted)
{
    std::unique_ptr<PopulationRule> rule = w.make(name);
    set(*rule, "Life stage trait", "Fish.Stage");
    set(*rule, "Zygote trait value", "zygote");
    set(*rule, "Gamete species", "Gam");
    set(*rule, "Locus name", "L");
    set(*rule, "Number of zygotes", std::to_string(wanted));
    return rule;
}

// The caller must turn the site's "Light" on first, since the rule does nothing while it is off.
// Unlike the zygote rules this one takes no locus: it looks at mating types and stages, not at
// alleles.
std::unique_ptr<PopulationRule> greenLightOff(World& w, int wanted)
{
    std::unique_ptr<PopulationRule> rule = w.make("Gamete Green Light Off");
    set(*rule, "Green light site trait", "Light");
    set(*rule, "Off trait value", "off");
    set(*rule, "Life stage trait", "Fish.Stage");
    set(*rule, "Zygote trait value", "zygote");
    set(*rule, "Gamete species", "Gam");
    set(*rule, "Number of zygotes", std::to_string(wanted));
    return rule;
}

} // namespace

TEST(GameteRules, ParametersInTheirOrder)
{
    World w;
    const kelStringVector gametes = {"Life stage trait", "Adult trait value",
                                     "Number of gametes per adult", "Gamete species",
                                     "Locus name", "Mutation rate (low to high)",
                                     "Mutation rate (high to low)"};
    // The gradual rule has the same parameters with the switch trait put in front, so its list is
    // built from the other and a change to the shared part is made once.
    kelStringVector gradual = gametes;
    gradual.insert(gradual.begin(), "Site switch trait name");
    const kelStringVector zygotes = {"Life stage trait", "Zygote trait value", "Gamete species",
                                     "Locus name", "Number of zygotes"};
    kelStringVector random = zygotes;
    random.push_back("Sample with replacement");
    const std::pair<const char*, kelStringVector> cases[] = {
        {"Adults To Gametes", gametes},
        {"Adults to Gametes Gradual", gradual},
        {"Gametes To Zygotes (Ideal)", zygotes},
        {"Gametes To Zygotes (Random)", random},
        {"Green Light On", {"Green light site trait", "On trait value"}},
        {"Gamete Green Light Off",
         {"Green light site trait", "Off trait value", "Life stage trait", "Zygote trait value",
          "Gamete species", "Number of zygotes"}},
        {"Switch On Quantitative Site Trait", {"Site trait name"}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<PopulationRule> rule = w.make(c.first);
        // Stops here if the name is unknown, because the next line dereferences the rule.
        ASSERT_TRUE(rule);
        EXPECT_EQ(parameterNames(*rule), c.second) << c.first;
    }
}

TEST(GameteRules, AdultsToGametesCountsAndMarks)
{
    // A null sex leaves the adult's gender alone, as in the cases where fish have no gender trait.
    // adultsLeft is 1 or 0, since each case starts with a single AB adult.
    struct Case {
        const char* what;
        bool fishGender;
        const char* sex;
        int perAdult;
        Counts gametes;
        size_t adultsLeft;
    };
    // Without gender, four gametes cover both alleles in both mating types. Two give only A Female
    // and B Male, and six are the four plus those two again: A Female 2, B Male 2 and one of each
    // other kind. One per adult is too few for a pair, so nothing is made and the adult must live.
    // With gender, all four take the parent's type and only the alleles are split, two and two.
    const Case cases[] = {
        {"no gender, 4 per adult", false, nullptr, 4,
         {{"A Female", 1}, {"A Male", 1}, {"B Female", 1}, {"B Male", 1}}, 0},
        {"no gender, 2 per adult: one of each type", false, nullptr, 2,
         {{"A Female", 1}, {"B Male", 1}}, 0},
        {"no gender, 6 per adult", false, nullptr, 6,
         {{"A Female", 2}, {"A Male", 1}, {"B Female", 1}, {"B Male", 2}}, 0},
        {"1 per adult makes none and kills none", false, nullptr, 1, {}, 1},
        {"a female gives female-type gametes", true, "Female", 4, {{"A Female", 2}, {"B Female", 2}}, 0},
        {"a male gives male-type gametes", true, "Male", 4, {{"A Male", 2}, {"B Male", 2}}, 0},
    };
    for (const Case& c : cases) {
        Options options;
        options.fishGender = c.fishGender;
        World w(options);
        IndividualImp* adult = w.addFish("adult", 'A', 'B');
        if (c.sex) {
            ASSERT_TRUE(adult->setDiscreteTraitValue(w.fishImp()->getGenderTrait(), c.sex));
        }
        // The juvenile is a bystander: it must neither make gametes nor be killed.
        w.addFish(1, "juvenile");
        std::unique_ptr<PopulationRule> rule = adultsToGametes(w, c.perAdult);
        w.run(*rule);
        EXPECT_EQ(gameteKinds(w), c.gametes) << c.what;
        EXPECT_EQ(w.states(w.fish(), w.stage())["adult"], int(c.adultsLeft)) << c.what;
        EXPECT_EQ(w.states(w.fish(), w.stage())["juvenile"], 1) << c.what;
        for (IndividualImp* gamete : w.live(w.gam()))
            EXPECT_EQ(gamete->getPosition(), kelPosition(2.0f, 3.0f)) << c.what;
    }
}

TEST(GameteRules, AdultsToGametesMutation)
{
    struct Case {
        const char* lowToHigh;
        const char* highToLow;
        Counts alleles;
    };
    // The adults pass on A, B, A and A twice each.
    const Case cases[] = {
        {"1", "0", {{"B", 8}}},
        {"0", "1", {{"A", 8}}},
        {"1", "1", {{"A", 2}, {"B", 6}}},
        {"0", "0", {{"A", 6}, {"B", 2}}},
    };
    // Without mutation the AB adult gives 2 A and 2 B and the AA adult 4 A, in all 6 A and 2 B. A
    // is the low allele and B the high one. With both rates at 1 the numbers swap to 2 A and 6 B,
    // which shows that a gamete mutates at most once: a second change would turn it back.
    for (const Case& c : cases) {
        World w;
        w.addFish("adult", 'A', 'B');
        w.addFish("adult", 'A', 'A');
        std::unique_ptr<PopulationRule> rule = adultsToGametes(w, 4);
        set(*rule, "Mutation rate (low to high)", c.lowToHigh);
        set(*rule, "Mutation rate (high to low)", c.highToLow);
        w.run(*rule);
        Counts alleles;
        for (IndividualImp* gamete : w.live(w.gam()))
            ++alleles[std::string(1, gamete->getAllele1("L"))];
        EXPECT_EQ(alleles, c.alleles) << c.lowToHigh << c.highToLow;
    }
}

TEST(GameteRules, AdultsToGametesNeedsAGenderedHaploidGameteSpecies)
{
    Options noGender;
    noGender.gameteGender = false;
    Options diploid;
    diploid.gameteMultiplicity = 2;
    // Either fault in the gamete species must stop the rule before it kills anyone, so all three
    // adults are still there and no gamete exists.
    for (const Options& options : {noGender, diploid}) {
        World w(options);
        w.addFish(3, "adult");
        std::unique_ptr<PopulationRule> rule = adultsToGametes(w, 4);
        w.run(*rule);
        EXPECT_TRUE(w.live(w.gam()).empty());
        EXPECT_EQ(w.count(), 3u);
    }
}

TEST(GameteRules, AdultsToGametesGradualFollowsTheSwitch)
{
    struct Case {
        float gauge;
        size_t adultsLeft;
        float gaugeAfter;
    };
    // At gauge 1, two of the 40 adults are used and the gauge moves on to 2. At 20 all are used
    // and the gauge returns to 0, ready for the next switch-on. At 0.4 the switch does not count
    // as on, so adults and gauge both stay.
    const Case cases[] = {
        {1.0f, 38, 2.0f},
        {20.0f, 0, 0.0f},
        {0.4f, 40, 0.4f},
    };
    for (const Case& c : cases) {
        World w;
        w.addFish(40, "adult");
        w.set("Gauge", c.gauge);
        std::unique_ptr<PopulationRule> rule =
            adultsToGametes(w, 4, "Adults to Gametes Gradual");
        set(*rule, "Site switch trait name", "Gauge");
        w.run(*rule);
        EXPECT_EQ(w.count(), c.adultsLeft) << c.gauge;
        // Adults used and gametes made must agree at 4 to 1: 8 gametes for the 2 adults of the
        // first case, 160 for all 40, none for the last.
        EXPECT_EQ(w.live(w.gam()).size(), 4 * (40 - c.adultsLeft)) << c.gauge;
        EXPECT_FLOAT_EQ(w.value("Gauge"), c.gaugeAfter) << c.gauge;
    }
}

TEST(GameteRules, GametesToZygotesIdealMakesHardyWeinbergNumbers)
{
    struct Case {
        int lows;
        int highs;
        Counts zygotes;
    };
    // The counts are 100 times p*p, q*q and p*q, with AB and BA kept apart. With one A and two B,
    // p is 1/3: 11.1, 44.4 and 22.2 become 11, 44 and 22, so 99 zygotes arise and not 100.
    const Case cases[] = {
        {5, 5, {{"AA", 25}, {"BB", 25}, {"AB", 25}, {"BA", 25}}},
        {1, 2, {{"AA", 11}, {"BB", 44}, {"AB", 22}, {"BA", 22}}},
    };
    for (const Case& c : cases) {
        World w;
        // Mating types alternate from Female, yet the expected numbers follow from the alleles
        // alone.
        for (int i = 0; i < c.lows; ++i)
            w.addGamete('A', i % 2 ? "Male" : "Female");
        for (int i = 0; i < c.highs; ++i)
            w.addGamete('B', i % 2 ? "Male" : "Female");
        std::unique_ptr<PopulationRule> rule = gametesToZygotes(w, "Gametes To Zygotes (Ideal)", 100);
        w.run(*rule);
        EXPECT_EQ(w.genotypes(), c.zygotes) << c.lows << "/" << c.highs;
        // All gametes are gone afterwards, although their number sets no limit here: ten gametes
        // gave 100 zygotes in the first case.
        EXPECT_TRUE(w.live(w.gam()).empty());
        EXPECT_EQ(w.states(w.fish(), w.stage()), (Counts{{"zygote", int(w.count())}}));
    }
}

TEST(GameteRules, GametesToZygotesRandomPairsFemalesWithMales)
{
    for (bool replacement : {true, false}) {
        World w;
        for (char allele : {'A', 'A', 'B'})
            w.addGamete(allele, "Female");
        // All males carry B, so a B as second allele in each zygote shows that the first allele
        // comes from the female and the second from the male.
        for (int i = 0; i < 5; ++i)
            w.addGamete('B', "Male");
        std::unique_ptr<PopulationRule> rule =
            gametesToZygotes(w, "Gametes To Zygotes (Random)", 100);
        set(*rule, "Sample with replacement", replacement ? "true" : "false");
        w.run(*rule);
        // The three females limit the result in both modes, even though 100 zygotes are wanted and
        // sampling with replacement could go on. The two males left over are removed as well.
        EXPECT_EQ(w.count(), 3u) << replacement;
        EXPECT_TRUE(w.live(w.gam()).empty());
        Counts fromFemales;
        for (IndividualImp* zygote : w.live(w.fish())) {
            ++fromFemales[std::string(1, zygote->getAllele1("L"))];
            EXPECT_EQ(zygote->getAllele2("L"), 'B');
        }
        // Only without replacement is the outcome certain: each female gamete is used once, so the
        // zygotes carry their A, A and B. With replacement one female may be drawn several times.
        if (!replacement) {
            EXPECT_EQ(fromFemales, (Counts{{"A", 2}, {"B", 1}}));
        }
    }
}

// Each run's zygotes take the zygote state the rule holds at that run; a
// text that is no state leaves them in the stage's default ("zygote").
TEST(GameteRules, GametesToZygotesRandomSetsTheStateNamedAtEachRun)
{
    // Each pair holds the text given to the rule and the state expected from it. "juvenile" comes
    // back after "larva" to show that an unknown name does not spoil later runs.
    const std::pair<const char*, const char*> runs[] = {
        {"juvenile", "juvenile"}, {"adult", "adult"}, {"larva", "zygote"}, {"juvenile", "juvenile"}};
    World w;
    std::unique_ptr<PopulationRule> rule = gametesToZygotes(w, "Gametes To Zygotes (Random)", 2);
    for (const auto& r : runs) {
        w.running()->killAllIndividuals();
        for (int i = 0; i < 2; ++i) {
            w.addGamete('A', "Female");
            w.addGamete('B', "Male");
        }
        set(*rule, "Zygote trait value", r.first);
        w.run(*rule);
        EXPECT_EQ(w.states(w.fish(), w.stage()), (Counts{{r.second, 2}})) << r.first;
    }
}

TEST(GameteRules, GametesToZygotesRandomWithoutAStageKeepsTheGametes)
{
    World w;
    w.addGamete('A', "Female");
    w.addGamete('B', "Male");
    // Made by hand because the helper would set the life stage trait, the very parameter that has
    // to be absent. Without it the rule must stop before it uses up the pair of gametes.
    std::unique_ptr<PopulationRule> rule = w.make("Gametes To Zygotes (Random)");
    set(*rule, "Gamete species", "Gam");
    set(*rule, "Locus name", "L");
    w.run(*rule);
    EXPECT_EQ(w.count(), 0u);
    EXPECT_EQ(w.live(w.gam()).size(), 2u);
}

TEST(GameteRules, GreenLightOffOnceTheZygotesAreComplete)
{
    World w;
    w.running()->setDiscreteTraitValue(kelString("Light"), kelString("on"));
    w.addFish(12, "zygote");
    w.addFish(2, "adult");
    w.addGamete('A', "Female");
    w.addGamete('A', "Male");
    // Ten zygotes are wanted and twelve exist, so the run must kill two of them, remove the
    // gametes and turn the light off. The two adults are not part of that count.
    std::unique_ptr<PopulationRule> rule = greenLightOff(w, 10);
    w.run(*rule);
    EXPECT_EQ(w.states(w.fish(), w.stage()), (Counts{{"adult", 2}, {"zygote", 10}}));
    EXPECT_TRUE(w.live(w.gam()).empty());
    EXPECT_EQ(w.running()->getDiscreteTraitValue(kelString("Light")), kelString("off"));
    // The light is off: a second call leaves the new gametes alone.
    w.addGamete('A', "Female");
    w.addFish(3, "zygote");
    w.run(*rule);
    EXPECT_EQ(w.live(w.gam()).size(), 1u);
    // 12 fish plus the 3 new ones: the 13 zygotes are again above the target of 10, but with the
    // light off none is removed.
    EXPECT_EQ(w.count(), 15u);
}

TEST(GameteRules, GreenLightStaysOnWhileBothMatingTypesRemain)
{
    struct Case {
        const char* what;
        std::vector<const char*> gametes;
        bool off;
    };
    // Three zygotes are far from the ten wanted, so only the gametes decide. While one of each
    // type is left another pair can form and the light stays on; with one type or none it goes off
    // short of the target.
    const Case cases[] = {
        {"both types", {"Female", "Male"}, false},
        {"females only", {"Female", "Female"}, true},
        {"no gametes", {}, true},
    };
    for (const Case& c : cases) {
        World w;
        w.running()->setDiscreteTraitValue(kelString("Light"), kelString("on"));
        w.addFish(3, "zygote");
        for (const char* sex : c.gametes)
            w.addGamete('A', sex);
        std::unique_ptr<PopulationRule> rule = greenLightOff(w, 10);
        w.run(*rule);
        EXPECT_EQ(w.running()->getDiscreteTraitValue(kelString("Light")),
                  kelString(c.off ? "off" : "on"))
            << c.what;
        EXPECT_EQ(w.count(), 3u) << c.what;
    }
}

TEST(GameteRules, GreenLightOnAndTheQuantitativeSwitch)
{
    for (const char* on : {"on", ""}) {
        World w;
        std::unique_ptr<PopulationRule> light = w.make("Green Light On");
        set(*light, "Green light site trait", "Light");
        set(*light, "On trait value", on);
        w.run(*light);
        EXPECT_EQ(w.running()->getDiscreteTraitValue(kelString("Light")),
                  kelString(*on ? "on" : "off"));
    }
    World w;
    std::unique_ptr<PopulationRule> gauge = w.make("Switch On Quantitative Site Trait");
    set(*gauge, "Site trait name", "Gauge");
    w.run(*gauge);
    // The second run brings the gauge to 2, so the rule adds 1 each time and does not merely set
    // the trait to 1.
    w.run(*gauge);
    EXPECT_FLOAT_EQ(w.value("Gauge"), 2.0f);
}

// Zygote -> juvenile -> adult -> gametes -> zygote, generation after
// generation, from a population far from equilibrium (only homozygotes):
// after random union of gametes the genotype shares follow p^2, 2pq, q^2.
TEST(GameteRules, GenerationsStayNearHardyWeinberg)
{
    World w;
    w.addFish(600, "zygote", 'A', 'A');
    w.addFish(400, "zygote", 'B', 'B');
    std::unique_ptr<PopulationRule> toJuveniles = w.make("Zygotes To Juveniles");
    set(*toJuveniles, "Life stage trait", "Fish.Stage");
    set(*toJuveniles, "Zygote trait value", "zygote");
    set(*toJuveniles, "Juvenile trait value", "juvenile");
    std::unique_ptr<PopulationRule> toAdults = w.make("Juveniles To Adults");
    set(*toAdults, "Life stage trait", "Fish.Stage");
    set(*toAdults, "Juvenile trait value", "juvenile");
    set(*toAdults, "Adult trait value", "adult");
    set(*toAdults, "Variable survival trait", "Fish.Mark");
    set(*toAdults, "Survival trait value 1", "a");
    set(*toAdults, "Survival rate 1", "0.8");
    // Four gametes per adult leave a wide margin: 800 surviving adults would give 3200 gametes,
    // 1600 of them female, for the 1000 zygotes wanted.
    std::unique_ptr<PopulationRule> toGametes = adultsToGametes(w, 4);
    std::unique_ptr<PopulationRule> toZygotes =
        gametesToZygotes(w, "Gametes To Zygotes (Random)", 1000);
    for (int generation = 1; generation <= 4; ++generation) {
        // The order matters, as each rule picks up the stage that the one before it leaves behind;
        // run in another order, a generation would stall at some stage.
        for (PopulationRule* rule : {toJuveniles.get(), toAdults.get(), toGametes.get()})
            w.run(*rule);
        // The gametes carry the adults' allele share.
        int gameteA = 0;
        for (IndividualImp* gamete : w.live(w.gam()))
            gameteA += gamete->getAllele1("L") == 'A' ? 1 : 0;
        // Takes p from this generation's own gametes, so chance drift since the start does not
        // count as an error. It must be read before the next rule, which uses up the gametes.
        const double p = double(gameteA) / double(w.live(w.gam()).size());
        w.run(*toZygotes);
        w.running()->deleteDeadIndividuals();
        Counts g = w.genotypes();
        const double n = double(w.count());
        ASSERT_GT(n, 500.0) << generation;
        EXPECT_EQ(w.states(w.fish(), w.stage()), (Counts{{"zygote", int(n)}}));
        const double q = 1.0 - p;
        // At p = 0.6 theory gives 0.36, 0.48 and 0.16, while the starting fish have 0.6, 0 and
        // 0.4, so a rule that failed to mix would miss by far. With some 1000 zygotes a share
        // scatters by about 0.016, which makes 0.05 roughly three standard deviations.
        EXPECT_NEAR(g["AA"] / n, p * p, 0.05) << generation;
        EXPECT_NEAR((g["AB"] + g["BA"]) / n, 2.0 * p * q, 0.05) << generation;
        EXPECT_NEAR(g["BB"] / n, q * q, 0.05) << generation;
        // Drift adds up over the generations, hence the wider margin around the starting share of
        // 0.6.
        EXPECT_NEAR(p, 0.6, 0.08) << generation;
    }
}
