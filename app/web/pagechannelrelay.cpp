/*
 * Gives a page's web channel to lab documents through two injected scripts that talk to each other
 * by events on the document they share. The constructor binds the channel to the application
 * world, installs the page-world end and lets refresh() write the relay script with the current
 * labs folders filled in. The relay of a new document prints the ask line, which isAsking()
 * recognises, and settle() carries the answer that opens or closes it. What the page sends before
 * that answer waits inside the relay. The handed-text functions put a mark into an address and
 * read it back; the relay script stops at once when it finds that mark.
 */
#include "app/web/pagechannelrelay.h"

#include "app/core/contentfolders.h"
#include "app/web/htmlqtbridge.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace nuvelo {

namespace {

// Query key that handedTextAddress() adds and the relay script looks for; both take it from here,
// so they cannot drift apart.
const char* const kHandedTextMark = "handedtext";
// refresh() finds the earlier relay script by this name in order to remove it.
const char* const kRelayScript = "nuvelo-channel-relay";
const char* const kPageEndScript = "nuvelo-channel-page-end";
// The relay script defines a global function of this name, and settle() calls it.
const char* const kSettleFunction = "nuveloSettleRelay";
// isAsking() compares the whole console line, so the script must print exactly this text.
const char* const kAskLine = "nuvelo-channel-relay: settle";

// In the application world: opens the relay for a document that may be a
// lab page (qrc:, or a file below one of the labs folders as written), and
// forwards what the page sends only once the program has said that it is
// one (settle, below, asked for by a console line); when the program says it is not, the relay closes
// and the page's end goes. The engine may hand this world its transport
// only after the document's first scripts ran; what the page sends before
// both waits. @FOLDERS@, @MARK@ and @SETTLE@ are replaced by JSON literals.
const char* const kRelaySource = R"JS((function () {
  var folders = @FOLDERS@;
  var mark = @MARK@;
  function path() {
    try { return decodeURIComponent(location.pathname); } catch (e) { return null; }
  }
  function mayBeLabPage() {
    if (new URLSearchParams(location.search).has(mark))
      return false;
    if (location.protocol === 'qrc:')
      return true;
    if (location.protocol !== 'file:' || location.host !== '')
      return false;
    var p = path();
    if (p === null || p.slice(-1) === '/')
      return false;
    return folders.some(function (folder) { return p.indexOf(folder + '/') === 0; });
  }
  if (!mayBeLabPage())
    return;
  var d = document;
  var transport = null;
  var admitted = false;
  var closed = false;
  var waiting = [];
  function flush() {
    if (transport && admitted)
      waiting.splice(0).forEach(function (text) { transport.send(text); });
  }
  function connect(arrived) {
    transport = arrived;
    transport.onmessage = function (message) {
      if (admitted)
        d.dispatchEvent(new CustomEvent('nuvelo-channel-in', {detail: message.data}));
    };
    flush();
  }
  // Only the program calls it (this world's globals are not the page's).
  window[@SETTLE@] = function (labPage) {
    if (admitted || closed)
      return;
    if (labPage !== null && labPage === location.protocol + path()) {
      admitted = true;
      flush();
      return;
    }
    closed = true;
    waiting = [];
    d.dispatchEvent(new CustomEvent('nuvelo-channel-close'));
  };
  var holder = window.qt || (window.qt = {});
  if (holder.webChannelTransport) {
    connect(holder.webChannelTransport);
  } else {
    Object.defineProperty(holder, 'webChannelTransport', {configurable: true, set: function (arrived) {
      Object.defineProperty(holder, 'webChannelTransport', {configurable: true, writable: true, value: arrived});
      connect(arrived);
    }});
  }
  d.addEventListener('nuvelo-channel-out', function (event) {
    if (typeof event.detail !== 'string' || closed)
      return;
    waiting.push(event.detail);
    flush();
  });
  // Whichever of the two scripts runs first, the page's end opens once.
  d.addEventListener('nuvelo-channel-ask', function () {
    d.dispatchEvent(new CustomEvent('nuvelo-channel-open'));
  });
  d.dispatchEvent(new CustomEvent('nuvelo-channel-open'));
  // The program answers with settle (anyone may say this line; the answer is
  // the program's own).
  console.info(@ASK@);
})();)JS";

// In the page's world: the transport the page's channel script finds, made
// only when the relay opens.
const char* const kPageEndSource = R"JS((function () {
  var d = document;
  function open() {
    d.removeEventListener('nuvelo-channel-open', open);
    var transport = {
      onmessage: null,
      send: function (text) {
        d.dispatchEvent(new CustomEvent('nuvelo-channel-out', {detail: String(text)}));
      }
    };
    d.addEventListener('nuvelo-channel-in', function (event) {
      if (typeof transport.onmessage === 'function')
        transport.onmessage({data: event.detail});
    });
    d.addEventListener('nuvelo-channel-close', function () {
      transport.send = function () {};
      if (window.qt && window.qt.webChannelTransport === transport)
        delete window.qt;
    });
    window.qt = {webChannelTransport: transport};
  }
  d.addEventListener('nuvelo-channel-open', open);
  d.dispatchEvent(new CustomEvent('nuvelo-channel-ask'));
})();)JS";

// Such a script runs when a document is created and in the main frame only, so a subframe gets
// neither a relay nor a page end.
QWebEngineScript documentScript(const char* name, quint32 world, const QString& source)
{
    QWebEngineScript script;
    script.setName(QString::fromLatin1(name));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    return script;
}

// The labs folders as written and with their links resolved.
QStringList labsFolders()
{
    // The order is fixed because refresh() compares the whole list with the one it wrote last.
    QStringList folders;
    for (const kelString& folder : {ContentFolders::downloadLabsFolder(), ContentFolders::baseLabsFolder()}) {
        // Qt leaves absoluteFilePath() undefined for an empty path, so a folder that is not set is
        // skipped.
        if (folder.isEmpty())
            continue;
        const QString written = QFileInfo(folder.toQString()).absoluteFilePath();
        // This is empty when the folder does not exist; then only the written form is listed. A
        // folder without links gives the same text twice and is listed once.
        const QString resolved = QFileInfo(written).canonicalFilePath();
        for (const QString& form : {written, resolved})
            if (!form.isEmpty() && !folders.contains(form))
                folders << form;
    }
    return folders;
}

} // namespace

PageChannelRelay::PageChannelRelay(QWebEnginePage* page, QWebChannel* channel) : page_(page)
{
    page_->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    page_->scripts().insert(documentScript(kPageEndScript, QWebEngineScript::MainWorld,
                                           QString::fromLatin1(kPageEndSource)));
    // Must come last here: it installs the relay script through the same path that later updates
    // use.
    refresh();
}

// Exchanges the installed script only. A document already shown keeps the relay it was created
// with; the next one gets the new folders.
void PageChannelRelay::refresh()
{
    const QStringList folders = labsFolders();
    QWebEngineScriptCollection& scripts = page_->scripts();
    const QList<QWebEngineScript> written = scripts.findScripts(QString::fromLatin1(kRelayScript));
    // Equal lists are not enough to stop: on the first call both can be empty while no script has
    // been installed yet.
    if (folders == folders_ && !written.isEmpty())
        return;
    folders_ = folders;
    // insert() does not replace a script of the same name, so without this step two relays would
    // run in each document.
    for (const QWebEngineScript& old : written)
        scripts.remove(old);
    QString source = QString::fromLatin1(kRelaySource);
    // The literals bring their own quotes, which is why the template has none around its
    // placeholders.
    source.replace("@FOLDERS@", HtmlQtBridge::scriptLiteral(QJsonArray::fromStringList(folders)).toQString());
    source.replace("@MARK@", HtmlQtBridge::scriptLiteral(QString::fromLatin1(kHandedTextMark)).toQString());
    source.replace("@SETTLE@", HtmlQtBridge::scriptLiteral(QString::fromLatin1(kSettleFunction)).toQString());
    source.replace("@ASK@", HtmlQtBridge::scriptLiteral(QString::fromLatin1(kAskLine)).toQString());
    scripts.insert(documentScript(kRelayScript, QWebEngineScript::ApplicationWorld, source));
}

// Builds the text that the script compares with its protocol and decoded path. The file /labs/a
// b/index.html gives "file:/labs/a b/index.html", with the space as it is and without query or
// fragment. An address that is neither a local file nor qrc:, the empty one included, is sent as
// null and closes a relay still undecided.
void PageChannelRelay::settle(const QUrl& labPage)
{
    QString shown;
    if (labPage.isLocalFile())
        shown = QStringLiteral("file:") + labPage.toLocalFile();
    else if (labPage.scheme() == QLatin1String("qrc"))
        shown = QStringLiteral("qrc:") + labPage.path();
    const QString argument = shown.isEmpty() ? QStringLiteral("null") : HtmlQtBridge::scriptLiteral(shown).toQString();
    const QString function = QString::fromLatin1(kSettleFunction);
    // The function is missing where the relay script returned early, and the typeof test avoids an
    // error there. A repeated call changes nothing, since the script ignores it once it has
    // decided.
    page_->runJavaScript(QString("if (typeof %1 === 'function') %1(%2);").arg(function, argument),
                         QWebEngineScript::ApplicationWorld);
}

bool PageChannelRelay::isAsking(const QString& consoleLine)
{
    return consoleLine == QLatin1String(kAskLine);
}

// Keeps the query that is already there: an address with x=1 still has it and gains the key
// handedtext beside it.
QUrl PageChannelRelay::handedTextAddress(const QUrl& base)
{
    // An empty base must stay empty; with a query added it would no longer count as empty.
    if (base.isEmpty())
        return base;
    QUrl address(base);
    QUrlQuery query(address);
    query.addQueryItem(QString::fromLatin1(kHandedTextMark), QString());
    address.setQuery(query);
    return address;
}

// Looks for the key alone and ignores its value, as the test in the relay script does.
bool PageChannelRelay::isHandedText(const QUrl& address)
{
    return QUrlQuery(address).hasQueryItem(QString::fromLatin1(kHandedTextMark));
}

} // namespace nuvelo
