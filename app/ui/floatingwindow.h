// FloatingWindow: a tool window that floats over the lab's main window and
// holds a laid-out panel of child views, built from an element
// "FloatingWindow" or by the application's own windows built on it.
//
// Every floating window is in one process-wide list, in order of
// construction, so that they can be hidden together, raised above the
// magnifier, found under the mouse and deleted together when a lab loads
// ("DeleteFloatingWindows"). The list does not own them; a window leaves it
// when it is destroyed, however that happens, so nothing walks a freed one.
//
// BlinkWindow: a one-pixel frameless window that a scene change shows and a
// queued "deleteview" action deletes; blink windows are numbered
// "BlinkWindow=+++1", "+++2", ... for the whole run.
//
// Main thread only; the list has no lock.
#pragma once

#include "app/ui/abstractinterfacepanel.h"
#include "toolkit/views/kelwindow.h"

#include <vector>

namespace nuvelo {

class FloatingWindow : public kelWindow, public AbstractInterfacePanel
{
    Q_OBJECT
public:
    FloatingWindow(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~FloatingWindow() override;

    void onShow() override;
    void onClose() override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    kelString getTypeName() override { return "FloatingWindow"; }

    static void hideAll();
    // Raises the floating windows whose widgets lie inside the main window.
    static void raiseAll();
    // The floating window whose widget is the top-level window under the
    // screen position, or null.
    static FloatingWindow* windowAt(const kelPosition& screenPosition);
    static const std::vector<FloatingWindow*>& all();
};

class BlinkWindow : public kelWindow
{
    Q_OBJECT
public:
    BlinkWindow(kelViewable* parent, kelGraphicsTool* tool);
    ~BlinkWindow() override;

    // Makes, registers and shows one, queues its deletion and gives the main
    // window the focus back.
    static BlinkWindow* blink(kelViewable* parent);
};

} // namespace nuvelo
