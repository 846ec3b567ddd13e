/*
 * Checks reading, writing, appending and cleaning up of text files against real files in a
 * temporary folder. Most tests place raw bytes with put() or write through kelTextFile, then
 * compare the text, the status code or the stored bytes. Compressed and enciphered envelopes are
 * made with kelTextCodec, so the codec and the file layer are exercised together. The macro
 * expander is state shared outside the fixture, so the test that sets it puts the previous one
 * back. The last tests drive the stream interface and the worker thread.
 */
#include "toolkit/text/kelmacrohook.h"
#include "toolkit/io/keltextfile.h"

#include "tests/support/filesizelimit.h"
#include "toolkit/text/keltextcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// gtest builds a new fixture object for each test, so each starts with an empty folder of its own
// and file names can be reused between tests.
class KelTextFileTest : public ::testing::Test
{
protected:
    kelString path(const char* name) const { return kelString::fromQString(dir.path()) + "/" + name; }

    // It returns void because the ASSERT macros need that. A failed assertion leaves put() but not
    // the calling test. The file is closed when f goes out of scope, so the bytes are on disk
    // before the caller reads them.
    static void put(const kelString& file, const QByteArray& bytes)
    {
        QFile f(file.toQString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // The marker text keeps a missing file apart from an empty one, which would otherwise both
    // give an empty array.
    static QByteArray bytesOf(const kelString& file)
    {
        QFile f(file.toQString());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
};

TEST_F(KelTextFileTest, ReadStatuses)
{
    int status = 0;
    // The stale value shows that a failed read clears the text instead of leaving what the caller
    // had in it.
    kelString text = "stale";
    put(path("empty.txt"), "");
    // An existing file of zero bytes is reported as failed, just like a missing one.
    EXPECT_FALSE(kelTextFile::readTextFile(path("empty.txt"), text, "", &status));
    EXPECT_EQ(status, kelTextFile::StatusFailed);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(kelTextFile::readTextFile(path("missing.txt"), text, "", &status));
    EXPECT_EQ(status, kelTextFile::StatusFailed);

    put(path("plain.txt"), "line one\r\nline two\nend\r");
    EXPECT_TRUE(kelTextFile::readTextFile(path("plain.txt"), text, "", &status));
    EXPECT_EQ(status, kelTextFile::StatusPlain);
    // Each "\r\n" becomes "\n", while the lone "\r" at the end has no "\n" after it and stays.
    EXPECT_EQ(text, "line one\nline two\nend\r");
}

TEST_F(KelTextFileTest, EncipheredEnvelopeNeedsTheKey)
{
    kelString env, text;
    ASSERT_TRUE(kelTextCodec::wrapEnvelope("K", "the settings", env));
    put(path("s.settings"), env);

    int status = 0;
    // Without a key the read still succeeds, but hands back the envelope as stored. The caller can
    // tell this from StatusCompressed where StatusEnciphered would mean opened text.
    EXPECT_TRUE(kelTextFile::readTextFile(path("s.settings"), text, "", &status));
    EXPECT_EQ(status, kelTextFile::StatusCompressed);
    EXPECT_EQ(text, env);

    EXPECT_TRUE(kelTextFile::readTextFile(path("s.settings"), text, "K", &status));
    EXPECT_EQ(status, kelTextFile::StatusEnciphered);
    EXPECT_EQ(text, "the settings");

    // A wrong key is a failure, unlike an empty one, and the text is cleared rather than filled
    // with the envelope.
    EXPECT_FALSE(kelTextFile::readTextFile(path("s.settings"), text, "not K", &status));
    EXPECT_EQ(status, kelTextFile::StatusFailed);
    EXPECT_EQ(text, "");
}

TEST_F(KelTextFileTest, EnvelopeSniffCoversTheFirst25Characters)
{
    kelString env;
    ASSERT_TRUE(kelTextCodec::wrapEnvelope("", "inner text", env));
    // "<Compressed" is 11 characters: starting at 14 it ends on the 25th.
    put(path("at14.txt"), QByteArray(14, 'x') + env);
    put(path("at15.txt"), QByteArray(15, 'x') + env);

    int status = 0;
    kelString text;
    EXPECT_TRUE(kelTextFile::readTextFile(path("at14.txt"), text, "", &status));
    EXPECT_EQ(status, kelTextFile::StatusCompressed);
    // The 14 characters before the envelope are dropped: the result is the content alone.
    EXPECT_EQ(text, "inner text");

    // With 15 characters in front, the marker ends on the 26th, one past the sniffed range, so the
    // whole file counts as plain text.
    EXPECT_TRUE(kelTextFile::readTextFile(path("at15.txt"), text, "", &status));
    EXPECT_EQ(status, kelTextFile::StatusPlain);
    EXPECT_EQ(text, QByteArray(15, 'x') + env);
    // readEnvelopeFile is not bound to that range and finds the envelope further in.
    EXPECT_TRUE(kelTextFile::readEnvelopeFile(path("at15.txt"), text));
    EXPECT_EQ(text, "inner text");

    // Percent encoding turns "<" into "%3C", so the marker is no longer there literally. The
    // reader has to recognise the encoded form too.
    put(path("pct.txt"), env.toPercentEncoding());
    EXPECT_TRUE(kelTextFile::readTextFile(path("pct.txt"), text, "", &status));
    EXPECT_EQ(status, kelTextFile::StatusCompressed);
    EXPECT_EQ(text, "inner text");
}

TEST_F(KelTextFileTest, DamagedEnvelopesFailToRead)
{
    // Both tags are in place, so the sniff accepts the file and the failure comes from the
    // payload. It is not passed off as plain text.
    put(path("damaged.txt"), "<Compressed>bm90IHpsaWI=</Compressed>");
    int status = 0;
    kelString text;
    EXPECT_FALSE(kelTextFile::readTextFile(path("damaged.txt"), text, "", &status));
    EXPECT_EQ(status, kelTextFile::StatusFailed);

    put(path("plain.txt"), "no envelope anywhere");
    // readEnvelopeFile demands an envelope: text that readTextFile would return with StatusPlain
    // is a failure here.
    EXPECT_FALSE(kelTextFile::readEnvelopeFile(path("plain.txt"), text));
    EXPECT_EQ(text, "");
}

TEST_F(KelTextFileTest, WriteCompressedEnvelope)
{
    const kelString text = "short text";
    ASSERT_TRUE(kelTextFile::writeTextFile(path("c.txt"), text, true));
    const QByteArray stored = bytesOf(path("c.txt"));
    ASSERT_TRUE(stored.startsWith("<Compressed>"));
    ASSERT_TRUE(stored.endsWith("</Compressed>"));
    // The opening tag has 12 characters and the closing one 13, so skipping 12 and taking size -
    // 25 leaves just the base64 payload. A stored text of 45 characters would have 20 of payload.
    EXPECT_EQ(qUncompress(QByteArray::fromBase64(stored.mid(12, stored.size() - 25))), text);

    int status = 0;
    kelString back;
    EXPECT_TRUE(kelTextFile::readTextFile(path("c.txt"), back, "", &status));
    EXPECT_EQ(status, kelTextFile::StatusCompressed);
    EXPECT_EQ(back, text);

    // Already an envelope: not wrapped twice.
    ASSERT_TRUE(kelTextFile::writeTextFile(path("again.txt"), kelString(stored), true));
    EXPECT_EQ(bytesOf(path("again.txt")), stored);
}

TEST_F(KelTextFileTest, RewrapsWithTheNewKey)
{
    kelString envK, back;
    ASSERT_TRUE(kelTextCodec::wrapEnvelope("K", "moved secret", envK));
    // The key to write with comes first, then the key that opens the given envelope. The compress
    // flag is false, yet the result is enciphered because a key is given.
    ASSERT_TRUE(kelTextFile::writeTextFile(path("l.txt"), envK, false, "L", "K"));
    int status = 0;
    EXPECT_TRUE(kelTextFile::readTextFile(path("l.txt"), back, "L", &status));
    EXPECT_EQ(status, kelTextFile::StatusEnciphered);
    EXPECT_EQ(back, "moved secret");
    // The old key must stop working, which shows the content was enciphered anew and not just
    // copied. The status pointer may be left out.
    EXPECT_FALSE(kelTextFile::readTextFile(path("l.txt"), back, "K"));

    // The previous key does not open it: nothing is written.
    put(path("keep.txt"), "old content");
    EXPECT_FALSE(kelTextFile::writeTextFile(path("keep.txt"), envK, false, "L", "wrong"));
    EXPECT_EQ(bytesOf(path("keep.txt")), "old content");
}

TEST_F(KelTextFileTest, EncipheringIsNeverSkipped)
{
    // Holds "<Compressed" in its first characters without being an envelope.
    const kelString text = "<a><Compressed>x</Compressed></a>";
    // A mere sniff for the marker would take this text for a finished envelope and store it
    // readable. With a key given, it has to be wrapped all the same.
    ASSERT_TRUE(kelTextFile::writeTextFile(path("e.txt"), text, false, "K"));
    EXPECT_TRUE(bytesOf(path("e.txt")).startsWith("<CompressedEncrypted>"));
    kelString back;
    int status = 0;
    EXPECT_TRUE(kelTextFile::readTextFile(path("e.txt"), back, "K", &status));
    EXPECT_EQ(status, kelTextFile::StatusEnciphered);
    EXPECT_EQ(back, text);

    // An envelope whose content is itself an envelope cannot be enciphered
    // (wrapping refuses envelopes): the write fails rather than store it unenciphered.
    kelString inner;
    ASSERT_TRUE(kelTextCodec::wrapEnvelope("", "x", inner));
    // Put together by hand in the envelope format, since wrapEnvelope refuses content that is
    // itself an envelope.
    const kelString doubled = "<Compressed>" + qCompress(inner, 9).toBase64() + "</Compressed>";
    EXPECT_FALSE(kelTextFile::writeTextFile(path("n.txt"), doubled, false, "K", ""));
    EXPECT_FALSE(QFile::exists(path("n.txt").toQString()));
}

TEST_F(KelTextFileTest, FileUrlsAndMissingFolders)
{
    const kelString deep = path("new/sub/file.txt");
    // The folders new/sub do not exist yet, so writeTextFile has to create them. The path starts
    // with "/", so this URL has three slashes and the one further down has four; both must lead to
    // the same file.
    ASSERT_TRUE(kelTextFile::writeTextFile("file://" + deep, "via url"));
    EXPECT_EQ(bytesOf(deep), "via url");
    kelString back;
    EXPECT_TRUE(kelTextFile::readTextFile("file://" + deep, back));
    EXPECT_EQ(back, "via url");
    // A URL made by putting "file:///" before an absolute path.
    EXPECT_TRUE(kelTextFile::readTextFile("file:///" + deep, back));
    EXPECT_EQ(back, "via url");
    EXPECT_TRUE(kelTextFile::fileContainsText("file://" + deep, "url", ""));
}

TEST_F(KelTextFileTest, FailedWritesLeaveTheOldFile)
{
    put(path("model.xml"), "<old/>");
    // Below and above Qt's write buffer: the short write shows up at the flush
    // or at once.
    for (int size : {5000, 50000}) {
        // The results are kept in variables and checked after the limit's block ends, because a
        // failing EXPECT would print while the limit holds.
        bool limited = false, written = true, appended = true;
        {
            // Nothing may print while the limit holds (the test log is a file too).
            FileSizeLimit limit(64);
            limited = limit.active();
            written = kelTextFile::writeTextFile(path("model.xml"), QByteArray(size, 'n'));
            appended = kelTextFile::writeTextFilePlain(path("log.txt"), QByteArray(size, 'a'));
        }
        // Without an active limit the writes would simply succeed, and the checks below would say
        // nothing about short writes.
        ASSERT_TRUE(limited);
        EXPECT_FALSE(written) << size;
        EXPECT_FALSE(appended) << size;
        EXPECT_EQ(bytesOf(path("model.xml")), "<old/>");
        // Hidden files are listed too, since the writer's temporary file is hidden and would
        // otherwise go unnoticed. log.txt is expected: appending works on the target itself, so a
        // failed append still leaves the file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"log.txt", "model.xml"}));
        // Removed so that the second size starts without a log file, as the first did.
        QFile::remove(path("log.txt").toQString());
    }

    // The parent "folder" is a file.
    EXPECT_FALSE(kelTextFile::writeTextFile(path("model.xml/inner.txt"), "x"));
    EXPECT_EQ(bytesOf(path("model.xml")), "<old/>");
}

// The writer's temporary file is hidden and of the one pattern; a save
// leaves only its target, keeping an existing file's permissions.
TEST_F(KelTextFileTest, SavesLeaveOnlyTheTargetAndKeepItsPermissions)
{
    put(path("run1.xml"), "<old/>");
    QFile::setPermissions(path("run1.xml").toQString(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(kelTextFile::saveFile(path("run1.xml"), "<new/>"));
    EXPECT_EQ(bytesOf(path("run1.xml")), "<new/>");
    // Only the owner flags were set above. Qt also reports the rights of the current user, who
    // owns the file, hence the additional User flags.
    EXPECT_EQ(QFile::permissions(path("run1.xml").toQString()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    ASSERT_TRUE(kelTextFile::saveFile(path("notes.kelnote"), "n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"notes.kelnote", "run1.xml"}));
}

// What a save cut short leaves is removed at the next start: only names of
// the writer's pattern, at any depth.
TEST_F(KelTextFileTest, LeftoverTemporariesAreRemovedByTheirPatternOnly)
{
    // The accepted pattern is a dot, the target's name, ".saving-" and exactly six letters or
    // digits. The refused names each break one part: no leading dot, five or seven characters, a
    // hyphen among the six, no ".saving-", or no target name.
    const struct
    {
        const char* name;
        bool writers;
    } names[] = {
        {".run1.xml.saving-Ab12Cd", true},   {"deep/er/.notes.kelnote.saving-000000", true},
        {"run1.xml.saving-Ab12Cd", false},   {".run1.xml.saving-Ab12C", false},
        {".run1.xml.saving-Ab12Cd7", false}, {".run1.xml.saving-Ab-2Cd", false},
        {"run1.xml.Ab12Cd", false},          {".saving-Ab12Cd", false},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        // isTemporaryName judges a bare file name, so the folder part is cut off first.
        EXPECT_EQ(kelTextFile::isTemporaryName(kelString(n.name).afterLastChar('/', false)), n.writers);
        // put() creates no folders, so deep/er has to exist before the file is written.
        QDir(dir.path()).mkpath(QFileInfo(path(n.name).toQString()).path());
        put(path(n.name), "x");
    }
    // Two of the names above are marked as the writer's, one of them two folders down, so the
    // count also shows that subfolders are searched.
    EXPECT_EQ(kelTextFile::removeTemporaries(kelString::fromQString(dir.path())), 2);
    for (const auto& n : names)
        EXPECT_EQ(QFile::exists(path(n.name).toQString()), !n.writers) << n.name;
}

TEST_F(KelTextFileTest, EmptyTextWritesEmptyFile)
{
    put(path("e.txt"), "before");
    // Compression and a key are both asked for, yet empty text gets no envelope. The old content
    // is still replaced.
    EXPECT_TRUE(kelTextFile::writeTextFile(path("e.txt"), "", true, "K"));
    EXPECT_EQ(bytesOf(path("e.txt")), "");
}

TEST_F(KelTextFileTest, FileContainsText)
{
    // A line matches if it holds "x" with no "y" before it, and one such line is enough. In "y
    // x\nsecond x\n" the first line fails, but the second matches, as the earlier "y" is on
    // another line.
    struct Case { QByteArray content; bool expected; };
    const Case cases[] = {
        {"x then y\n", true}, {"y then x\n", false}, {"x alone\n", true},
        {"nothing\n", false}, {"y x\nsecond x\n", true}, {"", false},
    };
    for (const Case& c : cases) {
        put(path("f.txt"), c.content);
        EXPECT_EQ(kelTextFile::fileContainsText(path("f.txt"), "x", "y"), c.expected) << c.content.constData();
    }
    EXPECT_FALSE(kelTextFile::fileContainsText(path("missing.txt"), "x", "y"));
}

TEST_F(KelTextFileTest, ReadFileHead)
{
    put(path("h.txt"), "  abcdefg");
    // Leading blanks are skipped before counting: five characters after them give "abcde", where
    // cutting first and trimming afterwards would give "abc".
    EXPECT_EQ(kelTextFile::readFileHead(path("h.txt"), 5, true), "abcde");
    EXPECT_EQ(kelTextFile::readFileHead(path("h.txt"), 5, false), "  abc");
    EXPECT_EQ(kelTextFile::readFileHead(path("h.txt"), 50, false), "  abcdefg");
    EXPECT_EQ(kelTextFile::readFileHead(path("missing.txt"), 5, true), "");
}

TEST_F(KelTextFileTest, AppendCreatesAndAppends)
{
    EXPECT_TRUE(kelTextFile::writeTextFilePlain(path("log.txt"), "one\n"));
    EXPECT_TRUE(kelTextFile::writeTextFilePlain(path("log.txt"), "two\n"));
    EXPECT_EQ(bytesOf(path("log.txt")), "one\ntwo\n");
    // Appending creates a missing file but not missing folders, unlike writeTextFile.
    EXPECT_FALSE(kelTextFile::writeTextFilePlain(path("no/such/folder/log.txt"), "x"));
}

TEST_F(KelTextFileTest, MacroExpanderIsAppliedToPathTemplatesOnly)
{
    // Without an expander nothing is expanded.
    kelTextFile raw(path("$$_a_$$.txt"), kelTextFile::ModeNoOpen);
    EXPECT_EQ(raw.path(), path("$$_a_$$.txt"));

    // The expander set here also applies to code outside this test, so the previous one is kept
    // and restored at the end. The checks in between are EXPECT, not ASSERT, because an early
    // return would skip that.
    const auto previous = kelMacroHook::setExpander([](const kelString& t) {
        kelString s = t;
        s.replace("$$_name_$$", "expanded");
        return s;
    });
    kelTextFile stream(path("$$_name_$$.txt"), kelTextFile::ModeNoOpen);
    EXPECT_EQ(stream.path(), path("expanded.txt"));
    // Here the path is expanded and the text is stored as given.
    EXPECT_TRUE(kelTextFile::writeTextFile(path("w-$$_name_$$.txt"), "keeps $$_name_$$"));
    EXPECT_EQ(bytesOf(path("w-expanded.txt")), "keeps $$_name_$$");
    // writeTextFilePlain differs: it expands the macro in the text as well as in the path.
    EXPECT_TRUE(kelTextFile::writeTextFilePlain(path("a-$$_name_$$.txt"), "got $$_name_$$"));
    EXPECT_EQ(bytesOf(path("a-expanded.txt")), "got expanded");
    kelMacroHook::setExpander(previous);
}

TEST_F(KelTextFileTest, StreamOpenWriteReadClose)
{
    kelTextFile file(path("s.txt"), kelOutputStream::ModeWrite);
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(file.write("first\n"));
    // open() on a stream that is already open switches its mode. What was written before must
    // reach the file first, or the read below would not find both lines in order.
    EXPECT_TRUE(file.open(kelOutputStream::ModeAppend));
    EXPECT_TRUE(file.write("second\n"));
    EXPECT_TRUE(file.open(kelOutputStream::ModeRead));
    kelString line;
    EXPECT_TRUE(file.readLine(line));
    EXPECT_EQ(line, "first\n");
    EXPECT_TRUE(file.readLine(line));
    EXPECT_EQ(line, "second\n");
    // The end of the file is signalled by false, since a line that was read keeps its "\n" and
    // even a blank one is not empty.
    EXPECT_FALSE(file.readLine(line));
    EXPECT_FALSE(file.write("read only"));
    EXPECT_TRUE(file.close());
    // Closing a closed stream reports false, as does opening with ModeNoOpen below.
    EXPECT_FALSE(file.close());
    EXPECT_FALSE(file.write("closed"));
    EXPECT_FALSE(file.open(kelTextFile::ModeNoOpen));

    // A constructor cannot return a failure, so isOpen() has to be asked. The stream does not
    // create the folder "none".
    kelTextFile missing(path("none/x.txt"), kelOutputStream::ModeWrite);
    EXPECT_FALSE(missing.isOpen());
}

TEST_F(KelTextFileTest, ThreadWritesPlainFileAndReports)
{
    struct Report { bool success; QString action; QString path; };
    for (const char* action : {"Write", "copy"}) {
        // success starts as false, which is also the expected result for "copy". The action and
        // path checks are what prove that the signal arrived in that round.
        Report report{false, QString(), QString()};
        kelTextFileThread thread(action, path("t.txt"), "from thread");
        // The connection names no receiver object, so the lambda runs directly in the emitting
        // thread and needs no event loop here. The report is read only after wait() has returned,
        // when the thread is done with it.
        QObject::connect(&thread, &kelTextFileThread::textFileOperationFinished,
                         [&report](bool ok, const QString& a, const QString& p) { report = {ok, a, p}; });
        thread.start();
        ASSERT_TRUE(thread.wait(10000));
        const bool isWrite = QByteArray(action) == "Write";
        EXPECT_EQ(report.success, isWrite);
        // The action is matched without regard to case and reported in lower case: "Write" comes
        // back as "write".
        EXPECT_EQ(report.action, QString(action).toLower());
        EXPECT_EQ(report.path, path("t.txt").toQString());
    }
    EXPECT_EQ(bytesOf(path("t.txt")), "from thread");
}

} // namespace
