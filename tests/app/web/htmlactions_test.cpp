// The HTML actions and a screen check of view actions, run through the real
// action manager in the graphical application on a virtual X display: pages
// loaded into views, lab web pages handed to the desktop (recorded by a URL
// handler, since no browser runs here), printing to PDF inside the download
// folder, the global zoom, and what a page may do to other views.
#include "app/actions/actionmanager.h"
#include "app/actions/htmlactionperformer.h"
#include "app/core/nuveloapp.h"
#include "app/ui/drawtool.h"
#include "app/ui/mainframe.h"
#include "app/web/htmlviewwebengine.h"
#include "app/web/webinspector.h"
#include "tests/app/web/websupport.h"
#include "tests/support/test_pictures.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelview.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

using nuvelo::ActionManager;
using nuvelo::HtmlViewWebEngine;
using webtest::Labs;

// Keeps the addresses the desktop was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // The handler is given by the slot's name as a string, so renaming open() would still compile
    // and then fail at run time.
    UrlRecorder()
    {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handlers hold for the whole process, so they are removed here before the object they
    // point to is gone.
    ~UrlRecorder() override
    {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList opened;

public Q_SLOTS:
    // Addresses are kept in order and as text, so a test can compare the whole list and also
    // notice one that should not be there.
    void open(const QUrl& url) { opened << url.toString(); }
};

class HtmlActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The result is dropped; the call makes sure the shared labs exist before an action
        // manager is made and actions run.
        Labs::get();
        actions = std::make_unique<webtest::GuiActionManager>();
        manager = actions->manager;
    }
    // The plain manager pointer is left dangling by this, so nothing may run an action afterwards.
    void TearDown() override { actions.reset(); }
    // Hands back the manager's own result, which is 0 where these tests expect the action to be
    // accepted and 1 where they expect it to be refused. Actions count as installed content unless
    // a test passes Origin::Page.
    int run(const kelString& text, nuvelo::Action::Origin origin = nuvelo::Action::Origin::InstalledContent)
    {
        return manager->performAction(text, nullptr, false, origin);
    }
    static kelString downloads() { return kelString::fromQString(Labs::get().root + "/dl"); }

    std::unique_ptr<webtest::GuiActionManager> actions;
    // Borrowed from the object above, which owns it.
    ActionManager* manager = nullptr;
};

TEST_F(HtmlActionsTest, LoadHtmlPageIntoAView)
{
    Labs::writePage("mod/html/green.html", "green page", "#00ff00");
    auto view = webtest::newView("Pane", 300, 200);
    // The action runs inside the callback, so the wait is already in place when the load begins.
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] {
        EXPECT_EQ(run("action=loadhtmlpage*viewid=Pane*lab=mod*page=green.html"), 0);
    }));
    EXPECT_EQ(webtest::evaluate(view->webPage(), "document.title").toString(), "green page");
    EXPECT_EQ(run("action=kelhtmlobject"), 1);
}

TEST_F(HtmlActionsTest, LabWebPagesGoToTheDesktopOnlyAsSafeAddresses)
{
    UrlRecorder recorder;
    const kelString module = kelString::fromQString(Labs::get().download + "/mod");
    // The module path is shared by the whole program and is put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early, so that last line is reached.
    const kelString previousModule = nuvelo::NuveloApp::currentModulePath();
    nuvelo::NuveloApp::setCurrentModulePath(module);
    // The first expected address is this prefix, then the module path, then /html/ and the page
    // name.
    kelDataHolder::setProgramValue("FileUrlPrefix", "file://");

    EXPECT_EQ(run("action=loadhtmlpage*lab=EXT*page=docs/a.html"), 0);
    EXPECT_EQ(run("action=loadhtmlpage*lab=WEB*page=https://example.org/x.html"), 0);
    EXPECT_EQ(run("action=loadhtmlpage*lab=WEB*page=mailto:someone@example.org"), 0);
    // Files outside the module and other schemes are never handed over.
    EXPECT_EQ(run("action=loadhtmlpage*lab=WEB*page=file:///etc/passwd"), 1);
    // From mod/html, three steps up lead past html, past mod and out of the folder that holds the
    // module.
    EXPECT_EQ(run("action=loadhtmlpage*lab=EXT*page=../../../outside.html"), 1);
    // Comparing the whole list also proves that the two refused addresses never reached the
    // desktop.
    EXPECT_EQ(recorder.opened,
              (QStringList{"file://" + module.toQString() + "/html/docs/a.html", "https://example.org/x.html",
                           "mailto:someone@example.org"}));
    nuvelo::NuveloApp::setCurrentModulePath(previousModule);
}

TEST_F(HtmlActionsTest, PrintHtmlWritesAPdfInsideTheDownloadFolder)
{
    Labs::copyFixture("print.html", "mod/html/print.html");
    auto view = webtest::newView("main", 400, 300);
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] { view->loadPage("print.html", "mod", "html", true); }));
    const QString pdf = downloads().toQString() + "/p.pdf";
    // The download folder is shared, and a PDF left in it would satisfy the wait below at once.
    QFile::remove(pdf);
    EXPECT_EQ(run("action=printhtml*view=main*pdfpath=" + kelString::fromQString(pdf)), 0);
    // The action returns 0 before the PDF need exist. A missing file has size 0, so this waits for
    // both its creation and its first bytes.
    ASSERT_TRUE(webtest::waitUntil([&] { return QFile(pdf).size() > 0; }));

    QTemporaryDir out;
    QProcess render;
    // Draws just the first page at 50 pixels an inch. With -singlefile the output is called
    // page.png, without a page number in the name.
    render.start("pdftoppm", {"-r", "50", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, out.path() + "/page"});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(out.path() + "/page.png");
    ASSERT_FALSE(page.isNull());
    // Looks at every fourth pixel of every fourth row, one in sixteen, so 100 hits stand for
    // roughly 1600 pixels that are not pure white.
    int inked = 0;
    for (int y = 0; y < page.height(); y += 4)
        for (int x = 0; x < page.width(); x += 4)
            inked += page.pixelColor(x, y) != QColor(255, 255, 255);
    EXPECT_GT(inked, 100) << "the first page is not blank";

    // Outside the download folder nothing is printed.
    const QString outside = QDir::tempPath() + "/htmlactions-outside.pdf";
    // Removed first, so that finding it later can only mean that this test wrote it.
    QFile::remove(outside);
    EXPECT_EQ(run("action=printhtml*view=main*pdfpath=" + kelString::fromQString(outside)), 1);
    EXPECT_EQ(run("action=printhtmlfile*htmlfilepath=/x.html*outputfile=" + kelString::fromQString(outside)), 1);
    // Nor a page from outside the folders the lab's own content may read.
    EXPECT_EQ(run("action=printhtmlfile*htmlfilepath=/etc/hostname*outputfile=" + downloads() + "/r.pdf"), 1);
    // A view that is not an HTML view prints nothing.
    kelView plain(nullptr, nullptr, false);
    // Registered under an id so that the action finds the view and has to refuse it for its kind;
    // the unknown id is tried separately below.
    kelViewable::addToViewMap("plainview", &plain, false);
    EXPECT_EQ(run("action=printhtml*view=plainview*pdfpath=" + downloads() + "/q.pdf"), 1);
    EXPECT_EQ(run("action=printhtml*view=nosuchview"), 1);
    // Gives work already queued a chance to write a file before the files are looked for.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_FALSE(QFile::exists(downloads().toQString() + "/q.pdf"));
    EXPECT_FALSE(QFile::exists(downloads().toQString() + "/r.pdf"));
}

TEST_F(HtmlActionsTest, ScaleHtmlZoomsEveryView)
{
    auto first = webtest::newView("ZoomA", 200, 150);
    auto second = webtest::newView("ZoomB", 200, 150);
    // 1.25 is exact in binary, so the factor compares equal even if it passes through a float on
    // the way.
    EXPECT_EQ(run("action=scalehtml*scale=1.25"), 0);
    EXPECT_DOUBLE_EQ(first->zoomFactor(), 1.25);
    EXPECT_DOUBLE_EQ(second->zoomFactor(), 1.25);
    EXPECT_EQ(run("action=scalehtmltext*scale=1"), 0);
    EXPECT_DOUBLE_EQ(first->zoomFactor(), 1.0);
}

TEST_F(HtmlActionsTest, APageReachesOnlyItsOwnView)
{
    auto own = webtest::newView("OwnPage", 200, 150);
    auto other = webtest::newView("OtherPage", 200, 150);
    using Origin = nuvelo::Action::Origin;
    // Installed content gives the other view a known title first, and the last checks rely on it
    // being unchanged.
    ASSERT_TRUE(webtest::waitForLoad(other.get(), [&] {
        EXPECT_EQ(run("action=sethtml*htmlview=OtherPage*html=<title>mine</title>"), 0);
    }));
    // For an action of page origin, _htmlview names the view the page is in. Here it differs from
    // the target view, so the action is refused.
    EXPECT_EQ(run("action=sethtml*htmlview=OtherPage*html=<title>taken</title>*_htmlview=OwnPage",
                  Origin::Page),
              1);
    // The same action and origin are accepted once the target is the page's own view, so the
    // refusal above depends on the view and not on the action.
    ASSERT_TRUE(webtest::waitForLoad(own.get(), [&] {
        EXPECT_EQ(run("action=sethtml*htmlview=OwnPage*html=<title>self</title>*_htmlview=OwnPage",
                      Origin::Page),
                  0);
    }));
    // A script from another page does not run; one of installed content does.
    EXPECT_EQ(run("action=calljavascript*htmlview=OtherPage*javascript=document.title='x'*_htmlview=OwnPage",
                  Origin::Page),
              0);
    // The page's script for the other view also returned 0, so the result does not tell whether a
    // script ran; only the titles do.
    EXPECT_EQ(run("action=calljavascript*htmlview=OwnPage*javascript=document.title='ran'"), 0);
    // This script was asked for after the blocked one, so waiting for its title gives the blocked
    // one time to show before the other view is checked.
    ASSERT_TRUE(webtest::waitUntil(
        [&] { return webtest::evaluate(own->webPage(), "document.title").toString() == "ran"; }));
    EXPECT_EQ(webtest::evaluate(other->webPage(), "document.title").toString(), "mine");
    EXPECT_EQ(run("action=sethtml*htmlview=nosuchview*html=x"), 1);
}

TEST_F(HtmlActionsTest, MovedViewIsBlueOnTheScreen)
{
    kelView host(nullptr, nuvelo::DrawTool::instance(), true);
    host.setGeometry(100, 100, 400, 300);
    kelView box(&host, nuvelo::DrawTool::instance(), true);
    kelViewable::addToViewMap("screenbox", &box, false);
    // At first the box lies in the host's top left corner, 40 wide and 30 high, with its middle at
    // (20, 15).
    box.setScreenRect(kelRect(0.f, 40.f, 0.f, 30.f, false));
    host.show();
    ASSERT_TRUE(webtest::waitUntil([&] { return host.isVisible(); }));
    // Right and bottom alignment put the box's lower right corner at (300, 200). It then covers
    // 260 to 300 across and 170 to 200 down, so its middle is (280, 185), the point looked at
    // below.
    EXPECT_EQ(run("action=moveviewable*viewable=screenbox*x=300*y=200*halign=r*valign=b"), 0);
    EXPECT_EQ(run("action=setbackgroundcolor*view=screenbox*color=Blue"), 0);
    const QPoint inside = host.mapToGlobal(QPoint(280, 185));
    const QPoint oldPlace = host.mapToGlobal(QPoint(20, 15));
    QImage shot;
    // Painting reaches the screen some time after the actions return, so the whole screen is
    // grabbed again until the colour is there or the time limit ends. The last grab stays in shot
    // for the later checks.
    const bool blue = webtest::waitUntil([&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return shot.pixelColor(inside) == QColor(0, 0, 255);
    }, 5000);
    // Saved before the ASSERT, so that a failing run leaves its picture too.
    shot.save(kelTest::picturePath("moved-blue.png"));
    ASSERT_TRUE(blue) << "the box's new place on screen is blue";
    EXPECT_NE(shot.pixelColor(oldPlace), QColor(0, 0, 255));
}

TEST_F(HtmlActionsTest, OpenWebInspectorShowsOneInspectorOverTheMainWindow)
{
    EXPECT_EQ(run("action=openwebinspector"), 0);
    // A QPointer turns null when its object is deleted, which is how the last line can see the
    // inspector go.
    QPointer<nuvelo::WebInspector> inspector = nuvelo::WebInspector::openInspector();
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->parentWidget(), nuvelo::MainFrame::instance());
    EXPECT_EQ(run("action=openwebinspector"), 0);
    EXPECT_EQ(nuvelo::WebInspector::openInspector(), inspector.data()) << "one inspector";
    // Qt deletes child widgets with their parent, and the inspector's parent was checked above to
    // be this window.
    delete nuvelo::MainFrame::instance();
    EXPECT_FALSE(inspector) << "it goes with the main window";
}

} // namespace

#include "htmlactions_test.moc"
