// kelDataSetRenderer: the base of every graph renderer that plots data (bars,
// scatter points, function samples, vector fields). It stores the plotted
// numbers as groups of data sets, one group per recorded moment, keeps older
// groups up to an archive limit, takes data from data packets, from its
// data-holder text and from direct calls, and gives the graph what it needs
// for rescaling, export, playback and reset. Drawing, layout and the meaning
// of columns belong to the subclasses.
//
// A renderer whose points follow the model's run (followsRun) keeps them
// only while the steps go on; the rule, in one place (followRun), runs before
// every step's data:
// - a step after the last one goes on, the same step again replaces its
//   point; after a loaded run (a file, a snapshot: runReplaced) only the next
//   step the graph would show goes on (a load that failed leaves the run);
// - otherwise the points belong to another run. A renderer that gathers runs
//   (IgnoreGraphReset) starts a new line there (getRunStarts); one that
//   records the step of each point (recordPointStep) takes back the points of
//   that step and after when the step went back (the run returned to a saved
//   step); any other clears its groups, so the graph shows the loaded run
//   alone.
//
// Ownership: the renderer owns its groups (and so their sets); the name map
// only refers to sets and loses an entry whenever its set is deleted. A set
// handed in by addDataSet is listened to, and its changes lay the renderer
// out again.
//
// Main thread only.
#pragma once

#include "toolkit/data/keldataholder.h"
#include "toolkit/data/keldatapacketreceiver.h"
#include "toolkit/data/kelfloatdatasetlistener.h"
#include "toolkit/views/graph/kelgraphrenderer.h"

#include <map>
#include <memory>
#include <vector>

class kelFloatDataSet;
class kelFloatDataSetGroup;
class kelGraphicsTool;
class kelRect;

class kelDataSetRenderer : public kelGraphRenderer,
                           public kelDataPacketReceiver,
                           public kelFloatDataSetListener,
                           public kelDataHolder
{
public:
    kelDataSetRenderer(kelGraph* graph, kelXMLElement* element);
    ~kelDataSetRenderer() override;

    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void updateForTimestep(int t) override;
    void resetData() override;

    virtual void updateData(int timestep) = 0;
    virtual void ensureDataSetGroup() = 0;
    // A header line and one line per item, each two cells joined by a tab.
    virtual kelStringVector getExportLines() = 0;
    // Shows a playback step; true while further steps remain.
    virtual bool playbackStep(int step) = 0;
    virtual int getPointRadius() const { return 0; }
    virtual void setPointRadius(int) {}
    // Whether the points follow the model's run (see above); none here.
    virtual bool followsRun() const { return false; }

    // The model's run was replaced by a loaded one: the next step decides.
    void runReplaced() { runReplaced_ = true; }
    // Indices of the current data's points at which a gathered run begins.
    const std::vector<size_t>& getRunStarts() const { return runStarts_; }

    // kelDataPacketReceiver: the "x", "y", "z" lists (with their "_error"
    // lists), appended to the current data.
    void receive(const kelDataPacket& packet) override;
    void receive(const kelDataPacket& packet, bool clear);
    // kelFloatDataSetListener.
    void dataSetChanged(int code, kelFloatDataSet* set) override;
    void dataSetDestroyed(kelFloatDataSet* set) override;
    // kelDataHolder: columns "name:v,v;..." of the current data set.
    kelString getData() override;
    void setData(const kelString& text) override;

    kelFloatDataSetGroup* getCurrentDataSetGroup();
    int getGroupCount() const { return int(groups_.size()); }
    kelFloatDataSetGroup* getGroup(int index) const;
    int getCurrentGroupIndex() const { return currentGroup_; }
    void setCurrentGroupIndex(int index) { currentGroup_ = index; }
    void addDataSet(kelFloatDataSet* set, const kelString& name);
    kelFloatDataSet* getDataSet(int index, bool create);
    kelFloatDataSet* findDataSet(const kelString& name);
    void removeDataSet(kelFloatDataSet* set);
    void addDataSetGroup(kelFloatDataSetGroup* group);
    void trimGroups(int limit);
    void clearGroups();
    void setDataValues(const std::vector<std::vector<float>>& values,
                       const std::vector<std::vector<float>>& errors, bool clear);
    kelString getXOutputLabel() const;
    kelString getYOutputLabel() const;
    int getXOutputSigFigs() const { return xSigFigs_; }
    int getYOutputSigFigs() const { return ySigFigs_; }
    int getLastTimestepSeen() const { return lastTimestep_; }
    bool clearsOnReset() const { return clearOnReset_; }
    bool isDataReceiver() const { return dataReceiver_; }
    int getArchiveLimit() const { return archiveLimit_; }

    static void drawErrorBar(kelGraphicsTool* tool, const kelRect& rect, const kelColor& color,
                             int thickness, bool horizontalCaps);

protected:
    // The step of the point just appended to the current data (renderers
    // that take one point per step).
    void recordPointStep(int t) { pointSteps_.push_back(t); }
    // Forgets the names of the group's sets (it is about to be deleted).
    void forgetNamesOf(const kelFloatDataSetGroup* group);

private:
    // The rule above, before the data of step t.
    void followRun(int t);
    // Points of the current group's first series.
    size_t pointCount();
    void takeBackPointsFrom(int t);

    std::vector<std::unique_ptr<kelFloatDataSetGroup>> groups_;
    int currentGroup_ = -1;
    std::map<kelString, kelFloatDataSet*> names_;
    int lastTimestep_ = -1;
    bool clearOnReset_ = true;
    kelString xOutputLabel_, yOutputLabel_;
    bool hasXOutputLabel_ = false, hasYOutputLabel_ = false;
    int xSigFigs_ = 3, ySigFigs_ = 3;
    bool dataReceiver_ = false;
    int archiveLimit_ = -1;
    bool changing_ = false;
    bool runReplaced_ = false;
    // The step of each point of the current group's series, in order.
    std::vector<int> pointSteps_;
    std::vector<size_t> runStarts_;
};
