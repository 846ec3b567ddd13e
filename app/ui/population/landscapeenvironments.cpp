// The landscape's environments: the grid environments painted into one
// off-screen image, the object environments as display records, and the hit
// test of those records.
#include "app/ui/population/landscape.h"

#include "app/ui/drawtool.h"
#include "engine/core/environment.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/visiblemodel.h"
#include "engine/environment/spatialobject.h"
#include "toolkit/geometry/kelcircle.h"
#include "toolkit/geometry/kelprojectile.h"
#include "toolkit/geometry/kelspatialobject.h"
#include "toolkit/geometry/kelwall.h"
#include "toolkit/views/kelgraphicstool.h"

#include <QPainter>
#include <QPixmap>

namespace nuvelo {

// The first entry for the environment decides: if it lacks the state the answer is null, and later
// entries are not tried. The result points into styles_, so it holds only as long as styles_ is
// left unchanged.
const LandscapeStateStyle* Landscape::styleFor(Vantor::Environment* env,
                                               const kelString& state) const
{
    for (const auto& style : styles_) {
        if (style.environment != env)
            continue;
        const auto found = style.states.find(state);
        return found == style.states.end() ? nullptr : &found->second;
    }
    return nullptr;
}

// Returns false when there is nothing to paint: no styles, no site or no positive scale. On true
// the image has the wanted size, and callers may use current_ and its modelSite without testing
// them again.
bool Landscape::ensureEnvironmentImage()
{
    if (styles_.empty() || !current_ || !current_->modelSite || current_->scale <= 0.f)
        return false;
    const kelRect bounds = current_->modelSite->getLandscapeBounds();
    // The scale is model units per pixel: bounds 100 units wide at a scale of 0.5 need an image
    // 200 pixels wide.
    const QSize wanted(int((bounds.max.x - bounds.min.x) / current_->scale),
                       int((bounds.max.y - bounds.min.y) / current_->scale));
    if (environmentImage_.isNull() || environmentImage_.size() != wanted) {
        environmentImage_ = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
        // A newly allocated QImage has undefined pixels, so it must be painted before it is shown.
        environmentImageDirty_ = true;
    }
    return true;
}

void Landscape::paintEnvironmentImage()
{
    // Stays dirty: the first paint after the step repaints it.
    if (!mayReadEngine())
        return;
    // Cleared ahead of the remaining early returns, so a landscape without a site or model does
    // not try again on every paint. The flag has to be set again for another attempt.
    environmentImageDirty_ = false;
    if (environmentImage_.isNull())
        return;
    ++environmentPaints_;
    environmentImage_.fill(Qt::transparent);
    Vantor::SimulationSite* site = getSimulationSite();
    Vantor::VisibleModel* model = getVisibleModel();
    if (!site || !model)
        return;
    const kelRect bounds = current_->modelSite->getLandscapeBounds();
    QPainter painter(&environmentImage_);
    const float imageW = float(environmentImage_.width());
    const float imageH = float(environmentImage_.height());
    // Environments are painted in the model's order, so a later grid covers an earlier one
    // wherever both have a brush for the cell.
    for (Vantor::Environment* env : model->getAllEnvironments()) {
        if (env->getLayerType() != Vantor::LAYER_GRID ||
            env->getEnvVariableType() != Vantor::VARIABLE_DISCRETE)
            continue;
        const LandscapeEnvironmentStyle* style = nullptr;
        for (const auto& one : styles_)
            style = one.environment == env ? &one : style;
        if (!style)
            continue;
        const Vantor::GridSpatialInfo grid = site->getEnvironmentGridSpatialInfo(env);
        if (grid.rowCount <= 0 || grid.columnCount <= 0)
            continue;
        // Each cell has two sizes, one in image pixels for painting and one in model units for
        // sampling. With 50 columns, an image 200 pixels wide over bounds 100 units wide gives
        // cellW 4 and modelW 2.
        const float cellW = imageW / float(grid.columnCount);
        const float cellH = imageH / float(grid.rowCount);
        const float modelW = (bounds.max.x - bounds.min.x) / float(grid.columnCount);
        const float modelH = (bounds.max.y - bounds.min.y) / float(grid.rowCount);
        // Colours and tiles resolved once per state, not per cell.
        std::map<kelString, std::pair<QColor, QPixmap>> brushes;
        for (const auto& state : style->states) {
            QPixmap tile;
            if (!state.second.image.isEmpty()) {
                if (const QImage* image = DrawTool::instance()->getImage(state.second.image))
                    tile = QPixmap::fromImage(*image);
            }
            // The colour is stored even when there is a tile, and the tile stays null if the state
            // names no image or the image is not found. The cell loop then falls back to the
            // colour.
            brushes[state.first] = {state.second.color.toQColor(), tile};
        }
        kelString lastState;
        const std::pair<QColor, QPixmap>* lastBrush = nullptr;
        for (int row = 0; row < grid.rowCount; ++row) {
            // Row 0 lies at the bottom of the picture, because model y grows upwards and image y
            // downwards. With an image 100 pixels high and 10 rows, row 0 has its top at 90 and
            // row 9 at 0, while y below rises from bounds.min.y.
            const float top = imageH - float(row + 1) * cellH;
            const float y = bounds.min.y + (float(row) + 0.5f) * modelH;
            for (int col = 0; col < grid.columnCount; ++col) {
                // The half added to the index samples the middle of the cell, away from the border
                // with its neighbour.
                const float x = bounds.min.x + (float(col) + 0.5f) * modelW;
                const kelString state = site->getDiscreteEnvironmentValueAtPoint(env, x, y);
                // Runs of cells in the same state reuse the last brush without a map lookup. A
                // state with no style leaves lastBrush null, so its cell stays transparent and the
                // next cell looks up again.
                if (!lastBrush || state != lastState) {
                    const auto found = brushes.find(state);
                    lastBrush = found == brushes.end() ? nullptr : &found->second;
                    lastState = state;
                    if (!lastBrush)
                        continue;
                }
                // The extra 0.999 closes the seams that fractional cell sizes would leave. With
                // cellW 3.5, column 0 reaches to 4.499 and column 1 starts at 3.5 and paints over
                // the excess; downwards, the excess covers the edge of the row painted before.
                const QRectF cell(double(float(col) * cellW), double(top), double(cellW + 0.999f),
                                  double(cellH + 0.999f));
                if (!lastBrush->second.isNull())
                    painter.drawTiledPixmap(cell, lastBrush->second, QPointF(0, 0));
                else
                    painter.fillRect(cell, lastBrush->first);
            }
        }
    }
}

void Landscape::renderGridEnvironments()
{
    // Must come before the dirty test, since a change of size sets the flag there.
    if (!ensureEnvironmentImage())
        return;
    if (environmentImageDirty_)
        paintEnvironmentImage();
    QPainter* painter = getGraphicsTool() ? getGraphicsTool()->getPainter() : nullptr;
    if (!painter || !painter->isActive())
        return;
    // The image is drawn unscaled, as its size already follows from the scale, and is placed by
    // its middle. A centre at screen x 300 with an image 200 pixels wide puts the left edge at
    // 200.
    const kelPosition centre = modelToScreen(current_->modelSite->getLandscapeBounds().getCenter());
    painter->drawImage(QPointF(double(centre.x) - environmentImage_.width() / 2.0,
                               double(centre.y) - environmentImage_.height() / 2.0),
                       environmentImage_);
}

// Turns the engine's objects into records in screen coordinates, so that drawing and hit testing
// need not read the engine. The records fit only the scale and position of the view at the time of
// the call, and their style pointers lead into styles_, so a change to either calls for a rebuild.
void Landscape::rebuildObjectDisplayLists()
{
    // Tested before the lists are cleared: while the engine may not be read, the old records stay
    // on show.
    if (!current_ || !mayReadEngine())
        return;
    current_->objectLists.clear();
    Vantor::SimulationSite* site = getSimulationSite();
    if (!site)
        return;
    const float visibleW = visible_.max.x - visible_.min.x;
    for (const auto& style : styles_) {
        Vantor::Environment* env = style.environment;
        if (env->getLayerType() != Vantor::LAYER_OBJECT ||
            env->getEnvVariableType() != Vantor::VARIABLE_DISCRETE)
            continue;
        std::vector<LandscapeObjectRecord> list;
        for (Vantor::SpatialObject* object : site->getEnvSpatialObjects(env)) {
            LandscapeObjectRecord record;
            record.id = object->getId();
            if (auto* discrete = dynamic_cast<Vantor::DiscreteSpatialObject*>(object))
                record.state = discrete->getValue();
            record.style = styleFor(env, record.state);
            kelProjectile* shape = object->getShape();
            if (!shape)
                continue;
            record.position = modelToScreen(shape->getPosition());
            switch (shape->getShapeType()) {
            case kelSpatialObject::kRect:
                if (auto* rect = dynamic_cast<kelRect*>(shape)) {
                    record.kind = 1;
                    // The model's max.y is paired with min.x because y is flipped on the screen:
                    // the upper edge in the model has the smaller pixel y.
                    record.rect = kelRect(modelToScreen(kelPosition(rect->min.x, rect->max.y)),
                                          modelToScreen(kelPosition(rect->max.x, rect->min.y)));
                }
                break;
            case kelSpatialObject::kWall:
                if (auto* wall = dynamic_cast<kelWall*>(shape)) {
                    record.kind = 2;
                    record.end1 = modelToScreen(wall->getFirst());
                    record.end2 = modelToScreen(wall->getSecond());
                }
                break;
            case kelSpatialObject::kCircle:
                if (auto* circle = dynamic_cast<kelCircle*>(shape)) {
                    record.kind = 3;
                    record.position = modelToScreen(circle->getCenter());
                    // Scales the radius from model units to pixels by the view's width. A radius
                    // of 5 in a view 400 pixels wide that shows 100 units becomes 20.
                    record.radius =
                        visibleW > 0.f ? circle->getRadius() * float(width()) / visibleW : 0.f;
                }
                break;
            default:
                record.kind = 0;
                break;
            }
            list.push_back(record);
        }
        current_->objectLists.push_back(std::move(list));
    }
}

void Landscape::renderObjectEnvironments()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!current_ || !tool)
        return;
    for (const auto& list : current_->objectLists) {
        for (const LandscapeObjectRecord& record : list) {
            if (record.style) {
                tool->setColor(record.style->color);
                tool->setPenWidth(float(record.style->thickness));
                if (!record.style->image.isEmpty()) {
                    tool->drawImage(record.style->image, this, true, 0.f, record.position);
                    // An image stands in for the shape, so the outline or fill below is skipped;
                    // findObjectAt makes the same choice.
                    continue;
                }
            }
            const bool fill = record.style && record.style->fill;
            const int thickness = record.style ? record.style->thickness : 2;
            switch (record.kind) {
            case 1:
                fill ? tool->fillRect(record.rect) : tool->drawRect(record.rect);
                break;
            case 2:
                tool->drawLine(record.end1, record.end2);
                break;
            case 3:
                fill ? tool->fillCircle(int(record.radius), record.position)
                     : tool->drawCircle(record.position, int(record.radius));
                break;
            default:
                // An object with no shape of its own to draw appears as a small circle whose
                // radius is the thickness, 2 without a style. The hit test uses the same radius,
                // so the two must change together.
                tool->drawCircle(record.position, thickness);
                break;
            }
        }
    }
    // Keeps an opacity set while the records were drawn from carrying over into what is painted
    // next.
    if (QPainter* painter = tool->getPainter())
        painter->setOpacity(1.0);
}

// Goes through the lists in drawing order without stopping at a hit, so where objects overlap the
// one drawn last, on top, is returned. The pointer leads into current_->objectLists and is no
// longer valid after the next rebuild.
const LandscapeObjectRecord* Landscape::findObjectAt(const kelPosition& p)
{
    if (!current_)
        return nullptr;
    const LandscapeObjectRecord* hit = nullptr;
    for (const auto& list : current_->objectLists) {
        for (const LandscapeObjectRecord& record : list) {
            const float t = float(record.style ? record.style->thickness : 2);
            bool inside = false;
            if (record.style && !record.style->image.isEmpty()) {
                inside = getGraphicsTool()->hitTestImage(p, record.style->image, record.position);
            } else {
                switch (record.kind) {
                case 1: {
                    kelRect r = record.rect;
                    // Ordered on a copy, because the comparisons need min below max and the record
                    // itself must stay as it was built.
                    r.putInOrder();
                    inside = p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
                    break;
                }
                case 2:
                    // Compares squares to do without a square root. With a thickness of 3, a point
                    // up to 3 pixels from the wall on either side counts as a hit, since 9 <= 9.
                    inside = p.distanceSquaredToSegment(record.end1, record.end2) <= t * t;
                    break;
                case 3:
                    inside = p.distanceTo(record.position.x, record.position.y) <= record.radius;
                    break;
                default:
                    inside = p.distanceTo(record.position.x, record.position.y) <= t;
                    break;
                }
            }
            if (inside)
                hit = &record;
        }
    }
    return hit;
}

} // namespace nuvelo
