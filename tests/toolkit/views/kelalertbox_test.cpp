// The alert in its two forms: the console line outside the graphical
// application, the information box inside it (also when raised on a worker).
#include "toolkit/views/kelalertbox.h"

#include "tests/toolkit/views/modaldialog.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelview.h"

#include <QEventLoop>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplashScreen>
#include <QThread>
#include <QtTest/QTest>

namespace {

TEST(ConsoleAlert, PrintsOneLineOnStandardOutput)
{
    kelDataHolder::setDataHolderValue("lab", "Moths");
    const std::vector<std::tuple<const char*, const char*, std::string>> cases = {
        {"MODEL ERROR", "Duplicate value ID size", "MODEL ERROR: Duplicate value ID size\n"},
        {"Only a title", "", "Only a title\n"},
        {"", "Only a message", "Only a message\n"},
        {"", "", "\n"},
        {"$$_lab_$$", "in $$_lab_$$", "$$_lab_$$: in $$_lab_$$\n"},
    };
    for (const auto& [title, message, line] : cases) {
        testing::internal::CaptureStdout();
        kelTools::alert(title, message);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    }
}

TEST(ConsoleAlert, GuiHandlerPrintsOutsideGuiMode)
{
    ASSERT_FALSE(kelTools::isGuiMode());
    testing::internal::CaptureStdout();
    kelTools::guiAlert("Note", "no window here");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Note: no window here\n");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

struct SeenBox
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QRect frame;
    bool onMainThread = false;
    int darkPixels = 0;
};

// Records the box, looks at its pixels, then presses its OK button.
void inspectAndClose(SeenBox& seen)
{
    answerNextDialog([&seen](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        seen.frame = box->frameGeometry();
        seen.onMainThread = box->thread() == QApplication::instance()->thread()
            && QThread::currentThread() == QApplication::instance()->thread();
        const QImage image = box->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.darkPixels += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        if (qEnvironmentVariableIsSet("KEL_SAVE_ALERT_PNG"))
            image.save(qEnvironmentVariable("KEL_SAVE_ALERT_PNG"));
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    });
}

class AlertBox : public ::testing::Test
{
protected:
    void SetUp() override { kelTools::setGuiMode(true); }
    void TearDown() override { kelTools::setGuiMode(false); }
};

TEST_F(AlertBox, ShowsTitleAndMessageCentred)
{
    SeenBox seen;
    inspectAndClose(seen);
    kelTools::guiAlert("Population", "The species list is empty.");
    EXPECT_EQ(seen.title, "Population");
    EXPECT_EQ(seen.text, "The species list is empty.");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QStringList({"OK"}));
    // Centred from the size it was laid out to, not from a hint read before.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(seen.frame));
    EXPECT_LE((seen.frame.center() - screen.center()).manhattanLength(), 2);
    EXPECT_GT(seen.darkPixels, 50); // the message's glyphs were drawn
}

// The box's icon follows what its title says went wrong, whether or not the
// title says "error" or "warning".
TEST_F(AlertBox, TheIconIsTheKindTheTitleSpeaksOf)
{
    const struct {
        const char* title;
        QMessageBox::Icon icon;
    } cases[] = {
        {"Save Error", QMessageBox::Critical},          {"MODEL ERROR", QMessageBox::Critical},
        {"Lab Not Found", QMessageBox::Critical},       {"Script Not Run", QMessageBox::Critical},
        {"Site not defined", QMessageBox::Critical},    {"Undefined Species", QMessageBox::Critical},
        {"Misconfigured action", QMessageBox::Critical}, {"Delete Warning", QMessageBox::Warning},
        {"Duplicate Name", QMessageBox::Warning},       {"Point Limit Exceeded", QMessageBox::Warning},
        {"Unfinished content preparation", QMessageBox::Warning},
        {"Don't Do It!", QMessageBox::Warning},         {"Version", QMessageBox::Information},
        {"Population Count", QMessageBox::Information}, {"File Deleted", QMessageBox::Information},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        SeenBox seen;
        inspectAndClose(seen);
        kelTools::guiAlert(c.title, "What happened.");
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.icon, c.icon);
    }
}

TEST_F(AlertBox, EmptyMessageShowsTheTitleAsMessage)
{
    SeenBox seen;
    inspectAndClose(seen);
    kelTools::guiAlert("Only a title", "");
    EXPECT_EQ(seen.title, "");
    EXPECT_EQ(seen.text, "Only a title");
}

// A splash screen stays above every window: an alert takes it down first, so
// the box is in view while it waits for OK.
TEST_F(AlertBox, TakesTheSplashScreenDown)
{
    QPixmap picture(200, 120);
    picture.fill(Qt::darkBlue);
    QPointer<QSplashScreen> splash = new QSplashScreen(picture);
    splash->show();
    ASSERT_TRUE(splash->isVisible());
    bool splashShownWithTheBox = true;
    answerNextDialog([&](QWidget* dialog) {
        splashShownWithTheBox = splash && splash->isVisible();
        QTest::mouseClick(qobject_cast<QMessageBox*>(dialog)->buttons().first(), Qt::LeftButton);
    });
    kelTools::guiAlert("Load", "The lab did not load.");
    EXPECT_FALSE(splashShownWithTheBox);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull()) << "the splash screen is deleted";
}

// A worker's alert is built on the main thread; the worker does not wait.
TEST_F(AlertBox, WorkerAlertReachesTheMainThread)
{
    SeenBox seen;
    QThread* worker = QThread::create([] { kelTools::guiAlert("Step", "raised on a worker"); });
    worker->start();
    ASSERT_TRUE(worker->wait(30000));
    delete worker;
    EXPECT_EQ(seen.text, ""); // nothing shown until the main thread runs its events

    QEventLoop loop;
    inspectAndClose(seen);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // the posted alert runs its own modal loop; quit once it has closed
        if (!seen.text.isEmpty() && !QApplication::activeModalWidget())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a bound, should the box never come
    loop.exec();
    EXPECT_EQ(seen.text, "raised on a worker");
    EXPECT_TRUE(seen.onMainThread);
}

// A view whose drawing raises an alert (a lab's view that finds its content
// missing while it paints).
class AlertingView : public kelView
{
public:
    explicit AlertingView(kelGraphicsTool* tool) : kelView(nullptr, tool, true) {}
    void render() override
    {
        kelView::render();
        if (raised)
            return;
        raised = true;
        kelTools::guiAlert("Site not defined", "raised while painting");
        modalDuringPaint = QApplication::activeModalWidget() != nullptr;
        stillPainting = getGraphicsTool()->isPainting();
    }
    bool raised = false;
    bool modalDuringPaint = true;
    bool stillPainting = false;
};

// No box opens inside a paint: its modal loop would end the painter under
// the paint. The alert is shown once the paint is over.
TEST_F(AlertBox, AnAlertRaisedWhilePaintingIsShownAfterThePaint)
{
    kelGraphicsTool tool;
    AlertingView view(&tool);
    view.resize(120, 80);
    view.show();
    SeenBox seen;
    inspectAndClose(seen);
    view.grab(); // a paint, as the window system asks for one
    ASSERT_TRUE(view.raised);
    EXPECT_FALSE(view.modalDuringPaint);
    EXPECT_TRUE(view.stillPainting);
    EXPECT_EQ(seen.text, "");

    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!seen.text.isEmpty() && !QApplication::activeModalWidget())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(seen.text, "raised while painting");
}

} // namespace
