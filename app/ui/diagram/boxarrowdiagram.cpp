/*
 * Lets a user draw arrows between boxes in a panel, and loads, writes and marks such diagrams.
 * Boxes are smart images of the panel; several maps keyed by box pointer hold their shapes, stored
 * elements and outgoing connections, so a box must leave all of them before it is deleted. A mouse
 * press on a box starts a pending connection, moves drag its free end, and a release over another
 * box turns it into a real one through addConnection, which loaded connections pass through too.
 * Painting, hit testing, writing and marking all work from the list that getConnections builds.
 * The static actions at the end find a diagram by its id and forward to it.
 */
#include "app/ui/diagram/boxarrowdiagram.h"

#include "app/core/contentfolders.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/views/kelsmartimage.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace nuvelo {

namespace {

// Serves both as the menu text and as the key that contextMenuItemChosen compares with.
const char* const kDeleteConnection = "Delete Connection";

kelPosition eventPosition(const QMouseEvent* event)
{
    return kelPosition(float(event->pos().x()), float(event->pos().y()));
}

// Resolves one coordinate of a box position: v >= 0 is a fraction of the
// extent, a negative v a pixel position by its magnitude.
int resolvedCoordinate(float v, int extent)
{
    // With an extent of 800, 0.25 gives 200 and -120 gives 120. The cast drops any part of a
    // pixel.
    return int(v >= 0.f ? v * float(extent) : -v);
}

} // namespace

// The panel gets null instead of the element, so the reading is left to the configureWithXML call
// in the body, which covers the panel's keys as well as the diagram's.
BoxArrowDiagram::BoxArrowDiagram(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : InterfacePanel(parent, tool, nullptr)
{
    addType("BoxArrowDiagram");
    BoxArrowDiagram::configureWithXML(element);
}

BoxArrowDiagram::~BoxArrowDiagram()
{
    // Deletes the boxes while the maps that refer to them still exist; members are destroyed only
    // after this body has run.
    clearDiagram(true);
}

void BoxArrowDiagram::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    InterfacePanel::configureWithXML(element);
    readDiagram(element);
}

// Adds to what is already there, so loading a second diagram without clearing merges the two. The
// order matters: connections look up their styles and boxes by id, so both must have been read
// before them.
void BoxArrowDiagram::readDiagram(kelXMLElement* element)
{
    if (!element)
        return;
    // Without this child the earlier setting stays. It is read ahead of the connections because
    // addConnection applies it to each one.
    if (const kelXMLElement* oneWay = element->getChild("OneWayConnections"))
        oneWay_ = oneWay->getBoolValue();
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "BoxArrowStyle");
    for (size_t i = 0; i < children.size(); ++i) {
        BoxArrowStyle style;
        style.loadFromXML(children[i]);
        styles_[style.id] = style;
        // The first style listed becomes the current one, used for new arrows and for connections
        // whose style is missing or unknown.
        if (i == 0)
            setCurrentStyleName(style.id);
    }
    children.clear();
    element->getChildrenWithTags(children, "Box");
    for (kelXMLElement* box : children)
        readBox(box);
    children.clear();
    element->getChildrenWithTags(children, "Connection");
    for (const kelXMLElement* connection : children) {
        BoxArrowConnection made;
        made.origin = findBox(connection->getChildText("Box1"));
        made.target = findBox(connection->getChildText("Box2"));
        made.style = getStyle(connection->getChildText("Style"));
        // An unknown box name leaves a null end here, and addConnection then refuses the
        // connection without stopping the rest.
        addConnection(made);
    }
    update();
}

void BoxArrowDiagram::readBox(kelXMLElement* element)
{
    // The box reads a copy with pixel positions; the stored copy keeps them
    // in the negative (pixel) form, so that a written diagram reads back in
    // place. The caller's element is left as it was.
    std::unique_ptr<kelXMLElement> shown(element->clone());
    std::unique_ptr<kelXMLElement> stored(element->clone());
    const std::pair<const char*, int> axes[] = {{"Position:X", width()}, {"Position:Y", height()}};
    for (const auto& axis : axes) {
        kelXMLElement* coordinate = kelXMLElement::findByPath(axis.first, shown.get());
        if (!coordinate)
            continue;
        const int pixels = resolvedCoordinate(float(coordinate->getFloatValue()), axis.second);
        coordinate->setText(kelString::fromInt(pixels));
        // For a width of 800, X = 0.25 is shown at 200 and stored as -200, which resolves to 200
        // again even if the panel has another width by then. Zero has no negative form but
        // resolves to 0 either way.
        kelXMLElement::findByPath(axis.first, stored.get())->setText(kelString::fromInt(-pixels));
    }
    const kelString shape = element->getChildText("Shape").toLower();
    auto* box = new kelSmartImage(this, shown.get(), false);
    elements_[box] = std::move(stored);
    // Case is ignored, and a missing or unknown shape counts as a rectangle.
    setBoxShape(box, shape == "none" ? ShapeNone : shape == "circle" ? ShapeCircle : ShapeRectangle);
}

// A path that is empty, does not exist or does not end in .xml leads to a file prompt rather than
// to a failure. Returns false on a refused path, a cancelled prompt or a file that does not parse.
bool BoxArrowDiagram::loadDiagramFile(const kelString& path, bool clearBoxes, bool clearConnections)
{
    const kelString boxFolder = ContentFolders::downloadFolder() + "/boxarrow";
    kelString file = path;
    if (!file.isEmpty() && kelFileUtils::fileExists(file) && file.right(4).toLower() == ".xml") {
        if (!ContentFolders::liesIn(file, boxFolder) &&
            !ContentFolders::liesIn(file, ContentFolders::moduleFolder())) {
            qWarning("Refused to load the diagram %s: diagrams are read from %s or the module folder",
                     file.constData(), boxFolder.constData());
            return false;
        }
    } else {
        if (!kelFileUtils::makePath(boxFolder))
            return false;
        file = kelTools::promptFile(false, "Open File", boxFolder, "*.xml", false, false);
        if (file.isEmpty())
            return false;
    }
    // Parsed before anything is cleared, so a file that cannot be read leaves the current diagram
    // untouched.
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromFile(file));
    if (!element)
        return false;
    // Clearing the boxes takes their connections along whatever clearConnections says, since a
    // connection cannot outlive its ends.
    if (clearBoxes || clearConnections)
        clearDiagram(clearBoxes);
    readDiagram(element.get());
    return true;
}

// The solution lists clauses split by ";", each an origin, ">" and its targets split by ",". For
// "A>B,C" with A>B and C>A drawn, A>B is correct, A>C missing and C>A incorrect, so "_solution" is
// "false". Direction counts. The results go out as data holder values whose names start with
// baseName.
void BoxArrowDiagram::checkAnswer(const kelString& solution, const kelString& baseName)
{
    // Starts as everything drawn; each expected pair that is found is taken out, and what remains
    // is the incorrect list.
    std::vector<BoxArrowConnection> unmatched = getConnections();
    kelStringVector correct, missing, incorrect;
    int expected = 0;
    for (const kelString& clause : kelString::split(solution, ';')) {
        if (clause.trimmed().isEmpty())
            continue;
        const kelString origin = clause.before(">").trimmed();
        for (const kelString& part : kelString::split(clause.after(">"), ',')) {
            const kelString target = part.trimmed();
            const kelString pair = origin + ">" + target;
            // Counted before the lookup, so a pair naming an unknown box is still expected and
            // ends up as missing. A pair written twice counts twice here and in the correct list,
            // which keeps the two totals comparable.
            ++expected;
            kelSmartImage* from = findBox(origin);
            kelSmartImage* to = findBox(target);
            if (!from || !to || !isConnected(from, to)) {
                missing.push_back(pair);
                continue;
            }
            correct.push_back(pair);
            unmatched.erase(std::remove_if(unmatched.begin(), unmatched.end(),
                                           [&](const BoxArrowConnection& c) {
                                               return c.origin->getId() == origin && c.target->getId() == target;
                                           }),
                            unmatched.end());
        }
    }
    for (const BoxArrowConnection& c : unmatched)
        incorrect.push_back(c.origin->getId() + ">" + c.target->getId());
    // Both parts are needed: the first fails on a missing pair, the second on a surplus arrow. An
    // empty solution is solved only by a diagram without connections.
    const bool solved = int(correct.size()) == expected && incorrect.empty();
    const std::pair<const char*, kelString> results[] = {
        {"_correct", kelString::joinWithComma(correct)},
        {"_correctCount", kelString::fromInt(int(correct.size()))},
        {"_incorrect", kelString::joinWithComma(incorrect)},
        {"_incorrectCount", kelString::fromInt(int(incorrect.size()))},
        {"_missing", kelString::joinWithComma(missing)},
        {"_missingCount", kelString::fromInt(int(missing.size()))},
        {"_solution", solved ? kelString("true") : kelString("false")},
    };
    for (const auto& result : results)
        kelDataHolder::setDataHolderValue(baseName + result.first, result.second);
}

// Any format other than "json" gives XML. With connectionsOnly, boxes, styles and the style ids of
// the connections are left out, so only the pairs remain.
kelString BoxArrowDiagram::getDiagram(const kelString& format, bool connectionsOnly) const
{
    kelXMLElement root("BoxArrowDiagram");
    if (!connectionsOnly)
        for (kelSmartImage* image : getSmartImages()) {
            // Smart images without a stored element did not come through readBox and are not
            // written.
            auto it = elements_.find(image);
            if (it != elements_.end())
                root.addChild(it->second->clone());
        }
    for (const BoxArrowConnection& c : getConnections()) {
        auto* element = new kelXMLElement("Connection");
        element->addChild(new kelXMLElement("Box1", c.origin->getId()));
        element->addChild(new kelXMLElement("Box2", c.target->getId()));
        if (!connectionsOnly)
            element->addChild(new kelXMLElement("Style", c.style.id));
        root.addChild(element);
    }
    // Styles may follow the connections in the text because readDiagram collects children by tag,
    // not by position.
    if (!connectionsOnly)
        for (const auto& style : styles_)
            root.addChild(style.second.toXML());
    return format.toLower() == "json" ? root.toJSONText() : root.toXMLString();
}

// Styles survive both forms of clearing. Without boxes only the arrows go, and each box keeps its
// empty entry in the connection map.
void BoxArrowDiagram::clearDiagram(bool withBoxes)
{
    // Both hold raw box pointers, which would dangle once the boxes are deleted, so they are reset
    // first.
    drawing_ = BoxArrowConnection();
    menuConnection_ = BoxArrowConnection();
    if (!withBoxes) {
        for (auto& entry : connections_)
            entry.second.clear();
        update();
        return;
    }
    connections_.clear();
    // The pointers are copied out so that the maps can be emptied before the first delete; no map
    // then refers to a box while it is being destroyed.
    std::vector<kelSmartImage*> boxes;
    for (const auto& entry : shapes_)
        boxes.push_back(entry.first);
    shapes_.clear();
    elements_.clear();
    for (kelSmartImage* box : boxes)
        delete box;
    update();
}

// Smart images that are not boxes are passed over even if their id matches. If two boxes share an
// id, the first in image order wins.
kelSmartImage* BoxArrowDiagram::findBox(const kelString& name) const
{
    for (kelSmartImage* image : getSmartImages())
        if (isBox(image) && image->getId() == name)
            return image;
    return nullptr;
}

void BoxArrowDiagram::setBoxShape(kelSmartImage* box, int shape)
{
    if (!box)
        return;
    // The bare subscript makes an empty entry for a new box and leaves the connections of a known
    // one alone.
    connections_[box];
    shapes_[box] = shape;
}

int BoxArrowDiagram::getBoxShape(kelSmartImage* box) const
{
    auto it = shapes_.find(box);
    return it == shapes_.end() ? ShapeNone : it->second;
}

// Adding a pair that already exists replaces its style. Returns false, changing nothing, if an end
// is null or no usable style is found.
bool BoxArrowDiagram::addConnection(const BoxArrowConnection& connection)
{
    if (!connection.origin || !connection.target)
        return false;
    BoxArrowStyle style = connection.style;
    if (style.id.isEmpty())
        style = getStyle(getCurrentStyleName());
    // A stored style must have an id, because isConnected takes an empty id to mean that there is
    // no connection.
    if (style.id.isEmpty())
        return false;
    connections_[connection.origin][connection.target] = style;
    // The newest direction wins: with B>A present, adding A>B removes B>A.
    if (oneWay_)
        connections_[connection.target].erase(connection.origin);
    update();
    return true;
}

// Removes this direction only and returns whether it existed. It does not repaint; that is left to
// the caller.
bool BoxArrowDiagram::removeConnection(const BoxArrowConnection& connection)
{
    auto it = connections_.find(connection.origin);
    return it != connections_.end() && it->second.erase(connection.target) > 0;
}

BoxArrowStyle BoxArrowDiagram::getConnectionStyle(kelSmartImage* origin, kelSmartImage* target) const
{
    auto it = connections_.find(origin);
    if (it != connections_.end()) {
        auto style = it->second.find(target);
        if (style != it->second.end())
            return style->second;
    }
    return BoxArrowStyle();
}

bool BoxArrowDiagram::isConnected(kelSmartImage* origin, kelSmartImage* target) const
{
    return origin && target && !getConnectionStyle(origin, target).id.isEmpty();
}

BoxArrowStyle BoxArrowDiagram::getStyle(const kelString& id) const
{
    auto it = styles_.find(id);
    return it == styles_.end() ? BoxArrowStyle() : it->second;
}

// Walks the image list for both ends instead of the maps, so the order follows the images rather
// than pointer keys, and an entry whose box is no longer in the list is skipped. The result is a
// copy, so the maps may change while a caller loops over it.
std::vector<BoxArrowConnection> BoxArrowDiagram::getConnections() const
{
    std::vector<BoxArrowConnection> all;
    const std::vector<kelSmartImage*>& images = getSmartImages();
    for (kelSmartImage* origin : images) {
        auto targets = connections_.find(origin);
        if (targets == connections_.end() || targets->second.empty())
            continue;
        for (kelSmartImage* target : images) {
            auto style = targets->second.find(target);
            if (style != targets->second.end())
                all.push_back(BoxArrowConnection{origin, target, style->second});
        }
    }
    return all;
}

// Tests by drawing, so curves, widths and arrow heads are hit exactly where they are painted.
// Gives an empty connection when nothing is hit, or when the tool is missing or already painting.
BoxArrowConnection BoxArrowDiagram::connectionAt(const kelPosition& position)
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || tool->isPainting())
        return BoxArrowConnection();
    BoxArrowConnection found;
    const QRgb clear = qRgba(0, 0, 0, 0);
    for (const BoxArrowConnection& connection : getConnections()) {
        // The connection alone, drawn into one pixel placed on the point.
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        pixel.fill(clear);
        if (!tool->beginPainting(&pixel))
            continue;
        // Shifts the drawing so that the point lands on the only pixel: for (120, 80) everything
        // moves by (-120, -80).
        tool->getPainter()->translate(-double(position.x), -double(position.y));
        drawConnection(connection);
        tool->endPainting();
        if (pixel.pixel(0, 0) != clear)
            found = connection;
    }
    return found;
}

// The choice lives in a data holder value, "d1.ConnectionStyle" for a view with id "d1", and not
// in a field. Whatever else writes that value changes the style of the next arrow.
void BoxArrowDiagram::setCurrentStyleName(const kelString& id)
{
    kelDataHolder::setDataHolderValue(getViewId() + ".ConnectionStyle", id);
}

kelString BoxArrowDiagram::getCurrentStyleName() const
{
    return kelDataHolder::getDataHolderValue(getViewId() + ".ConnectionStyle");
}

void BoxArrowDiagram::drawSmartImages(int)
{
    // The images come first so that the arrows lie over them; the pending arrow comes next,
    // beneath the finished ones.
    InterfacePanel::drawSmartImages(-1);
    if (!drawing_.isEmpty())
        drawConnection(drawing_);
    for (const BoxArrowConnection& connection : getConnections())
        drawConnection(connection);
}

// Finds the share t of the way from centre to toward at which the line leaves the box. For a 100
// by 60 rectangle at (0, 0) and a line to (200, 60), tx is 50/200 = 0.25 and ty 30/60 = 0.5; the
// smaller is met first, giving (50, 15).
kelPosition BoxArrowDiagram::clipAtBox(kelSmartImage* box, const kelPosition& centre, const kelPosition& toward)
{
    const float dx = toward.x - centre.x;
    const float dy = toward.y - centre.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 1e-6f)
        return centre;
    const kelPosition size = box->getImageSize();
    float t = 0.f;
    switch (getBoxShape(box)) {
    case ShapeRectangle: {
        // A line parallel to an axis never meets the sides across it, so a huge value stands in
        // for the division by zero and the other axis decides.
        const float tx = std::fabs(dx) > 1e-6f ? size.x / 2.f / std::fabs(dx) : 1e9f;
        const float ty = std::fabs(dy) > 1e-6f ? size.y / 2.f / std::fabs(dy) : 1e9f;
        t = std::min(tx, ty);
        break;
    }
    case ShapeCircle:
        // The radius is half the image width; the height plays no part.
        t = size.x / 2.f / length;
        break;
    default:
        return centre;
    }
    // Keeps the result from passing the far point when that lies inside the shape.
    t = std::min(t, 1.f);
    return kelPosition(centre.x + dx * t, centre.y + dy * t);
}

void BoxArrowDiagram::drawConnection(const BoxArrowConnection& connection)
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || !connection.origin)
        return;
    const BoxArrowStyle& style = connection.style;
    tool->setPenWidth(style.width);
    tool->setColor(style.color);
    const kelPosition start = connection.origin->getPosition();
    // A connection without a target is the one being drawn, and its end follows the mouse.
    const kelPosition end = connection.target ? connection.target->getPosition() : pointer_;
    // With the end inside the origin's own bounds there is no room for an arrow, so a dot marks
    // the origin. This is what shows right after a press.
    if (connection.origin->getBounds().contains(end)) {
        tool->drawCircle(start, int(style.width));
        return;
    }
    const kelPosition from = clipAtBox(connection.origin, start, end);
    const kelPosition to = connection.target ? clipAtBox(connection.target, end, start) : end;
    // No padding at a free end, so the tip reaches the pointer.
    const float endPad = connection.target ? style.pad : 0.f;
    if (std::fabs(style.curve) > 0.01f)
        tool->drawArcArrow(from, to, style.width, style.arrowSize, style.pad, endPad, style.curve);
    else
        tool->drawWideArrow(from, to, style.arrowSize, style.pad, endPad, true, false, style.width);
}

// Searches from the end of the image list, so of overlapping boxes the later one wins.
kelSmartImage* BoxArrowDiagram::boxAt(const kelPosition& p) const
{
    const std::vector<kelSmartImage*>& images = getSmartImages();
    for (auto it = images.rbegin(); it != images.rend(); ++it)
        if (isBox(*it) && (*it)->containsPoint(p))
            return *it;
    return nullptr;
}

// An index past the last image does nothing, so callers may pass boxes with fewer images.
void BoxArrowDiagram::showImageOf(kelSmartImage* box, size_t index)
{
    const kelStringVector& names = box->getImageNames();
    if (index < names.size())
        box->showImage(names[index], false);
}

void BoxArrowDiagram::mousePressEvent(QMouseEvent* event)
{
    const kelPosition p = eventPosition(event);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    kelSmartImage* box = boxAt(p);
    // Shift hands the press on a movable box on to the code below and the panel; on a fixed box it
    // makes no difference.
    if (box && (!shift || box->getDragMode() == kelSmartImage::kFixed)) {
        // From here until the release, a filled drawing_ is what makes the move and release
        // handlers act on the arrow instead of passing events to the panel.
        drawing_ = BoxArrowConnection{box, nullptr, getStyle(getCurrentStyleName())};
        pointer_ = p;
        if (box->getImageNames().size() >= 2)
            showImageOf(box, 1);
        return;
    }
    if (event->button() == Qt::RightButton) {
        const BoxArrowConnection hit = connectionAt(p);
        if (hit.origin && hit.target) {
            // Kept because contextMenuItemChosen receives only the item's text, so it must be set
            // before the menu runs.
            menuConnection_ = hit;
            runContextMenu({kDeleteConnection}, p);
            return;
        }
    }
    InterfacePanel::mousePressEvent(event);
}

void BoxArrowDiagram::mouseMoveEvent(QMouseEvent* event)
{
    if (drawing_.isEmpty()) {
        InterfacePanel::mouseMoveEvent(event);
        return;
    }
    pointer_ = eventPosition(event);
    for (const auto& entry : shapes_) {
        kelSmartImage* box = entry.first;
        // The origin keeps the second image it got on the press; boxes with a single image have
        // nothing to switch to.
        if (box == drawing_.origin || box->getImageNames().size() < 2)
            continue;
        showImageOf(box, box->containsPoint(pointer_) ? 1 : 0);
    }
    update();
}

void BoxArrowDiagram::mouseReleaseEvent(QMouseEvent* event)
{
    if (drawing_.isEmpty()) {
        InterfacePanel::mouseReleaseEvent(event);
        return;
    }
    kelSmartImage* target = boxAt(eventPosition(event));
    BoxArrowConnection made = drawing_;
    // Ends the drawing state whether or not a connection results. A release over empty space or
    // over the origin simply drops the arrow.
    drawing_ = BoxArrowConnection();
    if (target && target != made.origin) {
        made.target = target;
        addConnection(made);
    }
    for (const auto& entry : shapes_)
        showImageOf(entry.first, 0);
    // Needed even when no connection was added, to wipe the pending arrow.
    update();
}

void BoxArrowDiagram::contextMenuItemChosen(const kelString& text, kelViewable* source)
{
    if (text == kDeleteConnection)
        removeConnection(menuConnection_);
    else
        InterfacePanel::contextMenuItemChosen(text, source);
    // Forgotten after any choice, so that a later one cannot act on an old connection. The repaint
    // below also covers removeConnection, which does none.
    menuConnection_ = BoxArrowConnection();
    update();
}

// Returns 0 on success and 1 if the diagram is not found or nothing was loaded, which includes a
// cancelled prompt.
int BoxArrowDiagram::loadBoxArrowAction(const kelString& diagramId, const kelString& file, bool clearBoxes,
                                        bool clearConnections)
{
    auto* diagram = kelViewable::findViewableAs<BoxArrowDiagram>(diagramId, "BoxArrowDiagram");
    return diagram && diagram->loadDiagramFile(file, clearBoxes, clearConnections) ? 0 : 1;
}

// 0 means that the answer was marked, not that it was right; the verdict is in the value baseName
// + "_solution".
int BoxArrowDiagram::evaluateBoxArrowAction(const kelString& diagramId, const kelString& baseName,
                                            const kelString& solution)
{
    auto* diagram = kelViewable::findViewableAs<BoxArrowDiagram>(diagramId, "BoxArrowDiagram");
    if (!diagram)
        return 1;
    diagram->checkAnswer(solution, baseName);
    return 0;
}

// An unknown diagram gives an empty text, whereas a diagram without connections still gives its
// root element.
kelString BoxArrowDiagram::connectionsText(const kelString& diagramId, const kelString& format)
{
    auto* diagram = kelViewable::findViewableAs<BoxArrowDiagram>(diagramId, "BoxArrowDiagram");
    return diagram ? diagram->getDiagram(format, true) : kelString();
}

} // namespace nuvelo
