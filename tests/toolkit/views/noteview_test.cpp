// Notes: the resize corner, the data holder under the note's id, the
// background while shown and while edited, and the keys that end editing.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelnoteview.h"

#include <QtTest/QTest>

namespace {

// Drives a kelNoteView as a user would, with mouse and keys, and reads back its geometry, text and
// painted colours. Each test gets a blue 300 x 200 page, and note() puts a 200 x 100 note at (50,
// 40) on it, with the extra XML that the test passes. The blue page is what tells a see-through
// note from a filled one. Editing is a state of the note that changes its background, its resize
// corner and whether typed keys reach the text.
class NoteViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        page = makeView("<View><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>300</Width>"
                        "<Height>200</Height></ScreenRect><BackgroundColor><R>0</R><G>0</G><B>1</B>"
                        "</BackgroundColor></View>",
                        &tool);
        page->show();
    }
    kelNoteView* note(const kelString& body)
    {
        std::unique_ptr<kelXMLElement> element = parseXml(
            "<Note><ScreenRect><MinX>50</MinX><MinY>40</MinY><Width>200</Width><Height>100</Height>"
            "</ScreenRect>" + body + "</Note>");
        // The note is made as a child of the page, so its ScreenRect and geometry() are in page
        // coordinates.
        return new kelNoteView(page.get(), element.get());
    }
    std::unique_ptr<kelView> page;
};

// A point is on the corner when its distances from the right and bottom edges add up to less than
// the corner size, which is 15 unless the XML sets another.
TEST_F(NoteViewTest, ResizeCornerIsTheTriangleOfItsSize)
{
    kelNoteView* n = note("");
    // The sums below hold for a note of exactly this size.
    ASSERT_EQ(n->size(), QSize(200, 100));
    EXPECT_TRUE(n->isOnResizeCorner({190, 96}));   // 10 + 4 < 15
    EXPECT_FALSE(n->isOnResizeCorner({186, 95}));  // 14 + 5 = 19
    EXPECT_TRUE(n->isOnResizeCorner({199, 99}));
    EXPECT_FALSE(n->isOnResizeCorner({100, 50}));
}

TEST_F(NoteViewTest, DraggingTheCornerResizesAndElsewhereMoves)
{
    kelNoteView* n = note("");
    QWidget* surface = n->viewport();
    // Mouse events go to the viewport in its own coordinates, while the corner is reckoned from
    // the note's edges, so the viewport's offset is taken off.
    const QPoint origin = surface->mapTo(n, QPoint(0, 0));
    const QPointF corner = QPointF(196, 97) - origin;
    sendMouse(*surface, QEvent::MouseMove, corner);
    EXPECT_EQ(surface->cursor().shape(), Qt::SizeFDiagCursor);
    sendMouse(*surface, QEvent::MouseButtonPress, corner);
    sendMouse(*surface, QEvent::MouseMove, corner + QPointF(30, 20));
    // The release repeats the last position and must not add to the drag: 200 + 30 = 230 wide, 120
    // high, with the top left unmoved.
    sendMouse(*surface, QEvent::MouseButtonRelease, corner + QPointF(30, 20));
    EXPECT_EQ(n->geometry(), QRect(50, 40, 230, 120));

    const QPointF middle(60, 40);
    sendMouse(*surface, QEvent::MouseMove, middle);
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);
    sendMouse(*surface, QEvent::MouseButtonPress, middle);
    sendMouse(*surface, QEvent::MouseMove, middle + QPointF(-20, 10));
    sendMouse(*surface, QEvent::MouseButtonRelease, middle + QPointF(-20, 10));
    // The same gesture away from the corner moves the note to 50 - 20 = 30 and 40 + 10 = 50 and
    // keeps the size from the first drag.
    EXPECT_EQ(n->geometry(), QRect(30, 50, 230, 120));
}

TEST_F(NoteViewTest, IdNamesTheDataHolderAndTheView)
{
    kelNoteView* n = note("<Id>fieldNotes</Id><Text>first</Text>");
    EXPECT_EQ(n->getViewId(), "fieldNotes");
    EXPECT_EQ(n->getName(), "fieldNotes");
    EXPECT_EQ(kelViewable::findViewable("fieldNotes"), n);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("fieldNotes"), "first");

    // The two bytes are one character in UTF-8. The space after the second escape also ends it,
    // since a hex escape takes in every hex digit that follows.
    const kelString text("Zellkern \xc3\xa4 und Vakuole");
    // Writing to the data holder reaches the note's text, and getData gives back the same bytes.
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("fieldNotes", text));
    EXPECT_EQ(n->toPlainText(), QString::fromUtf8("Zellkern \xc3\xa4 und Vakuole"));
    EXPECT_EQ(n->getData(), text);
}

TEST_F(NoteViewTest, ClearBackgroundShowsThePageUntilEdited)
{
    kelNoteView* n = note("<BackgroundColor><R>1</R><G>1</G><B>0</B><A>0</A></BackgroundColor>");
    // Page point (150, 70), which is (100, 30) inside the note: no text is there and the resize
    // corner is far off, so only background is read.
    const QPoint inside = n->geometry().topLeft() + QPoint(100, 30);
    EXPECT_EQ(pixel(pictureOf(*page), inside.x(), inside.y()), QColor(0, 0, 255));
    n->beginEditing();
    EXPECT_TRUE(n->isEditing());
    // While edited the note is filled with white, so neither the page nor the configured colour
    // with alpha 0 shows.
    EXPECT_EQ(pixel(pictureOf(*page), inside.x(), inside.y()), QColor(255, 255, 255));
    n->endEditing();
    EXPECT_EQ(pixel(pictureOf(*page), inside.x(), inside.y()), QColor(0, 0, 255));

    kelNoteView* yellow = note("<BackgroundColor><R>1</R><G>1</G><B>0</B><A>1</A></BackgroundColor>");
    // The second note covers the same rectangle and lies on top of the first; with alpha 1 its own
    // colour hides the page.
    EXPECT_EQ(pixel(pictureOf(*page), inside.x(), inside.y()), QColor(255, 255, 0));
    yellow->deleteLater();
}

TEST_F(NoteViewTest, MissingCornerImageFallsBackToTheTriangle)
{
    kelNoteView* n = note("<ResizeCorner><Image>no_such_corner</Image></ResizeCorner><Size>30</Size>"
                          "<Color><R>1</R><G>0</G><B>0</B></Color>"
                          "<BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>");
    // A name that leads to no image is dropped, and the triangle takes its size and colour from
    // the elements beside ResizeCorner.
    EXPECT_EQ(n->getCornerImage(), "");
    EXPECT_EQ(n->getCornerSize(), 30);
    EXPECT_EQ(n->getCornerColor(), kelColor(1, 0, 0, 1));
    // 20 + 5 = 25 is within the size of 30 but would miss the default corner of 15.
    EXPECT_TRUE(n->isOnResizeCorner({180, 95}));
    const QImage shown = pictureOf(*n);
    // 10 + 8 = 18 lies in the triangle, whereas the next point, 50 + 50 = 100, shows background.
    EXPECT_EQ(pixel(shown, 190, 92), QColor(255, 0, 0));
    EXPECT_EQ(pixel(shown, 150, 50), QColor(255, 255, 255));
    // The corner hides while the note is edited.
    n->beginEditing();
    EXPECT_NE(pixel(pictureOf(*n), 190, 92), QColor(255, 0, 0));
}

TEST_F(NoteViewTest, ReturnEndsEditingInsteadOfBreakingTheLine)
{
    kelNoteView* n = note("<Text>leaf</Text>");
    ASSERT_FALSE(n->isEditing());
    // The double click starts editing, and without it the note ignores keys, so the state is
    // asserted before typing.
    QTest::mouseDClick(n->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
    ASSERT_TRUE(n->isEditing());
    QTest::keyClicks(n, "green ");
    QTest::keyClick(n, Qt::Key_Return);
    EXPECT_FALSE(n->isEditing());
    // The typed text went in before the old word, and Return left no line break behind.
    EXPECT_EQ(n->toPlainText(), "green leaf");
    QTest::keyClicks(n, "x");
    EXPECT_EQ(n->toPlainText(), "green leaf") << "read-only again";
}

} // namespace
