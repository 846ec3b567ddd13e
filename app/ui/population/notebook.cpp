/*
 * Keeps a page of pictures made from dropped individuals and lets the user join them into trees. A
 * drop finds the living individual, renders it to an image and hands that to addPicture, which
 * wraps it in a smart image with a root node. In tree mode the mouse handlers share pressed_,
 * hovered_ and dragPoint_: press and drag set them, render draws the pending branches from them,
 * and release builds the junction and clears both pointers. In other modes the node view handles
 * the mouse.
 */
#include "app/ui/population/notebook.h"

#include "app/ui/drawtool.h"
#include "app/ui/population/dragsource.h"
#include "app/ui/population/uiindividual.h"
#include "engine/core/individual.h"
#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/events/listener.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/kelnoteview.h"
#include "toolkit/views/kelsmartimage.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace nuvelo {

Notebook::Notebook(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelNodeView(parent, tool), AbstractInterfacePanel(this, nullptr)
{
    addType("Notebook");
    addType("InfoViewParent");
    setAcceptDrops(true);
    for (const char* entry : {"Paste", "Create Note", "Create Text Label"})
        addContextMenuItem(entry, this);
    // During construction a virtual call would not reach an override in a derived class; the
    // qualified name makes that plain.
    Notebook::configureWithXML(element);
}

Notebook::~Notebook()
{
    pressed_ = hovered_ = nullptr;
    deleteInfoViewTemplates();
}

void Notebook::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelNodeView::configureWithXML(element);
    loadLayoutAndChildren(element);
    // A reset counts from this page's model, while label presses are heard from all models, so a
    // press on a label elsewhere ends the typing here too.
    listenTo("SimulationReset", getModelName());
    listenTo("MouseDownOnLabel", Broadcaster::kAllModels);
    loadInfoViewTemplates(element);
}

void Notebook::handleEvent(kelEvent event, Broadcaster* sender)
{
    kelNodeView::handleEvent(event, sender);
    if (event.isEvent("SimulationReset")) {
        clearPage();
    } else if (event.isEvent("MouseDownOnLabel")) {
        // A press on a label ends the typing into this page's notes.
        for (kelViewable* note : findChildrenOfType("NoteType"))
            if (auto* n = dynamic_cast<kelNoteView*>(note))
                n->endEditing();
    }
}

// Drops pressed_ and hovered_ first, since they point at pictures about to be deleted and render
// would read them. The pictures are collected before clearNodes, while the nodes still lead to
// them.
void Notebook::clearPage()
{
    pressed_ = hovered_ = nullptr;
    // The pictures own their nodes: deleting a parentless node's picture
    // takes its tree's nodes, whose pictures then go too.
    std::vector<kelSmartImage*> pictures;
    for (kelNode* node : getNodes()) {
        if (auto* skin = dynamic_cast<kelSmartImage*>(node->getSkin()))
            pictures.push_back(skin);
    }
    clearNodes();
    for (kelSmartImage* picture : pictures) {
        // Deletes a picture here only if removeSmartImage reports that it was removed.
        if (removeSmartImage(picture))
            delete picture;
    }
    clearLines();
    update();
}

// ---------------------------------------------------------------- drops

bool Notebook::canAcceptDrag()
{
    // Looks at the kind alone; dropAt checks that the payload is exactly one individual.
    DragSource* source = DragSource::active();
    return source && source->getKind() == "individual";
}

bool Notebook::acceptsDragAt(const kelPosition&)
{
    return canAcceptDrag();
}

kelSmartImage* Notebook::makePicture()
{
    // The element is freed when this function returns, so the picture cannot rely on it after its
    // constructor.
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<SmartImage><Font>" + getFontName() +
            "</Font><TextPlacement>bottom</TextPlacement><VAlign>bottom</VAlign>"
            "<UserCanDrag>true</UserCanDrag></SmartImage>",
        false, false));
    return new kelSmartImage(this, element.get(), false);
}

kelSmartImage* Notebook::addPicture(QImage* image, const kelString& name, const kelString& text,
                                    const kelPosition& at)
{
    kelSmartImage* picture = makePicture();
    // The image goes in before the bounds are read, because the clamping below needs the picture's
    // final size.
    picture->addImage(name, text, image);
    kelRect bounds = picture->getBounds();
    const float w = bounds.max.x - bounds.min.x, h = bounds.max.y - bounds.min.y;
    // Keeps the centre half a picture away from the edges: a picture 100 wide on a page 800 wide
    // stays between 50 and 750, so a drop at 10 lands at 50. If the picture is wider than the
    // page, the upper limit is applied last and wins: on a page 80 wide the centre is 30.
    const float x = std::min(std::max(at.x, w / 2.f), float(width()) - w / 2.f);
    const float y = std::min(std::max(at.y, h / 2.f), float(height()) - h / 2.f);
    picture->moveTo(kelPosition(x, y));
    auto* node = new kelNode();
    picture->setNode(node);
    addRootNode(node);
    update();
    return picture;
}

bool Notebook::dropAt(const kelPosition& p)
{
    DragSource* source = DragSource::take();
    if (!source || source->getKind() != "individual")
        return false;
    const std::vector<uint64_t>& serials = source->getIndividuals();
    if (serials.size() != 1)
        return false;
    Vantor::VisibleModel* model = source->getDragModel();
    const kelString site = source->getSiteName();
    Vantor::ModelSite* modelSite = model ? model->getModelSite(site) : nullptr;
    Vantor::SimulationSite* running = modelSite ? modelSite->getSimulationSite() : nullptr;
    Vantor::Individual* individual = nullptr;
    // The payload carries serials, not engine pointers, so the individual is looked up among those
    // living now. One that has died since the drag began is not found and the drop is refused.
    for (Vantor::Individual* live : running ? Vantor::livingIndividuals(running)
                                            : std::vector<Vantor::Individual*>()) {
        if (live->getSerial() == serials.front())
            individual = live;
    }
    if (!individual)
        return false;
    // What the page shows is copied now.
    UIIndividual record(individual, model, kelString());
    record.updateImage('9');
    DrawTool* tool = DrawTool::instance();
    std::unique_ptr<QImage> picture(tool->getCompositeImage(record.normalList('9')));
    if (!picture)
        return false;
    const kelString species = record.getSpeciesName();
    // Tried in this order, the species' own tag before the one for all species; the first name
    // with an image ends the search.
    const kelString names[] = {site + "-" + species + "-tag", site + "-" + species + "-tag-behind",
                               site + "-AllSpecies-tag", site + "-AllSpecies-tag-behind"};
    bool tagged = false;
    for (const kelString& name : names) {
        const QImage* tag = tool->getImage(name);
        if (!tag)
            continue;
        if (name.endsWith("-behind")) {
            // Onto a copy: the stored image stays as it is.
            std::unique_ptr<QImage> behind(kelGraphicsTool::copyImage(tag));
            kelGraphicsTool::overlayImage(behind.get(), picture.get());
        } else {
            kelGraphicsTool::overlayImage(picture.get(), tag);
        }
        tagged = true;
        break;
    }
    // The site's name is the caption only when labels are shown and no tag image was found.
    const kelString text = showsNodeLabels() && !tagged ? site : kelString();
    // Each picture is stored under a name of its own for the whole run.
    static int pictures = 0;
    // release() hands the image over to the picture. The first one is stored as NotebookPicture-1.
    addPicture(picture.release(), "NotebookPicture-" + kelString::fromInt(++pictures), text, p);
    return true;
}

// ---------------------------------------------------------------- tree mode

kelSmartImage* Notebook::pickTopLevel(const kelPosition& p) const
{
    return dynamic_cast<kelSmartImage*>(findNodeAt(p, true));
}

void Notebook::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (kelTools::getMouseMode() != "tree") {
        kelNodeView::onMouseDown(p, shift, control, view);
        return;
    }
    // The base handler is skipped in tree mode. A press on empty page leaves pressed_ null, which
    // makes the following drag and release do nothing but clear and repaint.
    pressed_ = pickTopLevel(p);
    hovered_ = nullptr;
    dragPoint_ = p;
    update();
}

void Notebook::onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (kelTools::getMouseMode() != "tree") {
        kelNodeView::onMouseDrag(p, shift, control, view);
        return;
    }
    if (!pressed_)
        return;
    // Looked up anew on each move, so leaving a picture clears hovered_ again. The free end
    // follows the mouse only while no picture is under it.
    hovered_ = pickTopLevel(p);
    if (!hovered_)
        dragPoint_ = p;
    update();
}

void Notebook::onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (kelTools::getMouseMode() != "tree") {
        kelNodeView::onMouseUp(p, shift, control, view);
        update();
        return;
    }
    // A release on empty page or on the pressed picture itself makes no junction.
    if (pressed_ && hovered_ && pressed_ != hovered_ && pressed_->getNode() &&
        hovered_->getNode()) {
        kelNode* first = pressed_->getNode();
        kelNode* second = hovered_->getNode();
        kelPosition at = getJunctionPosition(first, second);
        // Keeps the junction's position on the page; a computed y of -20 becomes 0.
        at.x = std::min(std::max(at.x, 0.f), float(width()));
        at.y = std::min(std::max(at.y, 0.f), float(height()));
        kelSmartImage* junction = makePicture();
        junction->addImage("JunctionNode", kelString(), nullptr);
        junction->moveTo(at);
        auto* node = new kelNode();
        junction->setNode(node);
        addRootNode(node);
        // Both pictures now have a parent, so pickTopLevel passes them over. A later join has to
        // start from or end on the junction, which is how trees grow.
        first->setParent(node);
        second->setParent(node);
    }
    pressed_ = hovered_ = nullptr;
    update();
}

void Notebook::onRightMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    // "Create Text Label" places its label where the menu was opened.
    setClickStart(p);
    kelNodeView::onRightMouseDown(p, shift, control, view);
}

void Notebook::render()
{
    kelNodeView::render();
    if (!pressed_)
        return;
    // Shows the join before it is made: two branches from a would-be parent when a picture is
    // hovered, otherwise one branch to the mouse. onMouseDown sets dragPoint_, so this works
    // before the first move.
    const kelPosition from = pressed_->getPosition();
    if (hovered_) {
        const kelPosition parent = getParentPosition(from, hovered_->getPosition());
        drawBranches(parent, from);
        drawBranches(parent, hovered_->getPosition());
    } else {
        drawBranches(dragPoint_, from);
    }
}

} // namespace nuvelo
