// The fuzz targets that build interface views: a plain top-level view of the
// application's graphics tool to build them in, made afresh for every input
// (the views of the last input go with it, and the main window if one was
// made), and what the input's lab brought is forgotten as a lab change
// forgets it. Offscreen; the widgets are never shown on a screen. Web views are left out: the web
// engine starts only on a real display and forks renderers, far beyond a
// fuzzer's time for one input; inputs that name one are passed over.
#pragma once

#include "app/ui/drawtool.h"
#include "app/ui/mainframe.h"
#include "toolkit/views/kelview.h"

#include "tests/app/core/fresh_session.h"
#include "tests/fuzz/appfuzz.h"

#include <QCoreApplication>

#include <memory>

namespace appfuzz {

class UiHost
{
public:
    UiHost() : view_(new kelView(nullptr, nuvelo::DrawTool::instance(), true)) { view_->resize(400, 300); }
    ~UiHost()
    {
        view_.reset();
        delete nuvelo::MainFrame::instance();
        forgetLab();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    UiHost(const UiHost&) = delete;
    UiHost& operator=(const UiHost&) = delete;

    kelView* view() const { return view_.get(); }

private:
    std::unique_ptr<kelView> view_;
};

// Whether an interface text names a web view.
inline bool namesWebView(const QByteArray& text)
{
    for (const char* name : {"HtmlView", "InstructionView", "InstructionsView"}) {
        if (text.contains(name))
            return true;
    }
    return false;
}

} // namespace appfuzz
