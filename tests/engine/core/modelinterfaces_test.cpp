/*
 * Checks what the engine's base classes do when a subclass overrides little or nothing: a call to
 * an unimplemented operation must throw a VantorException with one fixed message. Near-empty
 * subclasses expose that base behaviour, and a shared helper runs each call and checks the
 * exception. Two further tests cover state held by the model itself, namely its queue key and its
 * collected broadcasts, and what copying does to them.
 */
#include "engine/core/constructablemodel.h"

#include "engine/core/individual.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/vantorexception.h"
#include "tests/engine/support/site_doubles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Vantor;
using namespace EngineDoubles;

namespace {

// A model that implements only what every model must.
class BareModel : public ConstructableModel
{
public:
    bool isProcessingStep() override { return false; }
    void setIsProcessingStep(bool) override {}
    kelStat* loadStatistic(kelXMLElement*, kelStringVector*) override { return nullptr; }
    kelValue* getValueForId(const kelString&) override { return nullptr; }
    bool addValueForId(const kelString&, kelValue*) override { return false; }
};

// Adds no overrides, so calls reach what Species itself provides. Since a test instantiates it, a
// new pure virtual function in Species would break the build here.
class BareSpecies : public Species
{
};

class BareIndividual : public Individual
{
};

class BareSite : public SimulationSite
{
};

// The call arrives as a lambda so that it runs inside the try block. Both failure macros are
// non-fatal, so one wrong operation doesn't hide the results of those after it; an exception of
// another type isn't caught here and ends the test.
void expectInterfaceError(const std::function<void()>& call, const char* what)
{
    try {
        call();
        ADD_FAILURE() << what << ": no exception";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Illegal call of interface method")) << what;
    }
}

} // namespace

TEST(ModelInterfacesTest, UnimplementedModelOperationsRaiseTheInterfaceError)
{
    BareModel model;
    expectInterfaceError([&] { model.getNumberOfTraits(); }, "getNumberOfTraits");
    expectInterfaceError([&] { model.addStat("POP_SIZE"); }, "addStat");
    expectInterfaceError([&] { model.getStat("POP_SIZE"); }, "getStat");
    expectInterfaceError([&] { model.resetSelectedSite(nullptr); }, "resetSelectedSite");
    expectInterfaceError([&] { model.loadModel(nullptr, "", nullptr); }, "loadModel element");
    expectInterfaceError([&] { model.getModelName(); }, "getModelName");
    expectInterfaceError([&] { model.doStep(); }, "doStep");
    expectInterfaceError([&] { model.setEdgeType(EDGE_STICKY); }, "setEdgeType");
    expectInterfaceError([&] { model.removeTrait("Age"); }, "removeTrait");
    expectInterfaceError([&] { model.getEventModelRules(); }, "getEventModelRules");
}

TEST(ModelInterfacesTest, PublishedEngineInterfacesRaiseTheInterfaceError)
{
    BareSpecies species;
    BareIndividual individual;
    BareSite site;
    TestModelSite modelSite("Meadow", kelRect());
    expectInterfaceError([&] { species.getName(); }, "Species::getName");
    expectInterfaceError([&] { species.makeXMLRepresentation(); }, "Species XML");
    expectInterfaceError([&] { species.hasTrait(nullptr); }, "Species::hasTrait");
    expectInterfaceError([&] { individual.getGender(); }, "Individual::getGender");
    expectInterfaceError([&] { individual.getQuantTraitValue("Age"); }, "getQuantTraitValue");
    expectInterfaceError([&] { site.getTimestep(); }, "SimulationSite::getTimestep");
    expectInterfaceError([&] { site.isEmpty(); }, "SimulationSite::isEmpty");
    expectInterfaceError([&] { modelSite.getSimulationSite(); }, "ModelSite::getSimulationSite");
    expectInterfaceError([&] { modelSite.addTraitXMLElements(nullptr); }, "addTraitXMLElements");
}

TEST(ModelInterfacesTest, ModelsDrawConsecutiveQueueKeys)
{
    BareModel first;
    BareModel second;
    // If first draws key 5, second must draw 6; the copy then repeats 5, and assigned gives up its
    // own key for 6. Keys are therefore not unique once models are copied.
    EXPECT_EQ(second.id, first.id + 1);
    BareModel copy(first);
    EXPECT_EQ(copy.id, first.id);
    BareModel assigned;
    assigned = second;
    EXPECT_EQ(assigned.id, second.id);
    EXPECT_GE(first.id, 1);
}

TEST(ModelInterfacesTest, ACopiedModelKeepsTheCollectedBroadcasts)
{
    BareModel model;
    model.collectBroadcast(kelEvent("ModelStepFinished"), "Alpha");
    BareModel copy(model);
    // Sending from the copy first shows that the lists are separate: with a shared list, the
    // model's next send would return 0. Its second send returns 0 because sending empties the
    // list.
    EXPECT_EQ(copy.sendCollectedBroadcasts(), 1);
    EXPECT_EQ(model.sendCollectedBroadcasts(), 1);
    EXPECT_EQ(model.sendCollectedBroadcasts(), 0);
}
