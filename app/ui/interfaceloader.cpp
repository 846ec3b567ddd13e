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

#include <memory>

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

InterfaceLoader::HtmlViewMaker& htmlViewMaker()
{
    static auto* maker = new InterfaceLoader::HtmlViewMaker();
    return *maker;
}

kelViewable* makeHtml(const InterfaceLoader& loader, kelXMLElement* element)
{
    const InterfaceLoader::HtmlViewMaker& maker = htmlViewMaker();
    return maker ? maker(loader.getParent(), loader.getGraphicsTool(), element) : nullptr;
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

// "Interface element 'Grap' (ViewId 'populations') is not a view kind:
// nothing is built for it."
kelString unknownViewMessage(const kelXMLElement* element)
{
    kelString message = InterfaceLoader::kindTable().refusal(element->getName());
    const kelString id = element->getChildText("ViewId");
    if (!id.isEmpty())
        message.replace("'" + element->getName() + "'", "'" + element->getName() + "' (ViewId '" + id + "')");
    return message;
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

} // namespace

const kelKindTable<Maker>& InterfaceLoader::kindTable()
{
    // Rows without a maker are views whose subsystems are not in this build
    // yet; each gets its maker when its view lands.
    static const kelKindTable<Maker> table(
        {
            {"InterfacePanel", panelMaker<InterfacePanel>()},
            {"Shelf", panelMaker<kelShelf>()},
            {"ScrollableShelf", makeScrollableShelf},
            {"ActionButton", panelMaker<Button>()},
            {"Button", panelMaker<Button>()},
            {"ActionChoiceButton", controlMaker<TextChoiceButton>()},
            {"ChoiceButton", controlMaker<TextChoiceButton>()},
            {"TextChoiceButton", controlMaker<TextChoiceButton>()},
            {"ActionImageChoiceButton", panelMaker<ImageChoiceButton>()},
            {"ImageChoiceButton", panelMaker<ImageChoiceButton>()},
            {"ActionSlider", controlMaker<ActionSlider>()},
            {"Slider", controlMaker<ActionSlider>()},
            {"ActionTextEdit", controlMaker<ActionTextEdit>()},
            {"TextEdit", controlMaker<ActionTextEdit>()},
            {"ParameterTextEdit", controlMaker<ParameterTextEdit>()},
            {"FenWidget", makeSmallWidget},
            {"Graph", panelMaker<Graph>()},
            {"AudioGraph", panelMaker<AudioGraph>()},
            {"InteractiveGraph", panelMaker<InteractiveGraph>()},
            {"TreeView", panelMaker<TreeNodeView>()},
            {"NotebookView", panelMaker<Notebook>()},
            {"Notebook", panelMaker<Notebook>()},
            {"SequenceComparator", panelMaker<SequenceComparator>()},
            {"ImageView", panelMaker<ImageView>()},
            {"BoxArrowDiagram", panelMaker<BoxArrowDiagram>()},
            {"Landscape", panelMaker<Landscape>()},
            {"Drawer", panelMaker<Drawer>()},
            {"ZuveREroro", panelMaker<ZuveREroro>()},
            {"ZuveREroroCombo", controlMaker<ZuveREroroCombo>()},
            {"MateView", panelMaker<MateView>()},
            {"MateOffspringView", panelMaker<MateOffspringView>()},
            {"FixedAspectView", panelMaker<FixedAspectView>()},
            {"Chart", controlMaker<Chart>()},
            {"Table", controlMaker<Table>()},
            {"Map", panelMaker<Map>()},
            {"StatTable", panelMaker<StatTable>()},
            {"TabView", panelMaker<TabView>()},
            {"HtmlView", makeHtml},
            {"InstructionView", makeHtml},
            {"InstructionsView", makeHtml},
            {"FossilRecordView", panelMaker<FossilRecordView>()},
            {"VideoView", controlMaker<kelVideoView>()},
            {"FloatingWindow", makeFloatingWindow},
            {"NavigationMenuWindow", makeNavigationWindow},
            {"Note", builtElsewhere},
            {"DefaultNote", builtElsewhere},
            {"FlexLabel", builtElsewhere},
            {"ZuveREroroTemplate", builtElsewhere},
            {"InfoViewTemplate", builtElsewhere},
            {"ViewTemplate", builtElsewhere},
        },
        "Interface element '%1' is not a view kind: nothing is built for it.",
        kelKindMatch::Exact,
        "Interface element '%1' builds nothing yet: its view kind is still to come.");
    return table;
}

void InterfaceLoader::setHtmlViewMaker(HtmlViewMaker maker)
{
    htmlViewMaker() = std::move(maker);
}

kelViewable* InterfaceLoader::createView(kelXMLElement* element) const
{
    if (!element || !parent_ || !tool_)
        return nullptr;
    if (kelXMLElement::getTextByPath("Layout:SizePolicy", element).toLower() == "expandaspect")
        return wrapInFixedAspectView(element);
    const kelString name = element->getName();
    const Maker* make = kindTable().makerFor(name);
    if (!make) {
        // Settings of the parent ("Layout", "ScreenRect"...) are no views and
        // say nothing; a kind still to come is logged. An element that is
        // dressed as a view (its own ViewId and ScreenRect) but names no kind
        // is most likely a misspelt one: the author is told which.
        if (kindTable().contains(name))
            qWarning("%s", kindTable().refusal(name).constData());
        else if (element->getChild("ViewId") && element->getChild("ScreenRect"))
            kelTools::alert("Interface Error", unknownViewMessage(element));
        return nullptr;
    }
    return (*make)(*this, element);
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
