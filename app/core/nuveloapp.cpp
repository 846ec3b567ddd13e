#include "app/core/nuveloapp.h"

#include "app/core/labsession.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/data/kelsettinggrants.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"
#include "toolkit/base/guimode.h"
#include "toolkit/views/keldialogfolder.h"
#include "toolkit/views/kelmidiplayer.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/views/kelsoundmanager.h"
#include "toolkit/views/kelsoundplayer.h"
#include "toolkit/views/kelspeech.h"
#include "toolkit/views/kelviewservices.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QSplashScreen>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace nuvelo {

namespace {

NuveloApp* sApp = nullptr;
bool sInitSucceeded = false;
kelString& modulePath()
{
    static auto* path = new kelString();
    return *path;
}

// What the program publishes about itself: read-only to content.
void setHolder(const kelString& name, const kelString& value)
{
    kelDataHolder::setProgramValue(name, value);
}

kelString folderAndWritable(const kelString& folder, bool* writable)
{
    if (writable)
        *writable = kelFileUtils::isFolderWritable(folder);
    return folder;
}

void print(const kelString& text)
{
    std::fputs(text.constData(), stdout);
    std::fflush(stdout);
}

} // namespace

NuveloApp::NuveloApp(int& argc, char** argv) : QApplication(argc, argv), ModelManager(), StatOwner(), Listener()
{
    sApp = this;
    sInitSucceeded = false;
    // The lab's models go with it; their statistics refer to them and go first.
    LabSession::instance().add(this, [this] {
        clearStats();
        removeModel(Broadcaster::kAllModels);
    }, LabSession::Stage::Models);
}

NuveloApp::~NuveloApp()
{
    LabSession::instance().remove(this);
    if (sApp == this)
        sApp = nullptr;
}


NuveloApp* NuveloApp::instance()
{
    return sApp;
}

bool NuveloApp::initSucceeded()
{
    return sInitSucceeded;
}

bool NuveloApp::init(char** argv)
{
    sInitSucceeded = false;
    executablePath_ = kelString(argv && argv[0] ? argv[0] : "");
    anotherInstance_ = !checkSingleInstance();
    if (anotherInstance_)
        return false;
    if (!findBaseDir(executablePath_))
        return false;
    loadProperties();
    setFixedProperties();
    readSettings();
    kelProperty::loadAppSettings();
    // A server stored in the settings file moves the download folder.
    readSettings();
    loadProxySettings();
    applyProxySettings();
    loadSslCertificates();
    showSplash("Loading Application Resources");
    sInitSucceeded = true;
    // The folders first: the manager opens its log when it is made.
    openActionManager();
    if (kelProperty::getProperty("enable.updates").toBool())
        startUpdater(true);
    connect(&stepTimer_, &QTimer::timeout, this, qOverload<>(&NuveloApp::onStepTimer),
            Qt::UniqueConnection);
    connect(&idleTimer_, &QTimer::timeout, this, &NuveloApp::onIdleTimer, Qt::UniqueConnection);
    return true;
}

// One instance per installation and user: a lock file in the user's runtime
// folder, keyed on the canonical base folder (the program's canonical path
// when there is none) and the user, so that an absolute and a relative start
// of one installation, or a start through a link, count as one. The lock is
// held while the object lives; a holder that died leaves a stale lock, which
// the next start takes over.
kelString NuveloApp::instanceKey(const kelString& executablePath)
{
    const kelString base = locateBaseDir(executablePath);
    const QString place = base.isEmpty() ? executablePath.toQString() : base.toQString();
    QString canonical = QFileInfo(place).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QFileInfo(place).absoluteFilePath();
    QString user = qEnvironmentVariable("USER");
#ifdef Q_OS_UNIX
    user += QLatin1Char(':') + QString::number(::getuid());
#endif
    return kelString::fromQString(canonical + QLatin1Char('\n') + user);
}

bool NuveloApp::checkSingleInstance()
{
    if (instanceLock_)
        return true;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const kelString key = instanceKey(executablePath_);
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray(key.constData()), QCryptographicHash::Sha256).toHex();
    auto lock = std::make_unique<QLockFile>(folder + "/nuvelo-" + QString::fromLatin1(hash.left(32)) + ".lock");
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (!lock->removeStaleLockFile() || !lock->tryLock(0))
            return false;
    }
    instanceLock_ = std::move(lock);
    return true;
}

kelString NuveloApp::locateBaseDir(const kelString& executablePath, kelString* appDir, kelStringVector* looked)
{
    kelString path = executablePath;
    path.replace("\\", "/");
    const bool absolute = path.startsWith('/') || (path.size() > 1 && path.at(1) == ':');
    if (!absolute && !path.startsWith('.'))
        path = "./" + path;
    // The folders are made absolute once, here: every file address built
    // from them (pages, access menus, images handed to pages) is then the
    // same whether the program was started by an absolute path, a relative
    // one or from its own folder, and a program started from a folder below
    // its base folder (its own build folder) finds it above the working
    // folder.
    const auto absoluteFolder = [](const kelString& folder) {
        return folder.isEmpty()
                   ? folder
                   : kelString::fromQString(QDir::cleanPath(QFileInfo(folder.toQString()).absoluteFilePath()));
    };
    if (appDir)
        *appDir = absoluteFolder(path.beforeLastChar('/', true));
    const kelString whole = path.isEmpty() ? path : absoluteFolder(path);
    for (kelString candidate = whole; !candidate.isEmpty(); candidate = candidate.beforeLastChar('/', true)) {
        if (kelFileUtils::fileExists(candidate + "/labs/kelProps.xml"))
            return candidate;
        if (looked && candidate != whole)
            looked->push_back(candidate);
    }
    return kelString();
}

kelString NuveloApp::baseDirMissing(const kelStringVector& looked)
{
    kelString message = "No lab content found: none of these folders holds labs/kelProps.xml:";
    for (const kelString& folder : looked)
        message += "\n" + folder;
    if (looked.empty())
        message += " the program's path names no folder.";
    return message;
}

bool NuveloApp::findBaseDir(const kelString& executablePath)
{
    kelStringVector looked;
    const kelString found = locateBaseDir(executablePath, &appDir_, &looked);
    if (found.isEmpty()) {
        kelTools::alert("Warning", baseDirMissing(looked));
        return false;
    }
    baseDir_ = found;
    setHolder("BaseDir", baseDir_);
    // Schools keep the installation read-only: no file dialog opens in it.
    kelTools::setInstallationFolders(baseDir_, {baseDir_ + "/labs", appDir_});
    const kelString common = baseDir_ + "/labs/common";
    if (kelFileUtils::fileExists(common))
        setHolder("LabsCommonPath", common);
    return true;
}

void NuveloApp::loadProperties()
{
    const kelString path = baseDir_ + "/labs/kelProps.xml";
    if (kelProperty::getBoolProperty("dev.mode"))
        print("Loading propeties from: " + path + "\n");
    if (kelXMLElement* root = kelXMLDocument::loadRootElement(path)) {
        kelProperty::loadProperties(root);
        delete root;
    }
    bool found = false;
    const kelString minutes = kelProperty::getProperty("timeout.minutes", &found);
    if (!found || minutes.trimmed().isEmpty())
        return;
    const double value = minutes.toDouble();
    // Zero disables the timer like a negative value: a 0 ms timer would
    // broadcast "IdleTimeout" without pause.
    if (value <= 0) {
        idleTimer_.stop();
        return;
    }
    idleTimer_.setInterval(int(value * 60000));
    idleTimer_.setSingleShot(false);
    idleTimer_.start();
}

void NuveloApp::setFixedProperties()
{
    setHolder("client.version", clientVersion());
    setHolder("server.version", serverVersion());
    setHolder("cache.version", cacheVersion());
#ifdef Q_OS_WIN
    setHolder("FileUrlPrefix", "file:///");
#else
    // Local paths begin with "/" here, so the prefix ends with two slashes.
    setHolder("FileUrlPrefix", "file://");
#endif
    setHolder("VideoExtension", "wmv");
}

kelString NuveloApp::serverTag(const kelString& server)
{
    if (server.trimmed().isEmpty())
        return "default";
    const kelString address = server.trimmed().after("://", false);
    const QUrl url(QStringLiteral("x://") + address.toQString());
    kelString hostAndPort = kelString::fromQString(url.host());
    if (url.port() >= 0)
        hostAndPort += ":" + kelString::number(url.port());
    kelString tag;
    for (char c : hostAndPort) {
        if (c == '.' || c == ':')
            tag.append('-');
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
            tag.append(c);
    }
    return tag.isEmpty() ? kelString("default") : tag;
}

void NuveloApp::readSettings()
{
    const bool plinova = kelProperty::getBoolProperty("plinova.build");
    kelString folderName = plinova ? "Plinova" : "Nuvelo";
    // A year that is no plain name (a page once wrote "../..") moves nothing.
    const kelString year = kelSettingGrants::folderName("academic.year");
    if (!year.isEmpty())
        folderName += " " + year;

    tempDir_ = kelFileUtils::tempPath();
    if (plinova && kelFileUtils::isFolderWritable(tempDir_)) {
        const kelString folder = tempDir_ + "/" + folderName;
        if (kelFileUtils::makePath(folder))
            tempDir_ = folder;
    }

    const kelString root =
        kelProperty::getBoolProperty("plinova.downloadtoappdir") ? baseDir_ : kelFileUtils::homePath();
    downloadDir_ = root + "/" + folderName + "/" + serverTag(kelProperty::getProperty("rest.server"));
    kelFileUtils::makePath(downloadDir_);
    setHolder("DownloadDir", downloadDir_);
    kelProperty::setUserDataFolder(userDataDir());
    // What a save cut short (the program killed while writing) left of its
    // temporary files in the user's folders, where the program writes.
    kelTextFile::removeTemporaries(userDataDir());
}

// Only the proxy settings are taken from the proxy file, so that it cannot
// redirect the server, the updates or developer mode.
void NuveloApp::loadProxySettings()
{
    if (!kelProperty::getBoolProperty("proxy.enabled"))
        return;
    kelXMLElement* element = kelXMLElement::fromFile(baseDir_ + "/labs/proxy_config.xml");
    if (!element)
        return;
    kelXMLElementVector children;
    element->getAllChildren(children);
    for (kelXMLElement* child : children) {
        kelString name = child->getChildText("name");
        if (name.isEmpty())
            name = child->getChildText("Name");
        if (name.isEmpty())
            name = child->getAttribute("name");
        if (!name.startsWith("proxy.")) {
            element->removeChild(child);
            delete child;
        }
    }
    kelProperty::loadProperties(element);
    delete element;
}

// Certificates beside the executable become trusted authorities for every
// SSL connection; each one added is logged with its fingerprint.
void NuveloApp::loadSslCertificates()
{
    if (appDir_.isEmpty())
        return;
    const kelStringVector names = kelFileUtils::listFiles(appDir_, true, "crt", false);
    for (const kelString& name : names) {
        if (!name.endsWith(".crt"))
            continue;
        const kelString path = appDir_ + "/" + name;
        kelString text;
        if (!kelTextFile::readTextFile(path, text))
            continue;
        const QSslCertificate certificate(QByteArray(text), QSsl::Pem);
        if (certificate.isNull()) {
            kelTools::alert("Certificate Error", "Error adding SSL certificate from " + path + "\n");
            continue;
        }
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(configuration);
        print("Added SSL certificate from: " + path + "\n");
        print("\tSHA-256 fingerprint: " + kelString(certificate.digest(QCryptographicHash::Sha256).toHex(':')) + "\n");
    }
}

kelString NuveloApp::getBaseDir(bool* writable) const
{
    return folderAndWritable(baseDir_, writable);
}

kelString NuveloApp::getTempDir(bool* writable) const
{
    return folderAndWritable(tempDir_, writable);
}

kelString NuveloApp::getDownloadDir(bool* writable) const
{
    return folderAndWritable(downloadDir_, writable);
}

kelString NuveloApp::getLabsDir(bool create) const
{
    const kelString folder = downloadDir_ + "/labs";
    if (create)
        kelFileUtils::makePath(folder);
    return folder;
}

kelString NuveloApp::userDataDir() const
{
    return downloadDir_.beforeLastChar('/', false);
}

kelString NuveloApp::downloadDir()
{
    return sApp ? sApp->getDownloadDir() : kelString();
}

void NuveloApp::setCurrentModulePath(const kelString& path)
{
    modulePath() = path;
    setHolder("CurrentLabPath", path);
    setHolder("CurrentModulePath", path);
    const kelString folder = path.beforeLastChar('/', false);
    setHolder("CurrentLabsDirPath", folder);
    setHolder("CurrentModulesDirPath", folder);
}

kelString NuveloApp::currentModulePath()
{
    return modulePath();
}

void NuveloApp::setCurrentModule(const kelString& name)
{
    const kelString previous = kelDataHolder::getProgramValue("CurrentLab");
    currentModule_ = name;
    setHolder("PreviousLab", previous);
    setHolder("CurrentLab", name);
    setHolder("CurrentLabUnversioned", name);
    setHolder("PreviousModule", previous);
    setHolder("CurrentModule", name);
    setHolder("CurrentModuleUnversioned", name);
    if (isVersionText(name.afterLastChar('_', true))) {
        const kelString unversioned = name.beforeLastChar('_', true);
        setHolder("CurrentLabUnversioned", unversioned);
        setHolder("CurrentModuleUnversioned", unversioned);
    }
}

kelString NuveloApp::currentModule()
{
    return sApp ? sApp->getCurrentModule() : kelString();
}

void NuveloApp::setCurrentExperiment(const kelString& name)
{
    const kelString previous = kelDataHolder::getProgramValue("CurrentExperiment");
    currentExperiment_ = name;
    setHolder("PreviousExperiment", previous);
    setHolder("CurrentExp", name);
    setHolder("CurrentExperiment", name);
}

bool NuveloApp::isVersionText(const kelString& text)
{
    if (text.isEmpty())
        return false;
    bool number = false;
    text.toQString().toDouble(&number);
    if (number)
        return true;
    static const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+\\.?\\d*$"));
    return version.match(text.toQString()).hasMatch();
}

kelString NuveloApp::getFileUrlPrefix()
{
    return kelDataHolder::getProgramValue("FileUrlPrefix");
}

kelString NuveloApp::normalizeFileUrl(const kelString& text)
{
    if (text.indexOf("file:///") >= 0)
        return text;
    kelString result = text;
    result.replace("file://", "file:///");
    return result;
}

bool NuveloApp::hasDefaultUser()
{
    return kelProperty::getBoolProperty("default.user");
}

void NuveloApp::openUrl(const kelString& text)
{
    QDesktopServices::openUrl(QUrl(text.toQString(), QUrl::TolerantMode));
}

void NuveloApp::launchDetached(const kelString& path)
{
    if (kelFileUtils::fileExists(path))
        QProcess::startDetached(path.toQString(), {});
}

void NuveloApp::showSplash(const kelString& message)
{
    // An alert took the splash screen down (it is deleted later): a new one
    // is made.
    if (splash_ && splash_->isHidden())
        splash_ = nullptr;
    if (!splash_) {
        kelString path = kelProperty::getProperty("splash.image");
        // The start-up image serves only until the first lab has loaded.
        const kelString startup = kelProperty::getProperty("splash.image.startup");
        if (!startup.isEmpty() && !isStartupLabLoaded())
            path = startup;
        if (path.isEmpty() || !kelFileUtils::fileExists(path))
            path = baseDir_ + "/labs/" + kelSettingGrants::folderName("startup.lab") + "/images/splash.jpg";
        QPixmap image;
        if (image.load(path.toQString()))
            splash_ = new QSplashScreen(image);
    }
    if (!splash_)
        return;
    setSplashMessage(message);
    splash_->show();
    kelTools::pauseBriefly();
}

void NuveloApp::setSplashMessage(const kelString& message)
{
    if (!splash_)
        return;
    const kelString text = "Application Version: " + clientVersion() + "\n\n" + message + "\n\n\n";
    splash_->showMessage(text.toQString(),
                         Qt::AlignHCenter | Qt::AlignBottom, Qt::white);
}

void NuveloApp::hideSplash()
{
    if (!splash_)
        return;
    splash_->hide();
    splash_->deleteLater();
    splash_ = nullptr;
}

void NuveloApp::startUpdater(bool)
{
}

NuveloApp::CloudWorkers& NuveloApp::cloudWorkers()
{
    static auto* workers = new CloudWorkers();
    return *workers;
}

// One bounded wait: a second for the lock, ten for the transfers.
void NuveloApp::waitForCloudWorkers()
{
    CloudWorkers& workers = cloudWorkers();
    if (!workers.mutex.tryLock(1000))
        return;
    if (workers.running > 0)
        workers.finished.wait(&workers.mutex, QDeadlineTimer(10000));
    workers.mutex.unlock();
}

void NuveloApp::onIdleTimer()
{
    Broadcaster broadcaster(3);
    broadcaster.broadcast("IdleTimeout", Broadcaster::kAllModels);
    if (idleTimer_.interval() >= 0)
        idleTimer_.start();
}

void NuveloApp::handleEvent(kelEvent event, Broadcaster* sender)
{
    if (event.isEvent("AboutToQuit")) {
        waitForCloudWorkers();
        return;
    }
    if (event.isEvent("ModelStepFailed")) {
        for (const auto& entry : getModelMap()) {
            if (static_cast<BroadcastCollector*>(entry.second) == sender) {
                kelString message = event.getArgument("Message");
                stepFailed(entry.second, message);
                return;
            }
        }
        return;
    }
    if (event.isEvent(kelProperty::kSettingChangedEvent)) {
        const kelString setting = event.getArgument("Setting");
        if (setting.indexOf("proxy") >= 0) {
            applyProxySettings();
            return;
        }
        // The REST server names the download folder; with reinitialisation
        // off nothing is read again.
        if (kelProperty::getBoolProperty("disable.runtime.reinitialization"))
            return;
        if (setting == "rest.server")
            reinitializeApplication();
        else if (setting == "server.environment.list" || setting == "server.id")
            readSettings();
    }
}

} // namespace nuvelo
