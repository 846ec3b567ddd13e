// PageRequestFilter: the one path every local file a page loads takes. The
// web engine asks it for every request of every view (documents, frames,
// pictures, videos, scripts, XMLHttpRequest); it lets a local file through
// only when the document it is for may read it (PageAccess::mayLoadFile:
// its module, the user's own files, the shared assets), and blocks the rest
// with one logged line. Addresses that are no local files (the web, qrc:,
// data:) pass: what the web gives a page the engine's own rules keep.
//
// A main-frame load that no document started (the program's own loads, the
// history of the view) passes: the program chose the file. Every load a
// document started, in a frame or in the main frame, is the document's.
//
// installPageRequests sets the engine's global settings for local content
// and puts the filter on the default profile, once. Local content keeps the
// engine's same-origin access to local files (so a lab page reads its own
// module's files and frames), since the filter answers each of those reads;
// the access of local content to every remote address is off. The filter
// lives as long as the application. Main thread only (the engine calls it
// on the main thread).
#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace nuvelo {

class PageRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

// Sets the web engine's global settings and installs the filter (once).
void installPageRequests();

} // namespace nuvelo
