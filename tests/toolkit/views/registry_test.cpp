// The ViewId map, the actor registry and the renderer registry and groups.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/actor.h"
#include "toolkit/views/keltextedit.h"
#include "toolkit/views/kelviewrenderer.h"

namespace {

// Exercises the lookups by id that views, actors and renderers share through static functions. An
// entry must vanish with its owner but must not be dropped by an object that has since lost the
// id. The view map and the renderer registry return the latest holder of an id, the actor registry
// the first. Tests hold their views in unique_ptr and reset them to see the entries go. The later
// tests add a counting renderer and a factory to follow drawing order and lifetime.
class RegistryTest : public ViewTest
{
protected:
    std::unique_ptr<kelView> viewWithId(const char* id, const char* extra = "")
    {
        return makeView(kelString("<View><ViewId>") + id + "</ViewId>" + extra + "</View>", &tool);
    }
};

// All three views are kept alive, since a destroyed one would leave the map and there would be no
// duplicate. The second raises the alert; the third carries the element that silences it.
TEST_F(RegistryTest, DuplicateIdWarnsOnceAndTheSecondIsFound)
{
    auto first = viewWithId("panel");
    auto second = viewWithId("panel");
    auto third = viewWithId("panel", "<no_duplicate_id_warning/>");
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Warning");
    EXPECT_EQ(alerts.alerts[0].second, "duplicate ViewId: panel");
    EXPECT_EQ(kelViewable::findViewable("panel"), third.get());
    // The actor registry keeps the first actor of an id.
    EXPECT_EQ(nuvelo::Actor::findActor("panel"), first.get());
}

// A lookup must pass two checks: the type name, if one is given, has to be the class name or a
// name added by addType, and the object has to be of the template's class. A null name skips the
// first check.
TEST_F(RegistryTest, TypedLookupChecksTheClassAndTheTypeName)
{
    auto panel = viewWithId("panel");
    panel->addType("Chooser");
    kelViewable* const asViewable = panel.get();
    struct Case {
        const char* id;
        const char* typeName;
        bool found;
    };
    const Case cases[] = {
        {"panel", nullptr, true},      {"panel", "kelView", true}, {"panel", "Chooser", true},
        {"panel", "kelTextEdit", false}, {"missing", nullptr, false}, {"", nullptr, false},
    };
    for (const Case& c : cases) {
        const kelString label = kelString(c.id) + " / " + (c.typeName ? c.typeName : "-");
        EXPECT_EQ(kelViewable::findViewableAs<kelView>(c.id, c.typeName),
                  c.found ? panel.get() : nullptr) << label.constData();
        EXPECT_EQ(kelViewable::findViewableAs(c.id, c.typeName), c.found ? asViewable : nullptr)
            << label.constData();
    }
    // A view that holds the type name but is not of the class asked for.
    panel->addType("kelTextEdit");
    // The name now matches, but the view is no kelTextEdit, so the class check still yields null
    // instead of a wrongly cast pointer.
    EXPECT_EQ(kelViewable::findViewableAs<kelTextEdit>("panel", "kelTextEdit"), nullptr);
    EXPECT_EQ(kelViewable::findViewableAs<kelTextEdit>("panel"), nullptr);
    EXPECT_EQ(kelViewable::findViewableAs<kelView>("panel", "kelTextEdit"), panel.get());
    // The entry goes with the view.
    panel.reset();
    EXPECT_EQ(kelViewable::findViewableAs<kelView>("panel"), nullptr);
}

TEST_F(RegistryTest, ReRegisteringNeverDropsAnotherViewablesEntry)
{
    auto a = viewWithId("shared");
    auto b = viewWithId("other");
    // b takes a's id, then moves on: a's entry must not be dropped by b.
    kelViewable::addToViewMap("shared", b.get(), false);
    EXPECT_EQ(kelViewable::findViewable("shared"), b.get());
    EXPECT_EQ(kelViewable::findViewable("other"), nullptr);
    kelViewable::addToViewMap("shared", a.get(), false);
    // b was last registered as "shared", but that entry belongs to a again. Removing it by id
    // alone, without comparing the owner, would lose a.
    kelViewable::addToViewMap("fresh", b.get(), false);
    EXPECT_EQ(kelViewable::findViewable("shared"), a.get());
    EXPECT_EQ(kelViewable::findViewable("fresh"), b.get());
    // Destroying b leaves a's entry alone too.
    b.reset();
    EXPECT_EQ(kelViewable::findViewable("shared"), a.get());
    EXPECT_EQ(kelViewable::findViewable("fresh"), nullptr);
}

TEST_F(RegistryTest, EmptyIdRemovesOwnEntriesAndKeepsTheId)
{
    auto v = viewWithId("gone");
    // An empty id takes the view out of both the view map and the actor registry. It is not stored
    // as a key, and the view goes on reporting its old id.
    kelViewable::addToViewMap("", v.get(), true);
    EXPECT_EQ(kelViewable::findViewable("gone"), nullptr);
    EXPECT_EQ(nuvelo::Actor::findActor("gone"), nullptr);
    EXPECT_EQ(v->getViewId(), "gone");
    EXPECT_EQ(kelViewable::findViewable(""), nullptr);
}

// The element keeps the view out of the actor registry as well as the view map.
TEST_F(RegistryTest, AddToViewMapFalseSetsTheIdOnly)
{
    auto v = viewWithId("hidden", "<AddToViewMap>false</AddToViewMap>");
    EXPECT_EQ(v->getViewId(), "hidden");
    EXPECT_EQ(kelViewable::findViewable("hidden"), nullptr);
    EXPECT_EQ(nuvelo::Actor::findActor("hidden"), nullptr);
}

TEST_F(RegistryTest, ClearViewMapForgetsEveryView)
{
    auto v = viewWithId("MainWindow");
    kelViewable::clearViewMap();
    EXPECT_EQ(kelViewable::findViewable("MainWindow"), nullptr);
    // The view outlived the clearing and can be entered again. No duplicate is reported, because
    // its old entry is gone.
    kelViewable::addToViewMap("MainWindow", v.get(), true);
    EXPECT_EQ(kelViewable::findViewable("MainWindow"), v.get());
    EXPECT_TRUE(alerts.alerts.empty());
}

// A renderer that counts its draws.
struct CountingRenderer : kelViewRenderer
{
    // In log(log) the outer name is the member and the inner one the parameter. Without a log only
    // the draws are counted.
    explicit CountingRenderer(std::vector<CountingRenderer*>* log = nullptr)
        : kelViewRenderer(nullptr), log(log)
    {
    }
    void render() override
    {
        ++draws;
        if (log)
            log->push_back(this);
    }
    int draws = 0;
    // Not owned; renderers sharing one vector record the order of drawing among them.
    std::vector<CountingRenderer*>* log;
};

// RendererId wins over Id when both are given. Only a form of false switches the renderer off:
// "False" and "f" do, while "no" and an empty element leave it on, unlike VerticalBranches of the
// node view, where "no" means false.
TEST_F(RegistryTest, RendererKeysPickIdAndEnabled)
{
    struct Case
    {
        const char* xml;
        const char* id;
        bool enabled;
    };
    const Case cases[] = {
        {"<R><RendererId>main</RendererId><Id>side</Id></R>", "main", true},
        {"<R><Id>side</Id><Enabled></Enabled></R>", "side", true},
        {"<R><Enabled>False</Enabled></R>", "", false},
        {"<R><Enabled>f</Enabled></R>", "", false},
        {"<R><Enabled>no</Enabled></R>", "", true},
        {"<R><Enabled>yes</Enabled></R>", "", true},
        {"<R><RendererId></RendererId></R>", "", true},
    };
    for (const Case& c : cases) {
        CountingRenderer r;
        // The parsed element is freed at the end of this statement, so the id and the switch are
        // read back after the XML is gone.
        r.loadFromXML(parseXml(c.xml).get());
        EXPECT_EQ(r.getRendererId(), c.id) << c.xml;
        EXPECT_EQ(r.isEnabled(), c.enabled) << c.xml;
        // Rows without an id register nothing, which the lookup of "" after the loop confirms.
        if (*c.id) {
            EXPECT_EQ(kelViewRenderer::findRenderer(c.id), &r) << c.xml;
        }
    }
    EXPECT_EQ(kelViewRenderer::findRenderer(""), nullptr);
}

TEST_F(RegistryTest, RenameAndDestroyRemoveOnlyOwnEntries)
{
    auto first = std::make_unique<CountingRenderer>();
    CountingRenderer second;
    first->setRendererId("layer");
    second.setRendererId("layer");
    EXPECT_EQ(kelViewRenderer::findRenderer("layer"), &second);
    // The entry "layer" already belongs to second, so renaming first may add "elsewhere" but must
    // leave "layer" as it is.
    first->setRendererId("elsewhere");
    EXPECT_EQ(kelViewRenderer::findRenderer("layer"), &second);
    EXPECT_EQ(kelViewRenderer::findRenderer("elsewhere"), first.get());
    first->setRendererId("layer");
    first.reset();
    // When first took "layer" back, second's entry was replaced and not remembered, so destroying
    // first leaves no holder.
    EXPECT_EQ(kelViewRenderer::findRenderer("layer"), nullptr);
    EXPECT_EQ(kelViewRenderer::findRenderer("elsewhere"), nullptr);
    second.setRendererId("layer");
    // An empty id unregisters the renderer.
    second.setRendererId("");
    EXPECT_EQ(kelViewRenderer::findRenderer("layer"), nullptr);
}

TEST_F(RegistryTest, GroupDrawsInOrderOnceAndSwitchesAll)
{
    // Declared before the group, so the vector is still there when the group is destroyed.
    std::vector<CountingRenderer*> log;
    kelViewRendererGroup group(nullptr);
    auto* a = new CountingRenderer(&log);
    auto* b = new CountingRenderer(&log);
    group.addRenderer(a);
    group.addRenderer(b);
    // Neither the repeated renderer nor the null one is added, so a is logged once per render.
    group.addRenderer(a);
    group.addRenderer(nullptr);
    b->setEnabled(false);
    group.render();
    EXPECT_EQ(log, (std::vector<CountingRenderer*>{a}));
    group.setEnabled(false);
    EXPECT_FALSE(a->isEnabled());
    // The switch is passed on to the members and overrides their own setting: b, disabled alone
    // earlier, draws again.
    group.setEnabled(true);
    log.clear();
    group.render();
    EXPECT_EQ(log, (std::vector<CountingRenderer*>{a, b}));
    // The graphics tool is handed down to the members as well.
    group.setGraphicsTool(&tool);
    EXPECT_EQ(b->getGraphicsTool(), &tool);
}

// A factory that makes counting renderers for "Counter" elements only.
struct CounterFactory : kelViewRendererFactory
{
    // Counts living factories in the test's variable, so the test can see when setFactory destroys
    // one.
    explicit CounterFactory(int* alive) : alive(alive) { ++*alive; }
    ~CounterFactory() override { --*alive; }
    // Null tells the view that the element is not known here, and the view then adds nothing.
    kelViewRenderer* createRenderer(kelView*, kelXMLElement* element) override
    {
        if (element->getName() != "Counter")
            return nullptr;
        auto* r = new CountingRenderer;
        r->loadFromXML(element);
        return r;
    }
    int* alive;
};

TEST_F(RegistryTest, ViewsAddWhatTheInstalledFactoryMakes)
{
    int alive = 0;
    kelViewRendererFactory::setFactory(new CounterFactory(&alive));
    kelViewRendererFactory::setFactory(new CounterFactory(&alive));
    // Installing the second factory destroyed the first, so the count is 1 and not 2.
    EXPECT_EQ(alive, 1);
    {
        // Three Renderer elements, of which only the one holding Counter yields a renderer; the
        // unknown and the empty one are passed over.
        auto v = makeView("<View><Renderer><Counter><RendererId>c1</RendererId></Counter></Renderer>"
                          "<Renderer><Unknown/></Renderer><Renderer/></View>",
                          &tool);
        // The background renderer first, then the one the factory knew.
        ASSERT_EQ(v->getRenderers().size(), 2u);
        EXPECT_EQ(v->getRenderers()[1], kelViewRenderer::findRenderer("c1"));
    }
    // The view owned the renderer, so leaving the block destroyed both and removed the id.
    EXPECT_EQ(kelViewRenderer::findRenderer("c1"), nullptr);
    // The installed factory must go before the test returns, because its destructor writes to the
    // local `alive`; otherwise it would also still serve the views of later tests.
    kelViewRendererFactory::setFactory(nullptr);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(kelViewRendererFactory::getFactory(), nullptr);
}

} // namespace
