// The pack's factories and the immigration rules that lay strands and
// motor dimers.
#include "engine/rules/cellmechanics/cellimmigrationrules.h"
#include "engine/rules/cellmechanics/elasticforcerules.h"
#include "engine/rules/cellmechanics/filamentrules.h"
#include "engine/rules/cellmechanics/motionrules.h"
#include "engine/rules/cellmechanics/motorrules.h"
#include "tests/engine/rules/cellmechanics/cell_fixture.h"

#include <algorithm>
#include <cmath>

using namespace Vantor;
using namespace CellFixture;

namespace {

// Asks the three kinds of factory for rules by name and checks the concrete class of what comes
// back. A dynamic_cast of a null pointer gives null, so a name that makes nothing fails the same
// check as a name that makes the wrong class. The temporary owner lives to the end of its
// statement, which is long enough for the cast.
TEST(CellMechanicsFactories, MakeEveryRuleByItsExactName)
{
    Cell cell;
    EXPECT_TRUE(dynamic_cast<VelocityMoveFromForceTorqueBehRule*>(
        cell.behavior("Velocity Move from Force and Torque").get()));
    EXPECT_TRUE(dynamic_cast<HydrolyzeHeadsBehRule*>(cell.behavior("Hydrolyze Heads").get()));
    EXPECT_TRUE(dynamic_cast<GrowFilamentBehRule*>(cell.behavior("Grow Filament").get()));
    EXPECT_TRUE(dynamic_cast<BreakFilamentBehRule*>(cell.behavior("Break Filament").get()));
    EXPECT_TRUE(dynamic_cast<CalculateCollisionsBehRule*>(cell.behavior("Calculate Collisions").get()));
    EXPECT_TRUE(dynamic_cast<AddCellMutationsBehRule*>(cell.behavior("Add Cell Mutations").get()));
    EXPECT_TRUE(dynamic_cast<CellSpacingBehRule*>(cell.behavior("Cell Spacing").get()));
    EXPECT_TRUE(dynamic_cast<CalculateMembraneElasticForcesPopRule*>(
        cell.population("Calculate Membrane Elastic Forces").get()));
    EXPECT_TRUE(dynamic_cast<CalculateMotorProteinElasticForcesPopRule*>(
        cell.population("Calculate Motor Protein Elastic Forces").get()));
    EXPECT_TRUE(dynamic_cast<CalculateMotorDimerElasticForcesPopRule*>(
        cell.population("Calculate Motor Dimer Elastic Forces").get()));
    EXPECT_TRUE(dynamic_cast<ApplyBrownianForcesPopRule*>(cell.population("Apply Brownian Forces").get()));
    EXPECT_TRUE(dynamic_cast<CreateLinkedStrandImmRule*>(cell.immigration("Create Linked Strand").get()));
    EXPECT_TRUE(dynamic_cast<CreateMotorDimerImmRule*>(cell.immigration("Create Motor Dimer").get()));
    EXPECT_TRUE(dynamic_cast<SpawnNearbyImmRule*>(cell.immigration("Spawn Nearby").get()));
    EXPECT_TRUE(dynamic_cast<RepeatedNucleationImmRule*>(cell.immigration("Repeated Nucleation").get()));

    // Names are compared with their case: "grow filament" makes nothing, although "Grow Filament"
    // was made above, and the refusal is reported in the error list.
    kelStringVector errors;
    std::unique_ptr<BehaviorRule> wrongCase(BehaviorRule::makeBehaviorRule(
        "grow filament", "x", &cell.model, cell.imp("Part"), errors));
    EXPECT_FALSE(wrongCase);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Behavior Rule 'grow filament' is not a known rule.");
    // This call takes no error list, so the null result is the only sign of the unknown name that
    // is checked.
    EXPECT_FALSE(PopulationRule::makePopulationSaldrinRule("apply brownian forces", "x", &cell.model,
                                                           cell.of("Part")));
}

// A cell with a strand rule whose link and orientation traits are already set, so that a test adds
// only the settings it is about. The rule is built from the cell, so the cell has to be declared
// first; members are destroyed in reverse order, which also ends the rule before the cell.
struct Strand
{
    Cell cell;
    std::unique_ptr<ImmigrationRule> rule = cell.immigration("Create Linked Strand");

    // Parts of the species' "Length" 1.
    Strand(float mX, float mY, float pX, float pY)
    {
        use(cell, *rule, "Plus neighbor trait", "Part", "Plus");
        use(cell, *rule, "Minus neighbor trait", "Part", "Minus");
        use(cell, *rule, "Orientation trait", "Part", "Orientation");
        setFloat(*rule, "Minus end X", mX);
        setFloat(*rule, "Minus end Y", mY);
        setFloat(*rule, "Plus end X", pX);
        setFloat(*rule, "Plus end Y", pY);
    }
    // The strand from its minus end, following the plus links.
    std::vector<IndividualImp*> lay()
    {
        // Runs the rule, then takes the first part in the site's list as the minus end. A part
        // left from an earlier strand would be taken instead, so a test that lays twice must clear
        // the site between.
        rule->doImmigration(cell.site(), 0);
        std::vector<IndividualImp*> chain;
        std::vector<IndividualImp*> parts = cell.all("Part");
        // A rule that laid nothing gives an empty chain; front() on an empty list would be
        // undefined.
        if (parts.empty())
            return chain;
        IndividualImp* at = parts.front();
        // The walk ends at the part with no plus neighbour. It has no other stop, so it counts on
        // the links not forming a ring.
        while (at) {
            chain.push_back(at);
            at = cell.first(at, "Part", "Plus");
        }
        return chain;
    }
};

struct StraightCase
{
    float length;
    std::vector<float> centres;
};

// Lays straight strands with three monomer lengths and checks the number of parts, their centres
// and the links between them. The model is built afresh for each length, because the length is the
// default value in the model text and has to be changed before loading.
TEST(CreateLinkedStrand, StraightStrandMonomerCentresAndLinks)
{
    // The number of monomers is the chord over the length, rounded, and the first centre lies half
    // a length from the minus end. For length 4 on a chord of 10 that is 2.5, rounded to 3, with
    // centres at 2, 6 and 10, so the last monomer reaches past the plus end.
    const StraightCase cases[] = {{2.0f, {1, 3, 5, 7, 9}}, {4.0f, {2, 6, 10}}, {1.0f, {0.5f, 1.5f}}};
    for (const StraightCase& c : cases) {
        // Chord 0..10 (or 0..2 for length 1) along y = 5.
        const float plusX = c.length == 1.0f ? 2.0f : 10.0f;
        std::string text = cellText();
        const std::string from = "<TraitName>Length</TraitName><QuantitativeTrait><DefaultValue>" +
                                 std::to_string(1.0f);
        // The search text needs the default value written just as std::to_string writes it,
        // "1.000000". The assertion below stops the test if the model text has another form, since
        // replacing at npos would throw.
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(),
                     "<TraitName>Length</TraitName><QuantitativeTrait><DefaultValue>" +
                         std::to_string(c.length));
        RulesFixture::TextModel model(text);
        ASSERT_TRUE(model.loaded);
        std::unique_ptr<ImmigrationRule> rule(ImmigrationRule::makeImmigrationRule(
            "Create Linked Strand", "s", &model.model, model.model.getSpecies("Part")));
        Species* part = model.model.getSpecies("Part");
        setTrait(*rule, "Plus neighbor trait", part, part->getTrait("Plus"));
        setTrait(*rule, "Minus neighbor trait", part, part->getTrait("Minus"));
        setTrait(*rule, "Orientation trait", part, part->getTrait("Orientation"));
        // "Minus end X" is not set here. The expected centres start half a length from 0, so they
        // rest on its default being 0.
        setFloat(*rule, "Minus end Y", 5.0f);
        setFloat(*rule, "Plus end X", plusX);
        setFloat(*rule, "Plus end Y", 5.0f);
        rule->doImmigration(model.site(), 0);

        std::vector<IndividualImp*> parts(model.running()->getIndividuals(part)->begin(),
                                          model.running()->getIndividuals(part)->end());
        ASSERT_EQ(parts.size(), c.centres.size()) << c.length;
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_FLOAT_EQ(parts[i]->getPosition().x, c.centres[i]) << c.length << " " << i;
            EXPECT_FLOAT_EQ(parts[i]->getPosition().y, 5.0f);
            const std::vector<Individual*> plus = parts[i]->getIndividualTraitValue(part->getTrait("Plus"));
            const std::vector<Individual*> minus = parts[i]->getIndividualTraitValue(part->getTrait("Minus"));
            // The chain is open: the last part alone has no plus neighbour and the first alone has
            // no minus neighbour.
            EXPECT_EQ(plus.empty(), i + 1 == parts.size());
            EXPECT_EQ(minus.empty(), i == 0);
            if (!plus.empty()) {
                // Parts are listed in the order they were laid, so the plus neighbour is the next
                // one in the list. The emptiness check above keeps i + 1 in range.
                EXPECT_EQ(plus.front(), parts[i + 1]);
            }
        }
    }
}

// The chord (6, 8) has length 10 and direction (0.6, 0.8), which keeps the centre of the circle
// easy to work out. On an arc the first monomer stands on the minus end itself, not half a length
// along as on a straight strand.
TEST(CreateLinkedStrand, ArcOnASlantedChordLiesOnTheCircleFromTheMinusEnd)
{
    Strand s(20.0f, 20.0f, 26.0f, 28.0f); // chord length 10
    setBool(*s.rule, "Curve strand?", true);
    setFloat(*s.rule, "Arc radius", 8.0f);
    const std::vector<IndividualImp*> chain = s.lay();
    // Sweep 2 asin(10 / 16), times the radius over the length 1.
    const float sweep = 2.0f * float(std::asin(10.0 / 16.0));
    // asin(0.625) is about 0.675, so the sweep is about 1.350 and the arc about 10.80 long. That
    // rounds to 11 steps, and the strand has 11 monomers.
    const int n = kelTools::roundToInt(sweep * 8.0f / 1.0f);
    ASSERT_EQ(int(chain.size()), n - 1 + 1);
    EXPECT_FLOAT_EQ(chain.front()->getPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(chain.front()->getPosition().y, 20.0f);
    // Every monomer lies at the radius from one centre, h to the chord's left.
    const double h = std::sqrt(64.0 - 25.0);
    // The chord's midpoint is (23, 24) and its left normal is (-0.8, 0.6). With h about 6.245 the
    // centre lies near (18.00, 27.75).
    const double cx = 23.0 - h * 0.8, cy = 24.0 + h * 0.6;
    for (IndividualImp* part : chain) {
        const kelPosition p = part->getPosition();
        EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), 8.0, 1e-4);
    }
    // The last one lies one step short of the plus end.
    const kelPosition last = chain.back()->getPosition();
    // Two points an angle sweep / n apart on the circle are 2 r sin(angle / 2) apart, here about
    // 0.98. That is a little less than the monomer length of 1, because it is measured straight
    // across and the steps were rounded.
    EXPECT_NEAR(std::hypot(last.x - 26.0, last.y - 28.0), 2.0 * 8.0 * std::sin(sweep / n / 2.0), 1e-3);
    // Orientations follow the arc from one monomer to the next.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        const kelPosition a = chain[i]->getPosition(), b = chain[i + 1]->getPosition();
        EXPECT_NEAR(chain[i]->getQuantTraitValue(s.cell.trait("Part", "Orientation")),
                    std::atan2(b.y - a.y, b.x - a.x), 1e-5);
    }
}

// The chord is 3 long and half of it, 1.5, is more than the radius, so no circle of that radius
// passes through both ends. The strand is then laid as if "Curve strand?" were off: three parts
// centred at y 10.5, 11.5 and 12.5.
TEST(CreateLinkedStrand, ArcThatCannotBeLaidGivesTheStraightStrand)
{
    // The default radius -1 is below half the chord.
    Strand s(10.0f, 10.0f, 10.0f, 13.0f);
    setBool(*s.rule, "Curve strand?", true);
    const std::vector<IndividualImp*> chain = s.lay();
    ASSERT_EQ(chain.size(), 3u);
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_FLOAT_EQ(chain[i]->getPosition().x, 10.0f);
        EXPECT_NEAR(chain[i]->getPosition().y, 10.5f + float(i), 1e-5);
    }
}

// Runs "Fix ends?" twice, first with a move trait of the strand's own species and then with a
// trait of another species. In the first run both ends become "Fixed" while the second part keeps
// "Free".
TEST(CreateLinkedStrand, FixEndsMarksFirstAndLastOnlyWithOwnSpeciesTrait)
{
    {
        Strand s(10.0f, 10.0f, 14.0f, 10.0f);
        setBool(*s.rule, "Fix ends?", true);
        use(s.cell, *s.rule, "Move state trait", "Part", "Move");
        setText(*s.rule, "Fixed state", "Fixed");
        const std::vector<IndividualImp*> chain = s.lay();
        ASSERT_EQ(chain.size(), 4u);
        Trait* move = s.cell.trait("Part", "Move");
        EXPECT_EQ(chain[0]->getDiscreteTraitValue(move), "Fixed");
        EXPECT_EQ(chain[1]->getDiscreteTraitValue(move), "Free");
        EXPECT_EQ(chain[3]->getDiscreteTraitValue(move), "Fixed");
    }
    {
        Strand s(10.0f, 10.0f, 14.0f, 10.0f);
        setBool(*s.rule, "Fix ends?", true);
        // The trait belongs to Tail while the strand is made of Part, so the setting has no effect
        // on the strand and its first part stays "Free".
        use(s.cell, *s.rule, "Move state trait", "Tail", "Id");
        setText(*s.rule, "Fixed state", "B");
        const std::vector<IndividualImp*> chain = s.lay();
        EXPECT_EQ(chain[0]->getDiscreteTraitValue(s.cell.trait("Part", "Move")), "Free");
    }
}

// Both ends take the fixed state as last edited; a state the trait does not
// have leaves them in the trait's default ("Free").
TEST(CreateLinkedStrand, TheEndsTakeTheFixedStateAsEdited)
{
    Strand s(10.0f, 10.0f, 14.0f, 10.0f);
    setBool(*s.rule, "Fix ends?", true);
    use(s.cell, *s.rule, "Move state trait", "Part", "Move");
    Trait* move = s.cell.trait("Part", "Move");
    // The same rule lays all six strands, and states that exist alternate with texts that do not.
    // A state remembered from an earlier run would therefore show up at the ends of a later one.
    // The last row shows that case counts: "fixed" is not "Fixed".
    const struct {
        const char* fixed;
        const char* ends;
    } strands[] = {{"Fixed", "Fixed"}, {"Stuck", "Free"}, {"Fixed", "Fixed"},
                   {"Free", "Free"},   {"Fixed", "Fixed"}, {"fixed", "Free"}};
    for (const auto& strand : strands) {
        SCOPED_TRACE(strand.fixed);
        // The previous strand is cleared because lay() starts from the first part in the list and
        // would otherwise follow the old chain.
        s.cell.running()->killAllIndividuals();
        s.cell.running()->deleteDeadIndividuals();
        setText(*s.rule, "Fixed state", strand.fixed);
        const std::vector<IndividualImp*> chain = s.lay();
        ASSERT_EQ(chain.size(), 4u);
        EXPECT_EQ(chain.front()->getDiscreteTraitValue(move), kelString(strand.ends));
        EXPECT_EQ(chain.back()->getDiscreteTraitValue(move), kelString(strand.ends));
        EXPECT_EQ(chain[1]->getDiscreteTraitValue(move), kelString("Free"));
        EXPECT_EQ(chain[2]->getDiscreteTraitValue(move), kelString("Free"));
    }
}

// Makes one dimer and follows its links down to the parts: dimer to motor, then motor to head,
// neck and tail, and from head and tail back to the motor. The positions are set for the two heads
// only; the necks and tails are placed from them.
TEST(CreateMotorDimer, BuildsTheLinkedTreeEndToEnd)
{
    Cell cell;
    std::unique_ptr<ImmigrationRule> rule = cell.immigration("Create Motor Dimer", "Dimer");
    use(cell, *rule, "Motor A trait", "Dimer", "MA");
    use(cell, *rule, "Motor B trait", "Dimer", "MB");
    use(cell, *rule, "Head trait", "Motor", "HeadL");
    use(cell, *rule, "Neck trait", "Motor", "NeckL");
    use(cell, *rule, "Tail trait", "Motor", "TailL");
    // The head, neck and tail species each have their own "Owner" trait, so the link back to the
    // motor needs a separate setting for each.
    use(cell, *rule, "Motor trait (head)", "Head", "Owner");
    use(cell, *rule, "Motor trait (neck)", "Neck", "Owner");
    use(cell, *rule, "Motor trait (tail)", "Tail", "Owner");
    setFloat(*rule, "Head A x position", 50);
    setFloat(*rule, "Head A y position", 50);
    setFloat(*rule, "Head B x position", 60);
    setFloat(*rule, "Head B y position", 50);
    rule->doImmigration(cell.site(), 0);
    ASSERT_EQ(cell.count("Dimer"), 1u);
    ASSERT_EQ(cell.count("Motor"), 2u);
    IndividualImp* dimer = cell.all("Dimer").front();
    IndividualImp* motorA = cell.first(dimer, "Dimer", "MA");
    IndividualImp* head = cell.first(motorA, "Motor", "HeadL");
    IndividualImp* neck = cell.first(motorA, "Motor", "NeckL");
    IndividualImp* tail = cell.first(motorA, "Motor", "TailL");
    // These pointers are followed below, so a missing link has to stop the test here.
    ASSERT_TRUE(head && neck && tail);
    EXPECT_EQ(cell.first(head, "Head", "Owner"), motorA);
    EXPECT_EQ(cell.first(tail, "Tail", "Owner"), motorA);
    // Lengths 2: centres 2 apart, tail behind neck behind head.
    EXPECT_FLOAT_EQ(neck->getPosition().x, 48.0f);
    // Head A stands at x 50, so its neck is at 48 and its tail at 46.
    EXPECT_FLOAT_EQ(tail->getPosition().x, 46.0f);
    // Both motors use the same tail species, and the state of "Id" tells which motor a tail
    // belongs to.
    EXPECT_EQ(tail->getDiscreteTraitValue(cell.trait("Tail", "Id")), "A");
    IndividualImp* tailB = cell.first(cell.first(dimer, "Dimer", "MB"), "Motor", "TailL");
    EXPECT_EQ(tailB->getDiscreteTraitValue(cell.trait("Tail", "Id")), "B");
    // The same spacing applies from head B: 60 less two steps of 2 gives 56.
    EXPECT_FLOAT_EQ(tailB->getPosition().x, 56.0f);
}

} // namespace
