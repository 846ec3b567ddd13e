/*
 * Checks the zip and unzip calls of kelFileUtils together with what they announce. Each call
 * prints one line to standard output, fills a holder with the path and another with the error
 * text, and sends an event, on failure as well as on success. The tests capture the output, read
 * the holders and count the events with a listener. Captures must be closed before the next one
 * starts, since gtest allows one at a time for standard output.
 */
#include "toolkit/io/zipfiles.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/events/listener.h"

#include "tests/toolkit/data/datatestsupport.h"
#include "tests/toolkit/io/ziptestfolder.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <gtest/gtest.h>

namespace {

// Counts the deliveries of one event.
class EventCounterZipfiles : public Listener
{
public:
    // Subscribes on construction, so a counter must exist before the call whose event it is to
    // count.
    explicit EventCounterZipfiles(const char* event) { listenTo(event, "ALL_MODELS"); }
    void handleEvent(kelEvent, Broadcaster*) override { ++count; }
    int count = 0;
};

class ZipFilesTest : public ZipTestFolder
{
protected:
    static kelString holder(const char* name) { return kelDataHolder::getDataHolderValue(name); }

    // Members are built in this order and destroyed in reverse, so the registry scope is there
    // before the counters subscribe and ends after they are gone.
    RegistryScope registry;
    EventCounterZipfiles zipped{"ZipAttempted"};
    EventCounterZipfiles unzipped{"UnzipAttempted"};
};

TEST_F(ZipFilesTest, FolderZippedAndUnzippedComesBackIdentical)
{
    makeSampleTree("src");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(kelFileUtils::zipPath(at("out.zip"), at("src")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              ("Zip attempted for file: " + at("src") + "  success: true\n").constData());
    // ZipTarget names the folder that was zipped, not the archive; UnzipFile below names the
    // archive.
    EXPECT_EQ(holder("ZipTarget"), at("src"));
    EXPECT_EQ(holder("ZipError"), "");
    // The count is read right after the call without running an event loop, so the event has to be
    // delivered before zipPath returns.
    EXPECT_EQ(zipped.count, 1);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(kelFileUtils::unzipFile(at("out.zip"), at("dst")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              ("Unzip attempted for file: " + at("out.zip") + "  success: true\n").constData());
    EXPECT_EQ(holder("UnzipFile"), at("out.zip"));
    EXPECT_EQ(holder("UnzipError"), "");
    EXPECT_EQ(unzipped.count, 1);
    EXPECT_EQ(treeOf("dst"), treeOf("src"));
}

TEST_F(ZipFilesTest, SingleFileIsStoredUnderItsName)
{
    put("deep/down/note.txt", "N");
    // The output is captured here only to keep it out of the test log; the text is thrown away.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(kelFileUtils::zipPath(at("one.zip"), at("deep/down/note.txt")));
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(kelFileUtils::unzipFile(at("one.zip"), at("dst")));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(treeOf("dst"), QStringList{"note.txt=N"});
}

TEST_F(ZipFilesTest, MissingArchiveIsReportedAndStillAnnounced)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(kelFileUtils::unzipFile(at("missing.zip"), at("dst")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              ("Unzip attempted for file: " + at("missing.zip") + "  success: false\n").constData());
    EXPECT_EQ(holder("UnzipFile"), at("missing.zip"));
    EXPECT_TRUE(mentions(holder("UnzipError"), "missing.zip")) << holder("UnzipError").constData();
    // The event says that an attempt was made, not that it worked. Listeners have to read
    // UnzipError to learn the outcome.
    EXPECT_EQ(unzipped.count, 1);
}

TEST_F(ZipFilesTest, ErrorHolderIsClearedBySuccess)
{
    put("src/a.txt", "A");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(kelFileUtils::zipPath(at("out.zip"), at("missing")));
    EXPECT_FALSE(holder("ZipError").isEmpty());
    EXPECT_TRUE(kelFileUtils::zipPath(at("out.zip"), at("src")));
    EXPECT_EQ(holder("ZipError"), "");
    // One failed and one successful call make 2, so both were announced.
    EXPECT_EQ(zipped.count, 2);

    // A plain text file stands in for the archive: it exists, but it cannot be opened as a zip.
    EXPECT_FALSE(kelFileUtils::unzipFile(at("src/a.txt"), at("dst")));
    EXPECT_FALSE(holder("UnzipError").isEmpty());
    EXPECT_TRUE(kelFileUtils::unzipFile(at("out.zip"), at("dst")));
    EXPECT_EQ(holder("UnzipError"), "");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(unzipped.count, 2);
}

TEST_F(ZipFilesTest, RefusedArchiveLeavesItsReasonInTheErrorHolder)
{
    // An archive whose entry climbs out of the target, built entry by entry.
    {
        // The inner block destroys file before zip, and the archive is closed and complete before
        // unzipFile opens it. The entry must be closed before the archive so that its data is
        // finished when the directory is written.
        QuaZip zip(at(QStringLiteral("hostile.zip")));
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        QuaZipFile file(&zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo("../x")));
        file.write("escaped");
        file.close();
        zip.close();
        ASSERT_EQ(zip.getZipError(), ZIP_OK);
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(kelFileUtils::unzipFile(at("hostile.zip"), at("box/dst")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              ("Unzip attempted for file: " + at("hostile.zip") + "  success: false\n").constData());
    // The message quotes the name as it stands in the archive, not a cleaned or resolved path.
    EXPECT_TRUE(mentions(holder("UnzipError"), "\"../x\"")) << holder("UnzipError").constData();
    // From box/dst, the name "../x" would land at box/x. The second check covers an x placed
    // directly in the test folder.
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("box/x"))));
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("x"))));
    EXPECT_EQ(unzipped.count, 1);
}

} // namespace
