/*
 * Draws a model's lineage tree against a time axis, with a picture for each node and a text label
 * beside each marker. doStep drives the work: it fetches the root, dresses new nodes with
 * pictures, stretches the axis if needed, then either lays out the whole tree or just moves the
 * leaves to their new times. Horizontal places flow from leaves to branching nodes to markers to
 * labels, so that order must hold. leafOrder_ keeps the left-to-right order between steps, and
 * laying_ tells the view's own moves from outside ones.
 */
#include "app/ui/population/treenodeview.h"

#include "app/ui/drawtool.h"
#include "app/ui/population/uiindividual.h"
#include "engine/core/individual.h"
#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "toolkit/base/alert.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace nuvelo {

namespace {

const char* const kLabelProperty = "TreeNodeLabelProperty";
const char* const kLabelPositions = "updatetreenodelabelpositions";
// Keeps a slot for a leaf without a picture, so that its neighbours are still spread evenly.
constexpr int kMissingPictureWidth = 50;

int32_t timestepOf(kelNode* node)
{
    return node->intProperties()["timestep"];
}

kelSmartImage* pictureOf(const kelNode* node)
{
    // Null for a missing node, a missing skin or a skin of another type, so callers test the
    // result before using it.
    return node ? dynamic_cast<kelSmartImage*>(node->getSkin()) : nullptr;
}

// The look of a picture that only interface elements set (alignment, text
// placement, font, layer).
void applyLook(kelSmartImage* picture, const kelString& font, const char* hAlign,
               const char* vAlign, const char* placement, int layer)
{
    kelXMLElement look("SmartImage");
    look.addChild(new kelXMLElement("Font", font));
    // A null argument leaves its setting out of the element altogether.
    if (hAlign)
        look.addChild(new kelXMLElement("HAlign", hAlign));
    if (vAlign)
        look.addChild(new kelXMLElement("VAlign", vAlign));
    if (placement)
        look.addChild(new kelXMLElement("TextPlacement", placement));
    look.addChild(new kelXMLElement("Layer", kelString::fromInt(layer)));
    picture->loadFromXML(&look);
}

kelString orDefault(const kelString& name, const char* fallback)
{
    return name.isEmpty() ? kelString(fallback) : name;
}

int pictureWidth(kelNode* node)
{
    kelSmartImage* picture = pictureOf(node);
    if (!picture)
        return kMissingPictureWidth;
    const kelRect bounds = picture->getBounds();
    return int(bounds.max.x - bounds.min.x);
}

// Whether both lists hold the same leaves. A lineage that moves keeps the
// number of leaves but changes the leaf, so counting alone would lay out a
// node that is no longer a leaf.
bool sameLeaves(const kelNode::NodeList& leaves, const kelNode::NodeList& order)
{
    if (leaves.size() != order.size())
        return false;
    for (kelNode* leaf : leaves)
        if (std::find(order.begin(), order.end(), leaf) == order.end())
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------- TreeNodeLabel

TreeNodeLabel::TreeNodeLabel(TreeNodeView* view, kelNode* node)
    : kelSmartImage(view, kelString(), false), view_(view), node_(node)
{
    const kelNodeViewStyle& style = view->getStyle();
    offset_ = kelPosition(float(style.traitLeaderLength), 0.f);
    applyLook(this, orDefault(style.traitLabelFont, view->getFontName().constData()), "left",
              nullptr, nullptr, 2);
    // findLabel recognises labels by this mark before it casts a picture to TreeNodeLabel.
    setProperty(kLabelProperty, 1);
    addImage(kelString(), node->textProperties()["label"], nullptr);
    connect(node, &QObject::destroyed, this, &TreeNodeLabel::onTreeNodeDeleted);
    // placeMarkers broadcasts this event once the markers stand at their new places.
    listenTo(kLabelPositions, view->getModelName());
}

void TreeNodeLabel::updatePosition()
{
    kelNodeSkin* skin = node_ ? node_->getSkin() : nullptr;
    if (!skin)
        return;
    kelPosition at = skin->getPosition() + offset_;
    at.y -= halfTextHeight();
    moveTo(at);
    // Two pixels are kept free at the right edge: in a view 400 wide, a label ending at 410 has an
    // excess of 12 and moves left to end at 398.
    const float excess = getBounds().max.x + 2.f - float(view_->width());
    if (excess >= 0.f)
        moveTo(kelPosition(at.x - float(int(excess)), at.y));
}

void TreeNodeLabel::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!node_ || !tool || !isEnabled())
        return;
    const kelNodeViewStyle& style = view_->getStyle();
    // Background and border are painted before the picture's own render, so that the text lies on
    // top of them.
    const kelRect box = getBounds().expandedBy(float(style.traitLabelBorderPad));
    if (style.traitLabelBackgroundColor.alpha > 0.f) {
        tool->setColor(style.traitLabelBackgroundColor);
        tool->fillRect(box, style.traitLabelBorderRound);
    }
    if (style.traitLabelBorderThickness > 0) {
        tool->setColor(style.traitLabelBorderColor);
        tool->setPenWidth(float(style.traitLabelBorderThickness));
        tool->drawRect(box, style.traitLabelBorderRound);
    }
    kelSmartImage::render();
    kelNodeSkin* skin = node_->getSkin();
    if (!skin || style.traitLeaderThickness <= 0 || style.traitLeaderLength <= 0)
        return;
    const kelPosition from = skin->getPosition();
    // Stops the leader short of the text by the padding, border and line widths: padding 3, border
    // 1 and leader 2 give 6 + 1 + 2 - 2 = 7.
    const float d = float(2 * style.traitLabelBorderPad + style.traitLabelBorderThickness +
                          style.traitLeaderThickness - 2);
    const float endX = getPosition().x - d;
    float centre = getPosition().y + halfTextHeight();
    // A leader that would slope by less than two pixels is drawn level instead.
    if (std::fabs(centre - from.y) < 2.f)
        centre = from.y;
    // A label pushed left by the view's edge may reach its node, which leaves no room for a line.
    if (from.x >= endX)
        return;
    tool->setColor(style.traitLeaderColor);
    tool->setPenWidth(float(style.traitLeaderThickness));
    tool->drawLine(from, kelPosition(endX, centre));
}

void TreeNodeLabel::handleEvent(kelEvent event, Broadcaster*)
{
    if (event.isEvent(kLabelPositions))
        updatePosition();
}

void TreeNodeLabel::onTreeNodeDeleted()
{
    disconnect();
    // The node is being destroyed, so the pointer goes first; updatePosition and render both test
    // it. Deletion is deferred because the label is still running its own slot.
    node_ = nullptr;
    view_->removeSmartImage(this);
    clearViewLink();
    deleteLater();
}

// ---------------------------------------------------------------- TreeNodeView

TreeNodeView::TreeNodeView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelNodeView(parent, tool), AbstractInterfacePanel(this, nullptr), DoStepper(this)
{
    addType("TreeView");
    addType("InfoViewParent");
    // Virtual dispatch does not reach a derived class during construction; the qualified name
    // makes plain which version runs here.
    TreeNodeView::configureWithXML(element);
}

TreeNodeView::~TreeNodeView()
{
    detachPictures();
    deleteInfoViewTemplates();
}

void TreeNodeView::detachPictures()
{
    // The pictures die with the view; the nodes stay with their tree.
    for (kelNode* node : getNodes()) {
        kelNodeSkin* skin = node->getSkin();
        node->setSkin(nullptr);
        // The skin drops its link only if it still points at this node, so a link to another node
        // is left alone.
        if (skin && skin->getNode() == node)
            skin->forgetNode();
    }
}

void TreeNodeView::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelNodeView::configureWithXML(element);
    loadLayoutAndChildren(element);
    DoStepper::configure(getViewId(), element);
    loadInfoViewTemplates(element);
    if (const kelXMLElement* threshold = element->getChild("ResizeThreshold"))
        resizeThreshold_ = float(threshold->getFloatValue());
    if (const kelXMLElement* bottomUp = element->getChild("BottomUp"))
        // No reading is fixed for this key: first letter t/T/y/Y.
        bottomUp_ = bottomUp->getText().toBool(BoolReading::FirstLetterTY);
    const kelXMLElement* minimum = element->getChild("MinTime");
    const kelXMLElement* maximum = element->getChild("MaxTime");
    // Without both bounds doStep returns at once, so no node gets a picture.
    configured_ = minimum && maximum;
    if (!configured_) {
        kelTools::alert("Tree View Error", "TreeView::configureWithXML Error: " + getViewId() +
                                         " needs MinTime and MaxTime; the tree is not drawn.");
    } else {
        // The configured bounds are stored apart because checkAxisGrowth raises maxTime_; a
        // simulation reset goes back to them.
        configuredMin_ = minTime_ = float(minimum->getFloatValue());
        configuredMax_ = maxTime_ = float(maximum->getFloatValue());
        // An empty or reversed range suppresses the axis alone; the tree is still laid out, and
        // timeToY guards against a zero span.
        axisDrawable_ = maxTime_ > minTime_;
        if (!axisDrawable_)
            kelTools::alert("Tree View Error", "TreeView::configureWithXML Error: " + getViewId() +
                                             " needs MaxTime above MinTime; no time axis is drawn.");
    }
    const kelString model = ModelUser::getModelName();
    for (const char* event : {"SimulationLoaded", "SimulationReset", "IndividualEvent",
                              "Transplantation", "DeselectNotebookIndividuals", "SpeciesRemoved"})
        listenTo(event, model);
}

Vantor::VisibleModel* TreeNodeView::visibleModel() const
{
    return dynamic_cast<Vantor::VisibleModel*>(getModel());
}

// Maps a time linearly onto the view's height. With a range of 0 to 100 and a height of 400, time
// 25 gives y 100, or 300 when the tree grows bottom up. Negative times count as 0, and a zero span
// puts everything at the starting edge.
int TreeNodeView::timeToY(float time) const
{
    const float span = maxTime_ - minTime_;
    const float f = span != 0.f ? (std::max(time, 0.f) - minTime_) / span : 0.f;
    const float h = float(height());
    return int(bottomUp_ ? (1.f - f) * h : f * h);
}

// Aims at about ten ticks with round steps. Large steps are reduced to one digit, rounding up, and
// scaled back: a span of 250 gives 25, then 3 times 10, so 30; a span of 1234 gives 123, 13, 2, so
// 200. Steps from 1 to below 10 are made even: a span of 25 gives 2.5, then 3, then 4.
int TreeNodeView::tickStep(float span)
{
    float step = span / 10.f;
    if (step >= 10.f) {
        step = std::round(step);
        float power = 1.f;
        while (step > 9.f) {
            step = std::ceil(step / 10.f);
            power *= 10.f;
        }
        step *= power;
    } else if (step >= 1.f) {
        step = std::ceil(step);
        if (int(step) % 2 == 1)
            step += 1.f;
    }
    // A step below one would never advance along the axis.
    return std::max(1, int(step));
}

kelNode::NodeList TreeNodeView::leavesOf(kelNode* root)
{
    kelNode::NodeList leaves;
    if (!root)
        return leaves;
    // A root without children is itself the one leaf, so a tree that has not branched yet can
    // still be laid out. A null root gives an empty list.
    if (root->getChildren().empty())
        leaves.push_back(root);
    else
        root->collectNodesByKind(&leaves, nullptr, nullptr, nullptr, nullptr);
    return leaves;
}

bool TreeNodeView::checkAxisGrowth(const kelNode::NodeList& leaves)
{
    if (leaves.empty())
        return false;
    // The first leaf stands for the present time. With a range of 0 to 100 and a threshold of 0.9,
    // a leaf at step 91 stretches the maximum to 150. The range grows at most once per call.
    if (float(timestepOf(leaves.front())) <= resizeThreshold_ * maxTime_)
        return false;
    maxTime_ = (maxTime_ - minTime_) * 1.5f + minTime_;
    return true;
}

// Gives a node its picture, its starting place and, for a marker, its label. The starting place
// matters: a new leaf takes its parent's x, which sortLeafOrder later reads to slot it in beside
// its lineage.
void TreeNodeView::dressNode(kelNode* node)
{
    auto* picture = new kelSmartImage(this, kelString(), false);
    kelNode* parent = node->getParentNode();
    const kelNodeViewStyle& style = getStyle();
    const bool marker = isMarker(node);
    const bool junction = node->getChildren().size() >= 2;
    const bool leaf = !marker && !junction && parent;
    const kelString font = leaf ? orDefault(style.siteLabelFont, getFontName().constData())
                                : getFontName();
    applyLook(picture, font, nullptr, leaf ? "bottom" : nullptr, leaf ? "bottom" : nullptr, 1);
    kelPosition at(node->numberProperties()["x"], node->numberProperties()["y"]);
    if (marker) {
        // A marker starts on the node below it, whose lineage it annotates; placeMarkers later
        // sets its height by time.
        if (kelSmartImage* child = pictureOf(node->getChildren().front()))
            at = child->getPosition();
    } else if (leaf) {
        if (kelSmartImage* above = pictureOf(parent))
            at = above->getPosition();
    }
    picture->moveTo(at);
    // Height stands for time, so a node may be dragged sideways at most, and a marker not at all.
    picture->setDragMode(marker ? kelSmartImage::kFixed : kelSmartImage::kHorizontal);
    // The order of these tests decides mixed cases: a root with two children gets the junction
    // image, not the root image.
    if (marker)
        picture->addImage(orDefault(style.traitNodeImage, "MarkerNode"), kelString(), nullptr);
    else if (junction)
        picture->addImage(orDefault(style.junctionNodeImage, "JunctionNode"), kelString(), nullptr);
    else if (!parent)
        picture->addImage(orDefault(style.rootNodeImage, "RootNode"), kelString(), nullptr);
    else
        picture->addImage(kelString(), showsNodeLabels() ? node->textProperties()["label"]
                                                         : kelString(),
                          nullptr);
    picture->setNode(node);
    addRootNode(node);
    if (marker) {
        // The label is not stored here: it is built as a picture of this view, and findLabel finds
        // it among the view's pictures.
        new TreeNodeLabel(this, node);
        separateLabels();
    }
}

// Brings the drawing up to date with the model. While the model is inside a step the tree is not
// read and the last layout is simply repainted.
void TreeNodeView::doStep()
{
    Vantor::VisibleModel* model = visibleModel();
    if (!configured_ || !model)
        return;
    if (model->isProcessingStep()) {
        update();
        return;
    }
    Vantor::VisibleSimulationData* data = model->getVisibleSimulationData();
    // The root is fetched afresh at each step, since the tree belongs to the simulation data and
    // may have been replaced.
    root_ = data ? data->getTreeRoot() : nullptr;
    if (!root_)
        return;
    // Moving pictures below must not count as a user's drag; nodeChanged ignores changes while
    // this is set.
    laying_ = true;
    kelNode::NodeList all;
    root_->collectNodesByKind(nullptr, nullptr, nullptr, nullptr, &all);
    for (kelNode* node : all) {
        if (!node->getSkin())
            dressNode(node);
    }
    const kelNode::NodeList leaves = leavesOf(root_);
    // Evaluated on its own line so that the short-circuit in the next condition cannot skip the
    // growth of the axis.
    const bool grew = checkAxisGrowth(leaves);
    if (!sameLeaves(leaves, leafOrder_) || grew || refreshRequested_) {
        // With no earlier order to respect, the leaves are taken as collected, and layoutTree then
        // finds equal lists and does not sort.
        if (leafOrder_.empty())
            leafOrder_ = leaves;
        layoutTree(root_, leaves);
        refreshRequested_ = false;
    } else {
        // The same leaves on the same axis need no new layout: pictures keep their x, so a dragged
        // order survives, and just the height follows the time.
        updateLeafImages(leaves);
        for (kelNode* leaf : leaves) {
            if (kelSmartImage* picture = pictureOf(leaf))
                picture->moveTo(kelPosition(picture->getPosition().x,
                                            float(timeToY(float(timestepOf(leaf))))));
        }
    }
    laying_ = false;
    update();
}

// A stable insertion sort by picture x: each leaf goes before the first one that stands further
// right, so leaves at the same x keep their order. Places 30, 10, 30 become 10, first 30, second
// 30. A leaf without a picture counts as x 0.
void TreeNodeView::sortLeafOrder()
{
    kelNode::NodeList sorted;
    for (kelNode* leaf : leafOrder_) {
        const kelSmartImage* picture = pictureOf(leaf);
        const float x = picture ? const_cast<kelSmartImage*>(picture)->getPosition().x : 0.f;
        auto at = std::find_if(sorted.begin(), sorted.end(), [x](kelNode* other) {
            kelSmartImage* p = pictureOf(other);
            return (p ? p->getPosition().x : 0.f) > x;
        });
        sorted.insert(at, leaf);
    }
    leafOrder_.swap(sorted);
}

void TreeNodeView::layoutTree(kelNode* root, const kelNode::NodeList& leaves)
{
    if (leaves.empty())
        return;
    // doStep calls this with the flag already set, so the earlier value is restored rather than
    // cleared.
    const bool wasLaying = laying_;
    laying_ = true;
    // Images come before places, because placeLeaves spaces the leaves by their picture widths.
    updateLeafImages(leaves);
    if (!sameLeaves(leaves, leafOrder_)) {
        // New leaves stand where their lineage's picture was, so sorting by x
        // puts each beside the lineage it came from.
        leafOrder_ = leaves;
        sortLeafOrder();
    }
    // Branching nodes are centred over placed leaves, and markers copy the x of a node below them,
    // so these three calls cannot be swapped.
    placeLeaves(leafOrder_);
    placeInnerNodes(root);
    placeMarkers(root);
    laying_ = wasLaying;
}

void TreeNodeView::placeLeaves(const kelNode::NodeList& leaves)
{
    if (leaves.empty())
        return;
    int sum = 0;
    for (kelNode* leaf : leaves)
        sum += pictureWidth(leaf);
    // Shares the free width among the gaps, both edges included. In a view 400 wide, pictures of
    // 50, 50 and 100 leave gaps of 50 and centres at 75, 175 and 300. Pictures wider in total than
    // the view give a negative gap and overlap.
    const int gap = (width() - sum) / (int(leaves.size()) + 1);
    int cursor = gap;
    for (kelNode* leaf : leaves) {
        const int w = pictureWidth(leaf);
        if (kelSmartImage* picture = pictureOf(leaf))
            picture->moveTo(kelPosition(float(cursor + w / 2),
                                        float(timeToY(float(timestepOf(leaf))))));
        cursor += w + gap;
    }
}

void TreeNodeView::placeInnerNodes(kelNode* node)
{
    if (!node)
        return;
    // A node with a parent and a single child is passed over here but its subtree is still
    // visited; a root is placed even with one child.
    const bool branching = !node->getParentNode() || node->getChildren().size() != 1;
    if (!node->getChildren().empty() && branching) {
        kelNode::NodeList below;
        node->collectNodesByKind(&below, nullptr, nullptr, nullptr, nullptr);
        bool found = false;
        float low = 0.f, high = 0.f;
        for (kelNode* leaf : below) {
            kelSmartImage* picture = pictureOf(leaf);
            if (!picture)
                continue;
            const float x = picture->getPosition().x;
            low = found ? std::min(low, x) : x;
            high = found ? std::max(high, x) : x;
            found = true;
        }
        // The middle of the outermost leaves, not the average of all: leaves at 75, 175 and 300
        // put the node at 187. Leaves without a picture do not count.
        const int x = found ? (int(low) + int(high)) / 2 : 0;
        if (kelSmartImage* picture = pictureOf(node))
            picture->moveTo(kelPosition(float(x), float(timeToY(float(timestepOf(node))))));
    }
    for (kelNode* child : node->getChildren())
        placeInnerNodes(child);
}

void TreeNodeView::placeMarkers(kelNode* root)
{
    if (!root)
        return;
    kelNode::NodeList all;
    root->collectNodesByKind(nullptr, nullptr, nullptr, nullptr, &all);
    for (kelNode* node : all) {
        kelSmartImage* picture = pictureOf(node);
        if (!isMarker(node) || !picture)
            continue;
        kelNode::NodeList below;
        node->collectChildren(below, true);
        kelSmartImage* first = below.empty() ? nullptr : pictureOf(below.front());
        const float x = first ? first->getPosition().x : picture->getPosition().x;
        picture->moveTo(kelPosition(x, float(timeToY(float(timestepOf(node))))));
    }
    // The labels first return to their markers' new places; separateLabels then pushes apart those
    // that overlap, and would otherwise work on old positions.
    broadcast(kLabelPositions, Broadcaster::kAllModels);
    separateLabels();
}

TreeNodeLabel* TreeNodeView::findLabel(kelNode* marker) const
{
    for (kelSmartImage* image : getSmartImages()) {
        // The mark must be tested before the static_cast, since the view's node pictures are in
        // the same list and are not labels.
        if (image->property(kLabelProperty).toInt() != 1)
            continue;
        auto* label = static_cast<TreeNodeLabel*>(image);
        if (label->getLabelNode() == marker)
            return label;
    }
    return nullptr;
}

void TreeNodeView::separateLabels()
{
    const float pad = float(getStyle().traitLabelBorderPad);
    for (kelNode* leaf : leavesOf(root_)) {
        std::vector<kelNode*> chain;
        // Collects the unbroken run of markers above the leaf, so chain[0] is the one nearest to
        // the leaf.
        for (kelNode* node = leaf->getParentNode(); isMarker(node); node = node->getParentNode())
            chain.push_back(node);
        // Runs from the far end of the chain toward the leaf, so a label that was moved is already
        // in its new place when the next one is compared with it. A chain of three compares 2 with
        // 1, then 1 with 0.
        for (size_t i = chain.size(); i-- > 1;) {
            TreeNodeLabel* upper = findLabel(chain[i]);
            TreeNodeLabel* lower = findLabel(chain[i - 1]);
            if (!upper || !lower)
                continue;
            const kelRect a = upper->getBounds().expandedBy(pad);
            const kelRect b = lower->getBounds().expandedBy(pad);
            const bool overlap = b.min.x < a.max.x && a.min.x < b.max.x && b.min.y < a.max.y &&
                                 a.min.y < b.max.y;
            // Moves the label nearer the leaf up until its bottom meets the other's top: boxes
            // from 100 to 120 and from 110 to 130 give a shift of 30, to 80 to 100.
            if (overlap)
                lower->moveTo(lower->getPosition() - kelPosition(0.f, b.max.y - a.min.y));
        }
    }
}

void TreeNodeView::updateLeafImages(const kelNode::NodeList& leaves)
{
    Vantor::VisibleModel* model = visibleModel();
    if (!model)
        return;
    DrawTool* tool = DrawTool::instance();
    for (kelNode* leaf : leaves) {
        kelSmartImage* picture = pictureOf(leaf);
        if (!picture)
            continue;
        const kelString siteName = leaf->textProperties()["label"];
        Vantor::ModelSite* site = model->getModelSite(siteName);
        const std::vector<Vantor::Individual*> living =
            Vantor::livingIndividuals(site ? site->getSimulationSite() : nullptr);
        // A site with no living individual keeps the picture its leaf last showed.
        if (living.empty())
            continue;
        // The first living individual stands for the whole site.
        UIIndividual record(living.front(), model, kelString());
        tool->updateIndividualImage(record, '9');
        const std::vector<kelString>& names = record.normalList('9');
        kelString key;
        // The joined names identify the composed picture: A and B give the key "A, B".
        for (const kelString& name : names)
            key = key.isEmpty() ? name : key + ", " + name;
        if (key.isEmpty() || key == picture->getCurrentImageName())
            continue;
        const kelStringVector& known = picture->getImageNames();
        // A combination is composed once per leaf picture; when it comes back later, the stored
        // image is shown again.
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            applyLook(picture, picture->getFontName(), nullptr, "bottom", "bottom", 1);
            picture->addImage(key, siteName, tool->makeIndividualImage(&record));
        }
        picture->showImage(key, false);
    }
}

void TreeNodeView::drawTimeAxis()
{
    kelGraphicsTool* tool = getGraphicsTool();
    const kelNode::NodeList leaves = leavesOf(root_);
    if (!tool || !root_ || leaves.empty() || !axisDrawable_)
        return;
    const kelNodeViewStyle& style = getStyle();
    const int step = tickStep(maxTime_ - minTime_);
    tool->setPenWidth(float(style.tickThickness));
    const kelString font = orDefault(style.tickFont, getFontName().constData());
    // The width of the largest time sets where the ticks start, so they line up in one column to
    // the right of the numbers.
    const int w = int(tool->getTextSize(kelString::fromInt(int(maxTime_)), font).x);
    // One step beyond the present, so the last tick lies at or just after it: with step 10 and a
    // leaf at 25, ticks stand at 0, 10, 20 and 30.
    const int end = step + timestepOf(leaves.front());
    for (int t = 0; t < end; t += step) {
        const float y = float(timeToY(float(t)));
        tool->drawText(kelString::fromInt(t), font, 1, 0, false, nullptr, kelPosition(5.f, y));
        // Text drawing takes the text colour, so the tick colour goes back on.
        tool->setColor(style.tickColor);
        tool->drawLine(kelPosition(float(w + 10), y),
                       kelPosition(float(w + 10 + style.tickLength), y));
    }
    tool->setColor(0.f, 0.f, 0.f, 1.f);
}

void TreeNodeView::render()
{
    kelNodeView::render();
    drawTimeAxis();
}

void TreeNodeView::nodeChanged(kelNode* node)
{
    if (laying_)
        return;
    // A change from outside the layout may have moved a leaf past another; sorting again makes the
    // next full layout keep the new order.
    sortLeafOrder();
    kelNodeView::nodeChanged(node);
}

void TreeNodeView::nodeDestroyed(kelNode* node)
{
    // The view's own pointers to the node are dropped first. The shorter list also differs from
    // the tree's leaves if the set has changed, which makes the next doStep lay out again.
    leafOrder_.remove(node);
    if (node == root_)
        root_ = nullptr;
    // The node's picture would stay behind, disabled, for ever: it goes now.
    if (auto* picture = pictureOf(node)) {
        node->setSkin(nullptr);
        picture->forgetNode();
        removeSmartImage(picture);
        picture->clearViewLink();
        picture->deleteLater();
    }
    kelNodeView::nodeDestroyed(node);
}

void TreeNodeView::clearDrawing()
{
    // Removes the lines alone; pictures stay with their nodes.
    clearLines();
}

void TreeNodeView::forcedRefresh()
{
    Vantor::VisibleModel* model = visibleModel();
    if (model && model->isProcessingStep())
        return;
    // The request outlives a doStep that returns early, for instance without a root, and is met by
    // the next one that gets as far as the layout.
    refreshRequested_ = true;
    doStep();
}

void TreeNodeView::handleEvent(kelEvent event, Broadcaster* sender)
{
    kelNodeView::handleEvent(event, sender);
    if (event.isEvent("SimulationLoaded")) {
        clearDrawing();
        // Forgetting the order makes the next doStep see different leaves and lay out the new tree
        // in full.
        leafOrder_.clear();
    } else if (event.isEvent("SimulationReset")) {
        clearDrawing();
        leafOrder_.clear();
        // Undoes any stretching of the axis before the refresh, which would otherwise place the
        // new tree on the old run's range.
        minTime_ = configuredMin_;
        maxTime_ = configuredMax_;
        forcedRefresh();
    } else if (event.isEvent("IndividualEvent") || event.isEvent("Transplantation")) {
        forcedRefresh();
    } else if (event.isEvent("DeselectNotebookIndividuals")) {
        clearDrawing();
    } else if (event.isEvent("SpeciesRemoved")) {
        clearDrawing();
        // Nothing is drawn along the axis until doStep fetches a root again.
        root_ = nullptr;
    }
}

} // namespace nuvelo
