// AudioGraph: a graph whose data the user can also hear (its scatter
// renderers send MIDI messages); built for the interface element
// "AudioGraph" exactly as a "Graph" is. A lab may hold several; one of them
// is the active graph, at first the first one built.
//
// The "Audible" menu of the main window gathers the keyboard commands for
// audible graphs; AudibleMenuHandler receives its signals. The menu exists
// only while the setting "audible.menu" is on, is made at most once per main
// window, and is visible exactly while the lab holds an audible graph;
// "Select Active Graph" is enabled only when there are two or more. The
// active graph is chosen in the lab's navigation window "SelectActiveGraph".
//
// Ownership: the list of audible graphs does not own them; a graph leaves it
// when it is destroyed. The menu belongs to the main window; the handler is
// process-wide and never deleted. Main (GUI) thread only.
#pragma once

#include "app/ui/graphs/graph.h"

#include <QObject>

#include <vector>

class QAction;
class QMenu;

namespace nuvelo {

class AudioGraph : public Graph
{
    Q_OBJECT
public:
    AudioGraph(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~AudioGraph() override;

    void configureWithXML(kelXMLElement* element) override;
    kelString getTypeName() override { return "AudioGraph"; }

    // The audible graphs of the current lab, in build order.
    static const std::vector<AudioGraph*>& audibleGraphs();
    static AudioGraph* activeGraph();
    // Empties the list before a lab's views are built.
    static void clearAudibleGraphs();

    // Makes the menu once (when "audible.menu" is on) and updates its
    // visibility and the enabled state of "Select Active Graph".
    static void createAudibleMenu();
    // The menu, or null while there is none.
    static QMenu* audibleMenu();
    // One of the menu's entries by its text, or null.
    static QAction* audibleMenuEntry(const kelString& text);
};

class AudibleMenuHandler : public QObject
{
    Q_OBJECT
public:
    static AudibleMenuHandler* instance();

public Q_SLOTS:
    void onAudibleToggled(bool on);
    // The playback commands keep their entries and shortcuts; graphs do not
    // play on command yet, so these do nothing.
    void onPlayPause(bool) {}
    void onReplay(bool) {}
    void onJumpBack(bool) {}
    void onJumpForward(bool) {}
    void onSlower(bool) {}
    void onFaster(bool) {}
    void onSelectActiveGraph(bool);
    void onConfigureActiveGraph(bool);
    void onPopActiveGraph(bool) {}
    void onAudibleHelp(bool) {}
};

} // namespace nuvelo
