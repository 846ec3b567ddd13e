// The model registry: ids, the default model, retiring, the model list and
// the binding of model users.
#include "app/core/modelmanager.h"

#include "app/core/nuveloapp.h"
#include "appcore_fixture.h"
#include "engine/parameters/parameterbase.h"
#include "tests/support/alert_capture.h"
#include "tests/support/test_paths.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelvaluedataholder.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"
#include "toolkit/views/modeluser.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>

using nuvelo::ModelManager;

namespace {

// Records each "ModelDeleted" as "<id>" while the id is still registered
// and "<id>-" once it is not (one id leaves the registry before its
// broadcast; "ALL_MODELS" empties it after the last one).
class DeletionRecorder : public Listener
{
public:
    explicit DeletionRecorder(ModelManager& manager) : manager_(manager)
    {
        // Subscribes for every model id, because the rows delete models under different ids.
        listenTo("ModelDeleted", Broadcaster::kAllModels);
    }
    void handleEvent(kelEvent event, Broadcaster*) override
    {
        const kelString id = event.getArgument("model");
        // The map is looked up while the event is being handled, so the suffix records the order
        // of unregistering and broadcasting. A single removal of A logs "A-"; removing all of A
        // and B logs "A,B".
        log += (log.isEmpty() ? "" : ",") + id + (manager_.getModelMap().count(id) ? "" : "-");
    }
    kelString log;

private:
    // Held by reference, so the manager must outlive the recorder; the test declares the manager
    // first.
    ModelManager& manager_;
};

// Turns a missing model into the text "null", so that tables can state "no model" as an ordinary
// expected string.
kelString idOf(ModelManager& manager, Vantor::VisibleModel* model)
{
    return model ? manager.getModelId(model) : kelString("null");
}

// Keeps the order in which the manager returned the models, so a comparison with "A,B" checks the
// order as well as the members.
kelString idsOf(ModelManager& manager, const std::vector<Vantor::VisibleModel*>& models)
{
    kelStringVector ids;
    for (Vantor::VisibleModel* model : models)
        ids.push_back(manager.getModelId(model));
    return kelString::joinWithComma(ids);
}

// One row runs its operations on a new manager, then asks the query of both lookups. The remaining
// fields are the ids expected from each, the deletion log and the number of models waiting for
// deletion.
struct RegistryCase
{
    const char* name;
    // "+A" adds A, "+A!" adds A as default, "-A" removes A.
    std::vector<const char*> operations;
    const char* query;
    const char* getModel;
    const char* getModels;
    const char* deleted;
    int retired;
};

TEST(ModelManager, RegistryEdgeCases)
{
    // The two lookups differ on purpose. "Defaultx" reaches the default through getModel but gives
    // an empty list from getModels, while ALL_MODELS gives null from the first and the whole list
    // from the second. Adding A again takes the old A out of the map before broadcasting, hence
    // "A-" and one retired model. Removing the default promotes no other model, even with B still
    // registered.
    const RegistryCase cases[] = {
        {"the first model is the default", {"+A", "+B"}, "", "A", "A", "", 0},
        {"a later default replaces it", {"+A", "+B!"}, "", "B", "B", "", 0},
        {"an id beginning Default reaches the default model", {"+A", "+B!"}, "Defaultx", "B", "", "", 0},
        {"default in any case", {"+A"}, "DEFAULT", "A", "A", "", 0},
        {"an exact id wins over the default", {"+A", "+default"}, "default", "default", "default", "", 0},
        {"an unknown id", {"+A"}, "C", "null", "", "", 0},
        {"a re-added id retires the old model first", {"+A", "+B", "+A"}, "A", "A", "A", "A-", 1},
        {"removing an unknown id does nothing", {"+A", "-C"}, "A", "A", "A", "", 0},
        {"removing the default leaves none", {"+A", "+B", "-A"}, "", "null", "", "A-", 1},
        {"ALL_MODELS removes every model, in id order", {"+B", "+A", "-ALL_MODELS"}, "", "null", "", "A,B", 2},
        {"ALL_MODELS lists every model in id order", {"+B", "+A"}, "ALL_MODELS", "null", "A,B", "", 0},
    };
    for (const RegistryCase& c : cases) {
        // A new manager for each row keeps models, default and retired list from leaking into the
        // next.
        ModelManager manager;
        DeletionRecorder recorder(manager);
        for (const char* operation : c.operations) {
            // Skips the leading sign. "+B!" becomes "B!", and the mark is then cut off to leave
            // the id B with the default flag set.
            kelString id(operation + 1);
            if (operation[0] == '-') {
                manager.removeModel(id);
                continue;
            }
            const bool isDefault = id.endsWith("!");
            if (isDefault)
                id.chop(1);
            // The flag is false for a plain "+A", yet the first model added still becomes the
            // default.
            manager.addModel(id, new Vantor::Model(), isDefault);
        }
        EXPECT_EQ(idOf(manager, manager.getModel(c.query)), kelString(c.getModel)) << c.name;
        EXPECT_EQ(idsOf(manager, manager.getModels(c.query)), kelString(c.getModels)) << c.name;
        EXPECT_EQ(recorder.log, kelString(c.deleted)) << c.name;
        EXPECT_EQ(int(manager.getRetiredModels().size()), c.retired) << c.name;
        // The default's id is also published in a static of Broadcaster, so after each row the two
        // must agree, including when no default is left.
        const kelString defaultId = manager.getDefaultModel() ? manager.getModelId(manager.getDefaultModel()) : "";
        EXPECT_EQ(Broadcaster::sDefaultModelName, defaultId) << c.name << ": the published default id";
    }
    // Every manager of the loop is gone by now, and the static must not keep the id of a model
    // that went with it.
    EXPECT_EQ(Broadcaster::sDefaultModelName, kelString());
}

TEST(ModelManager, TheSameModelAddedTwiceIsRetiredOnce)
{
    ModelManager manager;
    auto* model = new Vantor::Model();
    manager.addModel("A", model, false);
    // Adding the same object under a second id moves it: the map keeps one entry, under B.
    manager.addModel("B", model, false);
    // Repeating the same id and object must not retire anything, or the model still in use would
    // be queued for deletion.
    manager.addModel("B", model, false);
    EXPECT_EQ(manager.getModelMap().size(), 1u);
    EXPECT_EQ(manager.getModel("B"), model);
    EXPECT_TRUE(manager.getRetiredModels().empty());
    manager.removeModel("B");
    EXPECT_EQ(manager.getRetiredModels().size(), 1u);
}

// A removed model waits for its deletion, but the ids its parameters
// registered go at once: the same file loads again without a word, and the
// ids show the new model.
TEST(ModelManager, ARemovedModelLeavesItsParameterIdsToTheNext)
{
    ModelManager manager;
    // Ids that the parameters in the lab model file register in the global holder registry.
    const char* const ids[] = {"density", "distance", "unique", "splits"};
    Vantor::Model* first = loadAppModel("lab_model.xml");
    manager.addModel("Lab", first, true);
    for (const char* id : ids)
        EXPECT_NE(kelDataHolder::getDataHolder(id, ""), nullptr) << id;

    manager.removeModel(Broadcaster::kAllModels);
    // The model is only retired at this point and still exists, so the missing holders checked
    // next are due to the removal, not to the model's destruction.
    ASSERT_EQ(manager.getRetiredModels().size(), 1u);
    for (const char* id : ids)
        EXPECT_EQ(kelDataHolder::getDataHolder(id, ""), nullptr) << id << " outlives its model";

    // Loaded while the first model still waits for deletion, so both exist at once with parameters
    // of the same ids.
    Vantor::Model* second = loadAppModel("lab_model.xml");
    manager.addModel("Lab", second, true);
    for (const char* id : ids) {
        auto* holder = dynamic_cast<kelValueDataHolder*>(kelDataHolder::getDataHolder(id, ""));
        ASSERT_NE(holder, nullptr) << id;
        // Follows the id from holder to value to parameter, so the next check can tell which of
        // the two models answers for it.
        Vantor::ParameterBase* parameter = Vantor::ParameterBase::of(holder->getValue());
        ASSERT_NE(parameter, nullptr) << id;
        EXPECT_EQ(parameter->getParameterModel(), second) << id;
    }
    // Destroys the first model. Its parameters share their ids with the second model's, and their
    // destruction must leave the new registrations in place.
    manager.deleteRetiredModels();
    for (const char* id : ids)
        EXPECT_NE(kelDataHolder::getDataHolder(id, ""), nullptr) << id << " went with the old model";
}

TEST(ModelManager, AnInvalidNameIsAlertedAndTheModelStillRegisters)
{
    AlertCapture alerts;
    ModelManager manager;
    auto* model = new Vantor::Model();
    manager.addModel("", model, false);
    // Exactly one alert is expected. The name is reported but the model is not turned away, so it
    // can still be looked up afterwards.
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, kelString("Error"));
    EXPECT_EQ(alerts.alerts[0].second, kelString("Invalid model name: "));
    EXPECT_EQ(manager.getModel(""), model);
}

TEST(ModelManager, ModelUsersBindThroughTheManager)
{
    struct Case
    {
        const char* xml;
        const char* model; // the expected id, or null
        const char* name;
    };
    // ModelId wins over Model when both are given, and naming neither binds to the default, Alpha.
    // An id that is not registered does not fall back to the default: the user stays without a
    // model and reports "NULL_MODEL".
    const Case cases[] = {
        {"<View><ModelId>Beta</ModelId></View>", "Beta", "Beta"},
        {"<View><Model>Beta</Model></View>", "Beta", "Beta"},
        {"<View><ModelId>Beta</ModelId><Model>Alpha</Model></View>", "Beta", "Beta"},
        {"<View/>", "Alpha", "Alpha"},
        {"<View><ModelId>Gamma</ModelId></View>", nullptr, "NULL_MODEL"},
    };
    ModelManager manager;
    manager.addModel("Alpha", new Vantor::Model(), true);
    manager.addModel("Beta", new Vantor::Model(), false);
    for (const Case& c : cases) {
        std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(c.xml, false, false));
        nuvelo::ModelUser user;
        user.configure(element.get());
        // The user hands out a key rather than the model, and the manager translates it back into
        // the registered model.
        Vantor::VisibleModel* model = manager.modelForKey(user.getModel());
        EXPECT_EQ(model, c.model ? manager.getModel(c.model) : nullptr) << c.xml;
        EXPECT_EQ(user.getModelName(), kelString(c.name)) << c.xml;
    }
    // A key that belongs to no registered model has to give null.
    nuvelo::ActionQueueKey stranger;
    EXPECT_EQ(manager.modelForKey(&stranger), nullptr);
}

// One row gives a model list as XML and what loading it should leave: the return value, the
// registered ids, the default and the number of alerts.
struct ListCase
{
    const char* name;
    const char* xml;
    bool loaded;
    const char* ids;
    const char* defaultId;
    int alerts;
};

TEST(ModelManager, ModelListEntries)
{
    // The return value is true when a model was registered, even one whose file raised an alert.
    // An entry without an id is dropped silently, unlike a missing or unusable file, which costs
    // one alert each.
    const ListCase cases[] = {
        {"a missing file loads nothing and is named",
         "<I><Model><Id>A</Id><Path>models/missing.xml</Path></Model></I>", false, "", "", 1},
        {"an entry without an id is skipped",
         "<I><Model><Path>models/one_site.xml</Path></Model></I>", false, "", "", 0},
        {"the first entry is the default candidate",
         "<I><Model><Id>A</Id><Path>models/one_site.xml</Path></Model>"
         "<Model><Id>B</Id><Path>models/one_site.xml</Path></Model></I>",
         true, "A,B", "A", 0},
        {"a later Default entry wins",
         "<I><Model><Id>A</Id><Path>models/one_site.xml</Path></Model>"
         "<Model><Id>B</Id><Path>models/one_site.xml</Path><Default>true</Default></Model></I>",
         true, "A,B", "B", 0},
        {"a file that is no model is not registered, and said",
         "<I><Model><Id>A</Id><Path>models/not_a_model.xml</Path></Model></I>", false, "", "", 1},
        {"a model file with problems is alerted and still registers",
         "<I><Model><Id>A</Id><Path>models/unknown_rule.xml</Path></Model></I>", true, "A", "A", 1},
    };
    // The relative paths in the rows are resolved against this directory. The setting is static,
    // so it is put back after the last load.
    nuvelo::NuveloApp::setCurrentModulePath(kelTest::dataPath("/app"));
    for (const ListCase& c : cases) {
        AlertCapture alerts;
        ModelManager manager;
        std::vector<kelXMLElement*> containers{kelXMLElement::fromText(c.xml, false, false)};
        // The call below empties the vector but leaves the element to its creator, so the pointer
        // is taken out beforehand.
        std::unique_ptr<kelXMLElement> owner(containers[0]);
        EXPECT_EQ(manager.loadModelList(containers, "Section_0"), c.loaded) << c.name;
        EXPECT_TRUE(containers.empty()) << c.name;
        EXPECT_EQ(idsOf(manager, manager.getModels("ALL_MODELS")), kelString(c.ids)) << c.name;
        // The row's empty default id is turned into "null", the text that idOf gives when there is
        // no default.
        EXPECT_EQ(idOf(manager, manager.getDefaultModel()), kelString(c.defaultId[0] ? c.defaultId : "null"))
            << c.name;
        EXPECT_EQ(int(alerts.alerts.size()), c.alerts) << c.name;
        for (const auto& alert : alerts.alerts) {
            EXPECT_EQ(alert.first, kelString("Error")) << c.name;
            // The alert names the model file (and for a missing one the Model element).
            EXPECT_GE(alert.second.indexOf(kelTest::dataPath("/app/models/")), 0) << alert.second.constData();
        }
    }
    {
        AlertCapture alerts;
        ModelManager manager;
        std::vector<kelXMLElement*> containers{
            kelXMLElement::fromText("<I><Model><Id>A</Id><Path>models/missing.xml</Path></Model></I>", false, false)};
        std::unique_ptr<kelXMLElement> owner(containers[0]);
        manager.loadModelList(containers, "Section_0");
        ASSERT_EQ(alerts.alerts.size(), 1u);
        // The path is the module path joined with the entry's own Path, and the quoted name is the
        // entry's Id.
        EXPECT_EQ(alerts.alerts[0].second, "The model file " + kelTest::dataPath("/app") +
                                               "/models/missing.xml named by the Model element 'A' does not exist.");
    }
    nuvelo::NuveloApp::setCurrentModulePath("");
}

TEST(ModelManager, TheDirectoryIsInstalledWhileTheManagerLives)
{
    {
        ModelManager manager;
        // Both accessors must return this one object, so code that knows only the directory
        // interface reaches the same registry.
        EXPECT_EQ(nuvelo::ModelDirectory::instance(), &manager);
        EXPECT_EQ(ModelManager::instance(), &manager);
    }
    // The destructor has to clear both accessors, or they would still point at the destroyed
    // manager.
    EXPECT_EQ(nuvelo::ModelDirectory::instance(), nullptr);
    EXPECT_EQ(ModelManager::instance(), nullptr);
    nuvelo::ModelUser user;
    // With no directory installed and no element given, configuring still works and leaves the
    // user without a model.
    user.configure(nullptr);
    EXPECT_EQ(user.getModelName(), kelString("NULL_MODEL"));
}

} // namespace
