// BoxArrowDiagram: the concept diagram. Boxes (smart images of the view) are
// laid out from "Box" elements; the student drags from one box to another to
// connect them and deletes a connection through its context menu. Actions
// load further diagrams from files and compare the connections with a
// solution text ("A>B,C;B>C"), leaving the verdict in data holders the lab
// pages read.
//
// At most one connection goes from one box to another; with one-way
// connections, connecting A to B also removes B to A. A connection needs a
// style with a non-empty id: new ones take the current style, whose id lives
// in the data holder "<view id>.ConnectionStyle" (empty group).
//
// Box positions in a "Box" element are fractions of the diagram's size when
// 0 or more and pixel positions (by magnitude) when negative. The stored copy
// of each box element, which getDiagram writes, keeps the resolved pixel
// position in the negative form, so a written diagram loads back in place.
//
// Files are read only from the "boxarrow" folder of the download folder or
// from the module folder, or wherever the user picks in the open dialog.
//
// Ownership: the view owns its boxes (smart images) and the diagram owns the
// stored box elements; connections hold the boxes without owning them and
// are dropped before any box is deleted. Main thread only.
#pragma once

#include "app/ui/diagram/boxarrowstyle.h"
#include "app/ui/interfacepanel.h"

#include <map>
#include <memory>
#include <vector>

class kelSmartImage;

namespace nuvelo {

class BoxArrowDiagram : public InterfacePanel
{
    Q_OBJECT
public:
    enum Shape { ShapeNone = 0, ShapeRectangle = 1, ShapeCircle = 2 };

    BoxArrowDiagram(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~BoxArrowDiagram() override;

    void configureWithXML(kelXMLElement* element) override;
    kelString getTypeName() override { return "BoxArrowDiagram"; }
    void drawSmartImages(int layer) override;
    void onPressAndHold(const kelPosition& p) override { InterfacePanel::onPressAndHold(p); }
    void contextMenuItemChosen(const kelString& text, kelViewable* source) override;

    // Reads the diagram part of an element (styles, boxes, connections).
    void readDiagram(kelXMLElement* element);
    bool loadDiagramFile(const kelString& path, bool clearBoxes, bool clearConnections);
    void checkAnswer(const kelString& solution, const kelString& baseName);
    // XML text, or JSON text for the format "json" (any case).
    kelString getDiagram(const kelString& format, bool connectionsOnly) const;
    void clearDiagram(bool withBoxes);

    kelSmartImage* findBox(const kelString& name) const;
    void setBoxShape(kelSmartImage* box, int shape);
    int getBoxShape(kelSmartImage* box) const;
    bool addConnection(const BoxArrowConnection& connection);
    bool removeConnection(const BoxArrowConnection& connection);
    BoxArrowStyle getConnectionStyle(kelSmartImage* origin, kelSmartImage* target) const;
    bool isConnected(kelSmartImage* origin, kelSmartImage* target) const;
    BoxArrowStyle getStyle(const kelString& id) const;
    // By origin, then by target, both in the view's order of smart images.
    std::vector<BoxArrowConnection> getConnections() const;
    // The last connection drawn over that pixel; empty when none is, or
    // while the view is painting.
    BoxArrowConnection connectionAt(const kelPosition& position);
    void setCurrentStyleName(const kelString& id);
    kelString getCurrentStyleName() const;
    bool isOneWay() const { return oneWay_; }
    const BoxArrowConnection& getConnectionBeingDrawn() const { return drawing_; }

    // The "loadboxarrow" and "evaluateboxarrow" actions: 1 when no diagram
    // has the id (or the file was not loaded), else 0.
    static int loadBoxArrowAction(const kelString& diagramId, const kelString& file, bool clearBoxes,
                                  bool clearConnections);
    static int evaluateBoxArrowAction(const kelString& diagramId, const kelString& baseName,
                                      const kelString& solution);
    // The diagram's connections as text for the data-holder function
    // "BoxArrowDiagramConnections"; "" when no diagram has the id.
    static kelString connectionsText(const kelString& diagramId, const kelString& format);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    kelSmartImage* boxAt(const kelPosition& p) const;
    bool isBox(kelSmartImage* image) const { return shapes_.count(image) > 0; }
    void drawConnection(const BoxArrowConnection& connection);
    void showImageOf(kelSmartImage* box, size_t index);
    kelPosition clipAtBox(kelSmartImage* box, const kelPosition& centre, const kelPosition& toward);
    void readBox(kelXMLElement* element);

    bool oneWay_ = false;
    std::map<kelString, BoxArrowStyle> styles_;
    std::map<kelSmartImage*, std::map<kelSmartImage*, BoxArrowStyle>> connections_;
    std::map<kelSmartImage*, int> shapes_;
    std::map<kelSmartImage*, std::unique_ptr<kelXMLElement>> elements_;
    BoxArrowConnection drawing_;
    kelPosition pointer_;
    BoxArrowConnection menuConnection_;
};

} // namespace nuvelo
