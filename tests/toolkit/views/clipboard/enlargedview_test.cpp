// The enlarged view: a window on the virtual 1280 x 1024 screen that shows a
// view's picture scaled up, and the picture left on the clipboard.
#include "tests/toolkit/views/clipboard/clipboardsupport.h"
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelloupeview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QWindow>

namespace {

std::vector<nuvelo::FloatingLoupe*> openLoupes()
{
    std::vector<nuvelo::FloatingLoupe*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* loupe = qobject_cast<nuvelo::FloatingLoupe*>(w))
            found.push_back(loupe);
    return found;
}

// Pixels whose channels differ by more than 2.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 2 || std::abs(p.green() - q.green()) > 2 ||
                std::abs(p.blue() - q.blue()) > 2)
                ++count;
        }
    return count;
}

class EnlargedViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run on a virtual X display";
        ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1280, 1024));
    }
    void TearDown() override
    {
        for (nuvelo::FloatingLoupe* loupe : openLoupes())
            delete loupe;
        ViewTest::TearDown();
    }
    // Blue with a red left quarter and a yellow stripe.
    std::unique_ptr<kelView> picture(int w, int h)
    {
        auto view = makeView("<View><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>" +
                                 kelString::fromInt(w) + "</Width><Height>" + kelString::fromInt(h) +
                                 "</Height></ScreenRect><BackgroundColor><R>0</R><G>0</G><B>1</B>"
                                 "</BackgroundColor></View>",
                             &tool);
        auto* red = new kelView(view.get(), &tool, true);
        std::unique_ptr<kelXMLElement> e = parseXml(
            "<View><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>100</Width><Height>100</Height>"
            "</ScreenRect><BackgroundColor><R>1</R><G>0</G><B>0</B></BackgroundColor></View>");
        red->configureWithXML(e.get());
        auto* stripe = new kelView(view.get(), &tool, true);
        e = parseXml("<View><ScreenRect><MinX>250</MinX><MinY>0</MinY><Width>20</Width><Height>100"
                     "</Height></ScreenRect><BackgroundColor><R>1</R><G>1</G><B>0</B></BackgroundColor>"
                     "</View>");
        stripe->configureWithXML(e.get());
        if (w > 0)
            view->show();
        return view;
    }
};

TEST_F(EnlargedViewTest, OpensScaledToTheScreenCentredAndMatchesTheView)
{
    auto view = picture(400, 100);
    QApplication::clipboard()->setText("before");
    ASSERT_TRUE(waitFor([] { return QApplication::clipboard()->text() == "before"; }));
    view->contextMenuItemChosen("Enlarged View", view.get());

    const std::vector<nuvelo::FloatingLoupe*> loupes = openLoupes();
    ASSERT_EQ(loupes.size(), 1u);
    nuvelo::FloatingLoupe* window = loupes[0];
    // The width limits the scale: 1240 / 400 = 3.1, so 310 high.
    EXPECT_EQ(window->geometry(), QRect(20, 357, 1240, 310));
    EXPECT_EQ(window->getLoupeView()->geometry(), QRect(0, 0, 1240, 310));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // The view's picture stays on the clipboard.
    ASSERT_TRUE(waitFor([] { return QApplication::clipboard()->mimeData()->hasImage(); }));
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(400, 100));

    // A screenshot of the screen where the window stands shows the view's
    // own picture, scaled.
    ASSERT_TRUE(waitFor([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    QImage screenshot;
    const QImage expected = view->grab().toImage().scaled(1240, 310, Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation);
    waitFor([&] {
        screenshot = QGuiApplication::primaryScreen()->grabWindow(0, 20, 357, 1240, 310).toImage();
        return differingPixels(screenshot, expected) < 1240 * 310 / 100;
    });
    screenshot.save("/tmp/h57/enlarged.png");
    ASSERT_EQ(screenshot.size(), expected.size());
    EXPECT_LT(differingPixels(screenshot, expected), 1240 * 310 / 100);
    EXPECT_EQ(screenshot.pixelColor(100, 150), QColor(255, 0, 0));
    EXPECT_EQ(screenshot.pixelColor(810, 150), QColor(255, 255, 0));
    EXPECT_EQ(screenshot.pixelColor(1100, 150), QColor(0, 0, 255));
}

TEST_F(EnlargedViewTest, ResizingRescalesKeepingTheAspect)
{
    auto view = picture(400, 100);
    view->contextMenuItemChosen("Enlarged View", view.get());
    ASSERT_EQ(openLoupes().size(), 1u);
    nuvelo::FloatingLoupe* window = openLoupes()[0];
    window->setScreenRect(kelRect(20.f, 640.f, 20.f, 420.f, false));
    EXPECT_EQ(window->getLoupeView()->size(), QSize(620, 400));
    EXPECT_EQ(window->getLoupeView()->getShownImage().size(), QSize(620, 155));
    window->setScreenRect(kelRect(20.f, 220.f, 20.f, 420.f, false));
    EXPECT_EQ(window->getLoupeView()->getShownImage().size(), QSize(200, 50));
}

TEST_F(EnlargedViewTest, AnEmptyViewOpensNothingAndKeepsTheClipboard)
{
    auto view = picture(0, 0);
    QApplication::clipboard()->setText("kept");
    ASSERT_TRUE(waitFor([] { return QApplication::clipboard()->text() == "kept"; }));
    view->contextMenuItemChosen("Enlarged View", view.get());
    QApplication::processEvents();
    EXPECT_TRUE(openLoupes().empty());
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    EXPECT_EQ(kelTools::createFloatingLoupe(kelRect(20.f, 100.f, 20.f, 100.f, false), QImage()),
              nullptr);
}

} // namespace
