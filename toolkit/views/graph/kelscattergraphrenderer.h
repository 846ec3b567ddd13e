// kelScatterGraphRenderer: plots the points (x, y) of its current data set,
// optionally joined by lines, with colour fills above or below the line, a
// marker for the latest point, a playback marker, an info box (or info panel)
// for the point nearest to the click point, a least-squares line whose
// statistics are published as the data holders linear_fit_*, and a simple
// sonification that sends the y value as MIDI pitch bends.
// kelStatScatterGraphRenderer feeds it from statistics, one point per step.
//
// Its points follow the model's run, however they arrive (statistics, packets,
// pages): a loaded run or a step back keeps, takes back or clears them by the
// rule of kelDataSetRenderer; a new line of a gathered run is not joined to
// the one before (getRunBreaks). Function and interactive scatters keep theirs.
//
// Column 0 of a data set holds x, column 1 y. Layout keeps its screen-point
// arrays between calls (no allocation per point once they have grown) and
// drawing hands the joined segments to the painter in one batch.
//
// The fit line is a function renderer that this renderer makes on first use
// and hands to the graph's render group, which owns it. The statistics of a
// statistic scatter are owned by it. Main thread only.
#pragma once

#include "toolkit/events/listener.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/views/graph/kelinfoboxrenderer.h"

#include <QLineF>
#include <QPointF>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>

class kelFunctionRenderer;
class kelStat;
class kelStatLoader;

class kelScatterGraphRenderer : public kelDataSetRenderer, public kelInfoBoxRenderer, public Listener
{
public:
    // Kinds of screen points.
    enum PointKind { kInside = 0, kOutside = 1, kCrossing = 2 };

    kelScatterGraphRenderer(kelGraph* graph, kelXMLElement* element);
    ~kelScatterGraphRenderer() override;

    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void render() override;
    void setEnabled(bool enabled) override;
    void renderOverlay() override;
    void layout() override;
    bool getDataRange(int axis, float& min, float& max) override;
    void updateData(int) override {}
    void ensureDataSetGroup() override;
    kelStringVector getExportLines() override;
    bool playbackStep(int step) override;
    int getPointRadius() const override { return pointRadius_; }
    void setPointRadius(int radius) override { pointRadius_ = radius; }
    // Its points come from the run (statistics, packets, pages step by step).
    bool followsRun() const override { return true; }
    void handleEvent(kelEvent event, Broadcaster* sender) override;

    virtual void hideLinearFit();
    virtual void computeLinearFit(bool showLabel);
    virtual void startMidiNote();
    virtual void stopMidiNote();
    virtual void bendMidiPitch(float y);
    virtual void setMidiChannel(int channel) { midiChannel_ = channel; }
    virtual void setMidiInstrument(int instrument) { midiInstrument_ = instrument; }

    // Empties the five linear_fit_* holders of the unnamed group.
    static void clearLinearFitHolders();

    void setConnectPoints(bool on) { connectPoints_ = on; }
    bool getConnectPoints() const { return connectPoints_; }
    void setPointImage(const kelString& name) { pointImage_ = name; }
    const std::vector<QPointF>& getScreenPoints() const { return points_; }
    const std::vector<unsigned char>& getPointKinds() const { return kinds_; }
    // Per screen point: 1 when it begins a gathered run (no line joins it to
    // the point before).
    const std::vector<unsigned char>& getRunBreaks() const { return breaks_; }
    // The segments the last drawing joined.
    const std::vector<QLineF>& getDrawnSegments() const { return segments_; }
    int getNearestPoint() const { return nearest_; }
    bool isFitShown() const { return fitShown_; }
    kelFunctionRenderer* getFitRenderer() const { return fit_; }
    bool hasPlaybackMarker() const { return markerTop_.x() >= 0.0; }
    QPointF getPlaybackMarkerTop() const { return markerTop_; }
    bool isNoteSounding() const { return noteSounding_; }
    // The text of the info box for a data point.
    kelString infoText(float x, float y) const;

private:
    void sendMidi(int status, int data1, int data2);

    bool connectPoints_ = true;
    kelString pointImage_;
    int pointRadius_ = 1;
    std::optional<kelColor> lastPointColor_;
    kelColor playbackColor_{0.8f, 0.f, 0.f, 1.f};
    std::optional<kelColor> greaterThan_, lessThan_;
    kelColor fitColor_{0.f, 0.f, 0.f, 1.f};
    int fitThickness_ = 1;
    std::optional<float> fitMinX_, fitMaxX_;
    kelFunctionRenderer* fit_ = nullptr;
    bool fitShown_ = true;
    int midiChannel_ = 1;
    int midiInstrument_ = -1;
    int midiNote_ = 64;
    bool noteSounding_ = false;
    std::vector<QPointF> points_;
    std::vector<unsigned char> kinds_;
    std::vector<unsigned char> breaks_;
    std::vector<QLineF> segments_;
    std::vector<QRect> markRects_;
    std::vector<unsigned char> covered_;
    int nearest_ = -1;
    QPointF markerTop_{-1.0, -1.0};
    QPointF markerBottom_{-1.0, -1.0};
};

class kelStatScatterGraphRenderer : public kelScatterGraphRenderer
{
public:
    kelStatScatterGraphRenderer(kelGraph* graph, kelXMLElement* element, kelStatLoader* loader);
    ~kelStatScatterGraphRenderer() override;

    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void updateData(int t) override;
    void updateForTimestep(int t) override;

    const std::vector<std::unique_ptr<kelStat>>& getStatistics() const { return stats_; }

private:
    kelStatLoader* loader_;
    std::vector<std::unique_ptr<kelStat>> stats_;
};
