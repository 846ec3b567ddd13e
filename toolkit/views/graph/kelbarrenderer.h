// kelBarRenderer: bar graphs. The current data set holds one column per bar
// set; value i of a column is the height of bar i of that set. Every bar's
// look (colour, image, label, value text, error bar) comes from "BarSet" and
// "Bar" elements, bar set by bar set; a bar that does not give a setting takes
// its set's default. Layout puts the bars side by side in equal slots along
// the bar axis and keeps their rectangles for drawing and hovering.
//
// kelStatBarGraphRenderer fills one column per bar set from statistics giving
// one number each; kelStatHistogramRenderer one column per statistic giving a
// vector of numbers. Both rewrite a single group at each step: they show the
// statistics' current values. A statistic of the wrong kind is alerted once
// per renderer (until it is configured again) and reads as nothing.
//
// A playback step of a bar renderer changes nothing and asks for more, so a
// graph of bars plays until it is stopped. Zero bars or a zero visible span
// lay out nothing. The statistics belong to the renderer; the graph (not
// owned) outlives it. Main thread only.
#pragma once

#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/graph/keldatasetrenderer.h"
#include "toolkit/views/graph/kelinfoboxrenderer.h"

#include <memory>
#include <vector>

#include "toolkit/data/kelstat.h"
class kelStatLoader;

struct kelBarDescription {
    kelColor color{0.f, 0.f, 0.f, 1.f};
    kelString image;
    bool imageOnBottom = false;
    kelString label;
    kelColor labelColor{-1.f, -1.f, -1.f, 1.f};
    bool showLabel = true;
    kelColor errorColor{-1.f, -1.f, -1.f, 1.f};
    int errorThickness = 0;
    float errorWidth = 0.f;
    bool showValue = false;
    int valueSigFigs = 3;
    // Whether the bar's own element gave the setting.
    bool hasColor = false, hasImage = false, hasImageOnBottom = false;
    bool hasErrorColor = false, hasErrorThickness = false, hasErrorWidth = false;
    // Layout results.
    float shownValue = 0.f;
    kelRect barRect;
    kelRect errorRect;

    void configure(const kelXMLElement* element);
};

struct kelBarSetDescription {
    kelColor defaultColor{-1.f, -1.f, -1.f, 1.f};
    kelString defaultImage;
    bool defaultImageOnBottom = false;
    kelColor defaultErrorColor{-1.f, -1.f, -1.f, 1.f};
    int defaultErrorThickness = 0;
    float defaultErrorWidth = 0.f;
    bool verticalLabel = false;
    std::vector<kelBarDescription> bars;

    void configure(const kelXMLElement* element);
    const kelColor& colorOf(const kelBarDescription& bar) const
    {
        return bar.hasColor ? bar.color : defaultColor;
    }
    const kelString& imageOf(const kelBarDescription& bar) const
    {
        return bar.hasImage ? bar.image : defaultImage;
    }
    bool imageOnBottomOf(const kelBarDescription& bar) const
    {
        return bar.hasImageOnBottom ? bar.imageOnBottom : defaultImageOnBottom;
    }
};

class kelBarRenderer : public kelDataSetRenderer, public kelInfoBoxRenderer
{
public:
    kelBarRenderer(kelGraph* graph, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void render() override;
    void renderOverlay() override;
    void layout() override;
    bool getDataRange(int axis, float& min, float& max) override;
    void updateData(int) override { ensureDataSetGroup(); }
    void ensureDataSetGroup() override;
    kelStringVector getExportLines() override;
    bool playbackStep(int) override { return true; }

    int getBarCount() const;
    bool setBarValue(float value, int index);
    bool isVertical() const { return vertical_; }
    int getBarSpacing() const { return spacing_; }
    const std::vector<kelBarSetDescription>& getBarSets() const { return sets_; }
    bool isHovering() const { return hovering_; }
    // The text the info box shows for the hovered bar ("" for none).
    kelString overlayText() const;

protected:
    std::vector<kelBarSetDescription>& barSets() { return sets_; }

private:
    bool vertical_ = true;
    int spacing_ = 0;
    std::vector<kelBarSetDescription> sets_;
    bool hovering_ = false;
    float hoverValue_ = 0.f;
    kelString hoverLabel_;
};

// Statistic values for drawing: alerts a wrong kind once until reset.
class kelStatBarSource
{
protected:
    // The statistic's number, 0 (and an alert, once) for another kind.
    float numberOf(kelStat* stat);
    // The statistic's numbers; false (and an alert, once) for another kind.
    bool vectorOf(kelStat* stat, std::vector<float>& values);
    void allowAlertAgain() { alerted_ = false; }

private:
    bool alerted_ = false;
};

class kelStatBarGraphRenderer : public kelBarRenderer, protected kelStatBarSource
{
public:
    kelStatBarGraphRenderer(kelGraph* graph, kelXMLElement* element, kelStatLoader* loader);
    ~kelStatBarGraphRenderer() override;

    void configureWithXML(kelXMLElement* element) override;
    void updateData(int t) override;
    void updateForTimestep(int t) override;

    size_t statisticCount(size_t set) const { return set < stats_.size() ? stats_[set].size() : 0; }

private:
    kelStatLoader* loader_;
    std::vector<std::vector<std::unique_ptr<kelStat>>> stats_;
};

class kelStatHistogramRenderer : public kelBarRenderer, protected kelStatBarSource
{
public:
    explicit kelStatHistogramRenderer(kelGraph* graph);
    ~kelStatHistogramRenderer() override;

    void updateData(int t) override;
    void updateForTimestep(int t) override;
    void addStatistic(kelStat* stat) { stats_.emplace_back(stat); }
    const std::vector<std::unique_ptr<kelStat>>& getStatistics() const { return stats_; }

protected:
    void clearStatistics();

private:
    std::vector<std::unique_ptr<kelStat>> stats_;
};
