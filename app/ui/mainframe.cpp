#include "app/ui/mainframe.h"

#include <QGuiApplication>
#include <QScreen>

namespace nuvelo {

namespace {
MainFrame* sMainFrame = nullptr;
}

MainFrame::MainFrame()
{
    sMainFrame = this;
}

MainFrame::~MainFrame()
{
    if (sMainFrame == this)
        sMainFrame = nullptr;
}

MainFrame* MainFrame::instance()
{
    return sMainFrame;
}

void MainFrame::centerOnScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    setGeometry(frame);
}

} // namespace nuvelo
