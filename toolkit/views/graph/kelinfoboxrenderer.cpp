/*
 * Reads the settings of the value box shown for a data point, works out where the box fits inside
 * the plot, and draws dot, connecting line, box and text. configureInfoBox fills the public
 * fields, and drawInfoBox later reads them, measuring the text and passing its size to placeBox.
 */
#include "toolkit/views/graph/kelinfoboxrenderer.h"

#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/graph/kelgraphrenderer.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

using namespace kelGraphXML;

const kelStringVector& kelInfoBoxRenderer::infoBoxKeys()
{
    static const kelStringVector keys = {"Font", "InfoBox.Font", "ShowInfoBox", "InfoBox.Show", "InfoBox"};
    return keys;
}

void kelInfoBoxRenderer::configureInfoBox(const kelXMLElement* element)
{
    if (!element)
        return;
    if (element->getChild("Font"))
        infoFont = element->getChildText("Font");
    else if (element->getChild("InfoBox.Font"))
        infoFont = element->getChildText("InfoBox.Font");
    else
        infoFont = "normal";
    // ShowInfoBox wins over InfoBox.Show, and a Show inside the InfoBox element, read last,
    // overrides both.
    if (element->getChild("ShowInfoBox"))
        showInfoBox = boolOr(element, "ShowInfoBox", true);
    else
        showInfoBox = boolOr(element, "InfoBox.Show", true);
    const kelXMLElement* box = element->getChild("InfoBox");
    if (!box)
        return;
    dotRadius = intOr(box, "DotRadius", dotRadius);
    // Unlike the two box colours, which keep their value when absent, the dot colour goes back to
    // dark red.
    if (!readColor(box, "DotColor", dotColor))
        dotColor = kelColor(0.5f, 0.f, 0.f, 1.f);
    lineLength = intOr(box, "LineLength", lineLength);
    xSigFigs = intOr(box, "SigFigs", xSigFigs);
    // SigFigs sets both axes first, so the axis settings can override it: SigFigs 3 with SigFigsX
    // 5 gives x 5 and y 3.
    ySigFigs = intOr(box, "SigFigs", ySigFigs);
    xSigFigs = intOr(box, "SigFigsX", xSigFigs);
    ySigFigs = intOr(box, "SigFigsY", ySigFigs);
    drawBox = boolOr(box, "DrawBox", drawBox);
    readColor(box, "BoxBackgroundColor", boxBackground);
    readColor(box, "BoxOutlineColor", boxOutline);
    boxOutlineWidth = intOr(box, "BoxOutlineWidth", boxOutlineWidth);
    xLabel = box->getChildText("XLabel");
    yLabel = box->getChildText("YLabel");
    label = box->getChildText("Label");
    infoFont = box->getChild("Font") ? box->getChildText("Font") : kelString("normal");
    showInfoBox = boolOr(box, "Show", showInfoBox);
}

kelRect kelInfoBoxRenderer::placeBox(const kelGraph* graph, float px, float py, float w, float h,
                                     int lineLength)
{
    const float l = float(lineLength);
    float minX = px - w / 2.f - 5.f, maxX = px + w / 2.f + 5.f;
    float minY = py + l, maxY = py + l + h + 10.f;
    const kelRect p = graph->getPlotRect();
    // Pixel y grows downward. A point in the lower half gets its box above: with py 200, l 10 and
    // h 10, 210..230 moves up 40 to 170..190.
    if (py > p.getIntegerCenter().y) {
        const float up = float(int(2.f * l + 10.f + h));
        minY -= up;
        maxY -= up;
    }
    auto shift = [](float lo, float hi, float edgeLo, float edgeHi) {
        // Rounds the overhang up to whole pixels: hi 303.2 against 300 gives -4. The high edge is
        // tested first, so a box too large for the plot is fitted there.
        if (hi > edgeHi)
            return -float(int(hi - edgeHi + 0.999f));
        if (lo < edgeLo)
            return float(int(edgeLo - lo + 0.999f));
        return 0.f;
    };
    const float dx = shift(minX, maxX, p.min.x, p.max.x);
    const float dy = shift(minY, maxY, p.min.y, p.max.y);
    return kelRect(minX + dx, maxX + dx, minY + dy, maxY + dy, false);
}

void kelInfoBoxRenderer::drawInfoBox(kelGraph* graph, kelGraphicsTool* tool, float px, float py,
                                     const kelString& text) const
{
    if (!showInfoBox || !tool)
        return;
    const kelPosition size = tool->getTextSize(text, infoFont);
    const kelRect box = placeBox(graph, px, py, size.x, size.y, lineLength);
    const kelPosition point(px, py);
    tool->setColor(dotColor);
    tool->fillCircle(dotRadius, point);
    tool->setPenWidth(float(boxOutlineWidth));
    // The line runs to the box's centre, so it must come before the fill, which covers its inner
    // end.
    if (boxOutlineWidth > 0)
        tool->drawLine(point, box.getIntegerCenter());
    if (drawBox) {
        tool->setColor(boxBackground);
        tool->fillRect(box);
        if (boxOutlineWidth > 0) {
            tool->setColor(boxOutline);
            tool->drawRect(box);
        }
    }
    tool->drawText(text, infoFont, 0, 0, false, nullptr, box.getCenter());
}
