/*
 * Crosses two chosen individuals repeatedly, lets the offspring drop down a view and tallies one
 * discrete trait as they land. Two timers drive this: one makes a child in the offspring site
 * through cross, the other lowers the children through moveOffspring, which counts and deletes
 * those at the bottom. prepare must write the graph's bars into the XML before the base panel
 * builds its views; configurePanel then finds those views and sizes the counts. Panels made at run
 * time are listed by name in statics shared with the combo, which relists them on each activity
 * broadcast.
 */
#include "app/ui/population/zuveeroro.h"

#include "app/core/modelreadgate.h"
#include "app/ui/drawtool.h"
#include "app/ui/graphs/graph.h"
#include "app/ui/mainframe.h"
#include "app/ui/population/mateview.h"
#include "app/ui/population/uiindividual.h"
#include "app/ui/population/zuveerorotemplates.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/individual.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "engine/core/visiblemodel.h"
#include "engine/population/traitkinds.h"
#include "toolkit/base/alert.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/maths/random.h"
#include "toolkit/qtevents/keltimer.h"
#include "toolkit/views/graph/kelbarrenderer.h"
#include "toolkit/views/graph/kelrescalerenderer.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kellabel.h"
#include "toolkit/views/kelviewservices.h"
#include "toolkit/views/modeluser.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace nuvelo {

namespace {

// fallStep_ is scaled by this period, so a change alters how smooth the fall looks but not its
// nominal speed.
constexpr int kMoveMillis = 50;
const char* const kActivity = "ZuveREroroActivity";

kelStringVector& runtimeNames()
{
    static kelStringVector names;
    return names;
}

// QPointers turn null when a panel dies, so the list owns nothing. It is not parallel to
// runtimeNames: deletePanel takes the name out at once, while the panel stays here until its
// destructor runs.
std::vector<QPointer<ZuveREroro>>& runtimePanels()
{
    static std::vector<QPointer<ZuveREroro>> panels;
    return panels;
}

void announceActivity()
{
    Broadcaster::broadcastGlobal(kActivity, Broadcaster::kAllModels);
}

Vantor::VisibleModel* modelNamed(const kelString& id)
{
    ModelDirectory* directory = ModelDirectory::instance();
    return directory ? dynamic_cast<Vantor::VisibleModel*>(directory->findModel(id)) : nullptr;
}

Vantor::DiscreteTrait* discreteOf(Vantor::Trait* trait)
{
    return trait ? trait->asDiscreteTrait() : nullptr;
}

// The first descendant of the view with the ViewId (ids repeat across
// panels made from one template, so the global view map cannot tell them).
kelViewable* findInside(const kelViewable* view, const kelString& id)
{
    for (kelViewable* child : view->getChildren()) {
        if (child->getViewId() == id)
            return child;
        if (kelViewable* found = findInside(child, id))
            return found;
    }
    return nullptr;
}

// Depth first, a view before its children, and the search goes on below a match; configurePanel
// relies on this order to tell the first mate view from the second.
template <typename View>
void collect(const kelViewable* view, std::vector<View*>& out)
{
    for (kelViewable* child : view->getChildren()) {
        if (auto* found = dynamic_cast<View*>(child))
            out.push_back(found);
        collect(child, out);
    }
}

// Every panel made from one template repeats its ViewIds; each is found
// inside its own panel, so the repeats are no mistake worth a warning.
void allowRepeatedIds(kelXMLElement* element)
{
    if (element->getChild("ViewId") && !element->getChild("no_duplicate_id_warning"))
        element->addChild(new kelXMLElement("no_duplicate_id_warning"));
    kelXMLElementVector children;
    element->getAllChildren(children);
    for (kelXMLElement* child : children)
        allowRepeatedIds(child);
}

bool holdsWindow(kelViewable* view)
{
    return view && view->isType("kelWindow");
}

} // namespace

// Changes the element in place and returns it, so that it can run inside the base class
// initializer. Without a discrete trait, a Graph or a renderer it stops early and adds no bars.
kelXMLElement* ZuveREroro::prepare(kelXMLElement* element, kelGraphicsTool* tool,
                                   const kelString& speciesName, const kelString& traitName)
{
    if (!element)
        return element;
    kelString modelId = element->getChildText("ModelId");
    if (modelId.isEmpty())
        modelId = element->getChildText("Model");
    // The crossing views add their sites to the panel's model.
    kelXMLElementVector views;
    element->getChildrenWithTags(views, "MateView");
    element->getChildrenWithTags(views, "MateOffspringView");
    for (kelXMLElement* view : views)
        if (!view->getChild("ModelId") && !view->getChild("Model") && !modelId.isEmpty())
            view->addChild(new kelXMLElement("ModelId", modelId));

    Vantor::VisibleModel* model = modelNamed(modelId);
    const kelString species = speciesName.isEmpty() ? element->getChildText("Species") : speciesName;
    const kelString trait = traitName.isEmpty() ? element->getChildText("Trait") : traitName;
    Vantor::Species* owner = model && !species.isEmpty() ? model->getSpecies(species) : nullptr;
    Vantor::DiscreteTrait* discrete =
        discreteOf(owner && !trait.isEmpty() ? owner->getTrait(trait) : nullptr);
    kelXMLElement* graph = element->getChild("Graph");
    if (!discrete || !graph)
        return element;
    kelXMLElementVector renderers;
    graph->getChildrenWithTags(renderers, "GraphRenderer");
    if (renderers.empty())
        graph->getChildrenWithTags(renderers, "BarGraphRenderer");
    if (renderers.empty())
        return element;
    kelXMLElement* renderer = renderers.back();
    kelXMLElement* set = renderer->getChild("BarSet");
    if (!set) {
        set = new kelXMLElement("BarSet");
        renderer->addChild(set);
    }
    // Bars follow the order of getStates, which configurePanel also stores in states_, so that
    // index i in showCounts means the same state in both. Species Fly, trait Wing and state Long
    // give the image name Fly_Wing_Long; without such an image the bar carries the label Long.
    for (const kelString& state : discrete->getStates()) {
        auto* bar = new kelXMLElement("Bar");
        const kelString image = species + "_" + trait + "_" + state;
        if (tool && tool->getImage(image)) {
            bar->addChild(new kelXMLElement("Image", image));
            bar->addChild(new kelXMLElement("ImageOnBottom", "true"));
        } else {
            bar->addChild(new kelXMLElement("Label", state));
        }
        bar->addChild(new kelXMLElement("ShowValue", "true"));
        bar->addChild(new kelXMLElement("ShowValueSigFigs", "0"));
        set->addChild(bar);
    }
    return element;
}

ZuveREroro::ZuveREroro(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element,
                       const kelString& species, const kelString& trait)
    : InterfacePanel(parent, tool, prepare(element, tool, species, trait))
{
    addType("ZuveREroro");
    // The timers report by event name to handleEvent, and must exist before configurePanel, which
    // sets an interval on one of them.
    crossTimer_ = std::make_unique<kelTimer>(this, "CrossTimerExpired");
    moveTimer_ = std::make_unique<kelTimer>(this, "MoveOffspringTimerExpired");
    crossTimer_->timer().setInterval(crossMillis_);
    moveTimer_->timer().setInterval(kMoveMillis);
    configurePanel(element, species, trait);
}

ZuveREroro::~ZuveREroro()
{
    // The timers go first so that no tick can reach a panel that is being taken apart.
    crossTimer_.reset();
    moveTimer_.reset();
    // The buttons are still alive after this body has run, so they must let go of the panel here.
    for (Button* button : buttons_)
        button->setDelegate(nullptr);
    auto& panels = runtimePanels();
    const bool runtime = std::find(panels.begin(), panels.end(), this) != panels.end();
    panels.erase(std::remove_if(panels.begin(), panels.end(),
                                [this](const QPointer<ZuveREroro>& p) { return !p || p == this; }),
                 panels.end());
    auto& names = runtimeNames();
    auto found = runtime ? std::find(names.begin(), names.end(), name_) : names.end();
    if (found != names.end()) {
        names.erase(found);
        announceActivity();
    }
    // The views go before their sites, so no record outlives what it shows.
    auto* model = dynamic_cast<Vantor::ConstructableModel*>(visibleModel());
    std::vector<MateView*> views;
    collect(this, views);
    for (MateView* view : views)
        delete view;
    // Sites are removed only from a ConstructableModel that is not in a step; in other cases they
    // stay in the model.
    if (model && !modelInStep(model))
        for (const kelString& site : sites_)
            model->removeSite(site, true);
}

Vantor::VisibleModel* ZuveREroro::visibleModel() const
{
    return dynamic_cast<Vantor::VisibleModel*>(getModel());
}

void ZuveREroro::configurePanel(kelXMLElement* element, const kelString& speciesName,
                                const kelString& traitName)
{
    std::vector<MateView*> views;
    collect(this, views);
    // The first two plain mate views in tree order become the parents and later ones are ignored.
    // The offspring view is collected as a MateView too, so its type is tested first; otherwise it
    // could take a parent's place.
    for (MateView* view : views) {
        if (!view->getOwnSiteName().isEmpty())
            sites_.push_back(view->getOwnSiteName());
        if (auto* offspring = dynamic_cast<MateOffspringView*>(view))
            offspring_ = offspring;
        else if (!mate1_)
            mate1_ = view;
        else if (!mate2_)
            mate2_ = view;
    }
    graph_ = dynamic_cast<Graph*>(findInside(this, "OffspringGraph_ZRE"));
    nameLabel_ = dynamic_cast<kelLabel*>(findInside(this, "ZuveREroroName_ZRE"));
    crossButton_ = dynamic_cast<Button*>(findInside(this, "CrossButton_ZRE"));
    clearId_ = "ClearOffspringButton_ZRE";
    closeId_ = "CloseButton_ZRE";
    deleteId_ = "DeleteButton_ZRE";
    renameId_ = "RenameButton_ZRE";
    for (const kelString& id : {kelString("CrossButton_ZRE"), clearId_, closeId_, deleteId_, renameId_})
        if (auto* button = dynamic_cast<Button*>(findInside(this, id))) {
            button->setDelegate(this);
            buttons_.push_back(button);
        }

    if (element) {
        if (const kelXMLElement* millis = element->getChild("CrossMillis"))
            crossMillis_ = millis->getIntValue();
        if (const kelXMLElement* speed = element->getChild("OffspringSpeed"))
            offspringSpeed_ = float(speed->getFloatValue());
    }
    // Zero or a negative CrossMillis leaves the timer at the interval the constructor set.
    if (crossMillis_ > 0)
        crossTimer_->timer().setInterval(crossMillis_);
    const kelString species =
        speciesName.isEmpty() && element ? element->getChildText("Species") : speciesName;
    const kelString trait =
        traitName.isEmpty() && element ? element->getChildText("Trait") : traitName;
    Vantor::VisibleModel* model = visibleModel();
    species_ = model && !species.isEmpty() ? model->getSpecies(species) : nullptr;
    trait_ = species_ && !trait.isEmpty() ? species_->getTrait(trait) : nullptr;
    states_.clear();
    if (Vantor::DiscreteTrait* discrete = discreteOf(trait_))
        for (const kelString& state : discrete->getStates())
            states_.push_back(state);
    const kelRect& area = offspring_ ? offspring_->getModelRect() : kelRect();
    // The speed is a percentage of the area's height per second, and this is the share for one
    // tick. With speed 20 and height 100, 20 * 50 / 1000 is 1 percent, so 1 unit per tick and
    // about five seconds from top to bottom.
    fallStep_ = (area.max.y - area.min.y) * (offspringSpeed_ * kMoveMillis / 1000.f) / 100.f;
    // Comes last because it sizes counts_ from states_.
    resetGraph();
}

int ZuveREroro::getCrossInterval() const
{
    return crossTimer_->timer().interval();
}

bool ZuveREroro::isCrossing() const
{
    return crossTimer_->timer().isActive() || moveTimer_->timer().isActive();
}

void ZuveREroro::setName(const kelString& name)
{
    if (nameLabel_)
        nameLabel_->setText(name, kelString());
    // A new panel has no name yet and is added to the list by createZuveREroro. A rename swaps the
    // entry in place, which needs the old name_ and so must happen before it is overwritten.
    if (!name_.isEmpty()) {
        auto& names = runtimeNames();
        std::replace(names.begin(), names.end(), name_, name);
    }
    name_ = name;
    if (window_)
        window_->setWindowTitle(name.toQString());
    announceActivity();
}

const kelStringVector& ZuveREroro::names()
{
    return runtimeNames();
}

ZuveREroro* ZuveREroro::findByName(const kelString& name)
{
    for (const QPointer<ZuveREroro>& panel : runtimePanels())
        if (panel && panel->getName() == name)
            return panel;
    return nullptr;
}

// The checks come before the window is made, so a false result leaves no window, panel or list
// entry behind. An empty name asks the user, and an empty answer ends the call. A model that
// cannot be found is reported as an undefined species.
bool ZuveREroro::createZuveREroro(kelString name, const kelString& speciesName,
                                  const kelString& traitName, const kelString& modelId)
{
    if (name.isEmpty()) {
        const auto& ask = kelViewServices::instance().askText;
        name = ask ? ask("Specify Name", "Zuve-R-Eroro name:", "New Z-R-E", nullptr) : kelString();
        if (name.isEmpty())
            return false;
    }
    const kelStringVector& names = runtimeNames();
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        kelTools::alert("Duplicate Name", "A Zuve-R-Eroro with ID " + name + " already exists.");
        return false;
    }
    std::unique_ptr<kelXMLElement> element = ZuveREroroTemplates::findTemplate(speciesName, traitName);
    Vantor::VisibleModel* model = modelNamed(modelId);
    Vantor::Species* species = model ? model->getSpecies(speciesName) : nullptr;
    if (!species) {
        kelTools::alert("Species Not Defined", "Species " + speciesName + " not defined.");
        return false;
    }
    if (!species->getTrait(traitName)) {
        kelTools::alert("Trait Not Defined", "Trait " + traitName + " not defined for species " +
                                                 speciesName + ".");
        return false;
    }
    if (!element)
        return false;
    allowRepeatedIds(element.get());
    // The template names no model of its own: the panel's views use this one.
    if (!element->getChild("ModelId") && !element->getChild("Model"))
        element->addChild(new kelXMLElement("ModelId", modelId));
    kelXMLElement windowElement("ZuveREroroWindow");
    auto* window = new ZuveREroroWindow(MainFrame::instance(true), DrawTool::instance(), &windowElement);
    auto* panel = new ZuveREroro(window, DrawTool::instance(), element.get(), speciesName, traitName);
    panel->setWindow(window);
    window->setPanel(panel);
    panel->setName(name);
    // setName broadcast before the name was listed, so the combos pick up the new entry only
    // through the announcement below.
    runtimeNames().push_back(name);
    runtimePanels().push_back(panel);
    announceActivity();
    // The window's size goes through its screen rectangle: a plain resize is
    // held to the size the window had when it was made.
    const QRect frame = panel->frameGeometry();
    const kelRect at = window->getScreenRect();
    // QRect::right() is left plus width minus one, hence the added one: a panel at 0 and 300 wide
    // has right() 299 and gives the window a width of 300.
    window->setScreenRect(kelRect(at.min.x, at.min.x + float(std::max(frame.right() + 1, 1)),
                                  at.min.y, at.min.y + float(std::max(frame.bottom() + 1, 1)),
                                  false));
    window->show();
    return true;
}

Vantor::Individual* ZuveREroro::singleParent(MateView* view) const
{
    if (!view)
        return nullptr;
    const std::vector<Vantor::Individual*> held = view->individualsOfSpecies();
    // A cross needs an unambiguous parent: with none, or with two or more individuals in the view,
    // the result is null.
    return held.size() == 1 ? held.front() : nullptr;
}

// Offspring in mid-fall stay where they are, since the timer that moves them stops as well.
void ZuveREroro::stopCrossing()
{
    crossTimer_->timer().stop();
    moveTimer_->timer().stop();
    if (crossButton_ && !crossButton_->isUp())
        crossButton_->setUp(true);
}

void ZuveREroro::pressCross()
{
    if (!crossButton_)
        return;
    if (crossButton_->isUp()) {
        crossTimer_->timer().stop();
        moveTimer_->timer().stop();
        return;
    }
    // Without two single parents and an offspring view the button is put back up, so that it does
    // not show a crossing that is not running.
    if (!singleParent(mate1_) || !singleParent(mate2_) || !offspring_) {
        crossButton_->setUp(true);
        return;
    }
    if (crossMillis_ > 0)
        crossTimer_->timer().setInterval(crossMillis_);
    crossTimer_->timer().start();
    moveTimer_->timer().start(kMoveMillis);
    // The first child comes at once instead of after a full interval.
    cross();
    offspring_->refresh();
    offspring_->update();
}

void ZuveREroro::cross()
{
    Vantor::Individual* first = singleParent(mate1_);
    Vantor::Individual* second = singleParent(mate2_);
    Vantor::SimulationSite* site = offspring_ ? offspring_->getSimulationSite() : nullptr;
    Vantor::VisibleModel* model = visibleModel();
    // The parents are looked up again on each tick, since the views may have changed after the
    // button was pressed; a tick that lacks one, or that falls inside a model step, is passed
    // over.
    if (!first || !second || !site || modelInStep(model))
        return;
    const std::vector<Vantor::Individual*> born = site->crossIndividuals(first, second, 1);
    if (born.empty() || !born.front())
        return;
    Vantor::Individual* child = born.front();
    UIIndividual record(child, offspring_);
    // The picture lists are empty until updateImage runs, and the width of the first picture is
    // needed below. The record is a local, so its engine pointer is not kept past this call.
    record.updateImage(offspring_->currentKey());
    int w = 0;
    const std::vector<kelString>& images = record.normalList(offspring_->currentKey());
    if (!images.empty())
        if (QImage* image = DrawTool::instance()->findStoredImage(images.front()))
            w = image->width();
    const kelRect& area = offspring_->getModelRect();
    // Half a picture width is kept clear at both edges: a 20 pixel picture in a 200 pixel view
    // stays between 10 and 190. Without an image w is 0 and the full width may be used.
    const float lowest = offspring_->screenToModel(kelPosition(float(w / 2), 0.f)).x;
    const float highest =
        offspring_->screenToModel(kelPosition(float(offspring_->width() - w / 2), 0.f)).x;
    float x = area.min.x + kelTools::randomFloat() * (area.max.x - area.min.x);
    // Sorting the two bounds keeps the clamp valid when the picture is wider than the view: in
    // screen terms, 300 pixels in 200 gives 150 and 50, swapped to 50 and 150.
    x = std::min(std::max(x, std::min(lowest, highest)), std::max(lowest, highest));
    site->relocateIndividual(child, kelPosition(x, area.max.y));
    offspring_->refresh();
    offspring_->update();
}

void ZuveREroro::moveOffspring()
{
    Vantor::SimulationSite* site = offspring_ ? offspring_->getSimulationSite() : nullptr;
    Vantor::VisibleModel* model = visibleModel();
    if (!site || !species_ || modelInStep(model))
        return;
    const float bottom = offspring_->getModelRect().min.y;
    for (Vantor::Individual* individual : site->getLiveIndividuals(species_)) {
        kelPosition at = individual->getPosition();
        at.y -= fallStep_;
        // Reaching the bottom exactly counts as landed. From 100 down to 0 at 1 unit per tick, a
        // child is at 1 after 99 ticks and is counted and deleted on the 100th.
        if (at.y > bottom) {
            site->relocateIndividual(individual, at);
        } else {
            // Must come before the delete, because count reads the trait from the individual.
            count(individual);
            site->deleteIndividual(individual);
        }
    }
    offspring_->refresh();
    offspring_->update();
}

void ZuveREroro::count(Vantor::Individual* individual)
{
    if (!discreteOf(trait_))
        return;
    const kelString value = individual->getDiscreteTraitValue(trait_);
    // counts_ has one entry per state, in the same order; a value that matches none of them is
    // dropped without touching the graph.
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i] == value) {
            counts_[i] += 1.f;
            showCounts();
            return;
        }
    }
}

void ZuveREroro::showCounts()
{
    if (!graph_)
        return;
    // Keep the order: bar values go in before the data ranges are computed, and the ranges before
    // the rescale and the layout.
    auto* bars = dynamic_cast<kelBarRenderer*>(graph_->findRenderer("BarGraphRenderer_ZRE"));
    if (bars) {
        bars->ensureDataSetGroup();
        for (size_t i = 0; i < counts_.size(); ++i)
            bars->setBarValue(counts_[i], int(i));
    }
    graph_->computeDataRange(1);
    graph_->computeDataRange(2);
    if (kelRescaleRenderer* rescale = graph_->getRescaleRenderer()) {
        rescale->rescale(1);
        rescale->rescale(2);
    }
    graph_->layoutRenderers();
    graph_->update();
}

void ZuveREroro::resetGraph()
{
    if (graph_)
        graph_->resetGraph();
    counts_.assign(states_.size(), 0.f);
    showCounts();
}

void ZuveREroro::clearOffspring()
{
    Vantor::SimulationSite* site = offspring_ ? offspring_->getSimulationSite() : nullptr;
    Vantor::VisibleModel* model = visibleModel();
    // During a model step the individuals stay, yet the counts are still zeroed and the crossing
    // stopped.
    if (site && species_ && !modelInStep(model))
        site->deleteAllIndividuals(species_);
    if (offspring_) {
        offspring_->refresh();
        offspring_->update();
    }
    resetGraph();
    stopCrossing();
}

// The name stays in the shared list, so the combo can show the window again; deletePanel takes it
// out.
void ZuveREroro::closePanel()
{
    stopCrossing();
    if (holdsWindow(getParentViewable()))
        getParentViewable()->getWidget()->close();
}

void ZuveREroro::deletePanel()
{
    // Crossing stops before the question and stays stopped when the answer is no. Without a
    // question service nothing is deleted.
    stopCrossing();
    const auto& ask = kelViewServices::instance().askYesNo;
    if (!ask || !ask("Delete?", "Are you sure you want to delete this Zuve-R-Eroro?", this))
        return;
    auto& names = runtimeNames();
    auto found = std::find(names.begin(), names.end(), name_);
    if (found != names.end())
        names.erase(found);
    // onButtonEvent gets here from a button inside this window, so the window must outlive the
    // call; deleteLater waits for the event loop.
    if (holdsWindow(getParentViewable()))
        getParentViewable()->getWidget()->deleteLater();
    announceActivity();
}

void ZuveREroro::renamePanel()
{
    const auto& ask = kelViewServices::instance().askText;
    const kelString answer = ask ? ask("Rename Zuve-R-Eroro", "New name:", name_, this) : kelString();
    if (!answer.isEmpty())
        setName(answer);
}

void ZuveREroro::onButtonEvent(Button* button)
{
    if (button == crossButton_) {
        pressCross();
        return;
    }
    const kelString id = button->getViewId();
    if (id == clearId_)
        clearOffspring();
    else if (id == closeId_)
        closePanel();
    else if (id == deleteId_)
        deletePanel();
    else if (id == renameId_)
        renamePanel();
}

void ZuveREroro::handleEvent(kelEvent event, Broadcaster* sender)
{
    if (event.isEvent("CrossTimerExpired"))
        cross();
    else if (event.isEvent("MoveOffspringTimerExpired"))
        moveOffspring();
    else
        InterfacePanel::handleEvent(event, sender);
}

ZuveREroroWindow::ZuveREroroWindow(kelViewable* parent, kelGraphicsTool* tool,
                                   kelXMLElement* element)
    : FloatingWindow(parent, tool, element)
{
    addType("ZuveREroroWindow");
}

void ZuveREroroWindow::onShow()
{
    FloatingWindow::onShow();
    // The saved rectangle is put back after the base class has done its part. A first show skips
    // this and keeps the size createZuveREroro set.
    if (wasClosed_) {
        wasClosed_ = false;
        setScreenRect(closedRect_);
    }
}

void ZuveREroroWindow::onClose()
{
    // Read before the base class handles the close, while the window still has its last rectangle.
    closedRect_ = getScreenRect();
    wasClosed_ = true;
    FloatingWindow::onClose();
}

ZuveREroroCombo::ZuveREroroCombo(kelViewable* parent, kelXMLElement* element)
    : TextChoiceButton(parent, this, kelString())
{
    addType("ZuveREroroCombo");
    configureWithXML(element);
    listenTo(kActivity, Broadcaster::kAllModels);
    listPanels();
}

void ZuveREroroCombo::listPanels()
{
    // The first entry has an empty id and serves as the prompt, which itemChosen ignores.
    std::vector<kelChoiceItem> items{kelChoiceItem("Show Zuve-R-Eroro", "")};
    for (const kelString& name : ZuveREroro::names())
        items.emplace_back(name, name);
    setItems(items, "");
}

void ZuveREroroCombo::handleEvent(kelEvent event, Broadcaster* sender)
{
    if (event.isEvent(kActivity))
        listPanels();
    else
        TextChoiceButton::handleEvent(event, sender);
}

void ZuveREroroCombo::itemChosen(const kelString&, const kelString& itemId)
{
    if (!itemId.isEmpty())
        if (ZuveREroro* panel = ZuveREroro::findByName(itemId))
            if (ZuveREroroWindow* window = panel->getWindow()) {
                // show brings back a closed window; raise puts one that was already open in front.
                window->show();
                window->raise();
            }
    // Back to the prompt, so that the same panel can be picked again.
    setCurrentIndex(0);
}

} // namespace nuvelo
