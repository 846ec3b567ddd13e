// Copying a view's picture and pasting into a view, through the real X
// clipboard of a virtual display (this executable runs on one of its own).
#include "tests/toolkit/views/clipboard/clipboardsupport.h"
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kellabel.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

class ClipboardTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run on a virtual X display";
    }
    std::unique_ptr<kelView> page(int w, int h)
    {
        return makeView("<View><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>" + kelString::fromInt(w) +
                            "</Width><Height>" + kelString::fromInt(h) +
                            "</Height></ScreenRect><BackgroundColor><R>0</R><G>0</G><B>1</B>"
                            "</BackgroundColor></View>",
                        &tool);
    }
    std::vector<kelLabel*> labels(kelView& view)
    {
        std::vector<kelLabel*> found;
        for (kelViewable* v : view.findChildrenOfType("kelLabel"))
            found.push_back(static_cast<kelLabel*>(v->getOwnerView()));
        return found;
    }
};

TEST_F(ClipboardTest, CopyViewInLowerCaseCopiesThePicture)
{
    auto v = page(60, 40);
    QApplication::clipboard()->setText("before");
    ASSERT_TRUE(waitFor([] { return QApplication::clipboard()->text() == "before"; }));
    v->contextMenuItemChosen("copy view", v.get());
    ASSERT_TRUE(waitFor([] { return !QApplication::clipboard()->image().isNull(); }));
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(60, 40));
    EXPECT_EQ(QColor(copied.pixel(30, 20)), QColor(0, 0, 255));
    EXPECT_EQ(v->getOpenMenu(), nullptr);
}

TEST_F(ClipboardTest, LargePastedImageIsScaledOnceAndCentred)
{
    auto v = page(400, 400);
    QImage big(800, 600, QImage::Format_ARGB32);
    big.fill(Qt::yellow);
    QApplication::clipboard()->setImage(big);
    ASSERT_TRUE(waitFor([] { return QApplication::clipboard()->mimeData()->hasImage(); }));
    kelDataHolder::setDataHolderValue("MouseX", "200.7");
    kelDataHolder::setDataHolderValue("MouseY", "200");
    v->contextMenuItemChosen("Paste", v.get());
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Image Scaled");
    EXPECT_EQ(alerts.alerts[0].second, "Image has been scaled to fit within the notebook page");
    const std::vector<kelLabel*> made = labels(*v);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->geometry(), QRect(0, 50, 400, 300));
    EXPECT_TRUE(made[0]->hasImage());
    EXPECT_FALSE(made[0]->isLocked());
    // The label shows the pasted picture.
    const QImage shown = pictureOf(*v);
    EXPECT_EQ(QColor(shown.pixel(200, 200)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(shown.pixel(200, 20)), QColor(0, 0, 255));
}

TEST_F(ClipboardTest, PastedTextBecomesALockedLabel)
{
    auto v = page(300, 200);
    QApplication::clipboard()->setText("Leaf cells");
    ASSERT_TRUE(waitFor([] { return QApplication::clipboard()->text() == "Leaf cells"; }));
    kelDataHolder::setDataHolderValue("MouseX", "150");
    kelDataHolder::setDataHolderValue("MouseY", "100");
    v->contextMenuItemChosen("Paste", v.get());
    const std::vector<kelLabel*> made = labels(*v);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->getText(), "Leaf cells");
    EXPECT_TRUE(made[0]->isLocked());
    // Centred on the mouse, halving the size in whole units.
    EXPECT_EQ(made[0]->x() + made[0]->width() / 2, 150);
    EXPECT_EQ(made[0]->y() + made[0]->height() / 2, 100);
    EXPECT_TRUE(alerts.alerts.empty());
}

} // namespace
