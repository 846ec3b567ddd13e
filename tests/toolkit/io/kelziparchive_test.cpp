/*
 * Checks writing and unpacking of zip archives, including archives that must be refused. A writer
 * goes through newZip, one or more appends and writeZipAndClose; a reader goes through openZip and
 * unzip, which returns the number of files or -1. Ordinary archives are made by kelZipArchive
 * itself, while those it would not produce are built with QuaZip or patched byte by byte. After a
 * failure the tests look at the error text and also at the disk, to see that nothing was left or
 * changed there.
 */
#include "toolkit/io/kelziparchive.h"

#include "tests/toolkit/io/ziptestfolder.h"

#include <QDir>
#include <QFile>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <gtest/gtest.h>

namespace {

// One entry for writeRawArchive. The upper 16 bits of externalAttributes hold the Unix file mode,
// which is how an entry can claim to be a symbolic link.
struct RawEntry
{
    QString name;
    QByteArray data;
    quint32 externalAttributes = 0;
};

// Builds an archive entry by entry, names and attributes exactly as given,
// the way a hostile archive would hold them.
bool writeRawArchive(const QString& path, const std::vector<RawEntry>& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const RawEntry& entry : entries) {
        QuaZipNewInfo info(entry.name);
        // The attributes have to be set before open(), which takes the entry's information from
        // info.
        info.externalAttr = entry.externalAttributes;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, info))
            return false;
        file.write(entry.data);
        file.close();
        // Checked after close(), because finishing the entry can fail even when the write went
        // through.
        if (file.getZipError() != ZIP_OK)
            return false;
    }
    zip.close();
    // Closing writes the archive's directory, so success is known only now.
    return zip.getZipError() == ZIP_OK;
}

class KelZipArchiveTest : public ZipTestFolder
{
};

TEST_F(KelZipArchiveTest, FolderRoundTripsThroughAnArchive)
{
    makeSampleTree("src");
    kelZipArchive writer;
    ASSERT_TRUE(writer.newZip(at("out.zip")));
    ASSERT_TRUE(writer.appendFiles(at("src"), true));
    ASSERT_TRUE(writer.writeZipAndClose()) << writer.lastErrorText().constData();
    EXPECT_TRUE(writer.lastErrorText().isEmpty());

    kelZipArchive reader;
    ASSERT_TRUE(reader.openZip(at("out.zip")));
    // The count covers files, not folders: .hidden, a.txt, sub/b.bin and sub/deeper/c.txt make 4.
    // The empty folder is not counted, but the tree comparison below still needs it restored.
    EXPECT_EQ(reader.unzip(at("dst")), 4) << reader.lastErrorText().constData();
    EXPECT_EQ(treeOf("dst"), treeOf("src"));
    EXPECT_TRUE(reader.lastErrorText().isEmpty());
}

TEST_F(KelZipArchiveTest, FolderWithoutRecursionKeepsOnlyItsFiles)
{
    makeSampleTree("src");
    kelZipArchive writer;
    ASSERT_TRUE(writer.newZip(at("flat.zip")));
    ASSERT_TRUE(writer.appendFiles(at("src"), false));
    ASSERT_TRUE(writer.writeZipAndClose());
    kelZipArchive reader;
    ASSERT_TRUE(reader.openZip(at("flat.zip")));
    // Just the two files directly in src remain; the folder sub is not even stored as an empty
    // entry.
    EXPECT_EQ(reader.unzip(at("dst")), 2);
    EXPECT_EQ(treeOf("dst"), (QStringList{".hidden=H", "a.txt=A"}));
}

TEST_F(KelZipArchiveTest, OneFileOrFolderGoesUnderItsOwnName)
{
    makeSampleTree("src");
    kelZipArchive writer;
    ASSERT_TRUE(writer.newZip(at("one.zip")));
    // The path leading to the item is dropped: src/sub/b.bin is stored as b.bin, and
    // src/sub/deeper as deeper/ with its content. That gives 2 files, b.bin and deeper/c.txt.
    ASSERT_TRUE(writer.appendOneFileOrDir(at("src/sub/b.bin")));
    ASSERT_TRUE(writer.appendOneFileOrDir(at("src/sub/deeper")));
    ASSERT_TRUE(writer.writeZipAndClose());
    kelZipArchive reader;
    ASSERT_TRUE(reader.openZip(at("one.zip")));
    EXPECT_EQ(reader.unzip(at("dst")), 2);
    EXPECT_EQ(treeOf("dst"), (QStringList{"b.bin=" + QString::fromLatin1(binarySample().toHex()),
                                          "deeper/", "deeper/c.txt=C", "deeper/empty/"}));
}

TEST_F(KelZipArchiveTest, ArchiveInsideTheZippedFolderLeavesItselfOut)
{
    makeSampleTree("src");
    // The target already exists inside the folder being zipped, so a plain walk over src would
    // pick it up. The count of 4, not 5, shows it was left out.
    put("src/self.zip", "old archive");
    kelZipArchive writer;
    ASSERT_TRUE(writer.newZip(at("src/self.zip")));
    ASSERT_TRUE(writer.appendFiles(at("src"), true));
    ASSERT_TRUE(writer.writeZipAndClose());
    kelZipArchive reader;
    ASSERT_TRUE(reader.openZip(at("src/self.zip")));
    EXPECT_EQ(reader.unzip(at("dst")), 4);
    EXPECT_FALSE(QFile::exists(at("dst/self.zip")));
}

TEST_F(KelZipArchiveTest, FailedWriteKeepsTheEarlierArchive)
{
    put("src/a.txt", "A");
    put("out.zip", "earlier");
    kelZipArchive writer;
    ASSERT_TRUE(writer.newZip(at("out.zip")));
    ASSERT_TRUE(writer.appendFiles(at("src"), true));
    // Files are read in writeZipAndClose, not when they are appended, so removing one in between
    // makes the write fail late. The old archive must survive that, and no partial one may stay
    // beside it.
    ASSERT_TRUE(QFile::remove(at("src/a.txt")));
    EXPECT_FALSE(writer.writeZipAndClose());
    EXPECT_TRUE(mentions(writer.lastErrorText(), "a.txt")) << writer.lastErrorText().constData();
    EXPECT_EQ(bytesOf("out.zip"), "earlier");
    EXPECT_EQ(entries(""), (QStringList{"out.zip", "src"}));
}

TEST_F(KelZipArchiveTest, WritingErrorsNameWhatWasWrong)
{
    kelZipArchive writer;
    // Appending needs a successful newZip first.
    EXPECT_FALSE(writer.appendFiles(at("src"), true));
    EXPECT_TRUE(mentions(writer.lastErrorText(), "No new archive")) << writer.lastErrorText().constData();
    // A missing target folder is already reported by newZip, before anything is appended.
    EXPECT_FALSE(writer.newZip(at("missing-folder/out.zip")));
    EXPECT_TRUE(mentions(writer.lastErrorText(), "missing-folder")) << writer.lastErrorText().constData();
    ASSERT_TRUE(writer.newZip(at("out.zip")));
    EXPECT_FALSE(writer.appendFiles(at("missing"), true));
    EXPECT_TRUE(mentions(writer.lastErrorText(), "missing")) << writer.lastErrorText().constData();
    // A failed append does not end the writer: the next call still works and sets its own error.
    // "missing.txt" does not occur in the previous message, so a stale text would be noticed.
    EXPECT_FALSE(writer.appendOneFileOrDir(at("missing.txt")));
    EXPECT_TRUE(mentions(writer.lastErrorText(), "missing.txt")) << writer.lastErrorText().constData();
}

TEST_F(KelZipArchiveTest, MissingOrBrokenArchiveCannotBeOpened)
{
    kelZipArchive reader;
    EXPECT_FALSE(reader.openZip(at("missing.zip")));
    EXPECT_TRUE(mentions(reader.lastErrorText(), "missing.zip")) << reader.lastErrorText().constData();
    // After a failed open, unzip returns -1 and does not create the target folder.
    EXPECT_EQ(reader.unzip(at("dst")), -1);

    put("text.zip", "this is no zip archive");
    EXPECT_FALSE(reader.openZip(at("text.zip")));
    EXPECT_TRUE(mentions(reader.lastErrorText(), "text.zip")) << reader.lastErrorText().constData();
    EXPECT_FALSE(QFile::exists(at("dst")));
}

TEST_F(KelZipArchiveTest, DirectoryEntryRunningPastTheDirectoryIsRefusedAtOnce)
{
    const QString archive = at("long-field.zip");
    ASSERT_TRUE(writeRawArchive(archive, {{"a.txt", "a"}}));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // This signature starts an entry of the archive's directory. The length of the entry's extra
    // field is stored 30 bytes after it, low byte first, so the bytes 0x00 and 0xf9 mean 0xf900,
    // or 63,744.
    const int entry = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GE(entry, 0);
    // An extra field of 63,744 bytes in an archive of about a hundred.
    bytes[entry + 30] = '\x00';
    bytes[entry + 31] = '\xf9';
    // readAll() left the position at the end, where the write would append a second copy instead
    // of replacing the bytes in place.
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    kelZipArchive reader;
    EXPECT_FALSE(reader.openZip(at("long-field.zip")));
    EXPECT_EQ(reader.lastErrorText(),
              "The archive \"" + kelString::fromQString(archive)
                  + "\" cannot be read: an entry of its directory runs past the directory's end");
    EXPECT_EQ(reader.unzip(at("dst")), -1);
    EXPECT_FALSE(QFile::exists(at("dst")));

    // The same archive as written opens and unpacks.
    ASSERT_TRUE(writeRawArchive(archive, {{"a.txt", "a"}}));
    // The same reader is used again, so a failed open must not keep it from opening the next
    // archive.
    ASSERT_TRUE(reader.openZip(at("long-field.zip")));
    EXPECT_EQ(reader.unzip(at("dst")), 1);
}

TEST_F(KelZipArchiveTest, HostileEntriesRefuseTheWholeArchive)
{
    // Octal 0120000 is the Unix file type of a symbolic link and 0777 its permissions; the shift
    // moves the mode into the upper half of the attributes.
    constexpr quint32 kLink = 0120777u << 16;
    struct Case { const char* name; RawEntry bad; };
    const Case cases[] = {
        {"parent segment", {"../x", "escaped"}},
        {"parent segment further down", {"a/../../x", "escaped"}},
        {"parent segment with backslashes", {"a\\..\\..\\x", "escaped"}},
        {"absolute name", {"/tmp/x", "escaped"}},
        {"drive letter", {"C:/x", "escaped"}},
        {"symbolic link", {"link", "/etc/passwd", kLink}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = at("hostile.zip");
        // A harmless entry first: a refused archive writes nothing at all.
        ASSERT_TRUE(writeRawArchive(archive, {{"fine.txt", "fine"}, c.bad}));
        kelZipArchive reader;
        // Opening succeeds, as the directory is well formed. The entries are judged in unzip,
        // before the first one is written.
        ASSERT_TRUE(reader.openZip(at("hostile.zip")));
        EXPECT_EQ(reader.unzip(at("box/dst")), -1);
        const kelString error = reader.lastErrorText();
        EXPECT_TRUE(mentions(error, "refused")) << error.constData();
        EXPECT_TRUE(mentions(error, kelString::fromQString(c.bad.name))) << error.constData();
        // Not even the folder box may exist, so the refusal has to come before the target is
        // created.
        EXPECT_EQ(entries(""), QStringList{"hostile.zip"});
    }
}

TEST_F(KelZipArchiveTest, LinkOnDiskCannotLeadAnEntryOutside)
{
    ASSERT_TRUE(QDir().mkpath(at("outside")));
    ASSERT_TRUE(QDir().mkpath(at("dst")));
    // The name sub/x.txt is harmless by itself and passes the name checks. Only a look at the disk
    // shows that dst/sub leads out of the target.
    ASSERT_TRUE(QFile::link(at("outside"), at("dst/sub")));
    ASSERT_TRUE(writeRawArchive(at("plain.zip"), {{"sub/x.txt", "escaped"}}));
    kelZipArchive reader;
    ASSERT_TRUE(reader.openZip(at("plain.zip")));
    EXPECT_EQ(reader.unzip(at("dst")), -1);
    EXPECT_TRUE(mentions(reader.lastErrorText(), "outside")) << reader.lastErrorText().constData();
    EXPECT_EQ(entries("outside"), QStringList{});
}

TEST_F(KelZipArchiveTest, EntryNameChecks)
{
    struct Case { const char* name; quint32 attributes; bool allowed; };
    // Dots matter only as a whole segment: "a..b/c.." is allowed, while "sub/.." is refused even
    // though it would not leave the target. A backslash counts as a separator, and "d:x" is
    // refused without any slash.
    const Case cases[] = {
        {"a.txt", 0, true},
        {"sub/deeper/", 0, true},
        {"a..b/c..", 0, true},
        {"./a", 0, true},
        {"", 0, false},
        {"..", 0, false},
        {"sub/..", 0, false},
        {"\\x", 0, false},
        {"d:x", 0, false},
        {"file", 0100644u << 16, true},
        {"link", 0120777u << 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // entryProblem returns the reason for a refusal, so an empty text means the entry is
        // allowed.
        EXPECT_EQ(kelZipArchive::entryProblem(c.name, c.attributes).isEmpty(), c.allowed);
    }
}

} // namespace
