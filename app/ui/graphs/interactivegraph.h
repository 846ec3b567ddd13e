// InteractiveGraph: the lab graph on which the student enters data. In a
// scatter data set the student places, drags and deletes points, each shown
// by a small round handle (DataPointSmartImage); in a bar data set a click
// sets the height of the bar under the pointer. The handles' positions are
// written back into the renderer's data set, so entered points behave like
// any plotted data (fits, export, the graph's data-holder value).
//
// Entering follows the global mouse mode: "add_data_point[-name]" adds to
// the first data set whose name begins with name, "trash" deletes. A press
// within "InteractiveClickRadius" pixels of a handle picks it whatever the
// snap steps; snapping ("SnapX", "SnapY", data units) only moves where a new
// point lands. A handle released outside the plot (grown by the click
// radius) is removed.
//
// Ownership: the graph owns its data sets and the handles it took off the
// view; handles on the view belong to the graph view. Main thread only.
#pragma once

#include "app/ui/graphs/graph.h"
#include "toolkit/views/kelsmartimage.h"

#include <map>
#include <memory>
#include <vector>

class kelDataSetRenderer;

namespace nuvelo {

class InteractiveGraph;

class DataPointSmartImage : public kelSmartImage
{
    Q_OBJECT
public:
    DataPointSmartImage(InteractiveGraph* graph, const kelString& dataSet, int radius, const kelColor& color,
                        const kelColor& activeColor);

    const kelString& getDataSetName() const { return dataSet_; }
    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view) override;

private:
    InteractiveGraph* graph_;
    kelString dataSet_;
};

struct InteractiveDataSet {
    std::vector<DataPointSmartImage*> handles;
    kelColor color{0.f, 0.f, 0.f, 1.f};
    kelColor activeColor{1.f, 0.f, 0.f, 1.f};
    int pointRadius = 3;
    int maxPoints = -1;
    kelDataSetRenderer* renderer = nullptr;
    bool isBar = false;
};

class InteractiveGraph : public Graph
{
    Q_OBJECT
public:
    InteractiveGraph(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~InteractiveGraph() override;

    kelString getTypeName() override { return "InteractiveGraph"; }
    // The children of its element it reads beyond a graph's.
    static const kelStringVector& readKeys();
    // The keys of a renderer element it makes itself (by tag); null for
    // any other child.
    static const kelStringVector* dataSetKeysOf(const kelXMLElement* child);
    void setVisibleBounds(const kelRect& bounds) override;
    void setData(const kelString& text) override;
    void onMouseDown(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseDrag(const kelPosition& p, bool shift, bool control, kelView* view) override;
    void onMouseUp(const kelPosition& p, bool shift, bool control, kelView* view) override;

    bool addDataPoint(const kelPosition& pixel, const kelString& name);
    bool removeDataPoint(DataPointSmartImage* handle);
    void deleteRemovedHandles();
    // A data set's name, or "all".
    bool clearPoints(const kelString& name);
    void updateDataSet(const kelString& name);
    kelPosition snapToGrid(const kelPosition& pixel) const;
    // The handle nearest the pixel within the click radius; null for none.
    DataPointSmartImage* findNearestPoint(const kelPosition& pixel) const;
    void setActivePoint(DataPointSmartImage* handle);
    DataPointSmartImage* getActivePoint() const { return active_; }
    // Whether a pixel lies in the plot grown by the click radius.
    bool acceptsHandleAt(const kelPosition& pixel) const;

    const std::map<kelString, std::unique_ptr<InteractiveDataSet>>& getDataSets() const { return sets_; }
    float getSnapX() const { return snapX_; }
    float getSnapY() const { return snapY_; }

private:
    void makeDataSets(kelXMLElement* element);

    std::map<kelString, std::unique_ptr<InteractiveDataSet>> sets_;
    DataPointSmartImage* active_ = nullptr;
    std::vector<std::unique_ptr<DataPointSmartImage>> removed_;
    int maxPoints_ = -1;
    float snapX_ = 0.01f, snapY_ = 0.01f;
    float clickRadius_ = 5.f;
    bool showWarnings_ = false;
    kelString defaultType_ = "scatter";
    kelColor activeColor_{1.f, 0.f, 0.f, 1.f};
};

} // namespace nuvelo
