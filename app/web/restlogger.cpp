/*
 * Writes REST events as one small file each and later gathers them into a readable document. log
 * adds entries to the folder of the current session; collectLogs copies the entries of chosen
 * sessions into a temporary folder and zips it; decryptLogs needs that zip and joins its entries
 * into one XML text. Names carry the order throughout: folders and entries begin with UTC
 * milliseconds, so sorting by name sorts by time. Writing and deciphering must use the same pass
 * phrase.
 */
#include "app/web/restlogger.h"

#include "toolkit/base/kelliveinstances.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/io/kelziparchive.h"
#include "toolkit/text/keltextcodec.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

namespace nuvelo {

namespace {

using LiveLoggers = kelLiveInstances<Logger>;

// Keeps folders of other kinds out of pruning and collecting; an empty name does not count as
// digits.
bool isAllDigits(const QString& name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); });
}

// Session folders (all-digit names) of a log folder, in name order.
QStringList sessionFolders(const kelString& folder)
{
    QStringList sessions;
    for (const kelString& name : kelFileUtils::listFiles(folder, false, "", true)) {
        if (isAllDigits(name.toQString()))
            sessions << name.toQString();
    }
    return sessions;
}

// The wait cursor while a long file operation runs (graphical program only).
class WaitCursor
{
public:
    // The cast gives null in a program without widgets, where no cursor may be set. The answer is
    // kept so that the destructor restores just what was set here.
    WaitCursor() : shown_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (shown_)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (shown_)
            QApplication::restoreOverrideCursor();
    }

private:
    bool shown_;
};

// The pass phrase used when the setting names none.
const char* const kBuiltInPassPhrase = "Kl9#vRt2!mQz7$wPx4e";

} // namespace

Logger::Logger(const kelString& folder, const kelString& name) : folder_(folder), name_(name)
{
    // The registry holds plain pointers, so the destructor has to take this one out again.
    LiveLoggers::join(this);
    startSession();
}

Logger::~Logger()
{
    LiveLoggers::leave(this);
}

const std::vector<Logger*>& Logger::registered()
{
    return LiveLoggers::all();
}

// Read afresh at each use. Entries written under one setting can be deciphered only while the same
// setting is in force.
kelString Logger::passPhrase()
{
    return kelProperty::getStringProperty("restservice.log.passphrase", kBuiltInPassPhrase);
}

bool Logger::writesPlainEntries()
{
    return kelProperty::getBoolProperty("restservice.log.unencrypted") &&
           kelProperty::getBoolProperty("dev.mode");
}

void Logger::startSession()
{
    sessionId_ = kelString(QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
    counter_ = 0;
}

bool Logger::log(const kelString& text)
{
    kelFileUtils::makePath(folder_);
    // The counter separates entries of the same millisecond: 1700000000123-0 is followed by
    // 1700000000123-1.
    kelString path = folder_ + "/" + sessionId_ + "/" +
                     kelString(QByteArray::number(QDateTime::currentMSecsSinceEpoch())) + "-" +
                     kelString(QByteArray::number(counter_));
    // Counted before the write, so a failed entry does not give its number to the next one.
    ++counter_;
    const bool plain = writesPlainEntries();
    // The mark in the name tells decryptLogs to take the text as it is.
    if (plain)
        path += "__PT__";
    const kelString content = plain ? text : kelTextCodec::scramble(passPhrase(), true, text);
    if (kelTextFile::writeTextFile(path, content))
        return true;
    // Removes what a failed write may have left, so that collecting does not pick up part of an
    // entry.
    QFile::remove(path.toQString());
    return false;
}

void Logger::deleteOldLogs(const QDateTime& before)
{
    const qint64 limit = before.toMSecsSinceEpoch();
    for (const QString& session : sessionFolders(folder_)) {
        bool ok = false;
        const qint64 started = session.toLongLong(&ok);
        // A session is judged by its start, so entries written after the limit go with an older
        // session. A name too long for a 64-bit number fails the conversion and stays.
        if (ok && started < limit)
            kelFileUtils::removeFolder(folder_ + "/" + kelString::fromQString(session));
    }
}

// A sessions value of 0 or more takes that many of the newest sessions and ignores since; a
// negative one takes those started after since.
bool Logger::collectLogs(const QDateTime& since, int sessions)
{
    WaitCursor cursor;
    const kelString collecting = zipPath() + "__TEMP__";
    // Leftovers of an interrupted run would otherwise end up in the new zip.
    kelFileUtils::removeFolder(collecting);
    if (!kelFileUtils::makePath(collecting))
        return false;
    QStringList taken = sessionFolders(folder_);
    if (sessions >= 0) {
        // The list is oldest first, so the newest are at its end: of 5 sessions, 2 wanted means
        // starting at index 3. Asking for more than there are starts at 0 and takes them all.
        taken = taken.mid(qMax(0, taken.size() - sessions));
    } else {
        const qint64 limit = since.toMSecsSinceEpoch();
        QStringList newer;
        for (const QString& session : taken) {
            if (session.toLongLong() > limit)
                newer << session;
        }
        taken = newer;
    }
    for (const QString& session : taken) {
        const QString from = kelString(folder_ + "/").toQString() + session;
        for (const QString& entry : QDir(from).entryList(QDir::Files, QDir::Name)) {
            bool ok = false;
            // Accepts names shaped like 1700000000123-0: the first 12 characters must form a
            // number and the dash must stand at index 13, after 13 digits of milliseconds. The
            // length is tested before at(13) is read.
            entry.left(12).toLongLong(&ok);
            if (!ok || entry.size() < 14 || entry.at(13) != '-')
                continue;
            QFile::copy(from + "/" + entry, collecting.toQString() + "/" + entry);
        }
    }
    kelZipArchive zip;
    // The chain stops at the first step that fails; the temporary folder is removed either way.
    const bool written = zip.newZip(zipPath()) && zip.appendFiles(collecting, true) && zip.writeZipAndClose();
    kelFileUtils::removeFolder(collecting);
    return written;
}

bool Logger::decryptLogs()
{
    const kelString zipFile = zipPath();
    if (!kelFileUtils::fileExists(zipFile))
        return false;
    QFile document(kelString(zipFile + ".xml").toQString());
    if (!document.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    WaitCursor cursor;
    document.write("<LogEntries>\n");
    const kelString extracted = zipFile + "_temp";
    kelFileUtils::removeFolder(extracted);
    kelZipArchive zip;
    if (zip.openZip(zipFile) && zip.unzip(extracted) >= 0) {
        QStringList files;
        QDirIterator it(extracted.toQString(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // The directory iterator promises no order. Sorting the paths puts the entries in order of
        // time.
        files.sort();
        for (const QString& file : files) {
            kelString text;
            // An entry that cannot be read is left out and the rest still go into the document.
            if (!kelTextFile::readTextFile(kelString::fromQString(file), text))
                continue;
            if (!file.contains("__PT__"))
                text = kelTextCodec::unscramble(passPhrase(), true, text);
            document.write(text);
            document.write("\n");
        }
    }
    document.write("</LogEntries>\n");
    document.close();
    kelFileUtils::removeFolder(extracted);
    return true;
}

} // namespace nuvelo
