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
// the application world opens a relay when the document's own address may
// be a lab page (qrc:, or a file below one of the labs folders as written;
// no folder listing, no handed-in text); the one in the page's world then
// makes "qt.webChannelTransport" the relay's end. Messages cross the worlds
// as strings in events of the document. A web page, an error page (whose
// address is the engine's "chrome-error:"), about:blank, handed-in text and
// every subframe find no "qt" at all, however the view reached them (a link,
// a redirect, Back or Forward).
//
// Whether the document is a lab page is the program's one rule
// (PageAccess::isLabPage, with links resolved and the file checked), which
// the view decides once per document; the relay asks it: nothing the page
// sends goes on until the view settles the relay with the lab page it shows
// (settle: the relay asks for it with a console line as soon as the
// document is there, and the view settles again when the load ends), and a
// relay settled with anything else closes and takes the page's end away. The labs folders (as configured
// and with links resolved) are written into the scripts; refresh() writes
// them again when they changed.
//
// Ownership: the view owns its relay; the page and channel belong to the
// view. Main thread only.
#pragma once

#include <QString>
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
    // Tells the document shown whether it is the lab page at this address
    // (an empty address: it is none).
    void settle(const QUrl& labPage);
    // Whether a console line of the page is the relay asking to be settled.
    static bool isAsking(const QString& consoleLine);

    // The address handed-in text is shown at: the base address, marked so
    // that it never counts as a lab page.
    static QUrl handedTextAddress(const QUrl& base);
    static bool isHandedText(const QUrl& address);

private:
    QWebEnginePage* page_;
    QStringList folders_;
};

} // namespace nuvelo
