// The notebook on the real engine: individuals dropped from a landscape,
// their site labels and tag images, joining pictures in the "tree" mode, and
// a reset that empties the page.
#include "app/ui/population/notebook.h"
#include "tests/app/ui/population/populationtestsupport.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/kelsmartimage.h"

using nuvelo::Landscape;
using nuvelo::Notebook;

namespace {

class NotebookTest : public PopulationTest
{
protected:
    void SetUp() override
    {
        PopulationTest::SetUp();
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
        kelTools::setMouseMode("select");
        delete notebook;
        delete source;
        PopulationTest::TearDown();
    }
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
        Vantor::Individual* frog = add("Frog", 50.f, 50.f, "Island");
        source->setPayload("individual", {frog->getSerial()});
        nuvelo::DragSource::setActive(source);
        const size_t before = notebook->getSmartImages().size();
        EXPECT_TRUE(notebook->dropAt(at));
        EXPECT_FALSE(nuvelo::DragSource::active());
        EXPECT_EQ(notebook->getSmartImages().size(), before + 1);
        return notebook->getSmartImages().empty() ? nullptr : notebook->getSmartImages().back();
    }

    Landscape* source = nullptr;
    Notebook* notebook = nullptr;
};

TEST_F(NotebookTest, ATagImageReplacesTheSiteLabel)
{
    ASSERT_TRUE(make());
    // Without tag images the caption is the site.
    kelSmartImage* plain = drop({100.f, 100.f});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getCurrentText(), "Island");
    EXPECT_EQ(plain->getTextPlacement(), kelSmartImage::kBottom);

    nuvelo::DrawTool::instance()->addImage("Island-Frog-tag", squareImage(5, Qt::red));
    kelSmartImage* tagged = drop({250.f, 100.f});
    ASSERT_TRUE(tagged);
    EXPECT_EQ(tagged->getCurrentText(), "");
    // The tag is drawn onto the centre of the picture, which stays cyan round it.
    const QImage* picture = nuvelo::DrawTool::instance()->getImage(tagged->getCurrentImageName());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(picture->pixelColor(2, 2), QColor(Qt::cyan));
    // The untagged picture is another image and has no tag.
    const QImage* first = nuvelo::DrawTool::instance()->getImage(plain->getCurrentImageName());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelColor(10, 10), QColor(Qt::cyan));
}

TEST_F(NotebookTest, ABehindImageDropsTheLabelAndStaysUnchanged)
{
    ASSERT_TRUE(make());
    nuvelo::DrawTool::instance()->addImage("Island-AllSpecies-tag-behind",
                                           squareImage(31, Qt::yellow));
    const QImage before = *nuvelo::DrawTool::instance()->getImage("Island-AllSpecies-tag-behind");
    kelSmartImage* picture = drop({100.f, 100.f});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getCurrentText(), "");
    const QImage* after = nuvelo::DrawTool::instance()->getImage("Island-AllSpecies-tag-behind");
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, before);
}

TEST_F(NotebookTest, TreeModeJoinsTopLevelPicturesInsideTheView)
{
    ASSERT_TRUE(make());
    // Two pictures near the bottom edge.
    kelSmartImage* left = drop({100.f, 290.f});
    kelSmartImage* right = drop({200.f, 290.f});
    ASSERT_TRUE(left && right);
    kelTools::setMouseMode("tree");
    notebook->onMouseDown(left->getPosition(), false, false, notebook);
    notebook->onMouseDrag(right->getPosition(), false, false, notebook);
    notebook->onMouseUp(right->getPosition(), false, false, notebook);
    ASSERT_TRUE(left->getNode() && left->getNode()->getParentNode());
    kelNode* junction = left->getNode()->getParentNode();
    EXPECT_EQ(right->getNode()->getParentNode(), junction);
    auto* skin = dynamic_cast<kelSmartImage*>(junction->getSkin());
    ASSERT_TRUE(skin);
    const kelPosition at = skin->getPosition();
    EXPECT_FLOAT_EQ(at.x, (left->getPosition().x + right->getPosition().x) / 2.f);
    EXPECT_LE(at.y, 300.f);
    EXPECT_GE(at.y, std::max(left->getPosition().y, right->getPosition().y));

    // A joined picture is no longer picked: a press on it finds the nearest
    // top-level picture closer than 50 pixels, and here the junction is
    // farther than that.
    ASSERT_GT(left->getPosition().distanceTo(at.x, at.y), 50.0);
    EXPECT_EQ(notebook->pickTopLevel(left->getPosition()), nullptr);
    EXPECT_EQ(notebook->pickTopLevel(kelPosition(at.x - 30.f, at.y - 10.f)), skin);
    kelSmartImage* far = drop({350.f, 40.f});
    ASSERT_TRUE(far);
    EXPECT_EQ(notebook->pickTopLevel({350.f, 40.f}), far);
    EXPECT_EQ(notebook->pickTopLevel({350.f, 200.f}), nullptr);

    // A release on empty ground joins nothing.
    const size_t nodes = notebook->getNodes().size();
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
    ASSERT_EQ(notebook->getNodes().size(), 2u);
    Broadcaster(3).broadcast("SimulationReset", "Lands");
    EXPECT_TRUE(notebook->getNodes().empty());
    EXPECT_TRUE(notebook->getSmartImages().empty());
    // Another kind, or two individuals at once, add nothing.
    source->setPayload("object", {});
    nuvelo::DragSource::setActive(source);
    EXPECT_FALSE(notebook->dropAt({50.f, 50.f}));
    Vantor::Individual* a = add("Frog", 10.f, 10.f, "Island");
    Vantor::Individual* b = add("Frog", 20.f, 20.f, "Island");
    source->setPayload("individual", {a->getSerial(), b->getSerial()});
    nuvelo::DragSource::setActive(source);
    EXPECT_FALSE(notebook->dropAt({50.f, 50.f}));
    EXPECT_TRUE(notebook->getSmartImages().empty());
}

} // namespace
