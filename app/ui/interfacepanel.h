// InterfacePanel: the plain container view of an interface description; it
// lays out and builds its child views from its own element and never
// shrinks below the size it was given. MainInterfacePanel is the main
// window's central panel ("MainPanel"), which may be told to fill the
// screen by the property "fullscreen".
//
// A panel may name a radio group ("RadioPanelGroup"): the process-wide
// registry maps each group name to the ViewIds of its panels, in the order
// they were built. The experiment loader empties it before a lab's
// interface is built. A stacked panel (Direction "s...") gives every child
// its whole bounds on each resize.
//
// Panels are owned by their parent widgets. Main thread only.
#pragma once

#include "app/ui/abstractinterfacepanel.h"
#include "toolkit/views/kelview.h"

#include <map>

namespace nuvelo {

class InterfacePanel : public kelView, public AbstractInterfacePanel
{
    Q_OBJECT
public:
    InterfacePanel(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override;
    kelString getTypeName() override { return "InterfacePanel"; }
    void onResize() override;

    const kelString& getRadioGroup() const { return radioGroup_; }

    // Radio group name to the ViewIds of its panels.
    static const std::map<kelString, kelStringVector>& radioGroups();
    static void clearRadioGroups();

private:
    kelString radioGroup_;
};

class MainInterfacePanel : public InterfacePanel
{
    Q_OBJECT
public:
    MainInterfacePanel(kelViewable* mainWindow, kelGraphicsTool* tool, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
};

} // namespace nuvelo
