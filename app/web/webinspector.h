// WebInspector: the window that shows the web engine's remote-debugging
// front end (developer mode starts the engine with remote debugging bound
// to 127.0.0.1:9797), so a developer can inspect the lab pages.
//
// At most one exists: a process-wide slot holds it while it is open;
// closing the window deletes it (later, from the event loop) and clears the
// slot. Its parent is the main window when there is one. Main thread only.
#pragma once

#include <QRect>
#include <QWidget>

class QWebEngineView;

namespace nuvelo {

class WebInspector : public QWidget
{
    Q_OBJECT
public:
    explicit WebInspector(QWidget* parent);
    ~WebInspector() override;

    // Shows and raises the open inspector, or makes one; returns it.
    static WebInspector* showWebInspector(QWidget* parent);
    static WebInspector* openInspector();

    // The window's rectangle on a screen of this size: the screen capped at
    // 1024 by 768, centred.
    static QRect placement(const QSize& screen);

    QWebEngineView* view() const { return view_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWebEngineView* view_;
};

} // namespace nuvelo
