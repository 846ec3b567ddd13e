// kelInfoBoxRenderer: the settings and drawing of the small box that shows
// the value of the data point under the mouse, with its connecting line and
// a dot on the point. A part of the bar and scatter renderers, which compose
// the box's text from the labels and figures kept here.
// Main thread only.
#pragma once

#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/kelcolor.h"

class kelGraph;
class kelGraphicsTool;
class kelXMLElement;

class kelInfoBoxRenderer
{
public:
    void configureInfoBox(const kelXMLElement* element);
    // The children of the renderer's element that configureInfoBox reads.
    static const kelStringVector& infoBoxKeys();
    // The box's rectangle for a point of the graph (pixels), text size given.
    static kelRect placeBox(const kelGraph* graph, float px, float py, float w, float h, int lineLength);
    void drawInfoBox(kelGraph* graph, kelGraphicsTool* tool, float px, float py, const kelString& text) const;

    bool showInfoBox = true;
    kelString infoFont = "normal";
    int dotRadius = 5;
    kelColor dotColor{0.5f, 0.f, 0.f, 1.f};
    int lineLength = 10;
    bool drawBox = true;
    kelColor boxBackground{0.9f, 0.9f, 0.9f, 1.f};
    int boxOutlineWidth = 1;
    kelColor boxOutline{0.f, 0.f, 0.f, 1.f};
    kelString xLabel = "x";
    kelString yLabel = "y";
    kelString label;
    int xSigFigs = 4;
    int ySigFigs = 4;
};
