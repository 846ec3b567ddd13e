#include "app/ui/interfaceloader.h"

#include "app/ui/access/audiograph.h"
#include "app/ui/access/navigationmenuwindow.h"
#include "app/ui/actionslider.h"
#include "app/ui/actiontextedit.h"
#include "app/ui/charts/chart.h"
#include "app/ui/charts/table.h"
#include "app/ui/diagram/boxarrowdiagram.h"
#include "app/ui/drawer.h"
#include "app/ui/fixedaspectview.h"
#include "app/ui/floatingwindow.h"
#include "app/ui/graphs/graph.h"
#include "app/ui/graphs/interactivegraph.h"
#include "app/ui/graphs/rendererfactory.h"
#include "app/ui/graphs/stattable.h"
#include "app/ui/imagechoicebutton.h"
#include "app/ui/interfacepanel.h"
#include "app/ui/labtabview.h"
#include "app/ui/mainframe.h"
#include "app/ui/population/fossilrecordview.h"
#include "app/ui/population/landscape.h"
#include "app/ui/population/map.h"
#include "app/ui/population/mateview.h"
#include "app/ui/population/treenodeview.h"
#include "app/ui/population/notebook.h"
#include "app/ui/population/sequencecomparator.h"
#include "app/ui/population/zuveeroro.h"
#include "app/ui/textchoicebutton.h"
#include "app/ui/timesteplabel.h"
#include "toolkit/base/alert.h"
#include "toolkit/views/button.h"
#include "toolkit/views/kelscrollarea.h"
#include "toolkit/views/kelshelf.h"
#include "toolkit/views/kelvideoview.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QtDebug>

#include <algorithm>
#include <memory>
#include <vector>

namespace nuvelo {

namespace {

using Maker = InterfaceLoader::Maker;

// The panels built here take the loader's parent, tool and element.
template <typename View>
Maker panelMaker()
{
    return [](const InterfaceLoader& loader, kelXMLElement* element) -> kelViewable* {
        return new View(loader.getParent(), loader.getGraphicsTool(), element);
    };
}

// Floating windows always hang under the main window, whatever panel holds
// their element.
kelViewable* makeFloatingWindow(const InterfaceLoader& loader, kelXMLElement* element)
{
    return new FloatingWindow(MainFrame::instance(true), loader.getGraphicsTool(), element);
}

kelViewable* makeNavigationWindow(const InterfaceLoader& loader, kelXMLElement* element)
{
    return new NavigationMenuWindow(MainFrame::instance(true), loader.getGraphicsTool(), element);
}

// Controls that are Qt widgets take only the parent and the element.
template <typename Control>
Maker controlMaker()
{
    return [](const InterfaceLoader& loader, kelXMLElement* element) -> kelViewable* {
        return new Control(loader.getParent(), element);
    };
}

// The HTML views' maker and keys, as the web floor installed them.
struct HtmlViews
{
    InterfaceLoader::HtmlViewMaker make;
    InterfaceLoader::Keys keys = nullptr;
};

HtmlViews& htmlViews()
{
    static auto* views = new HtmlViews();
    return *views;
}

kelViewable* makeHtml(const InterfaceLoader& loader, kelXMLElement* element)
{
    const InterfaceLoader::HtmlViewMaker& maker = htmlViews().make;
    return maker ? maker(loader.getParent(), loader.getGraphicsTool(), element) : nullptr;
}

// Empty while no web floor is installed.
const kelStringVector& htmlViewKeys()
{
    static const kelStringVector none;
    const InterfaceLoader::Keys keys = htmlViews().keys;
    return keys ? keys() : none;
}

// The scroll area takes a copy of the element under the ViewId with
// "-scrollparent" appended; the shelf inside it keeps the element's own id.
kelViewable* makeScrollableShelf(const InterfaceLoader& loader, kelXMLElement* element)
{
    std::unique_ptr<kelXMLElement> copy(element->clone());
    if (kelXMLElement* id = copy->getChild("ViewId"))
        id->setText(id->getText() + "-scrollparent");
    auto* area = new kelScrollArea(loader.getParent(), loader.getGraphicsTool(), copy.get());
    copy.reset();
    auto* shelf = new kelShelf(area->getViewport(), loader.getGraphicsTool(), element);
    shelf->setScroller(area);
    area->setContentView(shelf);
    shelf->setScreenRect(area->getViewport()->getScreenRect());
    return area;
}

// The distance between two names in single edits (a letter added, taken
// away, changed, or two neighbours swapped), case ignored.
int editDistance(const kelString& a, const kelString& b)
{
    const QByteArray x = a.toLower(), y = b.toLower();
    const int n = x.size(), m = y.size();
    std::vector<std::vector<int>> d(size_t(n + 1), std::vector<int>(size_t(m + 1)));
    for (int i = 0; i <= n; ++i)
        d[size_t(i)][0] = i;
    for (int j = 0; j <= m; ++j)
        d[0][size_t(j)] = j;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j) {
            int& here = d[size_t(i)][size_t(j)];
            here = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                             d[size_t(i - 1)][size_t(j - 1)] + (x[i - 1] == y[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                here = std::min(here, d[size_t(i - 2)][size_t(j - 2)] + 1);
        }
    return d[size_t(n)][size_t(m)];
}

// The known name nearest to the name, or "" when none is within `most` edits.
kelString nearestName(const kelString& name, const kelStringVector& known, int most)
{
    kelString best;
    int bestDistance = most + 1;
    for (const kelString& candidate : known) {
        const int distance = editDistance(name, candidate);
        if (distance < bestDistance)
            best = candidate, bestDistance = distance;
    }
    return best;
}

// How an element is named to the author: its name, with its ViewId.
kelString elementWords(const kelXMLElement* element)
{
    const kelString id = element->getChildText("ViewId");
    return "'" + element->getName() + "'" + (id.isEmpty() ? kelString() : " (ViewId '" + id + "')");
}

// "Interface element 'Grap' (ViewId 'populations') is not a view kind (the
// nearest is 'Graph'): nothing is built for it."
kelString unknownViewMessage(const kelXMLElement* element)
{
    kelString message = InterfaceLoader::kindTable().refusal(element->getName());
    kelString named = elementWords(element);
    const kelString nearest = nearestName(element->getName(), InterfaceLoader::kindTable().names(), 2);
    if (!nearest.isEmpty())
        named += " is not a view kind (the nearest is '" + nearest + "')";
    else
        named += " is not a view kind";
    message.replace("'" + element->getName() + "' is not a view kind", named);
    return message;
}

// "The element 'Visibel' in 'Graph' (ViewId 'g') is not read (the nearest
// is 'Visible'): the view goes without it."
kelString notReadMessage(const kelString& name, const kelString& where, const kelString& nearest)
{
    return "The element '" + name + "' in " + where + " is not read" +
           (nearest.isEmpty() ? kelString() : " (the nearest is '" + nearest + "')") + ": the view goes without it.";
}

InterfaceLoader::Words*& activeWords()
{
    static InterfaceLoader::Words* words = nullptr;
    return words;
}

// Elements that are read where they stand, not built by the loader: a
// panel's own labels and notes (each view makes them from its element, an
// id or ViewId and all) and the templates views keep to build from later
// (the crossing tool's, an info view's, a tab page's). Known, so never
// taken for a misspelt view kind.
kelViewable* builtElsewhere(const InterfaceLoader&, kelXMLElement*)
{
    return nullptr;
}

kelViewable* makeSmallWidget(const InterfaceLoader& loader, kelXMLElement* element)
{
    return createSmallWidget(loader.getParent(), loader.getGraphicsTool(), element);
}

// A graph reads every child whose name ends in "Renderer" as a renderer
// element, with the keys its renderer declares (none known for a kind no
// table makes: that kind is said where the graph makes its renderers).
const kelStringVector* rendererKeys(const kelXMLElement* child)
{
    static const kelStringVector undeclared;
    if (!child->getName().endsWith("Renderer"))
        return nullptr;
    const kelStringVector* keys = RendererFactory::keysOf(child);
    return keys ? keys : &undeclared;
}

const kelStringVector* interactiveRendererKeys(const kelXMLElement* child)
{
    const kelStringVector* keys = InteractiveGraph::dataSetKeysOf(child);
    return keys ? keys : rendererKeys(child);
}

} // namespace

const kelKindTable<InterfaceLoader::ViewKind>& InterfaceLoader::kindTable()
{
    // Rows without a maker are views whose subsystems are not in this build
    // yet; each gets its maker when its view lands.
    static const kelKindTable<ViewKind> table(
        {
            {"InterfacePanel", {panelMaker<InterfacePanel>()}},
            {"Shelf", {panelMaker<kelShelf>()}},
            {"ScrollableShelf", {makeScrollableShelf}},
            {"ActionButton", {panelMaker<Button>(), &Button::readKeys}},
            {"Button", {panelMaker<Button>(), &Button::readKeys}},
            {"ActionChoiceButton", {controlMaker<TextChoiceButton>(), &TextChoiceButton::readKeys}},
            {"ChoiceButton", {controlMaker<TextChoiceButton>(), &TextChoiceButton::readKeys}},
            {"TextChoiceButton", {controlMaker<TextChoiceButton>(), &TextChoiceButton::readKeys}},
            {"ActionImageChoiceButton", {panelMaker<ImageChoiceButton>(), &ImageChoiceButton::readKeys}},
            {"ImageChoiceButton", {panelMaker<ImageChoiceButton>(), &ImageChoiceButton::readKeys}},
            {"ActionSlider", {controlMaker<ActionSlider>(), &ActionSlider::readKeys}},
            {"Slider", {controlMaker<ActionSlider>(), &ActionSlider::readKeys}},
            {"ActionTextEdit", {controlMaker<ActionTextEdit>(), &ActionTextEdit::readKeys}},
            {"TextEdit", {controlMaker<ActionTextEdit>(), &ActionTextEdit::readKeys}},
            {"ParameterTextEdit", {controlMaker<ParameterTextEdit>(), &ParameterTextEdit::readKeys}},
            {"FenWidget", {makeSmallWidget}},
            {"Graph", {panelMaker<Graph>(), &Graph::readKeys, &rendererKeys}},
            {"AudioGraph", {panelMaker<AudioGraph>(), &Graph::readKeys, &rendererKeys}},
            {"InteractiveGraph", {panelMaker<InteractiveGraph>(), &InteractiveGraph::readKeys, &interactiveRendererKeys}},
            {"TreeView", {panelMaker<TreeNodeView>()}},
            {"NotebookView", {panelMaker<Notebook>()}},
            {"Notebook", {panelMaker<Notebook>()}},
            {"SequenceComparator", {panelMaker<SequenceComparator>()}},
            {"ImageView", {panelMaker<ImageView>()}},
            {"BoxArrowDiagram", {panelMaker<BoxArrowDiagram>()}},
            {"Landscape", {panelMaker<Landscape>(), &Landscape::readKeys}},
            {"Drawer", {panelMaker<Drawer>()}},
            {"ZuveREroro", {panelMaker<ZuveREroro>()}},
            {"ZuveREroroCombo", {controlMaker<ZuveREroroCombo>()}},
            {"MateView", {panelMaker<MateView>()}},
            {"MateOffspringView", {panelMaker<MateOffspringView>()}},
            {"FixedAspectView", {panelMaker<FixedAspectView>()}},
            {"Chart", {controlMaker<Chart>(), &Chart::readKeys}},
            {"Table", {controlMaker<Table>(), &Table::readKeys}},
            {"Map", {panelMaker<Map>()}},
            {"StatTable", {panelMaker<StatTable>()}},
            {"TabView", {panelMaker<TabView>()}},
            {"HtmlView", {makeHtml, &htmlViewKeys}},
            {"InstructionView", {makeHtml, &htmlViewKeys}},
            {"InstructionsView", {makeHtml, &htmlViewKeys}},
            {"FossilRecordView", {panelMaker<FossilRecordView>()}},
            {"VideoView", {controlMaker<kelVideoView>()}},
            {"FloatingWindow", {makeFloatingWindow, &FloatingWindow::readKeys}},
            {"NavigationMenuWindow", {makeNavigationWindow, &NavigationMenuWindow::readKeys}},
            {"Note", {builtElsewhere}},
            {"DefaultNote", {builtElsewhere}},
            {"FlexLabel", {builtElsewhere}},
            {"ZuveREroroTemplate", {builtElsewhere}},
            {"InfoViewTemplate", {builtElsewhere}},
            {"ViewTemplate", {builtElsewhere}},
        },
        "Interface element '%1' is not a view kind: nothing is built for it.",
        kelKindMatch::Exact,
        "Interface element '%1' builds nothing yet: its view kind is still to come.");
    return table;
}

void InterfaceLoader::setHtmlViewMaker(HtmlViewMaker maker, Keys keys)
{
    htmlViews() = {std::move(maker), keys};
}

kelViewable* InterfaceLoader::createView(kelXMLElement* element) const
{
    if (!element || !parent_ || !tool_)
        return nullptr;
    if (kelXMLElement::getTextByPath("Layout:SizePolicy", element).toLower() == "expandaspect")
        return wrapInFixedAspectView(element);
    const kelString name = element->getName();
    const ViewKind* kind = kindTable().makerFor(name);
    if (!kind) {
        // Settings of the parent ("Layout", "ScreenRect"...) are no views and
        // say nothing; a kind still to come is logged. An element that is
        // dressed as a view (its own ViewId and ScreenRect) but names no kind
        // is most likely a misspelt one: the author is told which.
        if (kindTable().contains(name))
            qWarning("%s", kindTable().refusal(name).constData());
        else if (element->getChild("ViewId") && element->getChild("ScreenRect"))
            say(unknownViewMessage(element));
        return nullptr;
    }
    kelViewable* view = kind->make(*this, element);
    if (view)
        checkKeys(element);
    return view;
}

const kelStringVector& InterfaceLoader::commonViewKeys()
{
    static const kelStringVector keys = {"ViewId",  "ParentView", "ScreenRect", "Transparent", "Visible",
                                         "Layout",  "Font",       "ModelId",    "Model",        "AddToViewMap",
                                         "Cursor",  "no_duplicate_id_warning", "Listener"};
    return keys;
}


const kelStringVector* InterfaceLoader::keysOf(const kelString& kind)
{
    // An empty list is a reader this build has not installed.
    const auto* row = kindTable().find(kind);
    return row && row->make.keys && !row->make.keys().empty() ? &row->make.keys() : nullptr;
}

InterfaceLoader::PartKeys InterfaceLoader::partsOf(const kelString& kind)
{
    const auto* row = kindTable().find(kind);
    return row ? row->make.parts : nullptr;
}

void InterfaceLoader::checkKeys(const kelXMLElement* element)
{
    const kelStringVector& common = commonViewKeys();
    const kelStringVector* own = keysOf(element->getName());
    const PartKeys parts = partsOf(element->getName());
    kelXMLElementVector children;
    element->getAllChildren(children);
    for (const kelXMLElement* child : children) {
        const kelString name = child->getName();
        if (const kelStringVector* keys = parts ? parts(child) : nullptr) {
            checkPartKeys(element, child, *keys);
            continue;
        }
        if (name == "ScreenRect") {
            // Its figures are numbers; a missing one counts as 0.
            kelXMLElementVector figures;
            child->getAllChildren(figures);
            for (const kelXMLElement* figure : figures)
                numberIn(element, figure, 0.0);
            continue;
        }
        if (kelString::contains(common, name) || kindTable().contains(name) ||
            (own && kelString::contains(*own, name)))
            continue;
        kelString nearest;
        if (own) {
            kelStringVector known = common;
            known.insert(known.end(), own->begin(), own->end());
            nearest = nearestName(name, known, 2);
        } else {
            // Without the kind's own keys only names a single edit away from
            // a key every view reads are taken for misspellings of it: a view
            // kind's own keys are never that near.
            if (name.size() < 5)
                continue;
            nearest = nearestName(name, common, 1);
            if (nearest.isEmpty())
                continue;
        }
        say(notReadMessage(name, elementWords(element), nearest));
    }
}

void InterfaceLoader::checkPartKeys(const kelXMLElement* view, const kelXMLElement* part, const kelStringVector& keys)
{
    if (keys.empty())
        return;
    kelXMLElementVector children;
    part->getAllChildren(children);
    for (const kelXMLElement* child : children) {
        const kelString name = child->getName();
        if (kelString::contains(keys, name))
            continue;
        const kelString nearest = nearestName(name, keys, 2);
        say(notReadMessage(name, "'" + part->getName() + "' of " + elementWords(view), nearest));
    }
}

double InterfaceLoader::numberIn(const kelXMLElement* view, const kelXMLElement* field, double fallback)
{
    if (!field)
        return fallback;
    const kelString text = field->getText().trimmed();
    if (text.isNumber())
        return text.toDouble();
    say("The element '" + field->getName() + "' in " + elementWords(view) + " holds '" + text +
        "', which is not a number: " + kelString::fromQString(QString::number(fallback)) + " is used.");
    return fallback;
}

InterfaceLoader::Words::Words() : outer_(activeWords())
{
    activeWords() = this;
}

InterfaceLoader::Words::~Words()
{
    activeWords() = outer_;
}

void InterfaceLoader::say(const kelString& text)
{
    // Said as it is found, while the window is still being built (as the
    // views' own words are), and never twice in one load.
    Words* words = activeWords();
    const kelString word = words && !words->file_.isEmpty() ? words->file_ + ": " + text : text;
    if (words) {
        if (kelString::contains(words->said_, word))
            return;
        words->said_.push_back(word);
    }
    kelTools::alert("Interface Error", word);
}

kelViewable* InterfaceLoader::wrapInFixedAspectView(kelXMLElement* element) const
{
    // The wrapper holds a copy, so the interface file keeps its own form and
    // loading it again wraps it the same way.
    auto wrapper = std::make_unique<kelXMLElement>("FixedAspectView");
    kelXMLElement* wrapped = element->clone();
    if (kelXMLElement* rect = kelXMLElement::findByPath("ScreenRect", wrapped)) {
        wrapped->removeChild(rect);
        wrapper->addChild(rect);
    }
    if (kelXMLElement* layout = wrapped->getChild("Layout")) {
        wrapped->removeChild(layout);
        delete layout;
    }
    auto* layout = new kelXMLElement("Layout");
    layout->addChild(new kelXMLElement("SizePolicy", "Expand"));
    wrapper->addChild(layout);
    wrapper->addChild(wrapped);
    return new FixedAspectView(parent_, tool_, wrapper.get());
}

int InterfaceLoader::createChildViews(kelXMLElement* element, const kelStringVector& tags) const
{
    if (!element)
        return 0;
    kelXMLElementVector children;
    if (tags.empty())
        element->getAllChildren(children);
    else
        element->getChildren(children, tags);
    int built = 0;
    for (kelXMLElement* child : children)
        if (createView(child))
            ++built;
    return built;
}

} // namespace nuvelo
