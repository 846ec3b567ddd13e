/*
 * Checks the output streams: one that writes into a string, a hub that hands each write to several
 * streams, and the report a stream is given while it watches a QProcess. The mode passed to open
 * decides whether later writes replace or extend the target, and a closed stream refuses them. The
 * process tests connect the stream before starting the process, because signals sent earlier would
 * be missed. The last test writes to a real text file and reads it back.
 */
#include "toolkit/io/keloutputstream.h"

#include "toolkit/io/keltextfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(KelStringOutputStream, AppendsUntilOpenedForWrite)
{
    kelString target;
    kelStringOutputStream stream(&target);
    EXPECT_FALSE(stream.isOpen());
    // A string stream takes writes before it is opened and appends them, although isOpen is still
    // false.
    EXPECT_TRUE(stream.write("a"));
    EXPECT_TRUE(stream.write("b"));
    EXPECT_EQ(target, "ab");

    EXPECT_FALSE(stream.open(kelOutputStream::ModeRead));
    EXPECT_TRUE(stream.open(kelOutputStream::ModeWrite));
    EXPECT_TRUE(stream.isOpen());
    EXPECT_TRUE(stream.write("first"));
    // In write mode each write replaces the whole string, not just the first one after opening, so
    // "first" is lost.
    EXPECT_TRUE(stream.write("last"));
    EXPECT_EQ(target, "last");

    EXPECT_TRUE(stream.open(kelOutputStream::ModeAppend));
    EXPECT_TRUE(stream.write("+more"));
    EXPECT_EQ(target, "last+more");

    EXPECT_TRUE(stream.close());
    EXPECT_FALSE(stream.isOpen());
    EXPECT_FALSE(stream.write("after close"));
    EXPECT_EQ(target, "last+more");
}

TEST(KelStringOutputStream, WithoutTarget)
{
    kelStringOutputStream stream;
    EXPECT_FALSE(stream.open(kelOutputStream::ModeWrite));
    EXPECT_FALSE(stream.write("x"));
    EXPECT_TRUE(stream.close());

    // The second argument hands the string over to the stream, so the test does not delete it.
    // After close the stream has no target, and writing fails.
    kelStringOutputStream owning(new kelString("owned"), true);
    EXPECT_TRUE(owning.write("!"));
    EXPECT_TRUE(owning.close());
    EXPECT_FALSE(owning.write("gone"));
}

TEST(KelOutputStreamHub, FansOutAndReportsAnyFailure)
{
    kelOutputStreamHub empty;
    // With no streams there is nothing that could fail, so an empty hub counts as open and its
    // calls succeed.
    EXPECT_TRUE(empty.open(kelOutputStream::ModeWrite));
    EXPECT_TRUE(empty.isOpen());
    EXPECT_TRUE(empty.write("x"));
    EXPECT_TRUE(empty.close());

    kelString a, b;
    kelOutputStreamHub hub;
    hub.addStream(new kelStringOutputStream(&a));
    hub.addStream(new kelStringOutputStream(&b));
    EXPECT_FALSE(hub.isOpen());
    EXPECT_TRUE(hub.write("one "));
    // Opening is passed on to both streams, which puts them in write mode; "two" therefore
    // replaces "one " and does not follow it.
    EXPECT_TRUE(hub.open(kelOutputStream::ModeWrite));
    EXPECT_TRUE(hub.isOpen());
    EXPECT_TRUE(hub.write("two"));
    EXPECT_EQ(a, "two");
    EXPECT_EQ(b, "two");
    hub.removeAllStreams();
    EXPECT_TRUE(hub.write("nobody"));
    EXPECT_EQ(a, "two");
}

TEST(KelOutputStreamHub, ConsolePrintsEvenWhenAFileFails)
{
    kelOutputStreamHub hub;
    hub.addStream(new kelConsoleOutputStream);
    // The folder does not exist, so the file cannot take the text, and the hub has to return false
    // although the console printed it.
    hub.addStream(new kelTextFile("/nonexistent-folder/log.txt", kelTextFile::ModeNoOpen));
    testing::internal::CaptureStdout();
    const bool written = hub.write("progress line\n");
    // Capturing ends before the checks, so that their own messages go to the real output.
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(written);
    EXPECT_EQ(printed, "progress line\n");
}

TEST(KelOutputStream, ProcessErrorTexts)
{
    const std::pair<QProcess::ProcessError, const char*> cases[] = {
        {QProcess::FailedToStart, "Process error: failed to start\n"},
        {QProcess::Crashed, "Process error: crash\n"},
        {QProcess::Timedout, "Process error: timeout\n"},
        {QProcess::ReadError, "Process error: read error\n"},
        {QProcess::WriteError, "Process error: write error\n"},
        {QProcess::UnknownError, "Process error: unknown error\n"},
    };
    for (const auto& c : cases) {
        kelString out;
        kelStringOutputStream stream(&out);
        stream.onProcessError(c.first);
        EXPECT_EQ(out, c.second);
    }
}

TEST(KelOutputStream, ReportsAProcessThatCannotStart)
{
    kelString out;
    kelStringOutputStream stream(&out);
    QProcess process;
    EXPECT_TRUE(stream.connectProcess(&process));
    process.start("/nonexistent/program-that-is-not-there", QStringList());
    // The start fails while this waits, and the error signal reaches the stream before the text is
    // compared.
    EXPECT_FALSE(process.waitForStarted(5000));
    EXPECT_EQ(out, "Process error: failed to start\n");
}

// Everything a stream watching a shell running `script` was given.
kelString reportOf(const char* script)
{
    // The order of declaration matters: the process is destroyed first, while the stream and the
    // string it writes to still exist.
    kelString out;
    kelStringOutputStream stream(&out);
    QProcess process;
    stream.connectProcess(&process);
    process.start("/bin/sh", {"-c", script});
    EXPECT_TRUE(process.waitForFinished(10000)) << script;
    return out;
}

TEST(KelOutputStream, ReportsExitCodeAndMergedOutput)
{
    // The output of the program comes after the exit line, not as it is produced, and stderr is
    // merged into it.
    EXPECT_EQ(reportOf("echo one line; echo to stderr >&2; exit 3"),
              "Process started\n"
              "Process finished with exit code: 3 and exit status: normal\n"
              "Process output:\none line\nto stderr\n");
}

TEST(KelOutputStream, ReportsACrash)
{
    // $$ is the shell's own process number, so the shell kills itself and the process ends by a
    // signal.
    const kelString out = reportOf("kill -KILL $$");
    EXPECT_NE(out.indexOf("Process error: crash\n"), -1) << out.constData();
    // The search text starts after the exit code, which is left open for a killed process.
    EXPECT_NE(out.indexOf(" and exit status: crashed\nProcess output:\n"), -1) << out.constData();
}

TEST(KelOutputStream, OpenWriteCloseAppendsOrReplaces)
{
    QTemporaryDir dir;
    const kelString path = kelString::fromQString(dir.path()) + "/shared.log";
    kelTextFile file(path, kelTextFile::ModeNoOpen);
    // The bytes C3 A9 are the UTF-8 form of one accented letter; finding them again in the file
    // shows that the text is stored as UTF-8.
    file.openWriteClose(QString::fromUtf8("first \xC3\xA9\n"), true);
    file.openWriteClose("second\n", true);
    QFile check(path.toQString());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "first \xC3\xA9\nsecond\n");
    check.close();
    EXPECT_FALSE(file.isOpen());

    // With false the file is replaced, so neither earlier line remains.
    file.openWriteClose("only\n", false);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "only\n");
}

} // namespace
