// The magnifier on a real X display: what it grabs around the pointer, its
// place at the top of the screen, the toggle kept by the main window, the
// clicks it passes on and the magnification it falls back to. These suites
// need pointer positions and window grabs, so they run under Xvfb.
#include "app/ui/loupe.h"
#include "tests/app/ui/uitestsupport.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelspeech.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <limits>

using nuvelo::Loupe;

namespace {

class LoupeOnXvfb : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        main = &frame();
        main->setGeometry(0, 0, 600, 500);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        patch = new QWidget(main);
        patch->setAutoFillBackground(true);
        QPalette palette = patch->palette();
        palette.setColor(QPalette::Window, Qt::red);
        patch->setPalette(palette);
        patch->setGeometry(200, 200, 10, 10);
        patch->show();
        patch->raise();
        settle();
    }
    void TearDown() override
    {
        kelSpeech::instance()->stop();
        kelProperty::setProperty("accessible.enabled", "");
        UiTest::TearDown();
    }
    // Puts the pointer on a point of the main window and waits until the
    // display reports it there.
    void pointAt(QPoint local)
    {
        const QPoint global = main->mapToGlobal(local);
        QCursor::setPos(global);
        for (int i = 0; i < 50 && QCursor::pos() != global; ++i)
            QTest::qWait(10);
        ASSERT_EQ(QCursor::pos(), global);
    }

    QWidget* main = nullptr;
    QWidget* patch = nullptr;
};

TEST_F(LoupeOnXvfb, MagnifiesTheAreaAroundThePointer)
{
    pointAt(QPoint(205, 205));
    main->showNormal();
    static_cast<nuvelo::MainFrame*>(main)->showLoupe(2.f, 200);
    Loupe* loupe = frame().getLoupe();
    ASSERT_TRUE(loupe);
    ASSERT_TRUE(loupe->isOn());
    loupe->updateLoupe();
    // 100 x 100 pixels around the pointer, shown at 200 x 200.
    EXPECT_EQ(loupe->getSourceRect(), QRect(155, 155, 100, 100));
    EXPECT_EQ(loupe->geometry(), QRect(main->mapToGlobal(QPoint(105, 105)), QSize(200, 200)));
    const QImage& picture = loupe->getPicture();
    ASSERT_EQ(picture.size(), QSize(200, 200));
    // The 10-pixel patch under the pointer becomes 20 pixels wide.
    for (int x : {91, 100, 108})
        EXPECT_EQ(picture.pixelColor(x, 100), QColor(Qt::red)) << x;
    for (int x : {86, 113})
        EXPECT_NE(picture.pixelColor(x, 100), QColor(Qt::red)) << x;
    // And the loupe paints it.
    const QImage shown = loupe->grab().toImage();
    EXPECT_EQ(shown.pixelColor(100, 100), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(20, 20), QColor(Qt::red));
}

TEST_F(LoupeOnXvfb, IsCutAtTheTopOfTheScreen)
{
    struct Case
    {
        int pointerY, top, height;
    };
    // The bottom edge stays where the whole loupe would put it.
    for (const Case& c : {Case{70, 0, 170}, Case{30, 0, 130}, Case{150, 50, 200}}) {
        pointAt(main->mapFromGlobal(QPoint(300, c.pointerY)));
        if (!frame().getLoupe())
            frame().showLoupe(2.f, 200);
        Loupe* loupe = frame().getLoupe();
        ASSERT_TRUE(loupe);
        loupe->updateLoupe();
        EXPECT_EQ(loupe->geometry().top(), c.top) << c.pointerY;
        EXPECT_EQ(loupe->geometry().height(), c.height) << c.pointerY;
        EXPECT_EQ(loupe->geometry().width(), 200) << c.pointerY;
        EXPECT_EQ(loupe->getPicture().height(), c.height) << c.pointerY;
    }
}

TEST_F(LoupeOnXvfb, ToggleShowsHidesAndShowsWithItsFirstSettings)
{
    kelProperty::setProperty("accessible.enabled", "true");
    pointAt(QPoint(300, 300));
    auto* owner = static_cast<nuvelo::MainFrame*>(main);
    owner->toggleLoupe(3.f, 120);
    Loupe* loupe = owner->getLoupe();
    ASSERT_TRUE(loupe);
    EXPECT_TRUE(loupe->isOn());
    EXPECT_TRUE(loupe->isVisible());
    EXPECT_EQ(kelSpeech::instance()->currentText(), "magnifier on");
    owner->toggleLoupe(5.f, 300);
    EXPECT_FALSE(loupe->isOn());
    EXPECT_FALSE(loupe->isVisible());
    EXPECT_EQ(kelSpeech::instance()->currentText(), "magnifier off");
    owner->toggleLoupe(5.f, 300);
    EXPECT_EQ(owner->getLoupe(), loupe);
    EXPECT_TRUE(loupe->isVisible());
    EXPECT_EQ(loupe->getMagnification(), 3.f);
    EXPECT_EQ(loupe->getLoupeSize(), QSize(120, 120));
    // A quitting application takes it down.
    Broadcaster::broadcastGlobal("AppQuitting");
    EXPECT_FALSE(loupe->isOn());
}

TEST_F(LoupeOnXvfb, ClickThroughReachesTheButtonBelow)
{
    auto* button = new QPushButton("Go", main);
    button->setGeometry(300, 300, 80, 30);
    button->show();
    button->raise();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    pointAt(QPoint(340, 315));
    frame().showLoupe(2.f, 200);
    Loupe* loupe = frame().getLoupe();
    ASSERT_TRUE(loupe);
    loupe->updateLoupe();
    settle();
    const QPoint global = main->mapToGlobal(QPoint(340, 315));
    EXPECT_EQ(loupe->widgetAt(global), button);
    // The loupe covers the button, so the click lands on the loupe.
    ASSERT_TRUE(loupe->geometry().contains(global));
    QTest::mouseClick(loupe, Qt::LeftButton, Qt::NoModifier, loupe->mapFromGlobal(global));
    settle();
    EXPECT_EQ(clicks, 1);
    // A right click is passed on as a right click, which a push button ignores.
    QTest::mouseClick(loupe, Qt::RightButton, Qt::NoModifier, loupe->mapFromGlobal(global));
    settle();
    EXPECT_EQ(clicks, 1);
}

TEST_F(LoupeOnXvfb, UnusableSettingsFallBack)
{
    struct Case
    {
        float magnification;
        int size;
        float usedMagnification;
        int usedSize;
    };
    for (const Case& c : {Case{0.f, 200, 2.f, 200}, Case{-1.f, 200, 2.f, 200},
                          Case{std::numeric_limits<float>::quiet_NaN(), 200, 2.f, 200}, Case{4.f, 5, 4.f, 16}}) {
        Loupe loupe(main, c.size, c.size, c.magnification);
        EXPECT_EQ(loupe.getMagnification(), c.usedMagnification) << c.magnification;
        EXPECT_EQ(loupe.getLoupeSize(), QSize(c.usedSize, c.usedSize)) << c.size;
        EXPECT_FALSE(loupe.isVisible());
    }
    // Magnification 0 grabs as magnification 2 does.
    pointAt(QPoint(205, 205));
    Loupe zero(main, 200, 200, 0.f);
    ASSERT_TRUE(zero.showLoupe());
    zero.updateLoupe();
    EXPECT_EQ(zero.getSourceRect().size(), QSize(100, 100));
    zero.hideLoupe();
}

} // namespace
