// kelWindow: a view that is a top-level tool window of its own (floating
// windows, the magnifier, information, HTML and navigation windows).
//
// Interface keys become bits of a flag word, and the bits become Qt window
// flags and modality; bits are only ever added by configuration. The window
// runs the view's close, focus-in and focus-out lists on the matching window
// events and may hide itself when it stops being the active window. It can be
// put on a shelf; a window that dies before its item only clears the item's
// reference. Its pane, when it has one, is a child view owned by the widget
// tree.
//
// Main thread only.
#pragma once

#include "toolkit/views/kelshelfitemtarget.h"
#include "toolkit/views/kelview.h"

class kelWindowPane;

class kelWindow : public kelView, public kelShelfItemTarget
{
    Q_OBJECT
public:
    enum Flags {
        kModal = 0x1,
        kFloating = 0x2,
        kFrameless = 0x4,
        kCloseButton = 0x8,
        kMinimizeButton = 0x10,
        kMaximizeButton = 0x20,
        kTool = 0x40,
        kIndependent = 0x100
    };

    kelWindow(kelViewable* parent, kelGraphicsTool* tool, int flags, kelXMLElement* element);
    ~kelWindow() override;

    virtual void centerOnParent();
    virtual void renderPane() {}

    void configureWithXML(kelXMLElement* element) override;
    // The children configureWithXML reads beyond those every viewable reads.
    static const kelStringVector& readKeys();
    void setScreenRect(const kelRect& rect) override;
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override;
    kelString getTypeName() override { return "kelWindow"; }
    void onClose() override;
    bool activate() override;

    void applyWindowFlags(int flags);
    void moveCenterTo(const kelPosition& position);
    void centerOnScreen();
    kelWindowPane* createPane();

    int getWindowFlagBits() const { return flags_; }
    bool hidesOnDeactivate() const { return hideOnDeactivate_; }
    bool expands() const { return expand_; }
    kelWindowPane* getPane() const { return pane_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int flags_;
    bool hideOnDeactivate_ = false;
    bool expand_ = false;
    kelWindowPane* pane_ = nullptr;
};

// A child view that fills its window and whose drawing the window does.
class kelWindowPane : public kelView
{
    Q_OBJECT
public:
    kelWindowPane(kelWindow* window, kelGraphicsTool* tool);
    void render() override;
    kelWindow* getWindow() const { return window_; }

private:
    kelWindow* window_;
};
