// A view saves what it reads: saving, reloading and saving again gives the
// same XML, text blocks included.
#include "tests/support/test_paths.h"
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kellabel.h"
#include "toolkit/views/keltextimageinfo.h"

#include <QFile>

namespace {

// Views are built from XML, saved with saveToXML, and checked either as text after a round trip or
// as an element tree. fixture() reads a whole data file and saved() turns a view into a string, so
// one view's output can be fed to makeView as the next view's input. A file that cannot be opened
// fails the test but still yields an empty string, since a function that returns a value cannot
// use an ASSERT.
kelString fixture(const char* name)
{
    QFile file(QString(kelTest::dataPath()) + "/views/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return kelString(file.readAll());
}

class SaveTest : public ViewTest
{
protected:
    kelString saved(kelView& view)
    {
        // The caller owns the element that saveToXML returns; a null one becomes an empty string.
        std::unique_ptr<kelXMLElement> element(view.saveToXML("", nullptr));
        return element ? element->toXMLString() : kelString();
    }
};

TEST_F(SaveTest, SaveReloadSaveIsStable)
{
    auto first = makeView(fixture("saved_view.xml"), &tool);
    const kelString once = saved(*first);
    first.reset();
    // The first view and the view map are cleared before the reload, so the second view is built
    // from the saved text alone.
    kelViewable::clearViewMap();
    auto second = makeView(once, &tool);
    const kelString twice = saved(*second);
    EXPECT_EQ(once, twice) << once.constData() << "\n----\n" << twice.constData();

    // The text blocks came back whole, after the image block.
    const auto& blocks = second->getBackgroundRenderer()->getBlocks();
    // Two empty saves would also compare equal, so the blocks are counted and looked into; the
    // count has to hold before the indexing below.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_TRUE(blocks[0]->isImage);
    EXPECT_EQ(blocks[0]->tiling, 1);
    EXPECT_EQ(blocks[1]->content, "Day 1 & more");
    EXPECT_EQ(blocks[1]->fontName, "large");
    EXPECT_FALSE(blocks[2]->horizontal);
    EXPECT_FLOAT_EQ(blocks[1]->color.green, 0.5f);
    // The child label was saved and rebuilt.
    ASSERT_EQ(second->findChildrenOfType("kelLabel").size(), 1u);
}

TEST_F(SaveTest, SavesOnlyItsOwnKeys)
{
    auto view = makeView(fixture("saved_view.xml"), &tool);
    std::unique_ptr<kelXMLElement> element(view->saveToXML("", nullptr));
    ASSERT_TRUE(element);
    EXPECT_EQ(element->getName(), "View");
    EXPECT_EQ(element->getChild("RightMouseDownAction"), nullptr);
    EXPECT_EQ(element->getChild("Text"), nullptr);
    EXPECT_EQ(element->getChildText("DefaultLabelFont"), "WidgetDark");
    EXPECT_EQ(element->getChildText("Border"), "true");
    EXPECT_EQ(element->getTextByPath("ScreenRect:Width", element.get()), "220");
    kelXMLElementVector downs;
    element->getChildrenWithTags(downs, "MouseDownAction");
    EXPECT_EQ(downs.size(), 2u);
}

TEST_F(SaveTest, BorderKeysReadAsTheyAreMeant)
{
    struct Case
    {
        const char* xml;
        bool border;
    };
    // An empty key counts as true, NoBorder turns its value round, and with neither key there is
    // no border.
    const Case cases[] = {{"<Border/>", true},       {"<Border>false</Border>", false},
                          {"<NoBorder/>", false},    {"<NoBorder>false</NoBorder>", true},
                          {"<NoBorder>true</NoBorder>", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(makeView(kelString("<View>") + c.xml + "</View>", &tool)->hasBorder(), c.border) << c.xml;
}

} // namespace
