// The REST event log: which events a selection writes, entry names, pruning,
// collecting sessions into a zip and deciphering it.
#include "app/web/restcall.h"
#include "app/web/restlogger.h"
#include "app/web/student.h"
#include "tests/app/web/websupport.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/io/kelziparchive.h"
#include "toolkit/text/keltextcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using nuvelo::Logger;
using nuvelo::RestCall;
using nuvelo::Student;

namespace {

// Sorted by name, because the tests take index i for the i-th entry written. A session folder that
// does not exist gives an empty list.
QStringList entriesOf(const Logger& logger)
{
    return QDir(kelString(logger.folder() + "/" + logger.sessionId()).toQString()).entryList(QDir::Files, QDir::Name);
}

// The end of the name decides how an entry is read: "__PT__" marks plain text, returned as it
// stands, and other entries are unscrambled with the Logger's pass phrase.
kelString readEntry(const Logger& logger, const QString& name)
{
    kelString text;
    kelTextFile::readTextFile(logger.folder() + "/" + logger.sessionId() + "/" + kelString::fromQString(name), text);
    return name.endsWith("__PT__") ? text : kelTextCodec::unscramble(Logger::passPhrase(), true, text);
}

// The folder is made first, as QFile::open creates a file but not its directories. A failed ASSERT
// leaves this helper alone; the calling test goes on.
void writeLogEntry(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(RestLoggerTest, TheSelectionDecidesWhichEventsAreWritten)
{
    webtest::Labs::get();
    struct Case
    {
        const char* selection;
        std::vector<const char*> written;
        bool withResponse;
    };
    // "All" counts in either case, but only as the whole selection: beside "Error IncludeBody" it
    // adds nothing, so just the error event is written, with its response. Plain event names write
    // their entries without the response.
    const Case cases[] = {
        {"SentToServer,ResponseFromServer", {"SentToServer", "ResponseFromServer"}, false},
        {"aLL", {"ReceivedByClient", "SentToServer", "ResponseFromServer", "Error: response timed out."}, true},
        {"All,Error IncludeBody", {"Error: response timed out."}, true},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        QThread::msleep(2); // a session folder of its own for each case
        kelProperty::setProperty("restservice.log.events", c.selection);
        Student student("logger", "pw");
        RestCall call(nullptr);
        call.Path = "/restservices/x";
        call.Response = "the answer";
        for (const char* event : {"ReceivedByClient", "SentToServer", "ResponseFromServer", "Error: response timed out."})
            student.logRestEvent(&call, event);
        // This holds for the empty selection too: the session has a logger that writes nothing,
        // and the next line dereferences it.
        ASSERT_NE(student.logger(), nullptr);
        const QStringList names = entriesOf(*student.logger());
        // The sizes must agree before the loop, which indexes c.written by the position in names.
        ASSERT_EQ(names.size(), int(c.written.size())) << c.selection;
        for (int i = 0; i < names.size(); ++i) {
            const kelString text = readEntry(*student.logger(), names[i]);
            const int event = text.indexOf(kelString("<LogEvent>" + kelString(c.written[size_t(i)]) + "</LogEvent>"));
            EXPECT_TRUE(text.startsWith("\n<RestCall>")) << text.constData();
            EXPECT_GT(event, 0) << c.selection << ": " << text.constData();
            EXPECT_LT(event, text.indexOf("<Path>")) << text.constData(); // the first child
            EXPECT_EQ(text.indexOf("the answer") >= 0, c.withResponse) << c.selection;
        }
    }
    // The property outlives this test, so it is emptied to keep later sessions from logging.
    kelProperty::setProperty("restservice.log.events", "");
}

TEST(RestLoggerTest, EntriesInOneMillisecondDifferAndPlainOnesNeedDevMode)
{
    QTemporaryDir folder;
    Logger logger(kelString::fromQString(folder.path()), "_REST_LOG");
    // This setting alone changes nothing: "one" and "two" are still scrambled. dev.mode is set
    // after the logger was made and still applies to "three", so the properties are looked up
    // while logging, not at construction.
    kelProperty::setProperty("restservice.log.unencrypted", "true");
    ASSERT_TRUE(logger.log("one"));
    ASSERT_TRUE(logger.log("two"));
    kelProperty::setProperty("dev.mode", "true");
    ASSERT_TRUE(logger.log("three"));
    const QStringList names = entriesOf(logger);
    ASSERT_EQ(names.size(), 3);
    // The counter at the end keeps rising from entry to entry, so names differ even when their
    // time part is the same.
    EXPECT_TRUE(names[0].endsWith("-0"));
    EXPECT_TRUE(names[1].endsWith("-1"));
    EXPECT_TRUE(names[2].endsWith("-2__PT__"));
    EXPECT_EQ(readEntry(logger, names[2]), "three");
    kelString raw;
    // Read past readEntry on purpose, to see the stored text itself and not its unscrambled form.
    kelTextFile::readTextFile(logger.folder() + "/" + logger.sessionId() + "/" + kelString::fromQString(names[0]), raw);
    EXPECT_NE(raw, "one");
    EXPECT_EQ(readEntry(logger, names[0]), "one");

    // Deciphering mixes plain and scrambled entries into one document.
    ASSERT_TRUE(logger.collectLogs(QDateTime(), 1));
    // This needs the zip that collectLogs has just written, and leaves the joined entries beside
    // it under the zip's path plus ".xml".
    ASSERT_TRUE(logger.decryptLogs());
    kelString document;
    ASSERT_TRUE(kelTextFile::readTextFile(logger.zipPath() + ".xml", document));
    EXPECT_EQ(document, "<LogEntries>\none\ntwo\nthree\n</LogEntries>\n");
    kelProperty::setProperty("restservice.log.unencrypted", "");
    kelProperty::setProperty("dev.mode", "");
}

TEST(RestLoggerTest, CollectingTakesTheNewestOrRecentSessions)
{
    QTemporaryDir folder;
    const QString root = folder.path();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 day = 24 * 3600 * 1000LL;
    // A session folder is named by its time in milliseconds. The folders are all created now, so
    // their age of 10, 3 or 1 days can come from the name alone, not from the file system.
    const qint64 sessions[] = {now - 10 * day, now - 3 * day, now - day};
    for (qint64 session : sessions)
        writeLogEntry(QString("%1/%2/%3-0").arg(root).arg(session).arg(session), "entry");
    writeLogEntry(root + "/notes/123456789012-0", "not a session");

    Logger logger(kelString::fromQString(root), "_REST_LOG");
    // Each run unpacks into a new folder, so names left by an earlier archive cannot satisfy a
    // later check. The logger writes no entry here, so its own session does not show up in the
    // results.
    auto collected = [&](const QDateTime& since, int n) {
        EXPECT_TRUE(logger.collectLogs(since, n));
        QTemporaryDir out;
        kelZipArchive zip;
        EXPECT_TRUE(zip.openZip(logger.zipPath()));
        zip.unzip(kelString::fromQString(out.path()));
        return QDir(out.path()).entryList(QDir::Files, QDir::Name);
    };
    auto name = [](qint64 session) { return QString("%1-0").arg(session); };
    EXPECT_EQ(collected(QDateTime(), 2), (QStringList{name(sessions[1]), name(sessions[2])}));
    // With -1 the count sets no limit and the date decides: seven days back keeps the sessions of
    // 3 and 1 days and drops the one of 10.
    EXPECT_EQ(collected(QDateTime::currentDateTimeUtc().addDays(-7), -1),
              (QStringList{name(sessions[1]), name(sessions[2])}));
    // n = 0: an empty archive (its end record alone, which the reader refuses to open).
    EXPECT_TRUE(logger.collectLogs(QDateTime(), 0));
    // A zip's end record without a comment is 22 bytes long, so this size means no entry at all.
    EXPECT_EQ(QFileInfo(logger.zipPath().toQString()).size(), 22);
    EXPECT_FALSE(QDir(root + "/_REST_LOG__TEMP__").exists());

    // Pruning removes old sessions only; other folders stay.
    logger.deleteOldLogs(QDateTime::currentDateTimeUtc().addDays(-7));
    // The same seven-day limit: the session of 10 days goes, the one of 3 days stays.
    EXPECT_FALSE(QDir(QString("%1/%2").arg(root).arg(sessions[0])).exists());
    EXPECT_TRUE(QDir(QString("%1/%2").arg(root).arg(sessions[1])).exists());
    EXPECT_TRUE(QDir(root + "/notes").exists());
}

TEST(RestLoggerTest, LoggersAreRegisteredWhileTheyLive)
{
    QTemporaryDir folder;
    // The count is taken relative to this value, since other loggers may be registered already.
    const size_t before = Logger::registered().size();
    {
        // The inner block ends this Logger's life before the last check. A new one is added at the
        // end of the list, and its destructor takes it out again.
        Logger logger(kelString::fromQString(folder.path()), "_REST_LOG");
        ASSERT_EQ(Logger::registered().size(), before + 1);
        EXPECT_EQ(Logger::registered().back(), &logger);
    }
    EXPECT_EQ(Logger::registered().size(), before);
}
