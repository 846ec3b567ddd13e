// The renderers that draw the frame of a plot: axes, straight lines, axis
// labels, the title and tick marks with their value labels. Each keeps the
// screen geometry of its last layout and draws only that; none has data,
// so their timestep and reset operations do nothing.
// Main thread only.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/graph/kelgraphrenderer.h"

#include <vector>

class kelAxisRenderer : public kelGraphRenderer
{
public:
    kelAxisRenderer(kelGraph* graph, kelXMLElement* element);
    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void render() override;
    void layout() override;
    void updateForTimestep(int) override {}
    void resetData() override {}

    // Horizontal line first, then the vertical one.
    kelPosition hFrom, hTo, vFrom, vTo;

private:
    std::optional<float> xLocation_, yLocation_;
};

class kelLineRenderer : public kelGraphRenderer
{
public:
    // Null, with an alert, when the element lacks "Orientation" or "Value".
    static kelLineRenderer* create(kelGraph* graph, kelXMLElement* element);
    kelLineRenderer(kelGraph* graph, kelXMLElement* element);
    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void render() override;
    void layout() override;
    void updateForTimestep(int) override {}
    void resetData() override {}
    bool setProperty(const kelString& name, const kelString& value) override;

    bool isHorizontal() const { return horizontal_; }
    float getValue() const { return value_; }
    kelPosition from, to;

private:
    bool horizontal_ = false;
    float value_ = 0.f;
};

class kelAxisLabelRenderer : public kelGraphRenderer
{
public:
    kelAxisLabelRenderer(kelGraph* graph, kelXMLElement* element);
    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void render() override;
    void layout() override;
    void updateForTimestep(int) override {}
    void resetData() override {}

    bool isYAxis() const { return yAxis_; }
    const kelString& getText() const { return text_; }
    kelPosition position;

private:
    kelString text_;
    bool yAxis_ = false;
    float fraction_ = 0.5f;
    std::optional<float> location_;
};

class kelTitleRenderer : public kelGraphRenderer
{
public:
    kelTitleRenderer(kelGraph* graph, kelXMLElement* element);
    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void render() override;
    void layout() override;
    void updateForTimestep(int) override {}
    void resetData() override {}

    kelPosition position;

private:
    kelString title_;
};

// One tick: its line, its label (empty for none), the label's alignment in
// the graphics tool's codes (1 left, 2 right, 3 top, 4 bottom, else centred)
// and the rectangle the label's text covers, kept inside the graph's view.
struct kelTickMark {
    kelPosition start, end;
    kelString label;
    kelPosition labelPosition;
    kelRect labelRect;
    int hAlign = 0;
    int vAlign = 0;
    bool major = false;
    // False for a label that would cross the axis line or another label.
    bool drawn = true;
};

class kelTickMarkRenderer : public kelGraphRenderer
{
public:
    kelTickMarkRenderer(kelGraph* graph, kelXMLElement* element);
    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void render() override;
    void layout() override;
    void updateForTimestep(int) override {}
    void resetData() override {}

    bool isXAxis() const { return xAxis_; }
    const std::vector<kelTickMark>& getTicks() const { return ticks_; }

private:
    // Labels of one kind of tick (major or minor) spaced by the data spacing:
    // every label written to the decimal place the finest of them needs.
    void writeLabels(const std::vector<size_t>& ticks, const std::vector<float>& values, float spacing);
    // Moves each label's rectangle (and position) into the view.
    void keepLabelsInView();
    // Pushes the labels of a kind apart along the axis; marks undrawn those
    // that cross the axis line (at `axisLine`, a pixel y for x-axis ticks, x
    // for y-axis ticks) or still cover the label before them.
    void spreadLabels(float axisLine);

    bool xAxis_ = true;
    std::optional<float> location_;
    int majorNumber_ = 2;
    int minorNumber_ = 0;
    int majorLength_ = 10;
    int minorLength_ = 5;
    bool showMajorValues_ = true;
    bool showMinorValues_ = false;
    bool majorGridLines_ = false;
    bool minorGridLines_ = false;
    int sigFigs_ = 2;
    std::vector<kelTickMark> ticks_;
};
