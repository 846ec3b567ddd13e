// The notes archive: a round trip of pages, labels, an image and the active
// page, and archives that must load nothing and keep the pages shown.
#include "toolkit/views/kelnotesarchive.h"

#include "tests/toolkit/views/tabviewtestsupport.h"
#include "toolkit/io/kelfileutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace {

// A zip holding the given entries (name, content).
bool writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return false;
        file.write(entry.second);
        // The zip takes one open entry at a time, so each is closed before the next one starts.
        file.close();
    }
    zip.close();
    // Closing writes the zip's directory at the end of the file, so the error code is read after
    // close and covers that step too.
    return zip.getZipError() == 0;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test an empty tab view that knows the "note" template, and a temporary folder of its
// own for the archives.
class NotesArchiveTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that could not be made.
        ASSERT_TRUE(dir.isValid());
        view = std::make_unique<TestTabView>(&tool);
        auto element = parseXml("<TabView><TabHeight>20</TabHeight>" + kelString(kNoteTemplate) +
                                kTabRect + "</TabView>");
        view->configureWithXML(element.get());
    }
    kelString path(const char* name) const { return kelString::fromQString(dir.filePath(name)); }
    // The pages shown now, as their labels.
    kelStringVector labels() const
    {
        kelStringVector out;
        for (int i = 0; i < view->pageCount(); ++i)
            out.push_back(view->getTabLabel(i));
        return out;
    }
    // Gives the view the two labels that the failed loads below must leave untouched, in this
    // order.
    void addTwoPages()
    {
        ASSERT_TRUE(view->addPage("note", "kept", ""));
        ASSERT_TRUE(view->addPage("note", "also kept", ""));
    }
    // Declared before the view, so the view is destroyed first and the folder is deleted after it.
    QTemporaryDir dir;
    std::unique_ptr<TestTabView> view;
};

TEST_F(NotesArchiveTest, PagesLabelsImageAndActivePageRoundTrip)
{
    // The label holds & and <, which XML can't store as they are, so it comes back whole only if
    // saving escapes it and loading undoes that.
    ASSERT_TRUE(view->addPage("note", "a&<b", ""));
    auto* picture = new PicturePage(view.get(), &tool);
    ASSERT_TRUE(view->addPageView(picture, "x"));
    ASSERT_TRUE(view->addPage("note", "third", ""));
    // Page indexes start at 0, so this is the page labelled "third".
    ASSERT_TRUE(view->setActivePage(2));
    const kelString file = path("lab.kelnote");
    ASSERT_TRUE(view->saveNotesArchive(file));

    // The stored form: entities in the label, the image as a JPEG.
    QuaZip zip(file.toQString());
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    QStringList names = zip.getFileNameList();
    names.sort();
    EXPECT_TRUE(names.contains("tabs.xml"));
    EXPECT_TRUE(names.contains("images/pond.jpg"));
    zip.close();

    // Pages changed since are replaced by the stored ones.
    ASSERT_TRUE(view->addPage("note", "later", ""));
    // The same view is loaded into while it shows four pages. A count of 3 afterwards proves they
    // were replaced; adding to them would give 7.
    TestTabView* loaded = view.get();
    ASSERT_TRUE(loaded->loadNotesArchive(file));
    ASSERT_EQ(loaded->pageCount(), 3);
    EXPECT_EQ(loaded->getTabLabel(0), "a&<b");
    EXPECT_EQ(loaded->getTabLabel(1), "x");
    EXPECT_EQ(loaded->getActivePageIndex(), 2);
    // isVisibleTo asks whether the page would show if the tab view did, so the check works without
    // the view being on the screen.
    EXPECT_TRUE(loaded->getPage(2)->getWidget()->isVisibleTo(loaded));
    EXPECT_FALSE(loaded->getPage(0)->getWidget()->isVisibleTo(loaded));
    // The stored entry images/pond.jpg comes back under the image name pond, without folder or
    // extension.
    EXPECT_EQ(loaded->pictures, kelStringVector{"pond"});
    QImage* image = tool.getImage("pond");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(800, 600));
    const QColor middle = QColor::fromRgb(image->pixel(400, 300));
    // JPEG loses some colour precision, so red may lie from 188 to 212 and green from 18 to 42.
    EXPECT_NEAR(middle.red(), 200, 12);
    EXPECT_NEAR(middle.green(), 30, 12);
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(NotesArchiveTest, NoPageWritesNothingAndKeepsAnEarlierArchive)
{
    const kelString file = path("keep.kelnote");
    EXPECT_FALSE(view->saveNotesArchive(file));
    EXPECT_FALSE(QFile::exists(file.toQString()));
    ASSERT_TRUE(writeZip(file.toQString(), {{"tabs.xml", "<TabViews/>"}}));
    const QByteArray before = contentOf(file.toQString());
    // The view still has no page, so the save must fail before it opens the target for writing;
    // the byte comparison would show a truncated or rewritten file.
    EXPECT_FALSE(view->saveNotesArchive(file));
    EXPECT_EQ(contentOf(file.toQString()), before);
}

// The folder "notes" has the name of notes.kelnote without its extension. A load that unpacked
// into such a folder, or removed it afterwards, would destroy the file put there.
TEST_F(NotesArchiveTest, AFolderNamedAfterTheArchiveSurvivesALoad)
{
    addTwoPages();
    const kelString file = path("notes.kelnote");
    ASSERT_TRUE(view->saveNotesArchive(file));
    ASSERT_TRUE(QDir(dir.path()).mkdir("notes"));
    QFile own(dir.filePath("notes/mine.txt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("my work");
    own.close();
    ASSERT_TRUE(view->loadNotesArchive(file));
    EXPECT_EQ(labels(), (kelStringVector{"kept", "also kept"}));
    EXPECT_EQ(contentOf(dir.filePath("notes/mine.txt")), "my work");
    // Nothing of the archive was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList({"notes", "notes.kelnote"}));
}

// Each case must fail, leave the two labels as they were and raise no alert. An archive whose
// tabs.xml can't be parsed is different: the next test expects one alert for it.
TEST_F(NotesArchiveTest, BadArchivesLoadNothingAndKeepThePages)
{
    addTwoPages();
    const kelString good = path("good.kelnote");
    ASSERT_TRUE(view->saveNotesArchive(good));
    // A zip keeps its directory at the end, so the first half of these bytes starts like an
    // archive but lacks the list of its entries.
    const QByteArray bytes = contentOf(good.toQString());

    struct Case
    {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> entries; // empty: raw bytes below
        QByteArray raw;
    };
    // Well-formed and with the TabViews root, so the escaping case turns on its second entry,
    // whose name climbs out of the folder with "../".
    const QByteArray tabs = "<TabViews><ActiveTab>0</ActiveTab><View/></TabViews>";
    const Case cases[] = {
        {"not_a_zip.kelnote", {}, "this is not a zip file"},
        {"damaged.kelnote", {}, bytes.left(bytes.size() / 2)},
        {"escaping.kelnote", {{"tabs.xml", tabs}, {"../x.txt", "outside"}}, {}},
        {"wrong_root.kelnote", {{"tabs.xml", "<Notes><View/></Notes>"}}, {}},
        {"empty.kelnote", {}, {}},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(c.name);
        if (!c.entries.empty()) {
            ASSERT_TRUE(writeZip(file, c.entries)) << c.name;
        } else {
            // The file is closed when this branch ends, so its bytes are on disk before the load.
            // For empty.kelnote, with neither entries nor raw bytes, that leaves a file of length
            // zero.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.raw);
        }
        EXPECT_FALSE(view->loadNotesArchive(kelString::fromQString(file))) << c.name;
        EXPECT_EQ(labels(), (kelStringVector{"kept", "also kept"})) << c.name;
    }
    // The first path lies beside the temporary folder and the second inside it; the escaping entry
    // must have reached neither.
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).absoluteFilePath("../x.txt")));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).absoluteFilePath("x.txt")));
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(NotesArchiveTest, UnreadableTabsFileIsReported)
{
    addTwoPages();
    const QString file = dir.filePath("broken.kelnote");
    // The zip itself is sound, but View is never closed and the last tag lacks its ">", so the
    // failure comes from parsing the XML.
    ASSERT_TRUE(writeZip(file, {{"tabs.xml", "<TabViews><View></TabViews"}}));
    EXPECT_FALSE(view->loadNotesArchive(kelString::fromQString(file)));
    EXPECT_EQ(labels(), (kelStringVector{"kept", "also kept"}));
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Load Error");
    // The message names the unpacked tabs.xml, whose folder the test doesn't know, so just the
    // start and the end of the text are compared.
    EXPECT_TRUE(alerts.alerts[0].second.startsWith("Error loading XML from: "));
    EXPECT_TRUE(alerts.alerts[0].second.endsWith("/tabs.xml"));
}

} // namespace
