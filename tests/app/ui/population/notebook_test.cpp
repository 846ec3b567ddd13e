// The notebook on the real engine: individuals dropped from a landscape,
// their site labels and tag images, joining pictures in the "tree" mode, and
// a reset that empties the page; its context menu (pasted pictures, notes,
// text labels) and the child views of its element.
#include "app/ui/population/notebook.h"
#include "tests/app/ui/population/populationtestsupport.h"
#include "toolkit/views/kellabel.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/kelnoteview.h"
#include "toolkit/views/kelsmartimage.h"
#include "toolkit/views/kelviewservices.h"

#include <QAction>
#include <QClipboard>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>

using nuvelo::Landscape;
using nuvelo::Notebook;

namespace {

// Supplies a landscape over Island as the drag source, and a notebook that each test makes with
// the keys it needs. drop plays a whole drag between the two, rightClickAndChoose works the
// context menu, and picture grabs the page for pixel checks.
class NotebookTest : public PopulationTest
{
protected:
    void SetUp() override
    {
        PopulationTest::SetUp();
        // The question hook belongs to a shared service object, so a test that replaces it must
        // not leave its own behind; TearDown puts this one back.
        savedAskText_ = kelViewServices::instance().askText;
        // The side of 21 gives a single centre pixel at (10, 10), which the tag test reads. The
        // base fixture's Frog_0, 7 pixels wide, has no such pixel.
        nuvelo::DrawTool::instance()->addImage("Frog_9", squareImage(21, Qt::cyan));
        nuvelo::DrawTool::instance()->addImage("JunctionNode", squareImage(5, Qt::black));
        auto element = parseXml("<Landscape><ViewId>isle</ViewId><ModelId>Lands</ModelId>"
                                "<SiteData><Name>Island</Name></SiteData>"
                                "<StartSite>Island</StartSite></Landscape>");
        source = dynamic_cast<Landscape*>(
            nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                .createView(element.get()));
        ASSERT_TRUE(source);
    }
    void TearDown() override
    {
        kelViewServices::instance().askText = savedAskText_;
        kelTools::setMouseMode("select");
        // Both views go before the base TearDown destroys their host. A deleted child leaves its
        // Qt parent, so it is not deleted twice, and deleting a null notebook does nothing.
        delete notebook;
        delete source;
        PopulationTest::TearDown();
    }
    // The keys are put into the element as raw XML, and passing others replaces the default that
    // turns the labels on. Call this before the other helpers, which use the notebook member
    // without checking it.
    Notebook* make(const char* keys = "<ShowNodeLabels>true</ShowNodeLabels>")
    {
        auto element = parseXml(kelString("<Notebook><ViewId>book</ViewId><ModelId>Lands</ModelId>"
                                          "<ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                                          "<Width>400</Width><Height>300</Height></ScreenRect>") +
                                keys + "</Notebook>");
        notebook = dynamic_cast<Notebook*>(
            nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                .createView(element.get()));
        EXPECT_TRUE(notebook);
        if (notebook)
            notebook->resize(400, 300);
        return notebook;
    }
    kelSmartImage* drop(kelPosition at)
    {
        // Each call adds a new frog on Island, so two drops in one test never carry the same
        // individual.
        Vantor::Individual* frog = add("Frog", 50.f, 50.f, "Island");
        source->setPayload("individual", {frog->getSerial()});
        nuvelo::DragSource::setActive(source);
        const size_t before = notebook->getSmartImages().size();
        EXPECT_TRUE(notebook->dropAt(at));
        // A drop that succeeds ends the drag, so the source has to be made active again for the
        // next one.
        EXPECT_FALSE(nuvelo::DragSource::active());
        EXPECT_EQ(notebook->getSmartImages().size(), before + 1);
        // The new picture is taken to be the last in the list, which the count check just above
        // supports.
        return notebook->getSmartImages().empty() ? nullptr : notebook->getSmartImages().back();
    }

    // A right press at the position, as the user makes it, and the menu it
    // opens, whose entry of the text is then chosen.
    QStringList rightClickAndChoose(QPoint at, const char* entry)
    {
        QTest::mousePress(notebook, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(notebook, Qt::RightButton, Qt::NoModifier, at);
        // The menu is looked up after the click has been handled, so it must open without blocking
        // the caller.
        QMenu* menu = notebook->findChild<QMenu*>();
        EXPECT_TRUE(menu);
        QStringList entries;
        if (!menu)
            return entries;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            // Collected for all actions, even after the match, so a caller can check the entries
            // and their order.
            entries << action->text();
            if (action->text() == entry)
                chosen = action;
        }
        EXPECT_TRUE(chosen) << entry;
        if (chosen)
            chosen->trigger();
        // Closes the menu and lets pending events run, so that the next right click does not meet
        // an open menu.
        menu->close();
        settle();
        return entries;
    }
    // The notebook with its child widgets, as it is shown.
    QImage picture()
    {
        notebook->show();
        settle();
        return notebook->grab().toImage();
    }

    Landscape* source = nullptr;
    Notebook* notebook = nullptr;

private:
    // Takes its type from the hook itself, so it follows if the hook's signature changes.
    decltype(kelViewServices::askText) savedAskText_;
};

TEST_F(NotebookTest, ATagImageReplacesTheSiteLabel)
{
    ASSERT_TRUE(make());
    // Without tag images the caption is the site.
    kelSmartImage* plain = drop({100.f, 100.f});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getCurrentText(), "Island");
    EXPECT_EQ(plain->getTextPlacement(), kelSmartImage::kBottom);

    // Registered after the first drop, so the two pictures differ only in whether a tag was there.
    // The name is made of the site, the species and the word tag.
    nuvelo::DrawTool::instance()->addImage("Island-Frog-tag", squareImage(5, Qt::red));
    kelSmartImage* tagged = drop({250.f, 100.f});
    ASSERT_TRUE(tagged);
    EXPECT_EQ(tagged->getCurrentText(), "");
    // The tag is drawn onto the centre of the picture, which stays cyan round it.
    const QImage* picture = nuvelo::DrawTool::instance()->getImage(tagged->getCurrentImageName());
    ASSERT_TRUE(picture);
    // A tag 5 pixels wide centred on 21 covers pixels 8 to 12 each way, so (10, 10) is red and (2,
    // 2) keeps the frog's cyan.
    EXPECT_EQ(picture->pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(picture->pixelColor(2, 2), QColor(Qt::cyan));
    // The untagged picture is another image and has no tag.
    const QImage* first = nuvelo::DrawTool::instance()->getImage(plain->getCurrentImageName());
    ASSERT_TRUE(first);
    // Tagging must work on a copy: painting into a shared frog picture would turn this one red as
    // well.
    EXPECT_EQ(first->pixelColor(10, 10), QColor(Qt::cyan));
}

TEST_F(NotebookTest, ABehindImageDropsTheLabelAndStaysUnchanged)
{
    ASSERT_TRUE(make());
    nuvelo::DrawTool::instance()->addImage("Island-AllSpecies-tag-behind",
                                           squareImage(31, Qt::yellow));
    // A copy by value. QImage shares its data until one side is written to, so later painting on
    // the stored image would not change this one.
    const QImage before = *nuvelo::DrawTool::instance()->getImage("Island-AllSpecies-tag-behind");
    kelSmartImage* picture = drop({100.f, 100.f});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getCurrentText(), "");
    const QImage* after = nuvelo::DrawTool::instance()->getImage("Island-AllSpecies-tag-behind");
    ASSERT_TRUE(after);
    // Compares the contents of the images, not their addresses.
    EXPECT_EQ(*after, before);
}

TEST_F(NotebookTest, TreeModeJoinsTopLevelPicturesInsideTheView)
{
    ASSERT_TRUE(make());
    // Two pictures near the bottom edge.
    kelSmartImage* left = drop({100.f, 290.f});
    // Both pictures are 10 pixels above the bottom of a page 300 high, so a junction placed below
    // them has to be kept within the page.
    kelSmartImage* right = drop({200.f, 290.f});
    ASSERT_TRUE(left && right);
    kelTools::setMouseMode("tree");
    // The gesture goes to the handlers directly: a press on one picture, a drag to the other and a
    // release over it, all in tree mode.
    notebook->onMouseDown(left->getPosition(), false, false, notebook);
    notebook->onMouseDrag(right->getPosition(), false, false, notebook);
    notebook->onMouseUp(right->getPosition(), false, false, notebook);
    ASSERT_TRUE(left->getNode() && left->getNode()->getParentNode());
    kelNode* junction = left->getNode()->getParentNode();
    EXPECT_EQ(right->getNode()->getParentNode(), junction);
    auto* skin = dynamic_cast<kelSmartImage*>(junction->getSkin());
    ASSERT_TRUE(skin);
    const kelPosition at = skin->getPosition();
    // The junction stands midway across, so pictures at x 100 and 200 would put it at 150.
    // Downwards it is no higher than the lower picture and still on the page.
    EXPECT_FLOAT_EQ(at.x, (left->getPosition().x + right->getPosition().x) / 2.f);
    EXPECT_LE(at.y, 300.f);
    EXPECT_GE(at.y, std::max(left->getPosition().y, right->getPosition().y));

    // A joined picture is no longer picked: a press on it finds the nearest
    // top-level picture closer than 50 pixels, and here the junction is
    // farther than that.
    ASSERT_GT(left->getPosition().distanceTo(at.x, at.y), 50.0);
    EXPECT_EQ(notebook->pickTopLevel(left->getPosition()), nullptr);
    // The point is 30 across and 10 up from the junction, about 31.6 pixels away, so it is picked
    // although the press is not on its centre.
    EXPECT_EQ(notebook->pickTopLevel(kelPosition(at.x - 30.f, at.y - 10.f)), skin);
    kelSmartImage* far = drop({350.f, 40.f});
    ASSERT_TRUE(far);
    EXPECT_EQ(notebook->pickTopLevel({350.f, 40.f}), far);
    // This is 160 pixels below the point where the last picture was dropped and farther still from
    // the junction, so nothing is within reach.
    EXPECT_EQ(notebook->pickTopLevel({350.f, 200.f}), nullptr);

    // A release on empty ground joins nothing.
    const size_t nodes = notebook->getNodes().size();
    // The drag starts on a picture and ends about 121 pixels from it, so it is the release that
    // finds nothing to join.
    notebook->onMouseDown(far->getPosition(), false, false, notebook);
    notebook->onMouseDrag({300.f, 150.f}, false, false, notebook);
    notebook->onMouseUp({300.f, 150.f}, false, false, notebook);
    EXPECT_EQ(notebook->getNodes().size(), nodes);
    EXPECT_FALSE(far->getNode()->getParentNode());
}

TEST_F(NotebookTest, AResetEmptiesThePage)
{
    ASSERT_TRUE(make());
    drop({100.f, 100.f});
    drop({200.f, 100.f});
    // Without this check the page could pass as emptied when nothing had been on it.
    ASSERT_EQ(notebook->getNodes().size(), 2u);
    Broadcaster(3).broadcast("SimulationReset", "Lands");
    EXPECT_TRUE(notebook->getNodes().empty());
    EXPECT_TRUE(notebook->getSmartImages().empty());
    // Another kind, or two individuals at once, add nothing.
    source->setPayload("object", {});
    // Set active before each refused drop, so that the refusal is due to the payload and not to a
    // missing source.
    nuvelo::DragSource::setActive(source);
    EXPECT_FALSE(notebook->dropAt({50.f, 50.f}));
    Vantor::Individual* a = add("Frog", 10.f, 10.f, "Island");
    Vantor::Individual* b = add("Frog", 20.f, 20.f, "Island");
    source->setPayload("individual", {a->getSerial(), b->getSerial()});
    nuvelo::DragSource::setActive(source);
    EXPECT_FALSE(notebook->dropAt({50.f, 50.f}));
    EXPECT_TRUE(notebook->getSmartImages().empty());
}

TEST_F(NotebookTest, ContextMenuMakesTextLabelsAndNotesWhereTheMenuWasOpened)
{
    ASSERT_TRUE(make());
    std::vector<kelString> questions;
    // Stands in for the question dialog, so nothing waits for a user. It records the title and
    // question and answers BEAK. It refers to a local vector, so it must not outlive this test.
    kelViewServices::instance().askText = [&](const kelString& title, const kelString& question,
                                              const kelString&, QWidget*) {
        questions.push_back(title + "|" + question);
        return kelString("BEAK");
    };
    // A left press elsewhere first: the label goes where the menu opened.
    QTest::mouseClick(notebook, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    const QStringList entries = rightClickAndChoose(QPoint(300, 220), "Create Text Label");
    // The slice below starts three from the end, so there must be at least three entries. Others
    // may come before them.
    ASSERT_GE(entries.size(), 3);
    EXPECT_EQ(entries.mid(entries.size() - 3),
              QStringList({"Paste", "Create Note", "Create Text Label"}));
    EXPECT_EQ(questions, std::vector<kelString>({"Create Text Label|New label text:"}));
    QList<kelLabel*> labels = notebook->findChildren<kelLabel*>();
    ASSERT_EQ(labels.size(), 1);
    kelLabel* label = labels.front();
    EXPECT_EQ(label->getText(), "BEAK");
    EXPECT_EQ(label->geometry().center(), QPoint(300, 220));
    EXPECT_FALSE(label->isLocked());

    rightClickAndChoose(QPoint(120, 90), "Create Note");
    QList<kelNoteView*> notes;
    // The search also finds note views that are hidden. A widget inside a window that is not shown
    // does not count as visible, so a note being edited is accepted as well.
    for (kelNoteView* note : notebook->findChildren<kelNoteView*>())
        if (note->isVisible() || note->isEditing())
            notes << note;
    ASSERT_EQ(notes.size(), 1);
    kelNoteView* note = notes.front();
    EXPECT_TRUE(note->isEditing());
    // The centre of a QRect is rounded to whole pixels, so one pixel of difference is allowed.
    EXPECT_LE(std::abs(note->geometry().center().x() - 120), 1);
    EXPECT_LE(std::abs(note->geometry().center().y() - 90), 1);

    // Both are drawn on the page: the note being typed into is a white box
    // on the grey page, the label's dark letters inside its box and nothing
    // dark beside it.
    const QPoint inNote(note->geometry().left() + 3, note->geometry().bottom() - 3);
    QImage page = picture();
    EXPECT_EQ(page.pixelColor(inNote), QColor(Qt::white));
    // inNote is 3 pixels inside the left edge, so 10 pixels to the left of it is 7 outside the
    // note.
    EXPECT_NE(page.pixelColor(inNote - QPoint(10, 0)), QColor(Qt::white));
    // Counts the pixels whose grey value is below 100; each true comparison adds 1.
    auto darkPixels = [&page](QRect box) {
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                dark += qGray(page.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_GT(darkPixels(label->geometry()), 5);
    // The same box moved 40 pixels down serves as the contrast: dark pixels there would mean the
    // count above was not due to the letters.
    EXPECT_EQ(darkPixels(label->geometry().translated(0, 40)), 0);

    // A press on the label ends the typing into the note, which then shows
    // its own yellow.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(note->isEditing());
    // The earlier grab is a still picture, so the page is grabbed again after the note has
    // changed.
    page = picture();
    const QColor yellow = page.pixelColor(inNote);
    EXPECT_GT(yellow.red(), 200);
    EXPECT_GT(yellow.green(), 180);
    EXPECT_LT(yellow.blue(), 130);
}

TEST_F(NotebookTest, PasteScalesAnImageThatIsTooLargeDownToThePage)
{
    ASSERT_TRUE(make());
    // Twice as wide as the page but only half as high, so the width sets the scale: 400 / 800 =
    // 0.5, which turns 800 by 150 into 400 by 75.
    QImage large(800, 150, QImage::Format_ARGB32);
    large.fill(Qt::blue);
    QApplication::clipboard()->setImage(large);
    rightClickAndChoose(QPoint(200, 150), "Paste");
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Image Scaled");
    EXPECT_EQ(alerts.alerts[0].second, "Image has been scaled to fit within the notebook page");
    QList<kelLabel*> labels = notebook->findChildren<kelLabel*>();
    ASSERT_EQ(labels.size(), 1);
    ASSERT_TRUE(labels.front()->hasImage());
    EXPECT_EQ(labels.front()->getImage()->size(), QSize(400, 75));
    const QImage page = picture();
    // Centred where the menu was opened, the scaled image fills the width and reaches from about y
    // 113 to 187. So (5, 150) is inside it and (200, 100) is above it.
    EXPECT_EQ(page.pixelColor(200, 150), QColor(Qt::blue));
    EXPECT_EQ(page.pixelColor(5, 150), QColor(Qt::blue));
    EXPECT_NE(page.pixelColor(200, 100), QColor(Qt::blue));

    // Text without an image becomes a text label.
    QApplication::clipboard()->setText("Galapagos");
    // setText replaced the clipboard's contents, so the image pasted before is no longer there to
    // be preferred.
    rightClickAndChoose(QPoint(100, 250), "Paste");
    labels = notebook->findChildren<kelLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels.back()->getText(), "Galapagos");
    EXPECT_EQ(labels.back()->geometry().center(), QPoint(100, 250));
    // Still the one alert from the large image: pasting text adds none.
    EXPECT_EQ(alerts.alerts.size(), 1u);
}

TEST_F(NotebookTest, ChildViewsAreLaidOutAndAResetClearsTheDrawnLines)
{
    ASSERT_TRUE(make("<Layout><ChildLayout><Direction>down</Direction></ChildLayout></Layout>"
                     "<InterfacePanel><ViewId>bookBody</ViewId></InterfacePanel>"));
    kelViewable* body = kelViewable::findViewable("bookBody");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->getWidget()->parentWidget(), notebook);
    ASSERT_TRUE(notebook->layout());
    // indexOf gives -1 for a widget the layout does not hold, so 0 shows that the panel is in it
    // and comes first.
    EXPECT_EQ(notebook->layout()->indexOf(body->getWidget()), 0);

    kelTools::setMouseMode("pencil");
    // In pencil mode one press, drag and release leave one line, which gives the reset something
    // to clear.
    notebook->onMouseDown({10.f, 10.f}, false, false, notebook);
    notebook->onMouseDrag({60.f, 40.f}, false, false, notebook);
    notebook->onMouseUp({60.f, 40.f}, false, false, notebook);
    ASSERT_EQ(notebook->getLines().size(), 1u);
    Broadcaster(3).broadcast("SimulationReset", "Lands");
    EXPECT_TRUE(notebook->getLines().empty());
}

} // namespace
