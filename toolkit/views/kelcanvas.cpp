/*
 * Turns mouse presses on a view into freehand lines, line moves and line deletions, and paints the
 * lines over the view's own content. onMouseDown decides from the mouse mode whether the canvas or
 * the base view handles the press and records that in passToView_; drags and the release follow
 * that choice. currentLine_ points into lines_, which owns the lines, so code that removes a line
 * has to drop the pointer too.
 */
#include "toolkit/views/kelcanvas.h"

#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace {
constexpr float kPickTolerance = 4.f;
}

kelCanvas::kelCanvas(kelViewable* parent, kelGraphicsTool* tool) : kelView(parent, tool, true)
{
    addType("Canvas");
    addContextMenuItem("Copy View", this);
    addContextMenuItem("Print", this);
    listenTo("PenColorChanged", Broadcaster::kAllModels);
}

kelCanvas::~kelCanvas() = default;

void kelCanvas::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelView::configureWithXML(element);
    const kelXMLElement* size = element->getChild("PenSize");
    penSize_ = size ? size->getIntValue() : 2;
    penColor_ = kelColor(0.f, 0.f, 0.f, 1.f);
    penColor_.loadFromXML(element->getChild("PenColor"));
}

void kelCanvas::saveOwnXML(kelXMLElement* element, const kelString& folder)
{
    kelView::saveOwnXML(element, folder);
    element->addChild(new kelXMLElement("PenSize", kelString::fromInt(penSize_)));
    // The saved pen has no alpha: a reloaded pen is opaque.
    auto* color = new kelXMLElement("PenColor");
    color->addChild(new kelXMLElement("R", kelString::fromFloat(penColor_.red)));
    color->addChild(new kelXMLElement("G", kelString::fromFloat(penColor_.green)));
    color->addChild(new kelXMLElement("B", kelString::fromFloat(penColor_.blue)));
    element->addChild(color);
}

void kelCanvas::handleEvent(kelEvent event, Broadcaster* sender)
{
    kelView::handleEvent(event, sender);
    if (event.isEvent("pencolorchanged")) {
        // A missing or empty channel counts as 0 and alpha is set to 1: Red 0.5 without Green and
        // Blue gives the pen (0.5, 0, 0, 1).
        auto component = [&event](const char* key) {
            const kelString text = event.getArgument(key);
            return text.isEmpty() ? 0.f : text.toFloat();
        };
        penColor_ = kelColor(component("Red"), component("Green"), component("Blue"), 1.f);
    }
}

void kelCanvas::clearLines()
{
    // The lines are freed next, so the pointer must not outlive them. A pencil or select drag
    // still in progress then finds no current line and changes nothing.
    currentLine_ = nullptr;
    lines_.clear();
}

kelLine* kelCanvas::findLineAt(const kelPosition& position) const
{
    // Searches in drawing order, so where two lines cross, the earlier one, painted underneath, is
    // found.
    for (const auto& line : lines_)
        if (line->isNear(position, kPickTolerance))
            return line.get();
    return nullptr;
}

void kelCanvas::deleteLine(kelLine* line)
{
    auto it = std::find_if(lines_.begin(), lines_.end(),
                           [line](const std::unique_ptr<kelLine>& l) { return l.get() == line; });
    if (it == lines_.end())
        return;
    // Without this, currentLine_ would point at freed memory after the erase, and a following drag
    // would use it.
    if (currentLine_ == line)
        currentLine_ = nullptr;
    lines_.erase(it);
}

void kelCanvas::addLine(kelLine* line)
{
    // The list becomes the owner, so the line must come from new and must not have another owner,
    // or it would be deleted twice.
    if (line)
        lines_.emplace_back(line);
}

void kelCanvas::onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view)
{
    passToView_ = false;
    // The smart image test gets a copy to work on, so the base handler still receives the original
    // position.
    kelPosition at = p;
    if (findSmartImageAt(&at)) {
        passToView_ = true;
        kelView::onMouseDown(p, shift, control, view);
        return;
    }
    lastPosition_ = p;
    // Shift at the press decides for the whole stroke whether it is a straight segment; releasing
    // the key halfway does not turn it into a freehand line.
    snap_ = shift;
    currentLine_ = findLineAt(p);
    const kelString mode = kelTools::getMouseMode();
    if (mode == "select" && currentLine_) {
        // The found line follows the drag.
    } else if (mode == "pencil") {
        auto* line = new kelLine(penColor_.red, penColor_.green, penColor_.blue, penColor_.alpha,
                                 penSize_);
        line->addPoint(p.x, p.y, false);
        // A straight segment: the first drag replaces this second point.
        if (snap_)
            line->addPoint(p.x, p.y, false);
        lines_.emplace_back(line);
        currentLine_ = line;
    } else if (mode == "trash" && currentLine_) {
        deleteLine(currentLine_);
        currentLine_ = nullptr;
    } else {
        // Select and trash presses that hit no line also end up here, so the view's own handling
        // works in those modes too.
        passToView_ = true;
        kelView::onMouseDown(p, shift, control, view);
    }
    repaint();
}

void kelCanvas::onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view)
{
    if (passToView_) {
        kelView::onMouseDrag(p, shift, control, view);
        return;
    }
    if (p == lastPosition_)
        return;
    kelPosition at = p;
    const kelString mode = kelTools::getMouseMode();
    if (mode == "pencil" && currentLine_) {
        if (snap_)
            currentLine_->replaceLastPoint(p.x, p.y, shift);
        else
            currentLine_->addPointIfNew(p.x, p.y, false);
    } else if (mode == "select" && currentLine_) {
        // The clamped position is also what lastPosition_ stores, so the line waits while the
        // pointer is outside. In a view 200 wide, a drag from x = 190 to 230 moves the line by 10,
        // going on to 240 moves it by 0, and coming back to 195 moves it by -5.
        at.x = std::max(0.f, std::min(at.x, float(width())));
        at.y = std::max(0.f, std::min(at.y, float(height())));
        currentLine_->moveBy(at.x - lastPosition_.x, at.y - lastPosition_.y);
    }
    lastPosition_ = at;
    repaint();
}

void kelCanvas::onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view)
{
    // Only the press ends here; the line itself stays in lines_.
    currentLine_ = nullptr;
    if (passToView_)
        kelView::onMouseUp(p, shift, control, view);
    else
        repaint();
}

void kelCanvas::render()
{
    kelView::render();
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    for (const auto& line : lines_)
        drawLine(tool, *line);
}

void kelCanvas::drawLine(kelGraphicsTool* tool, const kelLine& line)
{
    const std::vector<kelPosition>& points = line.getPoints();
    if (!tool || points.empty())
        return;
    tool->setColor(line.getRed(), line.getGreen(), line.getBlue(), line.getAlpha());
    tool->setPenWidth(float(line.getPenWidth() + (line.isSelected() ? 2 : 0)));
    // The loop below needs two points, so a click without a drag is drawn as a segment from its
    // point to itself.
    if (points.size() == 1) {
        tool->drawLine(points[0], points[0]);
        return;
    }
    for (size_t i = 1; i < points.size(); ++i)
        tool->drawLine(points[i - 1], points[i]);
}
