/*
 * Decides for the requests on the default profile whether a local file may be loaded, and installs
 * that decision together with the settings it goes with.
 */
#include "app/web/pagerequestfilter.h"

#include "app/web/pageaccess.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtDebug>

namespace nuvelo {

void PageRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl address = info.requestUrl();
    if (!address.isLocalFile())
        return;
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    // Both conditions are needed: a frame or resource request without an initiator is still
    // checked below.
    if (mainFrame && info.initiator().isEmpty())
        return;
    if (PageAccess::mayLoadFile(info.firstPartyUrl(), address, mainFrame))
        return;
    qWarning("Refused the load of %s by the page %s: it lies outside the folders the page may read",
             qPrintable(address.toLocalFile()), qPrintable(info.firstPartyUrl().toString()));
    info.block(true);
}

void installPageRequests()
{
    // Set on the first call and never reset, so later calls change neither the settings nor the
    // interceptor.
    static PageRequestFilter* filter = nullptr;
    if (filter)
        return;
    QWebEngineSettings* web = QWebEngineSettings::globalSettings();
    web->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    filter = new PageRequestFilter(QCoreApplication::instance());
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(filter);
}

} // namespace nuvelo
