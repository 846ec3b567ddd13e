// Building a lab's window from its interface files: the element table, the
// central panel and the window's size, layouts, placement and wrapping.
#include "app/ui/drawtool.h"
#include "app/ui/fixedaspectview.h"
#include "app/ui/graphs/rendererfactory.h"
#include "app/ui/interfaceloader.h"
#include "tests/app/ui/uitestsupport.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pictures.h"
#include "toolkit/views/button.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>

#include <functional>

using nuvelo::DrawTool;
using nuvelo::InterfaceLoader;
using nuvelo::MainFrame;

namespace {

// The bounds are strict: a channel of 200 or 50 already fails. The slack lets a band pass when the
// drawn colour is slightly off pure red, while a blend of the two bands at their border matches
// neither helper.
bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 50 && c.blue() < 50; }
bool isBlue(const QColor& c) { return c.blue() > 200 && c.red() < 50 && c.green() < 50; }

// Adds three things to UiTest: loading a lab file into the main window, collecting the words said
// about an interface text, and checking the keys an element may carry. It keeps the parsed trees
// alive so that tests can hand raw element pointers to the window.
class InterfaceLoaderTest : public UiTest
{
protected:
    // The parsed root goes into roots_ before its raw pointer is passed on, so the tree outlives
    // the call. The result is whatever loadInterface returns, which is null when the file has no
    // main element, so callers check it before use.
    nuvelo::MainInterfacePanel* load(const char* file)
    {
        roots_.push_back(loadLab(file));
        return frame().loadInterface({roots_.back().get()});
    }
    // The words said about the file while its interface text loads (the
    // window of a case before still holds its view ids: their warnings are
    // not this file's).
    kelStringVector wordsOn(const kelString& text, const kelString& file)
    {
        // Without this the words of an earlier call would be returned again, since the alert list
        // is shared by the whole test and keeps growing.
        alerts.alerts.clear();
        roots_.push_back(parseXml(text));
        // The path is handed over as a name for the words to begin with; this helper parses the
        // text it was given and opens no such file. EXPECT is used because a gtest ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(frame().loadInterface({roots_.back().get()}, {file}));
        kelStringVector said;
        // An alert is a pair of title and text. Filtering by title leaves out alerts of another
        // sort, such as warnings about view ids, and keeps the rest in the order they were raised,
        // so expected lists must be written in that order.
        for (const auto& alert : alerts.alerts)
            if (alert.first == "Interface Error")
                said.push_back(alert.second);
        return said;
    }
    // An element read with `keys` (its own children `given` besides) draws
    // no word carrying every key, and exactly `word(wrong, meant)` carrying
    // one misspelt key besides. `window` writes the interface text that
    // holds the element with the children given.
    void expectEveryKeySilentAndAMisspeltOneNamed(
        const kelString& what, const kelStringVector& keys, const kelString& given,
        const std::function<kelString(const kelString& children)>& window,
        const std::function<kelString(const kelString& wrong, const kelString& meant)>& word)
    {
        // The path is invented; it matters because every expected word starts with it, followed by
        // a colon and a space.
        const kelString file = "/labs/pond/Section_0/interface.xml";
        kelString every = given;
        // A key that already stands in the given children is not added again. With a given Type of
        // axes, a second Type holding 1 would otherwise be written beside it and could make the
        // element a different renderer. The search is for the plain opening tag, so a tag written
        // with attributes would not be found.
        for (const kelString& key : keys)
            if (given.toQString().indexOf("<" + key.toQString() + ">") < 0)
                every += "<" + key + ">1</" + key + ">";
        // The last key serves as the one to misspell, so the list must not be empty; both callers
        // assert that before they come here.
        const kelString meant = keys.back();
        // A q is put in after the first letter: SigFigs becomes SqigFigs. One added letter keeps
        // the intended key the nearest one, which the expected word relies on.
        const kelString wrong = meant.left(1) + "q" + meant.mid(1);
        // The extra text is appended after the full set of keys, so the second case differs from
        // the first by the misspelt element alone, and any additional word must come from it.
        struct Case {
            const char* name;
            kelString extra;
            kelStringVector words;
        } cases[] = {
            {"every key", "", {}},
            {"a misspelt key", "<" + wrong + ">1</" + wrong + ">", {file + ": " + word(wrong, meant)}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE((what + ": " + c.name).constData());
            // Whole lists are compared, so a word said twice, a word too many and a missing word
            // all fail, not just a wrong text.
            EXPECT_EQ(wordsOn(window(every + c.extra), file), c.words);
        }
    }
    // Owns the trees whose raw pointers were passed to the window. Growing the vector moves the
    // unique_ptr objects but not the elements they point to, so pointers handed out earlier stay
    // valid. Entries are added and not removed while a test runs.
    std::vector<std::unique_ptr<kelXMLElement>> roots_;
};

TEST_F(InterfaceLoaderTest, TableHoldsTheFortyFourViewsInOrderThenWhatOthersRead)
{
    const kelStringVector names = InterfaceLoader::kindTable().names();
    // The 50 names are the 44 views and the 6 names that other elements read. A new view kind
    // shifts the index 43 and the offset 44 below, so those must change together with this count.
    ASSERT_EQ(names.size(), 50u);
    EXPECT_EQ(names.front(), "InterfacePanel");
    EXPECT_EQ(names[43], "NavigationMenuWindow");
    // Compared as a list, so the order of these six counts as well as their presence.
    EXPECT_EQ(kelStringVector(names.begin() + 44, names.end()),
              (kelStringVector{"Note", "DefaultNote", "FlexLabel", "ZuveREroroTemplate", "InfoViewTemplate",
                               "ViewTemplate"}));
    // Names match exactly: another case builds nothing.
    auto parent = parseXml("<InterfacePanel><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                           "<Width>50</Width><Height>50</Height></ScreenRect></InterfacePanel>");
    // The first loader builds under the main window merely to obtain a real panel; the second one
    // then uses that panel as its parent.
    InterfaceLoader top(&frame(), DrawTool::instance());
    kelViewable* panel = top.createView(parent.get());
    ASSERT_TRUE(panel);
    InterfaceLoader loader(panel, DrawTool::instance());
    // The temporary tree lives until the end of the full expression, so the raw pointer is good
    // for the duration of the call.
    EXPECT_FALSE(loader.createView(parseXml("<interfacepanel/>").get()));
    EXPECT_TRUE(loader.createView(parseXml("<InterfacePanel/>").get()));
    // Without a parent even a known kind yields null, so callers need not test the parent first.
    EXPECT_FALSE(InterfaceLoader(nullptr, DrawTool::instance())
                     .createView(parseXml("<InterfacePanel/>").get()));
}

TEST_F(InterfaceLoaderTest, BandsFillTheWindowBelowTheMenuBarAndItsSizeIsFixed)
{
    // The menus have to exist before the file is loaded, because the window's size is worked out
    // with the bar's height in it.
    frame().createMenus();
    nuvelo::MainInterfacePanel* panel = load("two_bands.xml");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getViewId(), "MainPanel") << "a MainPanel without ViewId gets one";
    EXPECT_EQ(kelViewable::findViewable("MainPanel"), panel);
    // The window must be shown and its pending events handled before the bar's height and the
    // picture are taken, so that both reflect the finished layout.
    frame().show();
    settle();
    const int m = frame().menuBarHeight();
    EXPECT_GT(m, 0) << "the menu bar sits inside the window";
    // The file's panel is 400 by 300; the bar's height is added on top of it rather than taken
    // from it.
    EXPECT_EQ(frame().minimumSize(), QSize(400, 300 + m));
    EXPECT_EQ(frame().maximumSize(), QSize(9999, 9999)) << "a ChildLayout panel may grow";

    const QImage image = pictureOf(frame());
    // An assertion, since the pixel reads below would run past the end of a shorter picture.
    ASSERT_EQ(image.height(), 300 + m);
    // Kept on disk so that a failure can be looked at; no check reads the file again.
    image.save(kelTest::picturePath("two_bands.png"));
    // Rows are counted from below the menu bar. 0 and 99 are the first and last red rows and 100
    // is the first blue one, so a shift of a single pixel at the border is noticed; columns 0 and
    // 399 do the same for the sides.
    for (int y : {0, 50, 99})
        for (int x : {0, 200, 399})
            EXPECT_TRUE(isRed(pixel(image, x, m + y))) << x << "," << y;
    for (int y : {100, 200, 299})
        for (int x : {0, 200, 399})
            EXPECT_TRUE(isBlue(pixel(image, x, m + y))) << x << "," << y;
}

TEST_F(InterfaceLoaderTest, WindowIsFixedWithoutChildLayoutAndKeepsItsPlaceOnTheNextLab)
{
    // A main panel with a rectangle and no Layout at all, which is what makes the window fixed:
    // minimum and maximum come out equal.
    auto fixed = parseXml("<Interface><MainPanel><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                          "<Width>320</Width><Height>240</Height></ScreenRect></MainPanel></Interface>");
    ASSERT_TRUE(frame().loadInterface({fixed.get()}));
    const int m = frame().menuBarHeight();
    EXPECT_EQ(frame().minimumSize(), QSize(320, 240 + m));
    EXPECT_EQ(frame().maximumSize(), frame().minimumSize()) << "not resizable";

    // A place away from the origin, so that keeping it can be told apart from the window being put
    // back to a default corner.
    frame().move(37, 41);
    // A QPointer turns null when its object is destroyed. A plain pointer could not show that the
    // panel is gone, and would dangle.
    QPointer<nuvelo::MainInterfacePanel> first = frame().getMainPanel();
    nuvelo::MainInterfacePanel* second = load("two_bands_expanding.xml");
    ASSERT_TRUE(second);
    // Compared before the event loop runs, while the first panel still exists, so the second
    // cannot have been given the same address.
    EXPECT_NE(first.data(), second);
    EXPECT_EQ(frame().geometry().topLeft(), QPoint(37, 41));
    // The limit of 320 by 240 set by the first lab has to be lifted here, or the expanding panel
    // could not grow.
    EXPECT_EQ(frame().maximumSize(), QSize(9999, 9999));
    EXPECT_EQ(frame().centralWidget(), second);
    settle();
    // Deferred deletions are not certain to be carried out by ordinary event processing outside a
    // running event loop, so they are sent explicitly. The null receiver means those of every
    // object.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the old central panel is deleted later";
    // The top-level window of that lab hangs under the main window.
    auto* window = kelViewable::findViewable("notesWindow");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getParentViewable(), &frame());
}

TEST_F(InterfaceLoaderTest, NoMainElementAlertsAndBuildsNothing)
{
    // The tests here that expect words turn GUI mode on before they load anything.
    kelTools::setGuiMode(true);
    EXPECT_FALSE(load("no_main.xml"));
    // Asserted, because the next line indexes the list.
    ASSERT_EQ(alerts.alerts.size(), 1u);
    // No file name stands in front, since load passes the root without a path.
    EXPECT_EQ(alerts.alerts[0].second, "No MainPanel found.");
    EXPECT_FALSE(kelViewable::findViewable("orphan"));
}

// A panel makes its own notes and labels from its element, ids and all (a
// note's Id becomes a ViewId as it is made): the loader says nothing of
// them, and still names an element dressed as a view of no kind.
TEST_F(InterfaceLoaderTest, OnlyElementsNoViewReadsAreCalledNoViewKind)
{
    const kelString rect = "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>40</Width><Height>20</Height></ScreenRect>";
    // The element is a pattern: %1 marks where the shared rectangle goes. With an id and a
    // rectangle it looks like a view, which is what could make the loader report it. The count is
    // of all alerts raised, whatever their title.
    struct Case {
        const char* element;
        size_t alerts;
    } cases[] = {
        {"<Note><Id>noteById</Id><Text>seen</Text>%1</Note>", 0},
        {"<Note><ViewId>savedNote</ViewId><Text>seen</Text>%1</Note>", 0},
        {"<FlexLabel><ViewId>label</ViewId><Text>Rabbits</Text>%1</FlexLabel>", 0},
        {"<DefaultNote><ViewId>fallback</ViewId>%1</DefaultNote>", 0},
        {"<ZuveREroroTemplate><ViewId>template</ViewId>%1</ZuveREroroTemplate>", 0},
        {"<InfoViewTemplate><ViewId>info</ViewId>%1<Graph><ViewId>infoGraph</ViewId></Graph></InfoViewTemplate>",
         0},
        {"<ViewTemplate id=\"page\"><ViewId>page</ViewId>%1</ViewTemplate>", 0},
        {"<Grap><ViewId>populations</ViewId>%1</Grap>", 1},
    };
    kelTools::setGuiMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        alerts.alerts.clear();
        const kelString child = kelString::fromQString(QString(c.element).arg(rect.toQString()));
        auto element = parseXml("<InterfacePanel><ViewId>host</ViewId>" + rect + child + "</InterfacePanel>");
        // The loader is called directly instead of through loadInterface, so no path is known and
        // the word expected below begins without a file name.
        ASSERT_TRUE(InterfaceLoader(&frame(), DrawTool::instance()).createView(element.get()));
        ASSERT_EQ(alerts.alerts.size(), c.alerts);
        if (c.alerts) {
            EXPECT_EQ(alerts.alerts[0].second,
                      "Interface element 'Grap' (ViewId 'populations') is not a view kind (the nearest is 'Graph'): "
                      "nothing is built for it.");
        }
        // The next case builds another panel with the id host. Removing this one first, its
        // children with it, makes sure a lookup by id finds the panel of the current case.
        delete kelViewable::findViewable("host");
    }
    kelTools::setGuiMode(false);
}

// The mistakes an author makes in a landscape, a chart, the choice buttons
// and a parameter's edit are each named once, with the element meant; what
// their readers take, an info view's template dressed as a view, a view's
// own actions and background and a window's flags included, is not.
TEST_F(InterfaceLoaderTest, LandscapesChartsChoiceButtonsAndParameterEditsNameWhatTheyDoNotRead)
{
    const kelString rect = "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>40</Width><Height>20</Height></ScreenRect>";
    const kelString file = "/labs/pond/Section_0/interface.xml";
    // One view of the given kind per case, put inside a main panel. The children are held as
    // kelString because some are joined with the rectangle at run time, while the literals can
    // stay plain pointers.
    struct Case {
        const char* name;
        const char* kind;
        kelString children;
        const char* misspelt; // and the key meant; null: no word
        const char* meant;
    };
    const Case cases[] = {
        {"a landscape's info template with its own id and rectangle", "Landscape",
         "<InfoViewTemplate><ViewId>info</ViewId>" + rect + "<TemplateId>bird</TemplateId></InfoViewTemplate>",
         nullptr, nullptr},
        {"a landscape's sites, ruler, layers and steps", "Landscape",
         "<SiteData><Name>Meadow</Name></SiteData><Ruler><Units>m</Units></Ruler><RulerSigFigs>2</RulerSigFigs>"
         "<DrawLayerOrdering><Individuals/></DrawLayerOrdering><ValidSteps><Step>1</Step></ValidSteps>",
         nullptr, nullptr},
        {"a misspelt site", "Landscape", "<SiteDta><Name>Meadow</Name></SiteDta>", "SiteDta", "SiteData"},
        {"a misspelt ruler key", "Landscape", "<RulerUnit>m</RulerUnit>", "RulerUnit", "RulerUnits"},
        {"a chart's axis and series", "Chart",
         "<Configuration>{title:Rabbits}</Configuration><ValueAxis>{alignment:left}{title:count}</ValueAxis>"
         "<LineSeries>{name:rabbits}{axisY:count}</LineSeries>",
         nullptr, nullptr},
        {"a misspelt axis", "Chart", "<ValeuAxis>{alignment:left}</ValeuAxis>", "ValeuAxis", "ValueAxis"},
        {"a misspelt series", "Chart", "<LineSereis>{name:a}</LineSereis>", "LineSereis", "LineSeries"},
        {"a misspelt chart configuration", "Chart", "<Configuraton>{title:a}</Configuraton>", "Configuraton",
         "Configuration"},
        {"a parameter's edit", "ParameterTextEdit", "<ParameterId>birthRate</ParameterId><SigFigs>3</SigFigs>",
         nullptr, nullptr},
        {"a parameter named in the wrong case", "ParameterTextEdit", "<ParameterID>birthRate</ParameterID>",
         "ParameterID", "ParameterId"},
        {"a choice of pictures", "ImageChoiceButton",
         "<PopupDirection>up</PopupDirection><ShowSelectionInPopups>true</ShowSelectionInPopups>"
         "<ChoiceItem><Text>a</Text></ChoiceItem><UpImage>a.png</UpImage>",
         nullptr, nullptr},
        {"a misspelt pop-up direction", "ImageChoiceButton", "<PopupDirecton>up</PopupDirecton>", "PopupDirecton",
         "PopupDirection"},
        {"a misspelt choice of an action's pictures", "ActionImageChoiceButton",
         "<ChoiceItme><Text>a</Text></ChoiceItme>", "ChoiceItme", "ChoiceItem"},
        {"a button's own mouse action and background", "Button",
         "<MouseDownAction>action=run</MouseDownAction><BackgroundColor><R>1</R><G>0</G><B>0</B></BackgroundColor>",
         nullptr, nullptr},
        // A window's own key one letter from one every view reads ("Model")
        // is no misspelling of it.
        {"a floating window's modal flag", "FloatingWindow", "<Modal>true</Modal>", nullptr, nullptr},
    };
    kelTools::setGuiMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kelString kind = c.kind;
        // Stays empty unless the case has a misspelt key, so a correct element is expected to draw
        // no word of any sort.
        kelStringVector words;
        if (c.misspelt)
            words.push_back(file + ": The element '" + c.misspelt + "' in '" + kind +
                            "' (ViewId 'v') is not read (the nearest is '" + c.meant + "'): the view goes without it.");
        // The rectangle is written twice, once for the main panel and once for the view. The
        // view's id is v in all cases, and the expected word names it.
        EXPECT_EQ(wordsOn("<Interface><MainPanel>" + rect + "<" + kind + "><ViewId>v</ViewId>" + rect + c.children +
                              "</" + kind + "></MainPanel></Interface>",
                          file),
                  words);
    }
    kelTools::setGuiMode(false);
}

// One word for each mistake in a lab's interface file, each naming the file,
// the element and the nearest name known; none for what the loader reads.
TEST_F(InterfaceLoaderTest, EachMistakeOfALabFileIsNamedOnceAndWhatIsReadIsNot)
{
    const kelString rect = "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>40</Width><Height>20</Height></ScreenRect>";
    const kelString file = "/labs/pond/Section_0/interface.xml";
    // The views are placed inside a main panel, and the words are the full list in the order of
    // reporting. That need not be the order of the text: in the last case Visibel stands before
    // ModelId, yet the missing model is named first.
    struct Case {
        const char* name;
        kelString views;
        kelStringVector words;
    };
    // A figure that cannot be read is replaced by a value that depends on the key: 0 for Width,
    // 1001 for NumberOfValues and 0.5 for InitialValue. The wrong figures are near misses, 1OO
    // with two letters O and 0,12 with a comma. An empty ModelId draws no word, whereas one naming
    // an absent model does.
    const Case cases[] = {
        {"every common key", "<Graph><ViewId>g</ViewId>" + rect +
                                 "<Transparent>false</Transparent><Visible>true</Visible><Font>normal</Font>"
                                 "<Layout><SizePolicy>fixed</SizePolicy></Layout><ModelId></ModelId></Graph>",
         {}},
        {"what every view reads beside its kind", "<Button><ViewId>b</ViewId>" + rect +
                                                      "<BackgroundColor><R>1</R><G>0</G><B>0</B></BackgroundColor>"
                                                      "<MouseEnterAction>action=none</MouseEnterAction></Button>",
         {}},
        {"misspelt key", "<Graph><ViewId>g</ViewId>" + rect + "<ScreenRcet><MinX>0</MinX></ScreenRcet></Graph>",
         {file + ": The element 'ScreenRcet' in 'Graph' (ViewId 'g') is not read (the nearest is 'ScreenRect'): "
                 "the view goes without it."}},
        {"misspelt element", "<Grap><ViewId>populations</ViewId>" + rect + "</Grap>",
         {file + ": Interface element 'Grap' (ViewId 'populations') is not a view kind (the nearest is 'Graph'): "
                 "nothing is built for it."}},
        {"missing model", "<Graph><ViewId>g</ViewId>" + rect + "<ModelId>Pnod</ModelId></Graph>",
         {file + ": The graph 'g' names the model 'Pnod', which this lab does not have: it draws nothing."}},
        {"a figure of the rectangle", "<Graph><ViewId>g</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                                      "<Width>1x20</Width><Height>20</Height></ScreenRect></Graph>",
         {file + ": The element 'Width' in 'Graph' (ViewId 'g') holds '1x20', which is not a number: 0 is used."}},
        {"a slider's figures", "<ActionSlider><ViewId>s</ViewId>" + rect +
                                   "<MinValue>0</MinValue><MaxValue>1</MaxValue><NumberOfValues>1OO</NumberOfValues>"
                                   "<InitialValue>0,12</InitialValue></ActionSlider>",
         {file + ": The element 'NumberOfValues' in 'ActionSlider' (ViewId 's') holds '1OO', which is not a "
                 "number: 1001 is used.",
          file + ": The element 'InitialValue' in 'ActionSlider' (ViewId 's') holds '0,12', which is not a "
                 "number: 0.5 is used."}},
        {"two mistakes, two words",
         "<Graph><ViewId>g</ViewId>" + rect + "<Visibel>true</Visibel><ModelId>Pnod</ModelId></Graph>",
         {file + ": The graph 'g' names the model 'Pnod', which this lab does not have: it draws nothing.",
          file + ": The element 'Visibel' in 'Graph' (ViewId 'g') is not read (the nearest is 'Visible'): "
                 "the view goes without it."}},
    };
    kelTools::setGuiMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is given for each case and the trees pile up in roots_, but wordsOn clears
        // the alerts first, so no case sees the words of another.
        EXPECT_EQ(wordsOn("<Interface><MainPanel>" + rect + c.views + "</MainPanel></Interface>", file), c.words);
    }
    kelTools::setGuiMode(false);
}

// For every kind that declares what it reads: an element carrying every key
// it declares draws no word, and one misspelt key draws exactly one, naming
// the file, the element and the key meant.
TEST_F(InterfaceLoaderTest, EveryKeyAKindReadsIsSilentAndAMisspeltOneIsNamedOnce)
{
    const kelString rect = "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>40</Width><Height>20</Height></ScreenRect>";
    // The loop further down passes over kinds without declared keys, so a kind that lost its
    // declaration would simply go untested. Naming these eight makes that a failure.
    for (const char* kind :
         {"Button", "ActionSlider", "TextChoiceButton", "ActionTextEdit", "Table", "Graph", "AudioGraph",
          "InteractiveGraph"})
        EXPECT_TRUE(InterfaceLoader::keysOf(kind)) << kind << " declares its keys";
    kelTools::setGuiMode(true);
    for (const kelString& kind : InterfaceLoader::kindTable().names()) {
        // Null means that the kind declares nothing, which is allowed and skipped; a declared but
        // empty list is an error, as the helper takes its last key.
        const kelStringVector* keys = InterfaceLoader::keysOf(kind);
        if (!keys)
            continue;
        ASSERT_FALSE(keys->empty()) << kind.constData();
        // The id is made from the kind, kButton for Button, so that the views of different kinds
        // do not share one, and the expected word shows which kind spoke.
        const kelString id = "k" + kind;
        // The lambdas capture by reference, which is fine because the helper calls them before it
        // returns and does not keep them.
        expectEveryKeySilentAndAMisspeltOneNamed(
            kind, *keys, "",
            [&](const kelString& children) {
                return "<Interface><MainPanel>" + rect + "<" + kind + "><ViewId>" + id + "</ViewId>" + rect +
                       children + "</" + kind + "></MainPanel></Interface>";
            },
            [&](const kelString& wrong, const kelString& meant) {
                return "The element '" + wrong + "' in '" + kind + "' (ViewId '" + id +
                       "') is not read (the nearest is '" + meant + "'): the view goes without it.";
            });
    }
    kelTools::setGuiMode(false);
}

// Inside a graph, every renderer element is read with its renderer's keys:
// one carrying every key its renderer declares draws no word, and one
// misspelt key draws exactly one, naming the file, the renderer element, its
// graph and the key meant. Renderers are found by tag or by "Type", in the
// toolkit's types and the application's; the interactive graph's own data
// sets in an interactive graph.
TEST_F(InterfaceLoaderTest, EveryKeyARendererReadsIsSilentAndAMisspeltOneIsNamedOnce)
{
    const kelString rect = "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>40</Width><Height>20</Height></ScreenRect>";
    // An empty type means the renderer is recognised by its tag; otherwise the tag is Renderer and
    // the type decides.
    struct Renderer {
        kelString tag, type;
    };
    std::vector<Renderer> renderers;
    for (const kelString& tag : nuvelo::RendererFactory::tagTable().names())
        renderers.push_back({tag, ""});
    // This list is written out by hand, unlike the tags above and the application's types below,
    // which come from their tables. A type added to the toolkit is tested here after its name is
    // added.
    for (const char* type : {"axes", "title", "axislabel", "tickmarks", "function", "line", "vectorfield", "bar",
                             "bar-stat", "rescale"})
        renderers.push_back({"Renderer", type});
    for (const kelString& type : nuvelo::RendererFactory::typeTable().names())
        renderers.push_back({"Renderer", type});
    kelTools::setGuiMode(true);
    for (const Renderer& r : renderers) {
        const kelString typed = r.type.isEmpty() ? kelString() : "<Type>" + r.type + "</Type>";
        // A bare element is enough to ask for the keys, since the tag and the Type child are what
        // select the renderer.
        const auto element = parseXml("<" + r.tag + ">" + typed + "</" + r.tag + ">");
        // A tag beginning with Interactive goes into an InteractiveGraph and all others into a
        // plain Graph, which decides both whose part keys are asked for and which host the
        // expected word names.
        const kelString host = r.tag.startsWith("Interactive") ? "InteractiveGraph" : "Graph";
        // A callable that maps an element inside the host to its list of keys. It may be empty for
        // a kind without such parts, so it is checked before the call.
        const InterfaceLoader::PartKeys parts = InterfaceLoader::partsOf(host);
        ASSERT_TRUE(parts) << host.constData() << " reads its renderers' keys";
        const kelStringVector* keys = parts(element.get());
        // Text for failure messages, such as Renderer axes; the words themselves carry the tag
        // alone.
        const kelString kind = r.tag + (r.type.isEmpty() ? kelString() : " " + r.type);
        ASSERT_TRUE(keys && !keys->empty()) << kind.constData() << " declares its keys";
        // The Type child is passed as given, so the helper starts the children with it and does
        // not write a second one. That is why the window text below adds no Type of its own.
        expectEveryKeySilentAndAMisspeltOneNamed(
            kind, *keys, typed,
            [&](const kelString& children) {
                return "<Interface><MainPanel>" + rect + "<" + host + "><ViewId>g</ViewId>" + rect + "<" + r.tag +
                       ">" + children + "</" + r.tag + "></" + host + "></MainPanel></Interface>";
            },
            [&](const kelString& wrong, const kelString& meant) {
                // Unlike the word for a view's own key, this one names the renderer's tag and then
                // the graph that holds it.
                return "The element '" + wrong + "' in '" + r.tag + "' of '" + host +
                       "' (ViewId 'g') is not read (the nearest is '" + meant + "'): the view goes without it.";
            });
    }
    // A misspelt renderer tag is no renderer: the graph names it.
    const kelString file = "/labs/pond/Section_0/interface.xml";
    // One word is expected though the unknown element has a child of its own: what lies inside an
    // element that is not read is not reported separately.
    EXPECT_EQ(wordsOn("<Interface><MainPanel>" + rect + "<Graph><ViewId>g</ViewId>" + rect +
                          "<TickMarkRendrer><Ticks.Axis>x</Ticks.Axis></TickMarkRendrer></Graph></MainPanel></Interface>",
                      file),
              (kelStringVector{file + ": The element 'TickMarkRendrer' in 'Graph' (ViewId 'g') is not read (the nearest "
                                      "is 'TickMarkRenderer'): the view goes without it."}));
    kelTools::setGuiMode(false);
}

// The interface files of the demo and of the tests, which load today, carry
// nothing their views do not read.
TEST_F(InterfaceLoaderTest, TheShippedInterfaceFilesHoldOnlyWhatIsRead)
{
    // A new interface file has to be added to this list to be covered. Files whose root is not
    // Interface may be listed too, as the loop puts them in a window first.
    const kelString files[] = {
        kelTest::demoPath("/labs/meadow/Meadow/interface.xml"),
        kelTest::dataPath("/app/uiactions/lab.xml"),
        kelTest::dataPath("/app/uiactions/displays.xml"),
        kelTest::dataPath("/app/ui/bad_elements.xml"),
        kelTest::dataPath("/app/ui/two_bands.xml"),
        kelTest::dataPath("/app/ui/buttons.xml"),
        kelTest::dataPath("/app/ui/two_bands_expanding.xml"),
        kelTest::dataPath("/app/demo_lab/labs/two_sections/Section_0/interface.xml"),
        kelTest::dataPath("/app/demo_lab/labs/two_sections/Section_1/interface.xml"),
        kelTest::dataPath("/app/demo_lab/labs/demo_lab/Section_0/interface.xml"),
        // Graph files the tests load as views, each in a window of its own.
        kelTest::dataPath("/graphs/bars_graph.xml"),
        kelTest::dataPath("/graphs/pop_graph.xml"),
        kelTest::dataPath("/app/appvi_graph.xml"),
    };
    kelTools::setGuiMode(true);
    for (const kelString& file : files) {
        SCOPED_TRACE(file.constData());
        alerts.alerts.clear();
        roots_.emplace_back(kelXMLElement::fromFile(file));
        // Checked at once, because the root's name is read next and a file that could not be
        // loaded would give a null pointer.
        ASSERT_TRUE(roots_.back()) << file.constData();
        if (roots_.back()->getName() != "Interface") {
            auto window = parseXml("<Interface><MainPanel/></Interface>");
            // A copy goes into the window because roots_ still owns the original tree. The copy
            // must be taken before the push below, after which back() is the window and no longer
            // the file's root.
            window->getChild("MainPanel")->addChild(roots_.back()->clone());
            roots_.push_back(std::move(window));
        }
        // Works on the last entry, which is the file's own root or the window just wrapped around
        // it. The returned panel is not checked, since this test is about the words alone.
        frame().loadInterface({roots_.back().get()}, {file});
        // Just the words about unread elements count as failures. Alerts for other reasons are let
        // through, which matters for a file such as bad_elements.xml.
        for (const auto& alert : alerts.alerts)
            EXPECT_EQ(alert.second.toQString().indexOf(" is not read"), -1) << alert.second.constData();
    }
    kelTools::setGuiMode(false);
}

TEST_F(InterfaceLoaderTest, BadElementsAreSkippedAndTheRestBuilds)
{
    nuvelo::MainInterfacePanel* panel = load("bad_elements.xml");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(kelViewable::findViewable("kept"));
    EXPECT_TRUE(kelViewable::findViewable("clock")) << "WidgetType in any case";
    for (const char* id : {"ghost", "typeless"})
        EXPECT_FALSE(kelViewable::findViewable(id)) << id;
    // Counts the children as well as looking up ids, so an element that was skipped must not have
    // left a nameless view behind.
    EXPECT_EQ(panel->getChildren().size(), 2u);
    EXPECT_TRUE(alerts.alerts.empty());
    InterfaceLoader loader(panel, DrawTool::instance());
    // Read afresh, and used with a second loader on the finished panel, so the counts below are of
    // newly built views and do not include those from the first load.
    auto element = loadLab("bad_elements.xml");
    // The return value is the number of views built, with the bad elements left out of it. Passing
    // the kind InterfacePanel in the list brings the count from 2 down to 1.
    EXPECT_EQ(loader.createChildViews(element->getChild("InterfacePanel"), {}), 2);
    EXPECT_EQ(loader.createChildViews(element->getChild("InterfacePanel"), {"InterfacePanel"}), 1);
}

TEST_F(InterfaceLoaderTest, ExpandAspectWrapsAndKeepsTheRatioCentred)
{
    // Large enough to hold the wrapped view of 400 by 200 at 10,20 without cutting it.
    auto host = parseXml("<InterfacePanel><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>900</Width>"
                         "<Height>900</Height></ScreenRect></InterfacePanel>");
    kelViewable* panel = InterfaceLoader(&frame(), DrawTool::instance()).createView(host.get());
    ASSERT_TRUE(panel);
    // The name is not in the table, yet the element is wrapped.
    auto element = parseXml(
        "<Whatever><ViewId>w</ViewId><Layout><SizePolicy>ExpandAspect</SizePolicy></Layout>"
        "<ScreenRect><MinX>10</MinX><MinY>20</MinY><Width>400</Width><Height>200</Height></ScreenRect>"
        "<InterfacePanel><ViewId>inner</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
        "<Width>5</Width><Height>5</Height></ScreenRect></InterfacePanel></Whatever>");
    // The cast yields null both when nothing was built and when a plain view came back, so the
    // check after it covers the wrapping too.
    auto* view = dynamic_cast<nuvelo::FixedAspectView*>(
        InterfaceLoader(panel, DrawTool::instance()).createView(element.get()));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->geometry(), QRect(10, 20, 400, 200)) << "the ScreenRect moved to the wrapper";
    EXPECT_TRUE(view->isTransparent());
    // The rectangle and the layout are handled for the wrapper without changing the caller's tree,
    // so the same element can be read again.
    EXPECT_TRUE(element->getChild("Layout")) << "the interface file keeps its own form";

    auto table = parseXml(
        "<InterfacePanel><ViewId>fitted</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
        "<Width>400</Width><Height>200</Height></ScreenRect>"
        "<InterfacePanel><ViewId>child</ViewId></InterfacePanel></InterfacePanel>");
    // Built directly from an element of 400 by 200, which fixes the ratio at 2 to 1 for the sizes
    // tried below.
    auto* fixed = new nuvelo::FixedAspectView(panel, DrawTool::instance(), table.get());
    // Qt holds back the resize event of a hidden widget until it is shown, so without this the
    // child would not follow the resizes in the loop.
    frame().show();
    ASSERT_TRUE(fixed->getFittedChild());
    EXPECT_EQ(fixed->minimumSize(), QSize(400, 200)) << "as every panel, it keeps its size as minimum";
    // With the minimum of 400 by 200 still in force, Qt would widen the request for 300 by 300 and
    // the first case would test another size.
    fixed->setMinimumSize(0, 0);
    struct Case { QSize size; QRect child; };
    // At a ratio of 2 to 1, 300 by 300 is limited by its width: the child is 150 high and (300 -
    // 150) / 2 = 75 is left above it. 800 by 200 is limited by its height: the child is 400 wide
    // with (800 - 400) / 2 = 200 to its left. 400 by 200 fits exactly.
    for (const Case& c : {Case{{300, 300}, {0, 75, 300, 150}}, Case{{800, 200}, {200, 0, 400, 200}},
                          Case{{400, 200}, {0, 0, 400, 200}}}) {
        fixed->resize(c.size);
        EXPECT_EQ(fixed->getFittedChild()->getWidget()->geometry(), c.child) << c.size.width();
    }
}

TEST_F(InterfaceLoaderTest, ChildLayoutsStacksAndPlacement)
{
    auto element = parseXml(
        "<InterfacePanel><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>300</Width><Height>200</Height>"
        "</ScreenRect><Layout><ChildLayout><Direction>Up</Direction><Spacing>4</Spacing>"
        "<Margin>3</Margin></ChildLayout></Layout>"
        "<InterfacePanel><ViewId>h</ViewId><Layout><SizePolicy>expandh</SizePolicy></Layout>"
        "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>50</Width><Height>40</Height></ScreenRect>"
        "</InterfacePanel>"
        "<InterfacePanel><ViewId>a</ViewId><Layout><Alignment><Horizontal>Center</Horizontal>"
        "<Vertical>TOP</Vertical></Alignment></Layout>"
        "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>30</Width><Height>20</Height></ScreenRect>"
        "</InterfacePanel>"
        "<InterfacePanel><ViewId>odd</ViewId><Layout><Alignment><Horizontal>middle</Horizontal>"
        "</Alignment></Layout></InterfacePanel></InterfacePanel>");
    auto* panel = new nuvelo::InterfacePanel(&frame(), DrawTool::instance(), element.get());
    // The cast gives null when the panel has no layout or one of another class, so the assertion
    // settles both before the box is used.
    auto* box = qobject_cast<QBoxLayout*>(panel->layout());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->direction(), QBoxLayout::BottomToTop);
    EXPECT_EQ(box->spacing(), 4);
    EXPECT_EQ(box->contentsMargins(), QMargins(3, 3, 3, 3));
    // Asserted, as items 1 and 2 are fetched by index below. Items are numbered in the order of
    // the elements, even though Up places the first one at the bottom.
    ASSERT_EQ(box->count(), 3);
    QWidget* h = kelViewable::findViewable("h")->getWidget();
    // The policy expandh frees the width alone. The height is held by the Fixed policy and by a
    // maximum of 40, taken from the panel's own rectangle.
    EXPECT_EQ(h->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(h->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(h->maximumHeight(), 40);
    // The values are written as Center and TOP, so this also shows that their case does not
    // matter.
    EXPECT_EQ(box->itemAt(1)->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    // The word middle is not known and no vertical value is given, so the item ends up with no
    // alignment instead of a guessed one.
    EXPECT_EQ(box->itemAt(2)->alignment(), Qt::Alignment());
    EXPECT_EQ(panel->minimumSize(), QSize(300, 200)) << "a panel never shrinks below its size";

    auto downDefaults = parseXml("<InterfacePanel><Layout><ChildLayout><Direction>Down</Direction>"
                                 "</ChildLayout></Layout></InterfacePanel>");
    auto* down = new nuvelo::InterfacePanel(&frame(), DrawTool::instance(), downDefaults.get());
    auto* downBox = qobject_cast<QBoxLayout*>(down->layout());
    ASSERT_TRUE(downBox);
    EXPECT_EQ(downBox->direction(), QBoxLayout::TopToBottom);
    // Spacing and margins left out of the file mean 0, not the distances the Qt style would use by
    // default.
    EXPECT_EQ(downBox->spacing(), 0);
    EXPECT_EQ(downBox->contentsMargins(), QMargins(0, 0, 0, 0));

    auto stackElement = parseXml(
        "<InterfacePanel><Layout><ChildLayout><Direction>stack</Direction></ChildLayout></Layout>"
        "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>120</Width><Height>90</Height></ScreenRect>"
        "<InterfacePanel><ViewId>s1</ViewId></InterfacePanel>"
        "<InterfacePanel><ViewId>s2</ViewId></InterfacePanel></InterfacePanel>");
    auto* stack = new nuvelo::InterfacePanel(&frame(), DrawTool::instance(), stackElement.get());
    frame().show();
    // A stack has no Qt layout object; the panel itself gives its children their place when its
    // size changes. Code that expects a layout on each panel with a ChildLayout must allow for
    // null here.
    EXPECT_FALSE(stack->layout());
    // Larger than the rectangle of 120 by 90, so the panel's minimum size does not alter the
    // request.
    stack->resize(160, 100);
    // Both children cover the whole panel, one over the other, although neither has a rectangle in
    // its element.
    for (const char* id : {"s1", "s2"})
        EXPECT_EQ(kelViewable::findViewable(id)->getWidget()->geometry(), QRect(0, 0, 160, 100)) << id;
}

// The window's size counts the status bar beside the menu bar, and a panel
// as large as the screen keeps the whole window, menu bar first, on it.
TEST_F(InterfaceLoaderTest, TheWindowHoldsItsBarsAndStaysOnTheScreen)
{
    auto fixed = parseXml("<Interface><MainPanel><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                          "<Width>320</Width><Height>240</Height></ScreenRect></MainPanel></Interface>");
    // The property has to be set before setupStatusBar is called, and the bar has to be there
    // before the load that computes the window's size.
    kelProperty::setProperty("mainframe.statusbar", "true");
    frame().setupStatusBar();
    ASSERT_TRUE(frame().loadInterface({fixed.get()}));
    // The status bar is counted by its size hint, so the total does not depend on the window
    // having been shown and laid out.
    const int bars = frame().menuBarHeight() + frame().statusBar()->sizeHint().height();
    // If the hint were 0, the sums below would hold even when the status bar was left out of the
    // size.
    EXPECT_GT(frame().statusBar()->sizeHint().height(), 0);
    EXPECT_EQ(frame().minimumSize(), QSize(320, 240 + bars));
    EXPECT_EQ(frame().geometry().size(), QSize(320, 240 + bars));
    // Properties are set through a static call and outlast the window, so the value is put back
    // and applied before the second half.
    kelProperty::setProperty("mainframe.statusbar", "false");
    frame().setupStatusBar();

    // The second half starts with a new window, free of the fixed size and the bars of the first.
    // References obtained from frame() earlier are dead after this line, which is why it is called
    // anew below.
    delete MainFrame::instance();
    auto whole = parseXml("<Interface><MainPanel/></Interface>");
    kelProperty::setProperty("fullscreen", "true");
    ASSERT_TRUE(frame().loadInterface({whole.get()}));
    // The primary screen's own corner is used for the comparison, as it need not be at 0,0 on a
    // desktop with several screens.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(frame().geometry().topLeft(), screen.topLeft()) << "the menu bar is off the screen";
}

TEST_F(InterfaceLoaderTest, RadioGroupsAndFullScreen)
{
    // Three panels name the group: the main panel, p1, and one without an id. The main panel has
    // no ViewId in the text either, but is given the id MainPanel while loading and so does join.
    auto element = parseXml("<Interface><MainPanel><RadioPanelGroup>tabs</RadioPanelGroup>"
                            "<InterfacePanel><ViewId>p1</ViewId><RadioPanelGroup>tabs</RadioPanelGroup>"
                            "</InterfacePanel><InterfacePanel><RadioPanelGroup>tabs</RadioPanelGroup>"
                            "</InterfacePanel></MainPanel></Interface>");
    // Both the property and the menus must be in place before the load, because the panel's size
    // is derived there from the screen and the bar.
    kelProperty::setProperty("fullscreen", "true");
    frame().createMenus();
    // With a bar of no height the subtraction below would prove nothing.
    ASSERT_GT(frame().menuBarHeight(), 0);
    nuvelo::MainInterfacePanel* panel = frame().loadInterface({element.get()});
    ASSERT_TRUE(panel);
    const auto& groups = nuvelo::InterfacePanel::radioGroups();
    // Asserted, since at() on a missing group would throw rather than report a failed check.
    ASSERT_EQ(groups.count("tabs"), 1u);
    // Children configure first; a panel without ViewId joins no group.
    EXPECT_EQ(groups.at("tabs"), (kelStringVector{"p1", "MainPanel"}));
    // The window, menu bar and panel together, is the screen: the panel
    // is as wide and as much lower as the bar takes.
    const kelPosition screen = kelTools::getScreenSize();
    const int bars = frame().menuBarHeight();
    // On a screen of 800 by 600 with a bar of 20, the panel would be 800 by 580, and the window
    // around both exactly 800 by 600.
    const QSize panelSize(int(screen.x), int(screen.y) - bars);
    EXPECT_EQ(panel->minimumSize(), panelSize);
    EXPECT_EQ(panel->maximumSize(), panelSize);
    EXPECT_EQ(frame().geometry(), QRect(0, 0, int(screen.x), int(screen.y)));
}

} // namespace

namespace {

// Buttons of both element names are real buttons, and a button builds the
// views its own element describes through the same loader.
TEST_F(InterfaceLoaderTest, ButtonsAreBuiltWithTheirOwnChildren)
{
    ASSERT_TRUE(load("buttons.xml"));
    // The typed lookup gives null for a view of another class, so the assertions below prove that
    // both are real buttons and not just that the ids exist.
    auto* go = kelViewable::findViewableAs<nuvelo::Button>("go");
    auto* stop = kelViewable::findViewableAs<nuvelo::Button>("stop");
    ASSERT_TRUE(go);
    ASSERT_TRUE(stop);
    EXPECT_EQ(go->getLabel(), "Go");
    EXPECT_EQ(stop->getLabel(), "Stop");
    kelViewable* inside = kelViewable::findViewable("inside");
    ASSERT_TRUE(inside);
    // Checks the Qt parent itself: the inner view must sit in the button, not beside it in the
    // panel, so that it moves and hides together with the button.
    EXPECT_EQ(inside->getWidget()->parentWidget(), go);
}

} // namespace
