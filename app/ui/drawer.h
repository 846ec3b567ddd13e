// Drawer: a laid-out panel of views hidden until opened; opening slides it in
// from one edge of its parent panel, closing slides it out again four times
// as far (at the same speed), so a closed drawer stays shown but outside the
// visible part of its parent. With "CloseOnOutsideClick" an open drawer lays
// the near-transparent cover over "MainPanel", so the next click elsewhere
// closes it and never reaches the panel below.
//
// Width and height may be 0 (stretch to the parent's far edge) or negative
// (a percentage of the parent's size). An open drawer keeps its place when
// the parent is resized. It keeps info-view templates ("InfoViewTemplate")
// like other panels of views. A process-wide registry of drawers lets actions
// close them all.
//
// Owned by its parent widget; the animation is owned by the drawer. Main
// thread only; animations run on the event loop.
#pragma once

#include "app/ui/interfacepanel.h"
#include "app/ui/infoviewparent.h"
#include "toolkit/views/kelviewcover.h"

#include <QRect>

#include <vector>

class QPropertyAnimation;

namespace nuvelo {

class Drawer : public InterfacePanel, public InfoViewParent, public kelViewCoverResponder
{
    Q_OBJECT
public:
    enum Direction { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

    // Without a parent the main window's central panel holds the drawer.
    Drawer(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~Drawer() override;

    void configureWithXML(kelXMLElement* element) override;
    void setOpen(bool open);
    bool isOpen() const { return open_; }
    void moveTo(const kelRect& rect, bool closeFirst);
    kelRect getRect() const { return bounds_; }
    void onCoverClicked() override { setOpen(false); }
    void handleEvent(kelEvent event, Broadcaster* sender) override;

    int getDirection() const { return direction_; }
    int getDuration() const { return duration_; }
    QPropertyAnimation* getAnimation() const { return animation_; }
    // The drawer's open and closed rectangles in its parent now.
    QRect openRect() const;
    QRect closedRect() const;

    static void closeAll();
    static const std::vector<Drawer*>& drawers();

signals:
    // An opening slide has ended.
    void opened();

public slots:
    void onOpenFinished();

private:
    // False when the parent has no widget.
    bool computeSlidePositions(QPoint& closed, QPoint& open, QSize& size) const;

    kelRect bounds_;
    kelString expandingChild_;
    int duration_ = 250;
    bool open_ = false;
    int direction_ = kUp;
    QPropertyAnimation* animation_ = nullptr;
    bool closeOnOutsideClick_ = false;
};

} // namespace nuvelo
