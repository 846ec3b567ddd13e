// kelCanvas: a view on which the user draws freehand lines with a pen while
// the global mouse mode is "pencil", picks up and drags a line in "select"
// and deletes one in "trash". Every other mode, and a press on a smart
// image, falls through to the view's ordinary mouse handling.
//
// The canvas owns its lines (drawn in list order); the current line is only a
// pointer into that list for the press in progress. The pen colour follows
// "PenColorChanged" broadcasts for lines drawn afterwards; lines already drawn
// keep their own colour. Lines are not saved, only the pen.
//
// Main thread only.
#pragma once

#include "toolkit/geometry/kelline.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelview.h"

#include <memory>
#include <vector>

class kelCanvas : public kelView
{
    Q_OBJECT
public:
    kelCanvas(kelViewable* parent, kelGraphicsTool* tool);
    ~kelCanvas() override;

    void configureWithXML(kelXMLElement* element) override;
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override;
    kelString getTypeName() override { return "Canvas"; }
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    void render() override;

    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view) override;

    void clearLines();
    // The first line within 4 pixels of the position, or null.
    kelLine* findLineAt(const kelPosition& position) const;
    // Nothing when the line is not this canvas's.
    void deleteLine(kelLine* line);
    // Takes the line over and draws it last.
    void addLine(kelLine* line);
    const std::vector<std::unique_ptr<kelLine>>& getLines() const { return lines_; }

    const kelColor& getPenColor() const { return penColor_; }
    void setPenColor(const kelColor& color) { penColor_ = color; }
    int getPenSize() const { return penSize_; }
    void setPenSize(int size) { penSize_ = size; }

    // Draws one line with its colour and width (wider while selected).
    static void drawLine(kelGraphicsTool* tool, const kelLine& line);

private:
    std::vector<std::unique_ptr<kelLine>> lines_;
    kelPosition lastPosition_{-1.f, -1.f};
    bool snap_ = false;
    bool passToView_ = false;
    kelLine* currentLine_ = nullptr;
    kelColor penColor_{0.f, 0.f, 0.f, 1.f};
    int penSize_ = 2;
};
