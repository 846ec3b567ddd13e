// MainFrame: the lab's main window. For now only what the application object
// needs at start-up: the one instance, its screen rectangle and showing it.
// Made by the application object when there is none; the window deletes
// itself when it is closed and destroyed.
#pragma once

#include <QMainWindow>

namespace nuvelo {

class MainFrame : public QMainWindow
{
    Q_OBJECT

public:
    MainFrame();
    ~MainFrame() override;

    // The main window alive now, or null.
    static MainFrame* instance();

    void setScreenRect(const QRect& rect) { setGeometry(rect); }
    QRect getScreenRect() const { return geometry(); }
    // Moves the window so that its centre is the centre of its screen.
    void centerOnScreen();
};

} // namespace nuvelo
