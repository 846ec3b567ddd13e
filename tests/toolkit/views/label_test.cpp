// Labels: sizing to their text, placement, dragging inside the parent, the
// locked label, and saving with an image.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/views/kellabel.h"
#include "toolkit/views/kelviewservices.h"

#include <QTemporaryDir>

namespace {

// Counts the events of one name from any model, starting when it is constructed.
struct EventRecorder : Listener
{
    explicit EventRecorder(const char* name) { listenTo(name, Broadcaster::kAllModels); }
    void handleEvent(kelEvent, Broadcaster*) override { ++count; }
    int count = 0;
};

class LabelTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        parent = makeView("<View><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>300</Width>"
                          "<Height>200</Height></ScreenRect></View>",
                          &tool);
        // Qt reports a child as visible only when its parent is shown, so the isVisible() checks
        // need this.
        parent->show();
        // A copy of the shared services. Tests replace its callbacks with lambdas that refer to
        // their own locals, so TearDown must put the copy back before anything else can call them.
        saved = kelViewServices::instance();
    }
    void TearDown() override
    {
        kelViewServices::instance() = saved;
        ViewTest::TearDown();
    }
    kelLabel* label(const kelString& body)
    {
        std::unique_ptr<kelXMLElement> element = parseXml("<FlexLabel>" + body + "</FlexLabel>");
        return new kelLabel(parent.get(), &tool, element.get());
    }
    // The label's size for a text as the label measures it.
    QSizeF sized(const kelString& text, const kelString& font)
    {
        const kelPosition m = tool.measureText(0, text, font);
        // The label adds 10 to the measured width and a fifth to the height, so a text of 80 x 20
        // needs 90 x 24.
        return QSizeF(m.x + 10, m.y * 1.2);
    }
    std::unique_ptr<kelView> parent;
    kelViewServices saved;
};

TEST_F(LabelTest, VerticalLabelSwapsItsMeasuredSize)
{
    kelLabel* l = label("<Text>Chlorophyll</Text><Orientation>Vertical</Orientation>");
    const QSizeF s = sized("Chlorophyll", l->getFontName());
    EXPECT_TRUE(l->isVertical());
    // Turned upright, a label that would be 90 x 24 becomes 24 wide and 90 high. The tolerance of
    // 1 covers rounding to whole pixels.
    EXPECT_NEAR(l->width(), s.height(), 1.0);
    EXPECT_NEAR(l->height(), s.width(), 1.0);
    EXPECT_GT(l->height(), l->width());
}

TEST_F(LabelTest, PositionIsTheCentreInWholePixels)
{
    kelLabel* l = label("<Text>Stoma</Text><Position><X>100</X><Y>50</Y></Position>");
    const QSizeF s = sized("Stoma", l->getFontName());
    EXPECT_NEAR(l->width(), s.width(), 1.0);
    EXPECT_NEAR(l->height(), s.height(), 1.0);
    // The halves are integer divisions: a label 45 wide, centred on 100, starts at 100 - 22 = 78.
    EXPECT_EQ(l->x(), 100 - l->width() / 2);
    EXPECT_EQ(l->y(), 50 - l->height() / 2);
    EXPECT_TRUE(l->isVisible());

    // The label's text is drawn inside it, not outside.
    const QImage shown = pictureOf(*parent);
    const std::pair<int, int> ink = inkColumns(shown.copy(l->geometry()));
    EXPECT_GE(ink.first, 0);
    // The strip from the parent's left edge to the label must hold no ink; a negative first column
    // means that none was found.
    EXPECT_TRUE(inkColumns(shown.copy(0, 0, l->x(), 200)).first < 0);
}

TEST_F(LabelTest, EmptyTextWithoutImageHidesTheLabel)
{
    kelLabel* l = label("<Text>Stoma</Text>");
    ASSERT_TRUE(l->isVisible());
    l->setText("", "");
    EXPECT_FALSE(l->isVisible());
    // An image is enough to bring the hidden label back, even though its text is still empty.
    l->setImage(new QImage(20, 10, QImage::Format_ARGB32));
    EXPECT_TRUE(l->isVisible());
    l->setText("", "");
    EXPECT_TRUE(l->isVisible()) << "an image label stays";
}

TEST_F(LabelTest, DraggedPastTheEdgeItStaysFlush)
{
    kelLabel* l = label("<Text>Root</Text><Position><X>150</X><Y>100</Y></Position>");
    const QPointF grip(l->width() / 2, l->height() / 2);
    sendMouse(*l, QEvent::MouseButtonPress, grip);
    // The move asks for far more than the 300 wide parent allows. Only x is held, with the right
    // edge at 300, while y still follows the mouse 20 pixels up.
    sendMouse(*l, QEvent::MouseMove, grip + QPointF(1000, -20));
    sendMouse(*l, QEvent::MouseButtonRelease, grip + QPointF(1000, -20));
    EXPECT_EQ(l->x() + l->width(), 300);
    EXPECT_EQ(l->y(), 100 - l->height() / 2 - 20);
}

TEST_F(LabelTest, LockedLabelIgnoresTheMouse)
{
    int asked = 0;
    // Both callbacks raise the same counter and answer at once, so no real dialog opens and a
    // locked label that asks anything is noticed.
    kelViewServices::instance().askText = [&](const kelString&, const kelString&, const kelString&,
                                              QWidget*) {
        ++asked;
        return kelString("Renamed");
    };
    kelViewServices::instance().askYesNo = [&](const kelString&, const kelString&, QWidget*) {
        ++asked;
        return true;
    };
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "free");
        // Made anew in each round, so the count covers one label only.
        EventRecorder pressed("MouseDownOnLabel");
        asked = 0;
        kelLabel* l = label("<Text>Leaf</Text><Position><X>100</X><Y>100</Y></Position><Locked>" +
                            kelString(locked ? "True" : "false") + "</Locked>");
        // A QPointer turns null when its object is destroyed, which lets the test see the deletion
        // without touching freed memory.
        QPointer<kelLabel> alive(l);
        const QRect before = l->geometry();
        const QPointF grip(l->width() / 2, l->height() / 2);
        sendMouse(*l, QEvent::MouseButtonPress, grip);
        sendMouse(*l, QEvent::MouseMove, grip + QPointF(30, 0));
        sendMouse(*l, QEvent::MouseButtonRelease, grip + QPointF(30, 0));
        EXPECT_EQ(l->geometry() == before, locked);
        EXPECT_EQ(pressed.count, locked ? 0 : 1);
        sendMouse(*l, QEvent::MouseButtonDblClick, grip);
        EXPECT_EQ(l->getText(), locked ? "Leaf" : "Renamed");
        l->contextMenuItemChosen("Delete", l);
        // The deletion is posted and not done on the spot. Without delivering it here, the free
        // label would still seem alive.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(alive.isNull(), !locked);
        // The free label asks twice, for the new name on the double click and for a yes before it
        // is deleted.
        EXPECT_EQ(asked, locked ? 0 : 2);
    }
}

TEST_F(LabelTest, ImageLabelSavesItsPictureBesideThePage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const kelString images = kelString::fromQString(folder.path());
    kelLabel* text = label("<Text>Plain</Text>");
    // The caller owns the element that saveToXML() returns, hence the unique_ptr.
    std::unique_ptr<kelXMLElement> plain(text->saveToXML(images, nullptr));
    EXPECT_EQ(plain->getChild("Image"), nullptr);
    EXPECT_EQ(plain->getChildText("Locked"), "false");

    kelLabel* pictured = label("<Text></Text>");
    auto* picture = new QImage(16, 8, QImage::Format_RGB32);
    picture->fill(Qt::red);
    pictured->setImage(picture);
    // This local hides the fixture's copy of the services that has the same name.
    std::unique_ptr<kelXMLElement> saved(pictured->saveToXML(images, nullptr));
    const kelString name = saved->getChildText("Image");
    ASSERT_TRUE(name.startsWith("im_")) << name.constData();
    EXPECT_GT(name.size(), 3 + 17) << "a time id follows";
    // The element holds only the bare name. The folder and the ".jpg" ending have to be added to
    // find the file.
    const QImage written(folder.filePath(name.toQString() + ".jpg"));
    ASSERT_FALSE(written.isNull());
    // Only the size is compared, since JPEG is lossy and the red may come back slightly changed.
    EXPECT_EQ(written.size(), QSize(16, 8));
}

} // namespace
