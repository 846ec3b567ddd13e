// kelVectorFieldRenderer: evaluates two functions of (x, y) on a grid of
// points across the plot and draws an arrow at each, a phase-plane picture of
// dx/dt = f1(x, y), dy/dt = f2(x, y). The grid is kept as one data-set group
// of four sets (f1, f2, pixel x, pixel y), one column per grid column. A grid
// step that is not a positive finite number draws nothing.
//
// Ownership: the renderer owns both functions. Main thread only.
#pragma once

#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/functions/kelfunctionresponder.h"
#include "toolkit/views/graph/keldatasetrenderer.h"

#include <memory>
#include <vector>

class kelFunction;

class kelVectorFieldRenderer : public kelDataSetRenderer, public kelFunctionResponder
{
public:
    kelVectorFieldRenderer(kelGraph* graph, kelXMLElement* element);
    ~kelVectorFieldRenderer() override;

    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void render() override;
    void layout() override;
    void updateForTimestep(int) override {}
    void updateData(int) override {}
    void ensureDataSetGroup() override {}
    void renderOverlay() override {}
    bool getDataRange(int, float&, float&) override { return false; }
    kelStringVector getExportLines() override { return {}; }
    bool playbackStep(int) override { return true; }
    void functionDataChanged(kelFunction*) override { layout(); }

    float getStepX() const { return stepX_; }
    float getStepY() const { return stepY_; }
    float getArrowScale() const { return arrowScale_; }
    float getMaxArrowLength() const { return maxArrow_; }
    // Arrow start and end points of the last drawing's grid, in order.
    std::vector<std::pair<kelPosition, kelPosition>> arrows() const;

private:
    std::unique_ptr<kelFunction> f1_, f2_;
    float amplitude_ = 1.f;
    int gridX_ = -1, gridY_ = -1;
    std::vector<kelRect> include_, exclude_;
    float stepX_ = 0.f, stepY_ = 0.f;
    kelPosition origin_{0.f, 0.f};
    float largestSquared_ = 0.f;
    float arrowScale_ = 1e-7f;
    float maxArrow_ = 0.f;
};
