// "Move To Location" and "Transplant To Site" with the model rule that
// carries out the transplants.
#include "engine/rules/behavior/movement/relocatingmoverules.h"

#include "engine/core/model.h"
#include "engine/core/moveindivsbetweensitesmodelrule.h"
#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/rules/behavior/movement/move_world.h"

namespace {

using namespace Vantor;
using namespace MoveWorld;

// One rule goes through three situations: no getter bound, a getter that finds nothing, and a
// getter that answers. The first two leave the individual at (5, 5), and the unbound case still
// returns true, so a missing getter counts as nothing to do and not as a failure.
TEST(MoveToLocation, GoesWhereItsGetterPointsAndStaysWithoutAnAnswer)
{
    World world;
    auto rule = world.make<MoveToLocationRule>("Move To Location");
    IndividualImp* individual = world.add(5.0f, 5.0f);
    EXPECT_TRUE(rule->doRule(individual, world.site())); // no getter: stays
    EXPECT_EQ(individual->getPosition(), kelPosition(5.0f, 5.0f));

    FixedPlace place("spot", kelPosition(2.0f, 8.0f));
    kelStringVector errors;
    rule->setInfoGetter("New location getter", &place, errors);
    ASSERT_TRUE(errors.empty());
    place.found = false;
    rule->doRule(individual, world.site());
    EXPECT_EQ(individual->getPosition(), kelPosition(5.0f, 5.0f));
    place.found = true;
    // The run above has already asked this getter. The reset makes the next run ask again, so that
    // the changed found decides and not an answer kept from before.
    place.resetGetter();
    rule->doRule(individual, world.site());
    EXPECT_EQ(individual->getPosition(), kelPosition(2.0f, 8.0f));
}

// Two bindings fail for different reasons: a known use name with a getter of the wrong type, then
// a use name the rule does not have. Both messages go into the same vector, so their order follows
// the calls.
TEST(MoveToLocation, TakesPositionGettersOnly)
{
    World world;
    auto rule = world.make<MoveToLocationRule>("Move To Location");
    BehaviorDoubles::FixedCrowd crowd("c9", {});
    kelStringVector errors;
    rule->setInfoGetter("New location getter", &crowd, errors);
    rule->setInfoGetter("Location getter", &crowd, errors);
    const kelStringVector expected{
        "The info getter with ID 'c9' is the wrong type for the change location rule. Must be a "
        "Position getter",
        "There is no info getter with a Use Name of 'Location getter' for the change location "
        "rule. The getter with ID 'c9' was not used."};
    EXPECT_EQ(errors, expected);
    const auto bindings = rule->getInfoGetterUseNames();
    // A refused getter leaves the slot empty but listed: the use name stays, paired with a null
    // getter.
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0], RuleBaseOld::GetterBinding("New location getter", nullptr));
}

// Sites "A" and "B", both 10 x 10.
std::string twoSites()
{
    std::string text = modelText("", kHeadingTrait);
    const std::string siteEnd = "</Site>";
    // The second site goes right behind the first closing tag, so "A" stays first in the model.
    // This needs a closing tag in the text: without one, npos plus the tag's 7 characters wraps to
    // 6 and the insertion lands near the start.
    text.insert(text.find(siteEnd) + siteEnd.size(),
                "<Site><SiteName>B</SiteName><SiteRect><MinPoint><X>0</X><Y>0</Y></MinPoint>"
                "<MaxPoint><X>10</X><Y>10</Y></MaxPoint></SiteRect><CellSize>1</CellSize>"
                "<Simulates>true</Simulates></Site>");
    return text;
}

// Member order matters: rule and mover are built from the world's model, so world is declared
// first. Destruction runs the other way, which ends both before the model they were given.
struct Transplants {
    World world{twoSites()};
    std::unique_ptr<TransplantToSiteRule> rule =
        world.make<TransplantToSiteRule>("Transplant To Site");
    MoveIndivsBetweenSitesModelRule mover{MoveIndivsBetweenSitesModelRule::kRuleName, "moves",
                                          &world.text.model};
    SimulationData* data() { return world.text.whole().getSimulationData(); }
    SimulationSiteImp* siteB() { return data()->getSimulationSite("B"); }
    size_t inB() { return siteB()->getIndividuals(world.text.fish())->size(); }
    // ASSERT macros need a function that returns void, and a failure leaves aimAtB only, not the
    // calling test. The parameter takes the model's description of the site, while siteB() gives
    // the simulated one that holds individuals.
    void aimAtB()
    {
        ModelSite* b = world.text.model.getModelSite("B");
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(rule->getParameter("Move to")->setValue(&b, "site"));
    }
};

// The behavior rule only files a request. The individual stays at (5, 5) in its own site, and
// still counts there, until the model rule works through the queue.
TEST(TransplantToSite, QueuesOneRecordPerIndividualAndStepAndLeavesItInPlace)
{
    Transplants t;
    IndividualImp* individual = t.world.add(5.0f, 5.0f);
    EXPECT_TRUE(t.rule->doRule(individual, t.world.site())); // "Move to" unset: nothing
    EXPECT_TRUE(t.data()->getMovingIndividuals().empty());

    t.aimAtB();
    EXPECT_TRUE(t.rule->doRule(individual, t.world.site()));
    // A second request in the same step adds no second record, so the model rule cannot move one
    // individual twice.
    EXPECT_TRUE(t.rule->doRule(individual, t.world.site()));
    const auto records = t.data()->getMovingIndividuals();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].individual, individual);
    EXPECT_EQ(records[0].from, t.world.site());
    EXPECT_EQ(records[0].to, t.siteB());
    EXPECT_EQ(individual->getPosition(), kelPosition(5.0f, 5.0f));
    EXPECT_EQ(t.world.text.count(), 1u);

    // Carrying out the record shifts the count from one site to the other and empties the queue.
    t.mover.doRule(t.data());
    EXPECT_EQ(t.world.text.count(), 0u);
    EXPECT_EQ(t.inB(), 1u);
    EXPECT_TRUE(t.data()->getMovingIndividuals().empty());
}

// All three individuals are queued while alive and in the first site. Two of the records then go
// stale before the model rule runs, so it has to check each one against the present state.
TEST(TransplantToSite, TheModelRuleSkipsTheDeadAndThoseNoLongerInTheirSite)
{
    Transplants t;
    t.aimAtB();
    IndividualImp* dies = t.world.add(1.0f, 1.0f);
    IndividualImp* leaves = t.world.add(2.0f, 2.0f);
    IndividualImp* goes = t.world.add(3.0f, 3.0f);
    for (IndividualImp* individual : {dies, leaves, goes})
        t.rule->doRule(individual, t.world.site());
    t.world.site()->killIndividual(dies);
    t.world.site()->removeIndividualFromSite(leaves);
    // This individual already lives in B when its record is reached. Carrying the record out would
    // add it a second time or change its place, which the size of 2 and the position (4, 4) below
    // rule out.
    t.siteB()->addIndividual(leaves, kelPosition(4.0f, 4.0f));
    t.mover.doRule(t.data());
    const auto* inB = t.siteB()->getIndividuals(t.world.text.fish());
    ASSERT_EQ(inB->size(), 2u);
    EXPECT_EQ(inB->front(), leaves);
    EXPECT_EQ(inB->back(), goes);
    EXPECT_EQ(leaves->getPosition(), kelPosition(4.0f, 4.0f));
    EXPECT_FALSE(dies->isAlive());
}

TEST(TransplantToSite, RequestsNotCarriedOutAreForgottenAtTheNextStep)
{
    Transplants t;
    t.aimAtB();
    IndividualImp* individual = t.world.add(5.0f, 5.0f);
    t.rule->doRule(individual, t.world.site());
    ASSERT_EQ(t.data()->getMovingIndividuals().size(), 1u);
    t.world.site()->killIndividual(individual); // deleted by the site's next step
    // The test does not call mover here, so it is the step that clears the queue. A record left
    // over would point to an individual the site has deleted.
    t.world.text.model.doStep();
    EXPECT_TRUE(t.data()->getMovingIndividuals().empty());
}

} // namespace
