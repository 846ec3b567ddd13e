// kelRescaleRenderer: an invisible graph renderer that moves the graph's
// visible bounds so that the plotted data stay in view. It grows a bound when
// the data pass a threshold near the edge and shrinks it when the data have
// moved well away, in steps rounded to a few significant figures, optionally
// keeping a fixed span. A search for a new bound reaches any data extreme
// within the floats; it skips an axis whose visible span is 0 and gives up
// only where no candidate can succeed, so a rescale always ends. It keeps no state between calls besides its settings.
// Main thread only.
#pragma once

#include "toolkit/views/graph/kelgraphrenderer.h"

class kelRescaleRenderer : public kelGraphRenderer
{
public:
    struct AxisSettings {
        float growMin = 0.f, growMax = 1.f;
        float shrinkMin = 1.f, shrinkMax = 0.f;
        float stretchMin = 0.2f, stretchMax = 0.2f;
        float fixedSize = -1.f;
        int sigFigs = 2;
    };

    kelRescaleRenderer(kelGraph* graph, kelXMLElement* element);
    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    // Drawing rescales both axes (a renderer drawn with the others).
    void render() override;
    void layout() override {}
    void updateForTimestep(int) override {}
    void resetData() override {}

    // True when the graph's visible bounds changed on the axis (1 x, 2 y).
    bool rescale(int axis);

    const AxisSettings& settings(int axis) const { return axis == 1 ? x_ : y_; }
    bool prettyTickValues() const { return pretty_; }

private:
    AxisSettings x_, y_;
    bool pretty_ = true;
    bool rescaleMin_ = true;
    bool rescaleMax_ = true;
};
