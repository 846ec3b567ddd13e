/*
 * Samples a pair of functions over the plot area and turns the values into scaled arrows.
 * Configuration builds the functions and reads the grid settings; layout() then does all the
 * evaluation, storing raw values and pixel positions in a fresh data-set group along with the
 * scale. arrows() reads that group back and applies the scale, and render() only draws the result.
 * A change in either function runs layout() again, while time steps and data updates do nothing
 * here. Configuration must come before layout(), which needs both functions.
 */
#include "toolkit/views/graph/kelvectorfieldrenderer.h"

#include "toolkit/base/alert.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/views/graph/kelfunctionrenderer.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>

using namespace kelGraphXML;

kelVectorFieldRenderer::kelVectorFieldRenderer(kelGraph* graph, kelXMLElement* element)
    : kelDataSetRenderer(graph, element)
{
    // The qualified call names this class's version, as virtual dispatch in a constructor would
    // not reach a further derived class anyway.
    kelVectorFieldRenderer::configureWithXML(element);
    layout();
}

kelVectorFieldRenderer::~kelVectorFieldRenderer()
{
    // Members are destroyed after this body, so both functions still exist here and can drop their
    // pointer to this renderer.
    if (f1_)
        f1_->removeResponder(this);
    if (f2_)
        f2_->removeResponder(this);
}

const kelStringVector& kelVectorFieldRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelDataSetRenderer::readKeys()}, {"Function1", "Function2", "ArrowAmplitude", "GridXPoints", "GridYPoints", "IncludeRegion", "ExcludeRegion"});
    return keys;
}

void kelVectorFieldRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelDataSetRenderer::configureWithXML(element);
    // Returns null after an alert if the tag is absent; layout() then leaves early. The responder
    // is registered here so that later function changes reach functionDataChanged().
    auto make = [this, element](const char* tag, const char* missing) {
        kelXMLElement* e = element->getChild(tag);
        kelFunction* f = e ? kelFunction::makeFunction(e, getGraph()->getValueManager()) : nullptr;
        if (!e)
            kelTools::alert("Graph Error", missing);
        if (f)
            f->addResponder(this);
        return std::unique_ptr<kelFunction>(f);
    };
    f1_ = make("Function1", "1st function not specified for vector field renderer!");
    f2_ = make("Function2", "2nd function not specified for vector field renderer!");
    // Each member is its own fallback, so an absent setting keeps the current value.
    amplitude_ = floatOr(element, "ArrowAmplitude", amplitude_);
    gridX_ = intOr(element, "GridXPoints", gridX_);
    gridY_ = intOr(element, "GridYPoints", gridY_);
    kelXMLElementVector regions;
    element->getChildrenWithTags(regions, "IncludeRegion");
    for (const kelXMLElement* r : regions)
        include_.emplace_back(r, true);
    regions.clear();
    element->getChildrenWithTags(regions, "ExcludeRegion");
    for (const kelXMLElement* r : regions)
        exclude_.emplace_back(r, true);
}

void kelVectorFieldRenderer::layout()
{
    if (!f1_ || !f2_)
        return;
    kelGraph* graph = getGraph();
    const kelRect p = graph->getPlotRect();
    const kelRect b = graph->getVisibleBounds();
    // The spacing for both axes comes from the first function only.
    const float cx = kelFunctionRole(f1_.get(), "calc interval");
    const float cy = kelFunctionRole(f1_.get(), "calc interval y");
    const float pw = p.max.x - p.min.x, ph = p.max.y - p.min.y;
    // A count of 0 or more divides the pixel width: 400 pixels with 20 points gives a step of 20.
    // A negative count converts the calc interval from data units: 0.5 in a visible range of 10
    // also gives 20. A count of 0 yields no finite step, so no points are made.
    stepX_ = gridX_ >= 0 ? pw / float(gridX_) : pw * cx / (b.max.x - b.min.x);
    stepY_ = gridY_ >= 0 ? ph / float(gridY_) : ph * cy / (b.max.y - b.min.y);
    clearGroups();
    auto* group = new kelFloatDataSetGroup();
    kelFloatDataSet* sets[4];
    for (kelFloatDataSet*& s : sets) {
        s = new kelFloatDataSet(kelString());
        group->addDataSet(s);
    }
    addDataSetGroup(group);
    setCurrentGroupIndex(-1);
    largestSquared_ = 0.f;
    // A step that cannot advance would never leave the grid.
    const bool steps = std::isfinite(stepX_) && std::isfinite(stepY_) && stepX_ > 0.f && stepY_ > 0.f;
    // Half a step in puts points at cell centres: with a left edge of 0 and a step of 20, x runs
    // 10, 30, 50.
    origin_ = kelPosition(p.min.x + stepX_ / 2.f, p.min.y + stepY_ / 2.f);
    if (steps) {
        int column = 0;
        for (float x = origin_.x; x < p.max.x; x += stepX_, ++column) {
            kelFloatData* cols[4];
            for (int s = 0; s < 4; ++s)
                cols[s] = sets[s]->getColumn(column, true);
            for (float y = origin_.y; y < p.max.y; y += stepY_) {
                kelPosition d;
                graph->screenToData(kelPosition(x, y), d);
                // Regions are tested in data coordinates. Without include regions every point
                // qualifies, and an exclude region wins over an include region.
                if (!include_.empty() &&
                    std::none_of(include_.begin(), include_.end(), [&d](const kelRect& r) { return r.contains(d); }))
                    continue;
                if (std::any_of(exclude_.begin(), exclude_.end(), [&d](const kelRect& r) { return r.contains(d); }))
                    continue;
                kelSetFunctionRole(f1_.get(), "x", d.x);
                kelSetFunctionRole(f1_.get(), "y", d.y);
                const float v1 = kelEvaluateFunction(f1_.get());
                kelSetFunctionRole(f2_.get(), "x", d.x);
                kelSetFunctionRole(f2_.get(), "y", d.y);
                const float v2 = kelEvaluateFunction(f2_.get());
                largestSquared_ = std::max(largestSquared_, v1 * v1 + v2 * v2);
                // The four appends belong together, since arrows() matches values by row index.
                cols[0]->append(v1, 0.f);
                cols[1]->append(v2, 0.f);
                cols[2]->append(x, 0.f);
                cols[3]->append(y, 0.f);
            }
        }
    }
    maxArrow_ = steps ? std::min(stepX_, stepY_) * std::fabs(amplitude_) : 0.f;
    // The largest vector gets the full length: steps of 20 and 30 with amplitude 1 allow 20
    // pixels, so a largest vector (3, 4) gives a scale of 20 / 5 = 4. The fallback avoids dividing
    // by zero when all vectors are zero.
    arrowScale_ = largestSquared_ > 0.f ? maxArrow_ / std::sqrt(largestSquared_) : 1e-7f;
    graph->update();
}

std::vector<std::pair<kelPosition, kelPosition>> kelVectorFieldRenderer::arrows() const
{
    std::vector<std::pair<kelPosition, kelPosition>> out;
    kelFloatDataSetGroup* group = getGroup(getGroupCount() - 1);
    if (!group || group->count() < 4)
        return out;
    kelFloatDataSet* s[4] = {group->getDataSet(0), group->getDataSet(1), group->getDataSet(2),
                             group->getDataSet(3)};
    for (int i = 0; i < s[0]->columnCount(); ++i) {
        const kelFloatData* c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = s[k]->getColumn(i, false);
        for (size_t j = 0; j < c[0]->size(); ++j) {
            auto at = [j](const kelFloatData* col) { return col ? col->getValueAt(unsigned(j)) : 0.f; };
            const kelPosition start(at(c[2]), at(c[3]));
            // The second component is negated because pixel y grows downwards.
            kelPosition v(at(c[0]), -at(c[1]));
            if (amplitude_ > 0.f) {
                v = v * arrowScale_;
            } else {
                // With a zero or negative amplitude, arrows show direction only, all non-zero
                // vectors sharing one length. For -0.5 and a smaller step of 20 that is 10 pixels,
                // so (3, -4) becomes (6, -8). A zero vector stays a point, avoiding a division by
                // zero.
                const float len = std::sqrt(v.x * v.x + v.y * v.y);
                v = len > 0.f ? v * (maxArrow_ / len) : kelPosition(0.f, 0.f);
            }
            out.emplace_back(start, start + v);
        }
    }
    return out;
}

void kelVectorFieldRenderer::render()
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    tool->setColor(getColor());
    tool->setPenWidth(float(getThickness()));
    for (const auto& arrow : arrows())
        tool->drawArrow(arrow.first, arrow.second, true, 0.25f);
}
