// Filament growth and shrinkage, breaking, and the motor-protein rules.
#include "engine/parameters/sitetraitparameter.h"
#include "engine/rules/cellmechanics/motorrules.h"
#include "tests/engine/rules/cellmechanics/cell_fixture.h"
#include "tests/engine/support/getter_doubles.h"

#include <cmath>

using namespace Vantor;
using namespace CellFixture;

namespace {

// Runs the filament and motor rules on tiny hand-built cells and checks what is left behind: which
// individuals live, how they are linked and what their traits hold. Filament lays a row of linked
// monomers for the growing and breaking rules, while Motor sets up one motor with its parts for
// the elastic force rule. Both get the rule from their own cell and bind its trait parameters, and
// a test then adds its numbers before the run. Table rows build a fresh cell, except in the
// capture test, where one rule is edited between runs.
struct Filament
{
    // Declared before the rule because members are initialised in order of declaration and the
    // constructor asks this cell for the rule.
    Cell cell;
    std::unique_ptr<BehaviorRule> rule;
    explicit Filament(const char* key = "Grow Filament") : rule(cell.behavior(key))
    {
        use(cell, *rule, "Plus neighbor trait", "Part", "Plus");
        use(cell, *rule, "Minus neighbor trait", "Part", "Minus");
        use(cell, *rule, "Branch neighbor trait", "Part", "Branch");
        // The struct serves both "Grow Filament" and "Break Filament", so this trait is bound just
        // where the rule has a parameter of that name.
        if (rule->getParameter("Orientation trait"))
            use(cell, *rule, "Orientation trait", "Part", "Orientation");
    }
    // n linked monomers along x from (10, 10), minus end first.
    std::vector<IndividualImp*> chain(int n)
    {
        std::vector<IndividualImp*> parts;
        for (int i = 0; i < n; ++i) {
            parts.push_back(cell.add("Part", 10.0f + float(i), 10.0f));
            // Joins the earlier monomer to the later one, so Plus links lead to higher indices:
            // parts[0] is the minus end and parts[n - 1] the plus end.
            if (i > 0)
                cell.join(parts[size_t(i) - 1], parts.back());
        }
        return parts;
    }
};

// A rate of 2.5 takes two monomers, and a third when the draw is below 0.5. The loss is also
// capped by the run of "Yes" monomers at the plus end: with one marked it is 1 and with two it is
// 2, even on a low draw.
TEST(GrowFilament, DepolymerisingPlusEndShrinksByTwoOrThree)
{
    struct Case
    {
        int depolymerising; // monomers from the plus end in the "Yes" state
        bool drawBelowHalf;
        int removed;
    };
    const Case cases[] = {{5, false, 2}, {5, true, 3}, {1, true, 1}, {2, true, 2}};
    for (const Case& c : cases) {
        Filament f;
        use(f.cell, *f.rule, "Plus-end depolymerization trait", "Part", "Depol");
        setText(*f.rule, "Plus-end depolymerization trait state", "Yes");
        setFloat(*f.rule, "Plus-end depolymerization rate", 2.5f);
        std::vector<IndividualImp*> parts = f.chain(6);
        // Marks backwards from the plus end: 5 covers parts[5] down to parts[1] and leaves
        // parts[0] unmarked, while 1 covers parts[5] alone.
        for (int k = 0; k < c.depolymerising; ++k)
            parts[size_t(5 - k)]->setDiscreteTraitValue(f.cell.trait("Part", "Depol"), "Yes");
        // Find a seed whose plus-end draw falls on the wanted side of 0.5
        // (the minus end is not empty here, so the first draw is the plus end's).
        int32_t seed = -1;
        // Goes on while the draw lies on the wrong side of 0.5, trying -1, -2, -3 and so on, so
        // the seed stays negative.
        while ((peekUniform(seed) < 0.5f) != c.drawBelowHalf)
            --seed;
        // Set after the chain is built and right before the run, so that no setup step can use up
        // the draw the seed was picked for.
        kelTools::sRandomState = seed;
        // False tells the caller that the monomer the rule ran on is gone; parts[5] is the plus
        // end and is lost in all four rows.
        EXPECT_FALSE(f.rule->doRules(parts[5], f.cell.running()));
        EXPECT_EQ(int(f.cell.count("Part")), 6 - c.removed) << c.depolymerising;
        // The survivor next to the cut: parts[3] after two removals, parts[2] after three. Its
        // Plus link must be empty, since a link left over would lead to a dead monomer.
        IndividualImp* end = parts[size_t(5 - c.removed)];
        EXPECT_TRUE(end->isAlive());
        EXPECT_EQ(f.cell.first(end, "Part", "Plus"), nullptr);
    }
}

// The timestep must be strictly greater than the parameter: with 100, step 100 spares the monomer
// and step 101 kills it. A value of -1 turns the catastrophe off, even at step 5000.
TEST(GrowFilament, CatastropheComesOnlyAfterItsTimestep)
{
    struct Case
    {
        float catastrophe;
        uint32_t timestep;
        bool dies;
    };
    for (const Case c : {Case{-1, 5000, false}, Case{100, 100, false}, Case{100, 101, true}}) {
        Filament f;
        setFloat(*f.rule, "Catastrophic depolymerization timestep", c.catastrophe);
        std::vector<IndividualImp*> parts = f.chain(2);
        f.cell.running()->setTimestep(c.timestep);
        // The result is negated because doRules returns false when its own individual died.
        EXPECT_EQ(!f.rule->doRules(parts[0], f.cell.running()), c.dies) << c.timestep;
        EXPECT_EQ(parts[0]->isAlive(), !c.dies);
        if (c.dies) {
            // The death must also clear the neighbour's link back, which makes parts[1] the new
            // minus end.
            EXPECT_EQ(f.cell.first(parts[1], "Part", "Minus"), nullptr);
        }
    }
}

TEST(GrowFilament, PlusEndGrowsOneMonomerAlongTheAxis)
{
    Filament f;
    use(f.cell, *f.rule, "Offset trait", "Part", "Twist");
    f.cell.running()->setQuantTraitValue(f.cell.site()->getTrait("Actin"), 1.0f);
    setFloat(*f.rule, "Plus on rate", 1.0f);
    // The concentration is read from a trait of the site, not of a species, so the parameter takes
    // a pair of site and trait and is set directly instead of through use.
    SiteTraitPair actin(f.cell.site(), f.cell.site()->getTrait("Actin"));
    f.rule->getParameter("Concentration site trait")->setValue(&actin, "site trait");
    std::vector<IndividualImp*> parts = f.chain(2);
    // Run on parts[1], the monomer with no Plus neighbour, since that is where the plus end grows.
    EXPECT_TRUE(f.rule->doRules(parts[1], f.cell.running()));
    ASSERT_EQ(f.cell.count("Part"), 3u);
    IndividualImp* grown = f.cell.first(parts[1], "Part", "Plus");
    ASSERT_TRUE(grown);
    EXPECT_EQ(f.cell.first(grown, "Part", "Minus"), parts[1]);
    // parts[1] lies at x = 11, so the new monomer sits one spacing further along the axis, at 12.
    EXPECT_NEAR(grown->getPosition().x, 12.0f, 1e-6);
    // The new monomer's offset is half a turn plus about 0.2417, which makes 3.3833.
    EXPECT_NEAR(grown->getQuantTraitValue(f.cell.trait("Part", "Twist")),
                float(3.1415926538 + 0.2416609674692154), 1e-6);
}

// The plus end marks the individual it captures with the capture state as
// last edited; a state the target's trait does not have, or no text, leaves
// the target's state as it was. A capture ends the monomer's turn: it grows
// no further.
TEST(GrowFilament, TheCapturedTargetTakesTheCaptureStateAsEdited)
{
    Filament f;
    use(f.cell, *f.rule, "Capture trait", "Head", "State");
    GetterDoubles::ListIndividualGetter targets;
    kelStringVector errors;
    f.rule->setInfoGetter("Plus-end capture target getter", &targets, errors);
    ASSERT_TRUE(errors.empty()) << RulesFixture::joined(errors);
    std::vector<IndividualImp*> parts = f.chain(2);
    IndividualImp* head = f.cell.add("Head", 20.0f, 10.0f);
    targets.answer = {head};
    Trait* state = f.cell.trait("Head", "State");
    // Rows read text, state before, state after. "Captured" is tried from both ATP and ADP, so a
    // rule that fell back to one fixed state would fail one of the two.
    const RulesFixture::StateEdit runs[] = {
        {"ATP", "ADP", "ATP"},      {"ADP-Pi", "ATP", "ADP-Pi"}, {"Captured", "ATP", "ATP"},
        {"Captured", "ADP", "ADP"}, {"", "ATP", "ATP"},          {"ADP", "ATP", "ADP"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.text);
        // The same rule object runs all six rows, so a state looked up once and kept from an
        // earlier row would show up here.
        setText(*f.rule, "Capture state", r.text);
        ASSERT_TRUE(head->setDiscreteTraitValue(state, r.before));
        targets.resetGetter();
        EXPECT_TRUE(f.rule->doRules(parts[1], f.cell.running()));
        EXPECT_EQ(head->getDiscreteTraitValue(state), kelString(r.after));
        EXPECT_EQ(f.cell.count("Part"), 2u);
    }
}

// Runs on the middle one of three monomers, so a break has a neighbour to unlink on both sides. At
// rate 0 the monomer lives, doRules returns true and both links stay; at rate 1 all of that is
// reversed.
TEST(BreakFilament, RateAtLeastTheFactorBreaksAndUnlinks)
{
    for (float rate : {0.0f, 1.0f}) {
        Filament f("Break Filament");
        setFloat(*f.rule, "Breakage rate", rate);
        std::vector<IndividualImp*> parts = f.chain(3);
        EXPECT_EQ(f.rule->doRules(parts[1], f.cell.running()), rate == 0.0f);
        EXPECT_EQ(parts[1]->isAlive(), rate == 0.0f);
        EXPECT_EQ(f.cell.first(parts[0], "Part", "Plus") == nullptr, rate > 0.0f);
        EXPECT_EQ(f.cell.first(parts[2], "Part", "Minus") == nullptr, rate > 0.0f);
    }
}

// The head with fewer bound steps takes a new binding position next to the other's. With 5 against
// 3 it is B that moves; with 3 against 5 it is A, and a tie of 4 and 4 moves A as well.
TEST(HydrolyzeHeads, BoundATPHeadsRebindOneStepApart)
{
    struct Case
    {
        float stepsA, stepsB;
        bool moveB;
    };
    for (const Case c : {Case{5, 3, true}, Case{3, 5, false}, Case{4, 4, false}}) {
        Cell cell;
        std::unique_ptr<BehaviorRule> rule = cell.behavior("Hydrolyze Heads", "Dimer");
        use(cell, *rule, "Motor A trait", "Dimer", "MA");
        use(cell, *rule, "Motor B trait", "Dimer", "MB");
        use(cell, *rule, "Head trait", "Motor", "HeadL");
        use(cell, *rule, "Binding position trait", "Head", "Bind");
        use(cell, *rule, "Hydrolysis state trait", "Head", "State");
        use(cell, *rule, "Steps head bound trait", "Head", "Steps");
        IndividualImp* dimer = cell.add("Dimer", 1, 1);
        IndividualImp* heads[2];
        const char* links[2] = {"MA", "MB"};
        const float xs[2] = {10, 20};
        const float steps[2] = {c.stepsA, c.stepsB};
        for (int k = 0; k < 2; ++k) {
            IndividualImp* motor = cell.add("Motor", 1, 1);
            heads[k] = cell.add("Head", xs[k], 5);
            // The rule gets to a head in two hops, from dimer to motor through MA or MB and from
            // motor to head through HeadL, so both links have to be set.
            motor->setIndividualTraitValue(cell.trait("Motor", "HeadL"), {heads[k]});
            dimer->setIndividualTraitValue(cell.trait("Dimer", links[k]), {motor});
            // The y values differ, 7 for A and 8 for B, so the y of a moved binding shows whose
            // position it was taken from.
            heads[k]->setPositionTraitValue(cell.trait("Head", "Bind"), kelPosition(xs[k], 7 + k));
            heads[k]->setDiscreteTraitValue(cell.trait("Head", "State"), "ATP");
            heads[k]->setQuantTraitValue(cell.trait("Head", "Steps"), steps[k]);
        }
        EXPECT_TRUE(rule->doRules(dimer, cell.running()));
        const kelPosition a = heads[0]->getPositionTraitValue(cell.trait("Head", "Bind"));
        const kelPosition b = heads[1]->getPositionTraitValue(cell.trait("Head", "Bind"));
        if (c.moveB) {
            // B lands just above A's x and, in the other branch, A just below B's. The head that
            // stays keeps its own x.
            EXPECT_FLOAT_EQ(b.x, 10.0f + 8e-9f);
            EXPECT_FLOAT_EQ(b.y, 7.0f);
            EXPECT_FLOAT_EQ(a.x, 10.0f);
        } else {
            EXPECT_FLOAT_EQ(a.x, 20.0f - 8e-9f);
            EXPECT_FLOAT_EQ(a.y, 8.0f);
            EXPECT_FLOAT_EQ(b.x, 20.0f);
        }
        // Both were bound: one more step each.
        EXPECT_EQ(heads[0]->getQuantTraitValue(cell.trait("Head", "Steps")), c.stepsA + 1);
    }
}

// A motor with head, neck and tail in a row along x, the head's plus end on
// the filament line y = 5.
struct Motor
{
    Cell cell;
    std::unique_ptr<PopulationRule> rule = cell.population("Calculate Motor Protein Elastic Forces", "Motor");
    IndividualImp* motor = cell.add("Motor", 1, 1);
    // The parts are 2 long and their centres 2 apart: the head spans 29 to 31, the neck 27 to 29
    // and the tail 25 to 27, so the ends meet without a gap.
    IndividualImp* head = cell.add("Head", 30, 5);
    IndividualImp* neck = cell.add("Neck", 28, 5);
    IndividualImp* tail = cell.add("Tail", 26, 5);
    Motor()
    {
        use(cell, *rule, "Head trait", "Motor", "HeadL");
        use(cell, *rule, "Neck trait", "Motor", "NeckL");
        use(cell, *rule, "Tail trait", "Motor", "TailL");
        use(cell, *rule, "Binding position trait", "Head", "Bind");
        use(cell, *rule, "Hydrolysis state trait", "Head", "State");
        use(cell, *rule, "Brownian attenuation trait", "Head", "Atten");
        use(cell, *rule, "Neck length trait", "Marker", "NeckLen");
        // Equal to the y of the head, which a head needs in order to bind.
        setFloat(*rule, "Filament y value", 5.0f);
        motor->setIndividualTraitValue(cell.trait("Motor", "HeadL"), {head});
        motor->setIndividualTraitValue(cell.trait("Motor", "NeckL"), {neck});
        motor->setIndividualTraitValue(cell.trait("Motor", "TailL"), {tail});
    }
    // An x of -1 means the head is not bound.
    kelPosition binding() { return head->getPositionTraitValue(cell.trait("Head", "Bind")); }
};

// The binding position is the plus end and not the centre: 30 + 1 = 31. Binding also sets the
// head's attenuation, here to 0.8.
TEST(MotorProteinElasticForces, UnboundADPHeadOnTheLineBindsAtItsPlusEnd)
{
    Motor m;
    m.cell.runOnAll(*m.rule);
    EXPECT_FLOAT_EQ(m.binding().x, 31.0f);
    EXPECT_FLOAT_EQ(m.binding().y, 5.0f);
    EXPECT_FLOAT_EQ(m.head->getQuantTraitValue(m.cell.trait("Head", "Atten")), 0.8f);
    // Parts touching end to end feel no joint force.
    EXPECT_NEAR(m.cell.force(m.neck).x, 0.0f, 1e-6);
}

TEST(MotorProteinElasticForces, HeadOffTheLineNeverBinds)
{
    Motor m;
    // The smallest of offsets, yet still a different float from 5, so the height is compared
    // without a tolerance.
    m.cell.running()->moveIndividualTo(m.head, kelPosition(30.0f, 5.000001f));
    // Repeated because a single run without binding would say little about a rule that might bind
    // by chance.
    for (int k = 0; k < 20; ++k)
        m.cell.runOnAll(*m.rule);
    EXPECT_FLOAT_EQ(m.binding().x, -1.0f);
}

TEST(MotorProteinElasticForces, OneMarkerPerMotorReusedEveryStep)
{
    Motor m;
    for (int k = 0; k < 5; ++k)
        m.cell.runOnAll(*m.rule);
    ASSERT_EQ(m.cell.count("Marker"), 1u);
    IndividualImp* marker = m.cell.all("Marker").front();
    // Between the head's minus end (29) and the tail's plus end (27).
    EXPECT_FLOAT_EQ(marker->getPosition().x, 28.0f);
    // The distance between the two ends the marker lies between: 29 - 27 = 2.
    EXPECT_FLOAT_EQ(marker->getQuantTraitValue(m.cell.trait("Marker", "NeckLen")), 2.0f);

    // A marker removed by the model is replaced by one new marker.
    m.cell.running()->killIndividual(marker);
    m.cell.runOnAll(*m.rule);
    EXPECT_EQ(m.cell.count("Marker"), 1u);
    // The marker of a motor that died goes at the next run.
    m.cell.running()->killIndividual(m.motor);
    // The cell's one motor is dead by now, so clearing its marker cannot wait for that motor's own
    // turn.
    m.cell.runOnAll(*m.rule);
    EXPECT_EQ(m.cell.count("Marker"), 0u);
}

} // namespace
