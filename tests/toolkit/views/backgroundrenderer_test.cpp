// The background is judged by its pixels: colour, default grey, transparency,
// gradient direction, image blocks placed by alignment and tiled, text blocks
// in their own colour.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/keltextimageinfo.h"

#include <QPainter>

namespace {

// A 10 x 10 opaque blue image stored in the tool as "block".
void addBlockImage(kelGraphicsTool& tool)
{
    // Allocated with new because addImage() takes a pointer; nothing here deletes the image after
    // handing it over.
    auto* image = new QImage(10, 10, QImage::Format_ARGB32);
    image->fill(QColor(0, 0, 255));
    tool.addImage("block", image);
}

// Limits instead of an exact match leave room for blended pixels. Both other colours in play still
// fail: the parent's green (0, 255, 0) for its blue, the default grey (229, 229, 229) for its red
// and green.
bool isBlue(const QColor& c) { return c.blue() > 200 && c.red() < 50 && c.green() < 50; }

class BackgroundTest : public ViewTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first; after that "block" is stored once for each test, so any
        // configuration below can name it.
        ViewTest::SetUp();
        addBlockImage(tool);
    }
    // The view's picture over a green parent, so that an unfilled background shows green.
    QImage paint(const kelString& inner)
    {
        QWidget holder;
        holder.resize(100, 60);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0, 255, 0));
        holder.setPalette(palette);
        holder.setAutoFillBackground(true);
        // The inner text comes after a fixed rectangle, so each view covers its 100 x 60 parent
        // exactly and pixel positions in the picture are view positions.
        std::unique_ptr<kelXMLElement> element = parseXml(
            "<View><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>100</Width><Height>60</Height>"
            "</ScreenRect>" + inner + "</View>");
        // The view is created with new and no unique_ptr because the holder becomes its Qt parent
        // and deletes it on return. Locals go in reverse order, so the element is destroyed before
        // the view, which must therefore keep no pointer into it after configuring.
        auto* view = new kelView(nullptr, &tool, true);
        view->setParent(&holder);
        view->configureWithXML(element.get());
        // Changing a widget's parent hides it, so without this call the picture would show only
        // the green holder.
        view->show();
        return pictureOf(holder);
    }
};

TEST_F(BackgroundTest, FillsByColourGreyOrNothing)
{
    struct Case
    {
        const char* xml;
        QColor expected;
    };
    // The second case has no colour and expects the default grey. In the third the view has a red
    // background colour, but Transparent wins and the holder's green shows through. The fourth
    // says false to TransparentBackground, so its blue is filled as usual.
    const Case cases[] = {
        {"<BackgroundColor><R>1</R><G>0</G><B>0</B></BackgroundColor>", QColor(255, 0, 0)},
        {"", QColor(229, 229, 229)},
        {"<Transparent>true</Transparent><BackgroundColor><R>1</R><G>0</G><B>0</B></BackgroundColor>",
         QColor(0, 255, 0)},
        {"<TransparentBackground>false</TransparentBackground>"
         "<BackgroundColor><R>0</R><G>0</G><B>1</B></BackgroundColor>",
         QColor(0, 0, 255)},
    };
    for (const Case& c : cases) {
        const QImage picture = paint(c.xml);
        // This pixel and the next lie one in from opposite corners of the 100 x 60 view, so a fill
        // that stopped short on either side would show.
        EXPECT_EQ(pixel(picture, 1, 1), c.expected) << c.xml;
        EXPECT_EQ(pixel(picture, 98, 58), c.expected) << c.xml;
    }
}

TEST_F(BackgroundTest, HorizontalGradientStartsAtTheLeftEdge)
{
    const QImage picture = paint(
        "<BackgroundGradient><Direction>h</Direction>"
        "<Stop><Position>0</Position><Color><R>1</R><G>0</G><B>0</B><A>1</A></Color></Stop>"
        "<Stop><Position>1</Position><Color><R>0</R><G>0</G><B>1</B><A>1</A></Color></Stop>"
        "</BackgroundGradient>");
    // Columns 0 and 99 are the first and last of the view. The pixels there are not quite pure,
    // since a pixel has a width of its own along the gradient, hence the margin of 15 in the
    // checks.
    const QColor left = pixel(picture, 0, 30), right = pixel(picture, 99, 30);
    EXPECT_GT(left.red(), 240);
    EXPECT_LT(left.blue(), 15);
    EXPECT_GT(right.blue(), 240);
    EXPECT_LT(right.red(), 15);
    // Along the gradient's direction only: the top and bottom rows agree.
    EXPECT_EQ(pixel(picture, 50, 0), pixel(picture, 50, 59));
}

TEST_F(BackgroundTest, RightBottomImageEndsAtItsPosition)
{
    // Right and bottom alignment make the position the far corner of the image: with a size of 10
    // x 10 and a position of (50, 40) it covers columns 40 to 49 and rows 30 to 39.
    const QImage picture = paint(
        "<Image><ImageName>block</ImageName><Position><X>50</X><Y>40</Y></Position>"
        "<HAlign>right</HAlign><VAlign>bottom</VAlign></Image>");
    // The first two probes are the last and the first pixel of the image on its diagonal. The next
    // three lie just past its right, bottom and left edges.
    EXPECT_TRUE(isBlue(pixel(picture, 49, 39)));
    EXPECT_TRUE(isBlue(pixel(picture, 40, 30)));
    EXPECT_FALSE(isBlue(pixel(picture, 50, 39)));
    EXPECT_FALSE(isBlue(pixel(picture, 49, 40)));
    EXPECT_FALSE(isBlue(pixel(picture, 39, 35)));
}

TEST_F(BackgroundTest, TilingRepeatsRightAndDownOnly)
{
    struct Case
    {
        const char* tile;
        bool right, down;
    };
    // The columns say whether a copy is expected to the right of and below the first image. "none"
    // is the control: only the image itself may appear.
    const Case cases[] = {{"x", true, false}, {"both", true, true}, {"y", false, true},
                          {"none", false, false}};
    for (const Case& c : cases) {
        const QImage picture = paint(kelString("<Image><ImageName>block</ImageName>"
                                               "<Position><X>30</X><Y>20</Y></Position>"
                                               "<HAlign>left</HAlign><VAlign>top</VAlign><Tile>") +
                                     c.tile + "</Tile></Image>");
        // The untiled image covers columns 30 to 39 and rows 20 to 29, so (35, 25) is its middle,
        // blue in every case.
        EXPECT_TRUE(isBlue(pixel(picture, 35, 25))) << c.tile;
        // Column 95 is 65 to the right of the anchor, which is six whole tiles and the middle of
        // the seventh. Row 55 below is 35 down, the middle of the fourth tile.
        EXPECT_EQ(isBlue(pixel(picture, 95, 25)), c.right) << c.tile;
        EXPECT_EQ(isBlue(pixel(picture, 35, 55)), c.down) << c.tile;
        // The far diagonal is filled only if both directions are tiled; a single row or column of
        // copies does not reach it.
        EXPECT_EQ(isBlue(pixel(picture, 95, 55)), c.right && c.down) << c.tile;
        // Never to the left of or above the aligned position.
        EXPECT_FALSE(isBlue(pixel(picture, 25, 25))) << c.tile;
        EXPECT_FALSE(isBlue(pixel(picture, 35, 15))) << c.tile;
    }
}

TEST_F(BackgroundTest, ReadsBlockKeys)
{
    // The values are written in mixed case ("Both", "Left", "Vertical") on purpose: they must be
    // understood whatever their case.
    std::unique_ptr<kelView> view = makeView(
        "<View><Image><ImageName>block</ImageName><Tile>Both</Tile><ImageFillsView>true</ImageFillsView></Image>"
        "<Label><Text>hi</Text><HAlign>Left</HAlign><VAlign>bottom</VAlign><Orientation>Vertical</Orientation></Label>"
        "<Label><Text>ho</Text><Orientation>sideways</Orientation><Font>large</Font></Label></View>",
        &tool);
    const auto& blocks = view->getBackgroundRenderer()->getBlocks();
    // ASSERT rather than EXPECT, because the lines below index the list and would read past its
    // end if a block were missing.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_TRUE(blocks[0]->isImage);
    // "Both" is no value of its own but the two direction flags together.
    EXPECT_EQ(blocks[0]->tiling, kelTextImageInfo::kTileX | kelTextImageInfo::kTileY);
    EXPECT_TRUE(blocks[0]->fillsView);
    EXPECT_EQ(blocks[1]->content, "hi");
    // The alignments are kept as numbers: 1 for left here, 4 for bottom on the next line, and 0
    // when the key is absent, as the last label shows.
    EXPECT_EQ(blocks[1]->hAlign, 1);
    EXPECT_EQ(blocks[1]->vAlign, 4);
    EXPECT_FALSE(blocks[1]->horizontal);
    // "sideways" is no known orientation; the block stays horizontal instead of being dropped, and
    // its other keys are still read.
    EXPECT_TRUE(blocks[2]->horizontal);
    EXPECT_EQ(blocks[2]->fontName, "large");
    EXPECT_EQ(blocks[2]->hAlign, 0);
}

TEST_F(BackgroundTest, ClearImagesKeepsImageBlocksUnlessAsked)
{
    std::unique_ptr<kelView> view = makeView(
        "<View><Image><ImageName>block</ImageName></Image><Label><Text>a</Text></Label></View>", &tool);
    kelBackgroundRenderer* background = view->getBackgroundRenderer();
    // A text added by code must be treated like the configured label: of the three blocks now
    // present, the call below leaves just the image.
    background->addText(view.get(), "b", kelPosition(1, 1), kelColor(), 0, 0, "");
    background->clearImages(false);
    ASSERT_EQ(background->getBlocks().size(), 1u);
    EXPECT_TRUE(background->getBlocks()[0]->isImage);
    // With true the image block goes as well, and the list ends empty.
    background->clearImages(true);
    EXPECT_TRUE(background->getBlocks().empty());
}

TEST_F(BackgroundTest, BlockIsADataHolderOfItsContent)
{
    std::unique_ptr<kelView> view = makeView(
        "<View><Label><DataHolderId>caption</DataHolderId><Text>old</Text></Label></View>", &tool);
    // The text goes both ways under the holder's id: the block's configured text is the holder's
    // value, and setting the value from outside replaces the block's content.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("caption"), "old");
    kelDataHolder::setDataHolderValue("caption", "new");
    EXPECT_EQ(view->getBackgroundRenderer()->getBlocks()[0]->content, "new");
}

TEST_F(BackgroundTest, ALabelDrawsInItsOwnColour)
{
    struct Case
    {
        const char* colour;
        bool red; // whether its ink is red (else it is the font's black)
    };
    const Case cases[] = {
        {"<Color><R>1</R><G>0</G><B>0</B><A>1</A></Color>", true},
        {"", false},
    };
    for (const Case& c : cases) {
        // The background is white so that it enters neither count: its green and blue are too high
        // for reddish and its grey level of 255 is far from dark.
        const QImage picture = paint(kelString("<BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>"
                                               "<Label><Text>MMMM</Text><Font>large</Font>"
                                               "<Position><X>50</X><Y>30</Y></Position>") +
                                     c.colour + "</Label>");
        // Pixels blended between ink and white may fall in neither count, so only clear ink is
        // counted. Pure red cannot pass for dark, since its grey level is 87 and the limit is 60.
        int reddish = 0, dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor p = pixel(picture, x, y);
                if (p.red() > 200 && p.green() < 60 && p.blue() < 60)
                    ++reddish;
                else if (qGray(p.rgb()) < 60)
                    ++dark;
            }
        // The ink wanted must show in more than 20 pixels, and the other kind must be wholly
        // absent, so a label drawn partly in each colour fails too.
        if (c.red) {
            EXPECT_GT(reddish, 20) << c.colour;
            EXPECT_EQ(dark, 0) << c.colour;
        } else {
            EXPECT_EQ(reddish, 0);
            EXPECT_GT(dark, 20);
        }
    }
}

TEST_F(BackgroundTest, AnEmptyFontIsTheOrdinaryOne)
{
    std::unique_ptr<kelView> view =
        makeView("<View><Label><Text>a</Text><Font></Font></Label><Label><Text>b</Text></Label></View>", &tool);
    const auto& blocks = view->getBackgroundRenderer()->getBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    // An empty Font element must count as an absent one; taken literally it would ask for a font
    // with an empty name.
    EXPECT_EQ(blocks[0]->fontName, "normal");
    EXPECT_EQ(blocks[1]->fontName, "normal");
}

} // namespace
