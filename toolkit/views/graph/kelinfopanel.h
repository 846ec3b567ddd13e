// kelInfoPanel: a detail panel that a graph renderer shows beside the data
// point under the mouse (a second graph, typically). The renderer owns no
// panel: the panel lives in its own view tree and is only told what to show.
// Main thread only.
#pragma once

class kelDataPacket;

class kelInfoPanel
{
public:
    virtual ~kelInfoPanel() = default;
    // Shows the data of the packet's "dataIndex"; false when it names none.
    virtual bool selectDataIndex(const kelDataPacket& packet) = 0;
    virtual void setPanelVisible(bool show) = 0;
    // Places the panel beside the pixel (in the host's coordinates).
    virtual void placePanelAt(float x, float y) = 0;
};
