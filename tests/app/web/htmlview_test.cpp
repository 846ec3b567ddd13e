// HTML views on the web engine: which address a page name gives, zoom,
// printing to PDF and the interface loader's rows.
#include "app/core/nuveloapp.h"
#include "app/ui/interfaceloader.h"
#include "app/web/htmlpages.h"
#include "app/web/htmlviewwebengine.h"
#include "tests/app/web/websupport.h"
#include "tests/support/alert_capture.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/listener.h"
#include "toolkit/views/actor.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using nuvelo::HtmlViewWebEngine;
using webtest::Labs;

namespace {

// The page's own title says which file is shown.
class PageTableTest : public ::testing::Test
{
protected:
    // Runs once for all tests of this fixture, which only read these files. Most titles differ
    // from the file names and no two are alike, so a title alone tells which file was loaded.
    static void SetUpTestSuite()
    {
        Labs::writePage("mod/html/intro_page.html", "intro", "#ffffff");
        Labs::writePage("mod/html/ch1intro_page.html", "ch1intro", "#ffffff");
        Labs::writePage("mod/html/plain.html", "plain", "#ffffff");
        Labs::writePage("mod/instructions/q_s3.html", "scene s3", "#ffffff");
        Labs::writePage("mod/html/both.html", "download copy", "#ffffff");
        // The last argument puts the page in the base folder instead of the download folder.
        // Having both.html in each shows which folder is searched first.
        Labs::writePage("mod/html/both.html", "base copy", "#ffffff", true);
        Labs::writePage("mod/html/baseonly.html", "base only", "#ffffff", true);
        Labs::writePage("mod/a/c.html", "folded", "#ffffff");
        Labs::writePage("mod/other/plain.html", "other plain", "#ffffff");
        // A page beside the labs folders, which no page name may reach.
        Labs::writePage("../outside.html", "outside", "#ffffff");
        QFile map(Labs::get().download + "/mod/tag-filename_map.xml");
        map.open(QIODevice::WriteOnly);
        // One entry is enough for both tag cases: $intro$ gives intro_page.html, and ch1$intro$
        // gives ch1intro_page.html.
        map.write("<Tags><TagFile><Tag>intro</Tag><File>intro_page.html</File></TagFile></Tags>");
        // The text may still be buffered until the file is closed, so this has to come before the
        // table is loaded.
        map.close();
        nuvelo::HtmlView::loadTagFilenameMap(true, kelString::fromQString(Labs::get().download + "/mod"));
    }

    // Each test starts with a view of its own, so no page shown by an earlier test can pass for a
    // result.
    void SetUp() override { view = webtest::newView("PagesView"); }

    // Loads and gives the title of what is shown afterwards.
    QString load(const kelString& page, const kelString& module, const kelString& folder, bool reload)
    {
        // The outcome of the wait is not checked. After a load that did not happen the title is
        // still the previous one, which the callers notice because they expect a different title
        // each time.
        webtest::waitForLoad(view.get(), [&] { view->loadPage(page, module, folder, reload); });
        return view->title();
    }

    std::unique_ptr<HtmlViewWebEngine> view;
};

TEST_F(PageTableTest, NamesResolveToTheRightFiles)
{
    struct Case
    {
        const char* page;
        const char* module;
        const char* folder;
        const char* title;
    };
    // The rows cover a tag alone and after a prefix, a name without .html, the download copy
    // winning over the base copy, a page found only in the base folder, a name that folds to
    // a/c.html, and one with its folder in the name. The empty module, currentlab and CURRENT_LAB
    // all lead to mod here, and an empty folder adds nothing to the path.
    const Case cases[] = {
        {"$intro$", "mod", "html", "intro"},
        {"ch1$intro$", "", "html", "ch1intro"},
        {"plain", "currentlab", "html", "plain"},
        {"both.html", "mod", "html", "download copy"},
        {"baseonly.html", "CURRENT_LAB", "html", "base only"},
        {"a/b/../c.html", "mod", "", "folded"},
        {"other/plain.html", "mod", "", "other plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(load(c.page, c.module, c.folder, true), c.title) << c.page;
}

TEST_F(PageTableTest, ScenePagesComeFromTheInstructionsFolder)
{
    nuvelo::ActorConfig config;
    // USE_SCENE_ID is replaced by the scene passed below, so with s3 the name becomes q_s3.html.
    config.page = "q_USE_SCENE_ID.html";
    config.visibleSet = false;
    webtest::waitForLoad(view.get(), [&] { view->applyActorConfig(config, "s3"); });
    EXPECT_EQ(view->title(), "scene s3");
    EXPECT_EQ(view->url().toLocalFile(), Labs::get().download + "/mod/instructions/q_s3.html");
}

TEST_F(PageTableTest, MissingOrEscapingPagesKeepTheCurrentOne)
{
    // A page must be showing first, or "keeps the current one" could not be tested.
    ASSERT_EQ(load("plain.html", "mod", "html", true), "plain");
    const QUrl shown = view->url();
    webtest::LogCapture log;
    AlertCapture pageAlerts;
    view->loadPage("nowhere.html", "mod", "html", true);
    // From mod/html this leads to the outside.html written by the suite's set-up. The file exists,
    // so it is turned down for where it lies and not for being absent.
    view->loadPage("../../../outside.html", "mod", "html", true);
    view->loadPage("../../../../../../../../etc/hostname", "mod", "html", true);
    EXPECT_EQ(view->url(), shown);
    EXPECT_TRUE(log.contains("page not found: nowhere.html"));
    EXPECT_TRUE(log.contains("page not found: ../../../outside.html"));
    EXPECT_TRUE(log.contains("page not found: ../../../../../../../../etc/hostname"));
    // The user is told too, once per page, with the file looked for.
    ASSERT_EQ(pageAlerts.alerts.size(), 3u);
    // Both the download and the base folder can hold pages; the message names the path under the
    // base folder.
    EXPECT_EQ(pageAlerts.alerts[0].second,
              "The page " + kelString::fromQString(Labs::get().base) + "/mod/html/nowhere.html for the view '" +
                  view->getViewId() + "' does not exist.");
    pageAlerts.alerts.clear();

    // A tag the table lacks is said, and the name fails like any missing page.
    AlertCapture alerts;
    // The inner capture must hold exactly one alert, which gives the tag without its dollar signs.
    view->loadPage("$nosuchtag$", "mod", "html", true);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, "Unable to find html file for symbolic tag: nosuchtag");
    EXPECT_EQ(view->url(), shown);
    // The same file name in another folder is not loaded again unless asked.
    view->loadPage("plain.html", "mod", "other", false);
    // mod/other/plain.html does exist, so the view stays put because the file name is the same and
    // reload is false, not because the page is missing.
    EXPECT_EQ(view->url(), shown);
}

TEST(HtmlPagesTest, AddressesAndFolding)
{
    Labs::get();
    // The step up cancels the folder before it: b and .. drop out, leaving a/c.html.
    EXPECT_EQ(nuvelo::HtmlPages::foldParentFolders("a/b/../c.html"), "a/c.html");
    // Two steps up cancel y and then x.
    EXPECT_EQ(nuvelo::HtmlPages::foldParentFolders("/l/m/x/y/../../c.html"), "/l/m/c.html");
    // There is no folder in front to cancel, so the name stays as it is. Dropping the dots would
    // turn it into a different file.
    EXPECT_EQ(nuvelo::HtmlPages::foldParentFolders("../c.html"), "../c.html");
    // A folder at the very start of a relative name is not folded away either.
    EXPECT_EQ(nuvelo::HtmlPages::foldParentFolders("b/../c.html"), "b/../c.html");

    using nuvelo::HtmlPages::resolve;
    EXPECT_EQ(resolve("www.example.org/x", "", "html").address, "http://www.example.org/x");
    EXPECT_EQ(resolve("example.org/x.html", "WEB", "html").address, "http://example.org/x.html");
    EXPECT_TRUE(resolve("https://example.org", "", "").web);
    // With two slashes tmp would be read as a host name, so a third is added. The address below
    // already has three and stays unchanged.
    EXPECT_EQ(resolve("file://tmp/a.html", "", "").address, "file:///tmp/a.html");
    EXPECT_EQ(resolve("file:///tmp/a.html", "", "").address, "file:///tmp/a.html");
    EXPECT_TRUE(resolve("REFRESH_CURRENT_PAGE", "", "").refresh);
    // An empty address is how resolve() says that no file was found.
    EXPECT_EQ(resolve("nowhere", "mod", "html").address, "");
}

TEST(HtmlPagesTest, ALabsFolderRelativeToTheWorkingFolderGivesAnAbsoluteAddress)
{
    // A program started as build/app/core/nuvelo finds "./labs" from where it
    // was started; the page address must still name the file itself.
    const Labs& labs = Labs::get();
    Labs::writePage("mod/html/relative.html", "relative", "#00ff00", true);
    // The working folder belongs to the whole process, so it is remembered here and put back
    // before anything is checked.
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(labs.root));
    kelDataHolder::setProgramValue("BaseDir", "./base");
    // A download folder that does not exist leaves only the base copy to be found.
    kelDataHolder::setProgramValue("DownloadDir", "./nowhere");
    const kelString address = nuvelo::HtmlPages::resolve("relative.html", "mod", "html").address;
    // Both folders are made absolute again before the EXPECT, so later tests find their pages
    // whatever the result here.
    kelDataHolder::setProgramValue("BaseDir", kelString::fromQString(labs.root + "/base"));
    kelDataHolder::setProgramValue("DownloadDir", kelString::fromQString(labs.root + "/dl"));
    QDir::setCurrent(working);
    // Only an absolute address still names the file now that the working folder has changed back.
    EXPECT_EQ(QUrl(address.toQString()).toLocalFile(), labs.base + "/mod/html/relative.html");
}

TEST(HtmlViewTest, ShowsItsPageAndKeepsAFixedZoom)
{
    const QString red = Labs::writePage("mod/html/red.html", "red", "#ff0000");
    auto plain = webtest::newView("ZoomPlain", 200, 150);
    // Differs from the plain view only in this setting, so the two show side by side what the
    // global zoom changes and what it leaves alone.
    auto fixed = webtest::newView("ZoomFixed", 200, 150, "<FixedHtmlZoom>true</FixedHtmlZoom>");
    EXPECT_TRUE(fixed->hasFixedZoom());
    kelString text;
    // Stays true only if both views have their text at once; the first one that has not makes it
    // false for good.
    bool readyAtOnce = true;
    for (HtmlViewWebEngine* view : {plain.get(), fixed.get()})
        ASSERT_TRUE(webtest::waitForLoad(view, [&] {
            view->loadPage("red.html", "mod", "html", true);
            readyAtOnce = readyAtOnce && view->getAccessibleText(text);
        }));
    // The page's text is ready only once it has been fetched.
    EXPECT_FALSE(readyAtOnce);
    ASSERT_TRUE(webtest::waitUntil([&] { return plain->getAccessibleText(text); }));
    EXPECT_EQ(text.trimmed(), "red");

    // The page's colour is on screen.
    ASSERT_TRUE(webtest::waitUntil([&] {
        // (100, 75) is the middle of the 200 by 150 view. It is grabbed repeatedly because
        // painting can come after the load has finished.
        const QImage picture = plain->grab().toImage();
        return picture.pixelColor(100, 75) == QColor(255, 0, 0);
    }));

    HtmlViewWebEngine::setGlobalZoom(1.5f);
    EXPECT_DOUBLE_EQ(plain->zoomFactor(), 1.5);
    EXPECT_DOUBLE_EQ(fixed->zoomFactor(), 1.0);
    // Both pages are loaded again to show that a new load neither loses the global factor nor
    // gives it to the fixed view.
    ASSERT_TRUE(webtest::waitForLoad(plain.get(), [&] { plain->reload(); }));
    ASSERT_TRUE(webtest::waitForLoad(fixed.get(), [&] { fixed->reload(); }));
    EXPECT_DOUBLE_EQ(plain->zoomFactor(), 1.5);
    EXPECT_DOUBLE_EQ(fixed->zoomFactor(), 1.0);
    // The zoom is shared by all views, so it goes back to 1 for the tests that follow.
    HtmlViewWebEngine::setGlobalZoom(1.0f);
    EXPECT_DOUBLE_EQ(plain->zoomFactor(), 1.0);
}

class PdfListener : public Listener
{
public:
    PdfListener() { listenTo("PdfFileSaved", "ALL_MODELS"); }
    // Keeps whole events, so a test can both count them and read their arguments after the wait.
    void handleEvent(kelEvent event, Broadcaster*) override { saved.push_back(event); }
    std::vector<kelEvent> saved;
};

TEST(HtmlViewTest, PrintsAnA4PageWithHalfInchMargins)
{
    Labs::copyFixture("print.html", "mod/html/print.html");
    auto view = webtest::newView("PrintView");
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] { view->loadPage("print.html", "mod", "html", true); }));
    QTemporaryDir out;
    const kelString path = kelString::fromQString(out.path() + "/page.pdf");
    PdfListener listener;
    // True here means only that printing has started; the event tells when the file is written.
    EXPECT_TRUE(view->printToPdf(path, 0.5f));
    ASSERT_TRUE(webtest::waitUntil([&] { return !listener.saved.empty(); }));
    // This refers into the listener's vector and must not be used once that is cleared further
    // down.
    const kelEvent& saved = listener.saved[0];
    EXPECT_EQ(saved.getArgument("Path"), path);
    EXPECT_EQ(saved.getArgument("ViewId"), "PrintView");
    for (const char* key : {"RenderMillis", "WriteMillis", "TotalMillis"})
        EXPECT_TRUE(saved.getArgument(key).isNumber()) << key;

    // 50 pixels an inch: an A4 page is 413 by 585, its margins 25 pixels.
    QProcess render;
    // A4 is 8.27 by 11.69 inches, which at 50 pixels an inch gives the 413 by 585 expected below.
    render.start("pdftoppm", {"-r", "50", "-png", "-f", "1", "-l", "1", "-singlefile", path.toQString(),
                              out.path() + "/page"});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(out.path() + "/page.png");
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 413, 1);
    EXPECT_NEAR(page.height(), 585, 1);
    auto isWhite = [&](int x, int y) { return page.pixelColor(x, y) == QColor(255, 255, 255); };
    // Drawing the page can blend colours a little, so red is tested with limits, whereas the
    // margin must be pure white.
    auto isRed = [&](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    // Checks 22 of the 25 margin pixels on each side, leaving three for rounding at the edge of
    // the page's content.
    for (int i = 0; i < 22; ++i) {
        EXPECT_TRUE(isWhite(i, page.height() / 2) && isWhite(page.width() - 1 - i, page.height() / 2))
            << "side margin " << i;
        EXPECT_TRUE(isWhite(page.width() / 2, i) && isWhite(page.width() / 2, page.height() - 1 - i))
            << "top or bottom margin " << i;
    }
    // 28 pixels is three inside the margin. The opposite corner mirrors it: at a width of 413, 413
    // - 29 = 384 is also 28 pixels from the last column.
    EXPECT_TRUE(isRed(28, 28));
    EXPECT_TRUE(isRed(page.width() - 29, page.height() - 29));
    EXPECT_TRUE(isRed(page.width() / 2, page.height() / 2));

    // A view gone before its bytes arrive neither writes nor broadcasts.
    listener.saved.clear();
    auto doomed = webtest::newView("DoomedView");
    ASSERT_TRUE(webtest::waitForLoad(doomed.get(), [&] { doomed->loadPage("print.html", "mod", "html", true); }));
    const kelString lost = kelString::fromQString(out.path() + "/lost.pdf");
    doomed->printToPdf(lost, 0.5f);
    // The view is destroyed before the event loop runs again, so the print is still under way.
    doomed.reset();
    const kelString next = kelString::fromQString(out.path() + "/next.pdf");
    // A second print marks the time: it was asked for later, so once its event is in, one from the
    // lost print should have shown up too. The count of one then proves that it did not.
    view->printToPdf(next, 0.5f);
    ASSERT_TRUE(webtest::waitUntil([&] { return !listener.saved.empty(); }));
    ASSERT_EQ(listener.saved.size(), 1u);
    EXPECT_EQ(listener.saved[0].getArgument("Path"), next);
    EXPECT_FALSE(QFile::exists(lost.toQString()));

    // A path that cannot be written is said, and nothing is broadcast.
    listener.saved.clear();
    webtest::LogCapture log;
    // The write fails only after the call has returned, so the test looks for the log line and
    // ignores the return value.
    view->printToPdf("/nonexistent-folder/x.pdf", 0.5f);
    ASSERT_TRUE(webtest::waitUntil([&] { return log.contains("Could not write the PDF of view PrintView"); }));
    EXPECT_TRUE(listener.saved.empty());
}

TEST(HtmlViewTest, InterfaceLoaderBuildsHtmlViews)
{
    Labs::writePage("mod/html/start.html", "start", "#ffffff");
    kelGraphicsTool tool;
    auto host = webtest::newView("HostView");
    nuvelo::InterfaceLoader loader(host.get(), &tool);
    for (const char* name : {"HtmlView", "InstructionView", "InstructionsView"}) {
        // arg() fills every %1, so the kind becomes both tags and part of the id, as in
        // LoadedHtmlView.
        const auto config = webtest::element(QString("<%1><ViewId>Loaded%1</ViewId><HtmlBorder>7</HtmlBorder></%1>").arg(name));
        kelViewable* made = loader.createView(config.get());
        ASSERT_NE(made, nullptr) << name;
        auto* view = dynamic_cast<nuvelo::HtmlView*>(made);
        ASSERT_NE(view, nullptr);
        // All three element names must give a view that answers to the same three types; only the
        // instruction flag below tells them apart.
        EXPECT_TRUE(made->isType("HtmlView") && made->isType("kelHtmlBrowser") && made->isType("InfoViewParent"));
        EXPECT_EQ(view->isInstructionView(), QString(name).startsWith("Instruction")) << name;
        EXPECT_EQ(view->getBorderWidth(), 7);
        EXPECT_EQ(made->getTypeName(), "HtmlView");
    }
}

// Each HTML view kind's misspelt key is named once, with the file, the
// element and the key meant; what its reader takes is not.
TEST(HtmlViewTest, TheInterfaceLoaderNamesWhatAnHtmlViewDoesNotRead)
{
    Labs::writePage("mod/html/start.html", "start", "#ffffff");
    kelGraphicsTool tool;
    auto host = webtest::newView("KeysHostView");
    nuvelo::InterfaceLoader loader(host.get(), &tool);
    const kelString file = "/labs/pond/Section_0/interface.xml";
    struct Case
    {
        const char* name;
        const char* keys;
        const char* misspelt; // with the key meant, or null for no word
        const char* meant;
    };
    // The first two rows have no misspelt key and so expect silence. In the second the markup is
    // escaped, so HtmlSrc holds text and not child elements.
    const Case cases[] = {
        {"a page by name", "<HtmlBorder>7</HtmlBorder><FixedHtmlZoom>true</FixedHtmlZoom><StartPage>start.html</StartPage>",
         nullptr, nullptr},
        {"a page of its own", "<HtmlSrc>&lt;p&gt;own&lt;/p&gt;</HtmlSrc>", nullptr, nullptr},
        {"a misspelt border", "<HtmlBordr>7</HtmlBordr>", "HtmlBordr", "HtmlBorder"},
        {"a misspelt start page", "<StartPgae>start.html</StartPgae>", "StartPgae", "StartPage"},
    };
    // Gives each of the twelve views its own id, from Keyed1 to Keyed12, so a message can be
    // matched to its case.
    int serial = 0;
    for (const char* kind : {"HtmlView", "InstructionView", "InstructionsView"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind) + ": " + c.name);
            const kelString id = "Keyed" + kelString::fromInt(++serial);
            kelStringVector expected;
            // Without a misspelt key the expected list stays empty. Comparing whole lists finds a
            // missing message, a repeated one and an unwanted one alike.
            if (c.misspelt)
                expected.push_back(file + ": The element '" + c.misspelt + "' in '" + kind + "' (ViewId '" + id +
                                   "') is not read (the nearest is '" + c.meant + "'): the view goes without it.");
            AlertCapture alerts;
            nuvelo::InterfaceLoader::Words words;
            // Has to be set before the view is created, because the expected message begins with
            // this file name.
            words.setFile(file);
            // Fills in the kind twice, the id and the keys in one go; the third case for HtmlView
            // gets the id Keyed3.
            const auto config = webtest::element(QString("<%1><ViewId>%2</ViewId>%3</%1>")
                                                     .arg(kind, id.toQString(), c.keys));
            // The test owns the view. Being declared last of the three, it is destroyed before the
            // words and the alert capture.
            std::unique_ptr<kelViewable> made(loader.createView(config.get()));
            ASSERT_TRUE(made);
            kelStringVector said;
            // Alerts with another title are left out, so only the loader's own messages are
            // compared.
            for (const auto& alert : alerts.alerts)
                if (alert.first == "Interface Error")
                    said.push_back(alert.second);
            EXPECT_EQ(said, expected);
        }
    }
}

} // namespace
