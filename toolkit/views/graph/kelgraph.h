// kelGraph: the toolkit's plotting view. Its drawing is done by an ordered list
// of graph renderers (frame, data sets, functions, fields); the graph owns the
// mapping between data and pixels, the plot borders, the visible data
// rectangle with its two scrollers, the union of the renderers' data extents
// that drives rescaling, the click point under the mouse and a playback timer.
// It is also a data holder (its value is its data sets' values), a scroller
// delegate and an info panel (it can be shown as another graph's detail).
//
// The visible rectangle is kept exactly as last set (the scrollers quantise
// their position); it is read back from a scroller only when the user moves it.
// Mapping with a visible span of 0 puts every value on the span's minimum
// edge instead of dividing.
//
// Ownership: renderers belong to the view's render group; the graph's list
// only refers to them. The graph owns a rescale renderer made from a
// "rescale" type, which is not drawn; a drawn one (built by a subclass and
// handed over with `useDrawnRescaleRenderer`) belongs to the render group like
// any other and rescales on every paint besides. Either is the graph's rescale
// renderer, the one that follows its data after steps and data changes. The
// graph owns both scrollers and its configuration copy. Subclasses make renderers of types the graph does not know
// (`createRenderer`) and info panels (`createInfoPanel`).
//
// Main thread only.
#pragma once

#include "toolkit/data/keldataholder.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/graph/kelinfopanel.h"
#include "toolkit/views/kelscroller.h"
#include "toolkit/views/kelview.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

class kelGraphRenderer;
class kelRescaleRenderer;
class kelStatLoader;
class kelTimer;
class kelValueManager;

// The data-to-pixel mapping of one layout, for loops over many points: the
// same formulas as kelGraph::dataToScreen, with everything that does not
// depend on the point worked out once.
struct kelGraphMapping {
    struct Axis {
        // A log axis maps v > 0 on log scale, anything else linearly.
        bool log = false;
        double logScale = 1.0;  // 1 / log10(base)
        double logMin = 0.0;    // log of the visible minimum
        double logInvSpan = 0.0;
        double min = 0.0;       // visible minimum
        double invSpan = 0.0;   // 0 for an empty span
        double pixelMin = 0.0;
        double pixelSpan = 0.0;
        double fraction(double v) const
        {
            if (log && v > 0.0)
                return (std::log10(v) * logScale - logMin) * logInvSpan;
            return (v - min) * invSpan;
        }
    };
    Axis x, y;
    // Pixel and outside flags as kelGraph::dataToScreen gives them.
    bool map(float dx, float dy, float& px, float& py, int& xOut, int& yOut) const
    {
        const double fx = x.fraction(double(dx));
        const double fy = y.fraction(double(dy));
        px = float(x.pixelMin + fx * x.pixelSpan);
        py = float(y.pixelMin + (1.0 - fy) * y.pixelSpan);
        xOut = fx < -0.001 ? -1 : (fx > 1.001 ? 1 : 0);
        yOut = fy < -0.001 ? 1 : (fy > 1.001 ? -1 : 0);
        return xOut == 0 && yOut == 0;
    }
};

class kelGraph : public kelView, public kelDataHolder, public kelScrollerDelegate, public kelInfoPanel
{
    Q_OBJECT
public:
    kelGraph(kelViewable* parent, kelGraphicsTool* tool);
    ~kelGraph() override;

    using QWidget::render;
    using kelView::handleEvent;
    using kelView::update;
    using kelView::repaint;

    // Renderer for a type the graph does not know; null gives none.
    virtual kelGraphRenderer* createRenderer(const kelString& typeName, kelXMLElement* element) = 0;
    // The model's statistic loader for statistic-driven renderers; none here.
    virtual kelStatLoader* getStatLoader() { return nullptr; }
    // The value manager functions bind their roles to; none here.
    virtual kelValueManager* getValueManager() { return nullptr; }
    virtual void setVisibleBounds(const kelRect& bounds);
    virtual void setPlotRect(const kelRect& rect);
    virtual void setPlotBorders(float left, float right, float top, float bottom);
    // Panel for a renderer's "InfoPanel" element; null gives none.
    virtual kelInfoPanel* createInfoPanel(kelXMLElement* element) = 0;

    void configureWithXML(kelXMLElement* element) override;
    // The children of a graph's element that its reader reads (a view's,
    // its own and, beside those, every child whose name ends in "Renderer").
    static const kelStringVector& readKeys();
    // The children the graph itself reads from each renderer's element.
    static const kelStringVector& rendererElementKeys();
    // The keys of a renderer element the graph makes itself (by its "Type");
    // null for one it leaves to createRenderer.
    static const kelStringVector* ownRendererKeys(const kelXMLElement* element);
    void render() override;
    void onResize() override;
    void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    void contextMenuItemChosen(const kelString& text, kelViewable* source) override;
    bool acceptsPoint(const kelPosition& p) const;

    // kelDataHolder: one line per data column; setting does nothing.
    kelString getData() override;
    void setData(const kelString&) override {}

    // kelScrollerDelegate.
    void onScrollerMoved(kelScroller* scroller) override;
    void onScrollerPressed(kelScroller*) override {}
    void onScrollerReleased(kelScroller*) override {}

    // kelInfoPanel.
    bool selectDataIndex(const kelDataPacket& packet) override;
    void setPanelVisible(bool show) override;
    void placePanelAt(float x, float y) override;

    // Renderers.
    void addRenderer(kelGraphRenderer* renderer);
    // Draws the renderer without listing it (a fit line belongs to its host).
    void addDrawnRenderer(kelGraphRenderer* renderer);
    kelGraphRenderer* findRenderer(const kelString& name) const;
    const std::vector<kelGraphRenderer*>& getRendererList() const { return renderers_; }
    kelRescaleRenderer* getRescaleRenderer() const { return rescaler_; }
    // Makes a drawn rescale renderer (owned by the render group) the graph's
    // rescale renderer; the last one set wins.
    void useDrawnRescaleRenderer(kelRescaleRenderer* renderer);
    void layoutRenderers();

    // Geometry.
    kelRect getPlotRect() const;
    kelRect getVisibleBounds() const { return visible_; }
    kelRect getScrollExtent() const;
    bool dataToScreen(const kelPosition& point, kelPosition& pixel, int& xOutside, int& yOutside) const;
    bool screenToData(const kelPosition& pixel, kelPosition& point) const;
    kelGraphMapping getMapping() const;
    void applyPlotBounds();
    float getBorderLeft() const { return left_; }
    float getBorderRight() const { return right_; }
    float getBorderTop() const { return top_; }
    float getBorderBottom() const { return bottom_; }
    kelScroller* getXScroller() const { return xScroller_.get(); }
    kelScroller* getYScroller() const { return yScroller_.get(); }
    // Where the x and the y scroller sit: along the plot's bottom and left
    // edges, moved by the configuration's scroller offsets.
    kelRect getXAxisRect() const;
    kelRect getYAxisRect() const;
    float getDisplayScaleX() const { return displayScaleX_; }
    float getDisplayScaleY() const { return displayScaleY_; }
    float getLogBaseX() const { return logBaseX_; }
    float getLogBaseY() const { return logBaseY_; }

    // Data range (axis 1 x, 2 y).
    bool computeDataRange(int axis);
    bool hasDataRange(int axis) const { return axis == 1 ? xRangeValid_ : yRangeValid_; }
    float getDataMin(int axis) const { return axis == 1 ? dataMinX_ : dataMinY_; }
    float getDataMax(int axis) const { return axis == 1 ? dataMaxX_ : dataMaxY_; }

    void updateToTimestep(int t);
    int getLastTimestep() const { return lastTimestep_; }
    // Whether t is the step the graph shows next after last (here last + 1;
    // a graph that shows only some steps says which).
    virtual bool isNextTimestep(int last, int t) const { return t == last + 1; }
    // The model's run was replaced by a loaded one: every data-set renderer
    // decides at the next step whether its points go on.
    void runReplaced();

    // Click point and the info-box claim of the data-set renderers.
    void setClickPoint(const kelPosition& pixel);
    void clearClickPoint();
    const std::optional<kelPosition>& getClickPoint() const { return clickPoint_; }
    void resetInfoBoxClaim();
    kelGraphRenderer* getInfoBoxClaimant() const { return claimant_; }
    float getBestDistance() const { return bestDistance_; }
    void claimInfoBox(kelGraphRenderer* renderer, float distance);

    const kelString& getXAxisLabel() const { return xAxisLabel_; }
    const kelString& getYAxisLabel() const { return yAxisLabel_; }

    // Export, clipboard and playback.
    kelString getExportText() const;
    void setPlaying(int step, bool play);
    bool isPlaying() const { return playing_; }
    int getPlaybackStep() const { return playbackStep_; }
    void setPlaybackStep(int step) { playbackStep_ = step; }
    float getPlaybackSpeed() const { return stepsPerSecond_; }
    void setPlaybackSpeed(float stepsPerSecond) { stepsPerSecond_ = stepsPerSecond; }
    int getPlaybackInterval() const;
    bool isPlaybackTimerActive() const;
    void stopPlaybackTimer();
    void clearLinearFits();

private:
    void makeRenderer(kelXMLElement* element);
    void layoutScrollers();
    float scrollerThickness() const;
    void playbackTimerExpired();
    void readPlotBorders(kelXMLElement* element);

    float left_ = 10.f, right_ = 10.f, top_ = 10.f, bottom_ = 10.f;
    float displayScaleX_ = -1.f, displayScaleY_ = -1.f;
    float logBaseX_ = -1.f, logBaseY_ = -1.f;
    float dataMinX_ = 0.f, dataMinY_ = 0.f, dataMaxX_ = 0.f, dataMaxY_ = 0.f;
    bool xRangeValid_ = false, yRangeValid_ = false;
    kelRect visible_{0.f, 1.f, 0.f, 1.f, false};
    std::unique_ptr<kelScroller> xScroller_, yScroller_;
    std::optional<kelRect> plotBounds_;
    std::unique_ptr<kelXMLElement> configuration_;
    kelString xAxisLabel_, yAxisLabel_;
    int playbackStep_ = 1;
    float stepsPerSecond_ = 10.f;
    bool playing_ = false;
    std::unique_ptr<kelTimer> timer_;
    std::vector<kelGraphRenderer*> renderers_;
    std::unique_ptr<kelRescaleRenderer> rescale_;
    kelRescaleRenderer* rescaler_ = nullptr; // rescale_ or a drawn one
    kelGraphRenderer* claimant_ = nullptr;
    float bestDistance_ = 1e7f;
    int lastTimestep_ = 1000000;
    std::optional<kelPosition> clickPoint_;
    // Set while the graph moves its own scrollers: their reports are echoes.
    bool movingScrollers_ = false;
};
