// Map: a picture with one clickable region per site of a model. A click
// selects that site for the whole lab; individuals dragged from a landscape
// and dropped on a region move to its site. The map follows the model's
// site events (selection, renaming, removal).
//
// Regions are plain values in configuration order. Main thread only.
#pragma once

#include "toolkit/views/kelview.h"

#include <vector>

namespace nuvelo {

struct MapRegion
{
    kelString site;
    float minX = 0.f, maxX = 0.f, minY = 0.f, maxY = 0.f;
};

class Map : public kelView
{
    Q_OBJECT
public:
    Map(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    kelString getTypeName() override { return "Map"; }

    void selectSite(const kelString& site);
    // The first region (configuration order) containing the point, edges
    // included; -1 for none.
    int regionAt(float x, float y) const;
    const std::vector<MapRegion>& getRegions() const { return regions_; }
    const kelString& getSelectedSite() const { return selectedSite_; }

    using QWidget::render;
    void render() override;
    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;
    bool canAcceptDrag() override;
    bool acceptsDragAt(const kelPosition& p) override;
    bool dropAt(const kelPosition& p) override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;

private:
    kelString backgroundImage_;
    std::vector<MapRegion> regions_;
    kelString selectedSite_;
    MapRegion highlight_;
    bool hasHighlight_ = false;
};

} // namespace nuvelo
