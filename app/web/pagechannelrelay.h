// PageChannelRelay: hands a page's web channel to the documents that may use
// it, and to no other.
//
// The engine puts a channel's transport ("qt.webChannelTransport") into every
// document of the script world the channel is set for, frames it makes before
// a navigation is ever offered to the page's filter included; moving the
// channel to another world reaches only the frames that already show a
// document, so the next document may get the world meant for the last one.
// The transport therefore never moves: it lives in the application world,
// which page scripts cannot see, in every document. Two scripts run as each
// main-frame document is created, before any script of its own: the one in
// the application world asks the document's own address whether it is a lab
// page (qrc:, or a file inside one of the labs folders; no folder listing,
// no handed-in text) and only then opens a relay; the one in the page's world
// then makes "qt.webChannelTransport" the relay's end. Messages cross the
// worlds as strings in events of the document. A web page, an error page
// (whose address is the engine's "chrome-error:"), about:blank, handed-in
// text and every subframe find no "qt" at all, however the view reached them
// (a link, a redirect, Back or Forward), and every lab page finds its relay.
//
// The address test is the address part of the program's one trust rule
// (ContentFolders::isTrustedPage), made where the document is created; the
// bridge still answers only while the view shows a trusted page. The labs
// folders (as configured and with links resolved) are written into the
// scripts; refresh() writes them again when they changed.
//
// Ownership: the view owns its relay; the page and channel belong to the
// view. Main thread only.
#pragma once

#include <QStringList>
#include <QUrl>

class QWebChannel;
class QWebEnginePage;

namespace nuvelo {

class PageChannelRelay
{
public:
    // Sets the channel on the page (in the application world) and installs
    // the scripts.
    PageChannelRelay(QWebEnginePage* page, QWebChannel* channel);

    // Writes the scripts again when the labs folders changed since.
    void refresh();

    // The address handed-in text is shown at: the base address, marked so
    // that it never counts as a lab page.
    static QUrl handedTextAddress(const QUrl& base);
    static bool isHandedText(const QUrl& address);

private:
    QWebEnginePage* page_;
    QStringList folders_;
};

} // namespace nuvelo
