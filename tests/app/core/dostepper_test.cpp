// Refresh passes over the stepper registry on real models.
#include "app/core/dostepper.h"

#include "appcore_fixture.h"
#include "tests/app/core/fresh_session.h"
#include "engine/core/visiblesimulationdata.h"
#include "toolkit/views/modeluser.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>

using nuvelo::DoStepper;
using nuvelo::ModelManager;

namespace {

// Counts how often a refresh pass calls doStep and afterStep on steppers bound to real models. The
// fixture registers two models and binds one model user to each; the tests build steppers on those
// users, run a pass and compare the two counters. Constructing a stepper is enough for a general
// pass to reach it, and destroying it takes it out again, so local steppers do not carry over
// between tests. A pass may leave out doStep and still call afterStep, which is why the two are
// counted apart.
class RecordingStepper : public DoStepper
{
public:
    explicit RecordingStepper(nuvelo::ModelUser* user) : DoStepper(user) {}
    void doStep() override { ++steps; }
    void afterStep() override { ++afters; }
    int steps = 0;
    int afters = 0;
};

struct SteppersOnTwoModels : ::testing::Test
{
    SteppersOnTwoModels()
    {
        manager.addModel("Alpha", loadAppModel("one_site.xml"), true);
        manager.addModel("Beta", loadAppModel("one_site.xml"), false);
        // The models are registered before the users name them. Each user is bound by an explicit
        // id, so Beta's user does not fall back to the default, Alpha.
        alphaUser.configure(element("<View><ModelId>Alpha</ModelId></View>").get());
        betaUser.configure(element("<View><ModelId>Beta</ModelId></View>").get());
    }
    // A destructor's body runs before the members are destroyed, so the session is forgotten while
    // the manager and both users still exist.
    ~SteppersOnTwoModels() override { forgetLab(); }

    static std::unique_ptr<kelXMLElement> element(const char* xml)
    {
        return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(xml, false, false));
    }

    // Declared before the users, so it is constructed first and destroyed last.
    ModelManager manager;
    nuvelo::ModelUser alphaUser;
    nuvelo::ModelUser betaUser;
};

TEST_F(SteppersOnTwoModels, ChangedOnlyRefreshesOncePerTimestep)
{
    RecordingStepper stepper(&alphaUser);
    stepper.setChangedOnly(true);
    DoStepper::updateAllSteppers(nullptr, nullptr);
    DoStepper::updateAllSteppers(nullptr, nullptr);
    // Two passes at time step 0 give one doStep but two afterStep calls: the filter holds back the
    // refresh, not the follow-up.
    EXPECT_EQ(stepper.steps, 1);
    EXPECT_EQ(stepper.afters, 2);
    EXPECT_EQ(stepper.getLastStep(), 0);

    manager.getModel("Alpha")->doStep();
    DoStepper::updateAllSteppers(nullptr, nullptr);
    EXPECT_EQ(stepper.steps, 2) << "a new time step refreshes again";
    // The reset puts the last step back to -1, which matches no time step from 0 upwards.
    DoStepper::resetLastSteps(manager.getModel("Alpha"));
    EXPECT_EQ(stepper.getLastStep(), -1);
}

TEST_F(SteppersOnTwoModels, AModelInAStepGetsAfterStepOnly)
{
    RecordingStepper stepper(&alphaUser);
    // The flag is raised only around the pass, so the model is back in its normal state when the
    // fixture is torn down.
    manager.getModel("Alpha")->setIsProcessingStep(true);
    DoStepper::updateAllSteppers(nullptr, nullptr);
    manager.getModel("Alpha")->setIsProcessingStep(false);
    EXPECT_EQ(stepper.steps, 0);
    EXPECT_EQ(stepper.afters, 1);
}

TEST_F(SteppersOnTwoModels, APassForOneModelSkipsTheOthersAndTheExcluded)
{
    RecordingStepper alpha(&alphaUser);
    RecordingStepper beta(&betaUser);
    // Shares Alpha's user with the first stepper, so only the exclusion argument can keep it out
    // of the pass.
    RecordingStepper excluded(&alphaUser);
    DoStepper::updateAllSteppers(manager.getModel("Alpha"), &excluded);
    EXPECT_EQ(alpha.steps, 1);
    // Neither counter can go below zero, so a zero sum proves that both calls were left out.
    EXPECT_EQ(beta.steps + beta.afters, 0);
    EXPECT_EQ(excluded.steps + excluded.afters, 0);
}

TEST_F(SteppersOnTwoModels, ConfiguredFilterAndValidStepsDecide)
{
    struct Case
    {
        const char* name;
        const char* xml;
        int stepsTaken; // model steps before the pass
        int expectedSteps;
    };
    // ValidSteps lists exact steps, so 0 and 3 pass and 2 does not. A frequency of 2 counted from
    // 1 accepts 1, 3, 5 and so on: step 3 passes, step 2 fails.
    const Case cases[] = {
        {"ValidSteps 0 and 3 at step 0", "<V><ValidSteps><Step>0</Step><Step>3</Step></ValidSteps></V>", 0, 1},
        {"ValidSteps 0 and 3 at step 2", "<V><ValidSteps><Step>0</Step><Step>3</Step></ValidSteps></V>", 2, 0},
        {"ValidSteps 0 and 3 at step 3", "<V><ValidSteps><Step>0</Step><Step>3</Step></ValidSteps></V>", 3, 1},
        {"frequency 2 from 1 at step 3",
         "<V><TimestepFilterFrequency><Frequency>2</Frequency></TimestepFilterFrequency></V>", 3, 1},
        {"frequency 2 from 1 at step 2",
         "<V><TimestepFilterFrequency><Frequency>2</Frequency></TimestepFilterFrequency></V>", 2, 0},
    };
    for (const Case& c : cases) {
        Vantor::VisibleModel* model = manager.getModel("Alpha");
        // The rows share one model, so each starts again from step 0 before advancing.
        model->setTimestep(0);
        for (int i = 0; i < c.stepsTaken; ++i)
            model->doStep();
        // Lives for one row only, so the name "graph" is free again when the next row configures
        // its stepper.
        RecordingStepper stepper(&alphaUser);
        stepper.configure("graph", element(c.xml).get());
        DoStepper::updateAllSteppers(model, nullptr);
        EXPECT_EQ(stepper.steps, c.expectedSteps) << c.name;
        EXPECT_EQ(stepper.afters, 1) << c.name;
        EXPECT_EQ(DoStepper::findStepper("graph"), &stepper) << c.name;
    }
    EXPECT_EQ(DoStepper::findStepper("graph"), nullptr) << "a destroyed stepper leaves the registry";
}

TEST_F(SteppersOnTwoModels, ByNameRefreshesTheFirstWithoutRecording)
{
    RecordingStepper first(&alphaUser);
    RecordingStepper second(&alphaUser);
    first.registerStepper("table");
    second.registerStepper("table");
    // Both steppers carry this name but only the first one registered is refreshed. The false
    // argument keeps the pass from recording the step, so the last step stays at -1.
    DoStepper::updateSteppersByName("table", false);
    EXPECT_EQ(first.steps, 1);
    EXPECT_EQ(first.getLastStep(), -1);
    EXPECT_EQ(second.steps + second.afters, 0);
    DoStepper::updateSteppersByName("", false);
    EXPECT_EQ(first.steps, 1);
}

TEST_F(SteppersOnTwoModels, AStepperThatDeletesAnotherInAPassIsSafe)
{
    struct Deleting : RecordingStepper
    {
        using RecordingStepper::RecordingStepper;
        void doStep() override
        {
            RecordingStepper::doStep();
            // Destroys the other stepper in the middle of the pass, which then must not call it.
            // On a later call the pointer is already empty and this does nothing.
            victim.reset();
        }
        std::unique_ptr<RecordingStepper> victim;
    };
    Deleting deleting(&alphaUser);
    deleting.registerStepper("a");
    // Created after the deleting stepper, so it enters the registry behind it and is still waiting
    // for its turn when it is destroyed.
    deleting.victim = std::make_unique<RecordingStepper>(&alphaUser);
    deleting.victim->registerStepper("b");
    DoStepper::updateAllSteppers(nullptr, nullptr);
    EXPECT_EQ(deleting.steps, 1);
    EXPECT_FALSE(deleting.victim);
    EXPECT_EQ(DoStepper::findStepper("b"), nullptr);
}

} // namespace
