// kelGraphRenderer: the base of every drawing element of a graph. It gives
// them one configuration (colour, thickness, font, optional data limits,
// rescale and reset behaviour), the operations the graph calls (draw, lay
// out, follow the timestep, reset, report the data extent, change a property
// at run time) and the link back to the graph for coordinate mapping.
//
// Each renderer carries kind flags, added by each constructor of its class
// chain, which the graph tests instead of the concrete class. Every class of
// the chain reads its configuration in its own constructor: the base keys
// are read again by each, so a subclass sees them before its own keys.
//
// The graph (not owned) outlives its renderers: they belong to its render
// group. Main thread only.
#pragma once

#include "toolkit/text/kelwholenumber.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelviewrenderer.h"

#include <functional>
#include <initializer_list>
#include <optional>

class kelGraph;
class kelInfoPanel;
class kelXMLElement;

class kelGraphRenderer : public kelViewRenderer
{
public:
    enum Kind {
        kGraphRenderer = 1 << 0,
        kDataSetRenderer = 1 << 1,
        kScatterRenderer = 1 << 2,
        kLineRenderer = 1 << 3,
        kInteractiveRenderer = 1 << 4,
        kFunctionRenderer = 1 << 5,
        kBackgroundRenderer = 1 << 6,
        kActionRenderer = 1 << 7,
        kBarRenderer = 1 << 8,
    };

    kelGraphRenderer(kelGraph* graph, kelXMLElement* element);

    virtual void configureWithXML(kelXMLElement* element);
    // The children of a renderer's element that every renderer reads (the
    // graph's own reads of it included). Each renderer class declares its
    // own keys beside its reader in the same way, its bases' keys first.
    static const kelStringVector& readKeys();
    virtual void renderOverlay() {}
    virtual void layout() = 0;
    virtual void updateForTimestep(int t) = 0;
    virtual void resetData() = 0;
    virtual bool getDataRange(int /*axis*/, float& /*min*/, float& /*max*/) { return false; }
    virtual bool setProperty(const kelString& name, const kelString& value);

    bool isKind(Kind kind) const { return (kinds_ & kind) != 0; }
    kelGraph* getGraph() const { return graph_; }
    const kelColor& getColor() const { return color_; }
    void setColor(const kelColor& color) { color_ = color; }
    // A line's thickness in pixels, from a file or a page: held within 0..1000.
    static constexpr kelWholeRange kThicknessRange = kelWholeRange(0, 1000);
    int getThickness() const { return thickness_; }
    void setThickness(double thickness) { thickness_ = kThicknessRange.of(thickness); }
    const kelString& getFontName() const { return font_; }
    // Replaces all four optional limits on the renderer's edges.
    void setLimits(std::optional<float> xMin, std::optional<float> xMax, std::optional<float> yMin,
                   std::optional<float> yMax)
    {
        xMin_ = xMin;
        xMax_ = xMax;
        yMin_ = yMin;
        yMax_ = yMax;
    }
    const std::optional<float>& getXMin() const { return xMin_; }
    const std::optional<float>& getXMax() const { return xMax_; }
    const std::optional<float>& getYMin() const { return yMin_; }
    const std::optional<float>& getYMax() const { return yMax_; }
    bool isExcludedFromRescale() const { return excludeFromRescale_; }
    void setExcludedFromRescale(bool exclude) { excludeFromRescale_ = exclude; }
    bool hasOverlay() const { return hasOverlay_; }
    bool ignoresGraphReset() const { return ignoresReset_; }
    kelInfoPanel* getInfoPanel() const { return infoPanel_; }
    void setInfoPanel(kelInfoPanel* panel) { infoPanel_ = panel; }

protected:
    void addKind(Kind kind) { kinds_ |= kind; }
    void setHasOverlay(bool on) { hasOverlay_ = on; }

private:
    kelGraph* graph_;
    int kinds_ = kGraphRenderer;
    kelColor color_{0.f, 0.f, 0.f, 1.f};
    int thickness_ = 1;
    kelString font_ = "normal";
    std::optional<float> xMin_, xMax_, yMin_, yMax_;
    bool excludeFromRescale_ = false;
    bool hasOverlay_ = false;
    bool ignoresReset_ = false;
    kelInfoPanel* infoPanel_ = nullptr;
};

// One row of a graph's renderer tables: how the renderer is made from its
// element, and the keys of that element its reader declares. A row without
// a maker names a kind that is made elsewhere.
struct kelGraphRendererKind {
    std::function<kelGraphRenderer*(kelGraph*, kelXMLElement*)> make;
    const kelStringVector& (*keys)() = nullptr;
    explicit operator bool() const { return bool(make); }
    kelGraphRenderer* operator()(kelGraph* graph, kelXMLElement* element) const { return make(graph, element); }
};

// The graph's readers of a child's value: kelXMLElement's own, which also
// take a null element (the renderers' optional sub-elements).
namespace kelGraphXML {
// The child's float, or nothing when the child is absent.
std::optional<float> optionalFloat(const kelXMLElement* element, const char* tag);
float floatOr(const kelXMLElement* element, const char* tag, float fallback);
int intOr(const kelXMLElement* element, const char* tag, int fallback);
bool boolOr(const kelXMLElement* element, const char* tag, bool fallback);
// The child's colour when present.
bool readColor(const kelXMLElement* element, const char* tag, kelColor& color);
// The keys of the bases, in order, then the class's own: how each renderer
// class declares what its reader reads.
kelStringVector keysWith(std::initializer_list<const kelStringVector*> bases, std::initializer_list<const char*> own);
} // namespace kelGraphXML
