// The performers on their own: the model each routes an action to, and the
// model performer's answers before any handler runs.
#include "app/core/action.h"
#include "app/actions/applicationactionperformer.h"
#include "app/actions/modelactionperformer.h"
#include "app/actions/uiactionperformer.h"
#include "tests/app/actions/action_fixtures.h"
#include "toolkit/base/guimode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using nuvelo::Action;

// Names the pointer a case wants back: Passed is the model given to modelFor as its argument, Pond
// and Lake are the two the directory lists, and None is a null pointer.
enum class Expect { None, Passed, Pond, Lake };

struct RouteCaseActionperformers {
    nuvelo::ActionPerformer* performer;
    const char* text;
    Expect model;
};

TEST(ActionPerformerRouting, EachPerformerNamesTheModelItsActionWaitsFor)
{
    TestDirectory directory;
    Vantor::Model pond;
    Vantor::Model lake;
    Vantor::Model passed;
    loadPond(pond, "Pond");
    loadPond(lake, "Lake");
    loadPond(passed, "Passed");
    // The passed model is left out of the directory, so a result of &passed can only have come
    // from modelFor's own argument.
    directory.models = {{"Pond", &pond}, {"Lake", &lake}};
    directory.defaultId = "Pond";

    nuvelo::UIActionPerformer ui;
    nuvelo::ApplicationActionPerformer application;
    nuvelo::ModelActionPerformer modelPerformer;
    // The name of the action decides whether a model is sought at all: showview yields null even
    // with model=Lake. An unknown id such as Nope falls back to the passed model in the interface
    // and model performers but gives null in the application performer. An empty model= counts as
    // not given, and both "default" and "DefaultModel" lead to the directory's defaultId, Pond.
    const RouteCaseActionperformers cases[] = {
        {&ui, "action=populateselectionrect", Expect::Passed},
        {&ui, "action=populateselectionrect*model=Nope", Expect::Passed},
        {&ui, "action=transplanttosite*model=Lake", Expect::Lake},
        {&ui, "action=updatedosteppers", Expect::Passed},
        {&ui, "action=updatedosteppers*redrawonly=true*stepper=S", Expect::None},
        {&ui, "action=updateparamedit*model=Lake", Expect::None},
        {&ui, "action=showview*model=Lake", Expect::None},
        {&application, "action=runsimulation*model=", Expect::Passed},
        {&application, "action=runsimulation*model=Lake", Expect::Lake},
        {&application, "action=runsimulation*model=Nope", Expect::None},
        {&application, "action=runsimulation*model=default", Expect::Pond},
        {&application, "action=setdh*model=Lake", Expect::None},
        {&modelPerformer, "action=setparameter", Expect::Passed},
        {&modelPerformer, "action=setparameter*model=Nope", Expect::Passed},
        {&modelPerformer, "action=setparameter*model=Lake", Expect::Lake},
        {&modelPerformer, "action=setparameter*model=DefaultModel", Expect::Pond},
    };
    for (const RouteCaseActionperformers& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<Action> action(Action::fromText(c.text));
        ASSERT_TRUE(action);
        Vantor::VisibleModel* expected = nullptr;
        if (c.model == Expect::Passed)
            expected = &passed;
        else if (c.model == Expect::Pond)
            expected = &pond;
        else if (c.model == Expect::Lake)
            expected = &lake;
        // Compares addresses, since the three models are loaded alike and only their identity
        // tells them apart.
        EXPECT_EQ(c.performer->modelFor(*action, &passed), expected);
    }
}

TEST(ActionPerformerAnswers, ModelActionsNeedAnIdleModel)
{
    // The first perform has to come before the TestDirectory below is constructed, because it
    // checks the answer with no directory present.
    nuvelo::ModelActionPerformer performer;
    std::unique_ptr<Action> action(Action::fromText("action=setparameter*model=Pond"));
    EXPECT_EQ(performer.perform(*action), 1); // no model directory at all

    TestDirectory directory;
    Vantor::Model pond;
    loadPond(pond, "Pond");
    directory.models = {{"Pond", &pond}};
    pond.setIsProcessingStep(true);
    EXPECT_EQ(performer.perform(*action), nuvelo::ModelActionPerformer::kModelBusy);
    pond.setIsProcessingStep(false);
    // With the model idle again the known name gets past the busy check and ends at kNotBuiltYet,
    // while an unknown name on the same idle model answers 1.
    EXPECT_EQ(performer.perform(*action), nuvelo::ActionPerformer::kNotBuiltYet);
    std::unique_ptr<Action> unknown(Action::fromText("action=nosuchname*model=Pond"));
    EXPECT_EQ(performer.perform(*unknown), 1);
}

TEST(ActionPerformerAnswers, InterfaceActionsNeedTheGraphicalApplication)
{
    nuvelo::UIActionPerformer performer;
    std::unique_ptr<Action> action(Action::fromText("action=loadflash"));
    kelTools::setGuiMode(false);
    EXPECT_EQ(performer.perform(*action), 1);
    kelTools::setGuiMode(true);
    EXPECT_EQ(performer.perform(*action), 0);
    // The mode outlives this test, so it is switched off again for whatever runs next in the
    // process.
    kelTools::setGuiMode(false);
}

} // namespace
