// Smart images: sequences, stepping, sizes, hits, dragging, node moves and flashes.
#include "tests/support/test_paths.h"
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelsmartimage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Smart images are built in a 200 by 100 view, mostly from XML, and checked for what they show,
// how large they are, where they can be hit and where they move. An image holds a list of named
// pictures and steps through it by call or by timer; actions tied to a step or a press end up in
// the sink, whose list is compared in order. Pictures come from files, many under this folder, or
// are drawn by addSolid and registered with the tool under the name that the image then uses.
const kelString kDataSmartimage = kelTest::dataPath("/views/");

class SmartImageTest : public ViewTest
{
protected:
    std::unique_ptr<kelView> view = makeView("<View><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                                             "<Width>200</Width><Height>100</Height></ScreenRect></View>",
                                             &tool);
    kelSmartImage* fromXml(const kelString& body)
    {
        auto element = parseXml("<SmartImage>" + body + "</SmartImage>");
        return new kelSmartImage(view.get(), element.get(), false);
    }
    void addSolid(const char* name, int w, int h)
    {
        auto* image = new QImage(w, h, QImage::Format_ARGB32);
        image->fill(Qt::blue);
        tool.addImage(name, image);
    }
};

TEST_F(SmartImageTest, HashSequencesStartAtZeroOrOne)
{
    kelSmartImage* fromOne =
        fromXml("<Image><Name>seq#</Name><File>" + kDataSmartimage + "frame#.png</File><Text>t#</Text></Image>");
    // The count starts at 1 when no file is numbered 0, and the number replaces the # in name,
    // file and text alike.
    EXPECT_EQ(fromOne->getImageNames(), (kelStringVector{"seq1", "seq2"}));
    EXPECT_EQ(fromOne->getCurrentText(), "t1");
    QTemporaryDir dir;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(QFile::copy(kelString(kDataSmartimage + "frame1.png").toQString(),
                                dir.filePath(QString("p%1.png").arg(i))));
    kelSmartImage* fromZero = fromXml("<Image><Name>z#</Name><File>" +
                                      kelString::fromQString(dir.path()) + "/p#.png</File></Image>");
    EXPECT_EQ(fromZero->getImageNames(), (kelStringVector{"z0", "z1", "z2"}));
    // A name without "#" over a numbered file takes one image, not forever.
    kelSmartImage* single = fromXml("<Image><Name>one</Name><File>" + kDataSmartimage + "frame#.png</File></Image>");
    EXPECT_EQ(single->getImageNames().size(), 1u);
    kelSmartImage* none = fromXml("<Image><Name>gone#</Name><File>" + kDataSmartimage + "gone#.png</File></Image>");
    // With no matching file the list stays empty, and the direct call below reports it with false.
    EXPECT_TRUE(none->getImageNames().empty());
    EXPECT_FALSE(none->loadImageSequence(kDataSmartimage + "gone#.png", "", ""));
}

TEST_F(SmartImageTest, AdvancingWrapsAndRunsSequenceActionsOnlyOnAMove)
{
    addSolid("a", 4, 4);
    addSolid("b", 4, 4);
    addSolid("c", 4, 4);
    kelSmartImage* image = fromXml(
        "<Image><Name>a</Name></Image><Image><Name>b</Name></Image><Image><Name>c</Name></Image>"
        "<SequenceAction><Action>action=all</Action></SequenceAction>"
        "<SequenceAction><ImageName>c</ImageName><Action>action=onc</Action></SequenceAction>");
    // One step back from a wraps to c, and both actions run in the order given: the first is not
    // tied to an image, the second waits for c.
    image->advanceImage(-1, true);
    EXPECT_EQ(image->getCurrentImageName(), "c");
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=all", "action=onc"}));
    image->advanceImage(1, false);
    // From a, 7 steps in a ring of 3 come down to 7 % 3 = 1, which is b.
    image->advanceImage(7, false);
    EXPECT_EQ(image->getCurrentImageName(), "b");
    sink.actions.clear();
    // b is already shown, so nothing moves and no action runs, although actions are asked for.
    image->showImage("b", true);
    EXPECT_TRUE(sink.actions.empty());
    image->showImage("unknown", true);
    EXPECT_EQ(image->getCurrentImageName(), "b");
    image->showImage("c", true);
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=all", "action=onc"}));
}

TEST_F(SmartImageTest, ActionStringsGoToTheSinkAsTheyAre)
{
    addSolid("a", 4, 4);
    addSolid("b", 4, 4);
    kelSmartImage* image = fromXml(
        "<Image><Name>a</Name></Image><Image><Name>b</Name></Image>"
        "<SequenceAction><Action>action=loadexperiment*file=next.xml</Action></SequenceAction>"
        "<MouseDownAction><Action>action=loadexperiment*file=pressed.xml</Action></MouseDownAction>");
    image->advanceImage(1, true);
    image->onMouseDown(image->getPosition(), false, false, nullptr);
    // The strings carry their own pairs and separators, and have to arrive whole, not split or
    // rewritten.
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=loadexperiment*file=next.xml",
                                                    "action=loadexperiment*file=pressed.xml"}));
}

TEST_F(SmartImageTest, SizeFollowsPlacementOfTheCaption)
{
    addSolid("wide", 20, 10);
    const kelString caption = "Caption";
    const kelPosition text = tool.getTextSize(caption, "normal");
    struct Case { const char* placement; float w, h; };
    // Beside the image the widths add up and the larger height counts; above it the heights add
    // up; on it both take the larger. The 2 is a pixel on each side, and Left shows that case is
    // ignored.
    const Case cases[] = {
        {"right", 20 + text.x + 2, std::max(10.f, text.y) + 2},
        {"Left", 20 + text.x + 2, std::max(10.f, text.y) + 2},
        {"top", std::max(20.f, text.x) + 2, 10 + text.y + 2},
        {"on", std::max(20.f, text.x) + 2, std::max(10.f, text.y) + 2},
    };
    for (const Case& c : cases) {
        kelSmartImage* image = fromXml(kelString("<TextPlacement>") + c.placement +
                                       "</TextPlacement><Image><Name>wide</Name><Text>" + caption +
                                       "</Text></Image>");
        EXPECT_EQ(image->getSize(), kelPosition(c.w, c.h)) << c.placement;
    }
    // Without a caption: the image and a pixel all round.
    EXPECT_EQ(fromXml("<Image><Name>wide</Name></Image>")->getSize(), kelPosition(22.f, 12.f));
}

TEST_F(SmartImageTest, CaptionlessImagesAreHitOnlyOnOpaquePixels)
{
    const kelString name = kDataSmartimage + "half_transparent.png";
    kelSmartImage* bare = fromXml("<Position><X>50</X><Y>50</Y></Position><Image><Name>" + name +
                                  "</Name></Image>");
    // Bounds 12 x 12 around (50, 50); the image's left half is opaque.
    EXPECT_TRUE(bare->containsPoint(kelPosition(47.f, 50.f)));
    // 53 is within the bounds of 44 to 56 but on the transparent half, which lets the point
    // through.
    EXPECT_FALSE(bare->containsPoint(kelPosition(53.f, 50.f)));
    kelSmartImage* captioned = fromXml("<Position><X>150</X><Y>50</Y></Position><Image><Name>" +
                                       name + "</Name><Text>x</Text></Image>");
    // With a caption the whole bounds count, so a point over the same transparent half is a hit.
    EXPECT_TRUE(captioned->containsPoint(kelPosition(153.f, 50.f)));
    // An image name with no file shows nothing and is never hit; the view still paints.
    kelSmartImage* missing = fromXml("<Position><X>20</X><Y>20</Y></Position>"
                                     "<Image><Name>no_such_file.png</Name></Image>");
    EXPECT_FALSE(missing->containsPoint(kelPosition(20.f, 20.f)));
    const QImage picture = pictureOf(*view);
    EXPECT_EQ(pixel(picture, 20, 20), pixel(picture, 150, 90));
    EXPECT_EQ(pixel(picture, 47, 50), QColor(255, 0, 0));
    EXPECT_NE(pixel(picture, 53, 50), QColor(255, 0, 0));
}

TEST_F(SmartImageTest, DragModesAndTheViewsEdges)
{
    addSolid("box", 10, 10);
    kelSmartImage* horizontal = fromXml("<Position><X>50</X><Y>50</Y></Position><Image><Name>box</Name></Image>");
    // No UserCanDrag is given here; setting a drag mode is enough to make the image draggable.
    horizontal->setDragMode(kelSmartImage::kHorizontal);
    horizontal->beginDrag(kelPosition(50.f, 50.f));
    horizontal->dragTo(kelPosition(80.f, 70.f));
    EXPECT_EQ(horizontal->getPosition(), kelPosition(80.f, 50.f));
    // Far right: kept inside (right edge 2 pixels from the view's).
    horizontal->dragTo(kelPosition(500.f, 50.f));
    // Half of the 12 pixel width and the margin of 2 come off the 200: x stops at 192.
    EXPECT_EQ(horizontal->getPosition(), kelPosition(200.f - 6.f - 2.f, 50.f));
    kelSmartImage* fixed = fromXml("<UserCanDrag>false</UserCanDrag><Position><X>50</X><Y>50</Y></Position>"
                                   "<Image><Name>box</Name></Image>");
    fixed->beginDrag(kelPosition(50.f, 50.f));
    fixed->dragTo(kelPosition(90.f, 90.f));
    EXPECT_EQ(fixed->getPosition(), kelPosition(50.f, 50.f));
    // Larger than the view: it stays at its lower limits.
    addSolid("huge", 400, 300);
    kelSmartImage* huge = fromXml("<UserCanDrag>true</UserCanDrag><Position><X>100</X><Y>50</Y></Position>"
                                  "<Image><Name>huge</Name></Image>");
    huge->beginDrag(kelPosition(100.f, 50.f));
    huge->dragTo(kelPosition(120.f, 60.f));
    // The image is 402 by 302 with its border, so the lower limits are 201 + 1 and 151 + 1. The
    // upper x limit, 200 - 201 - 2 = -3, cannot be met as well, and the lower one wins.
    EXPECT_EQ(huge->getPosition(), kelPosition(202.f, 152.f));
}

struct NodeWatcher : kelNodeListener
{
    void nodeDestroyed(kelNode*) override {}
    void nodeChanged(kelNode*) override { ++changes; }
    int changes = 0;
};

TEST_F(SmartImageTest, AsNodeSkinsSubtreesFollowAndListenersHear)
{
    addSolid("box", 10, 10);
    auto* parentSkin = new kelSmartImage(view.get(), "p", false);
    auto* childSkin = new kelSmartImage(view.get(), "c", false);
    parentSkin->addImage("box", "", nullptr);
    childSkin->addImage("box", "", nullptr);
    auto* parentNode = new kelNode;
    auto* childNode = new kelNode(parentNode);
    parentSkin->setNode(parentNode);
    childSkin->setNode(childNode);
    parentSkin->moveTo(kelPosition(50.f, 20.f));
    childSkin->moveTo(kelPosition(50.f, 60.f));
    NodeWatcher watcher;
    parentNode->addListener(&watcher);
    parentSkin->moveTo(kelPosition(70.f, 30.f), true, false, false);
    // The parent moved by (20, 10), so the child goes from (50, 60) to (70, 70).
    EXPECT_EQ(childSkin->getPosition(), kelPosition(70.f, 70.f));
    EXPECT_GE(watcher.changes, 1);
    // The parent node lives on after this test's locals, so the listener has to be taken off
    // before watcher is destroyed.
    parentNode->removeListener(&watcher);
    EXPECT_EQ(kelSmartImage::findSmartImage("c"), childSkin);
    // Deleting the skin also frees its id and takes its node out of the parent's children, so
    // childNode is not used afterwards.
    delete childSkin;
    EXPECT_EQ(kelSmartImage::findSmartImage("c"), nullptr);
    EXPECT_TRUE(parentNode->getChildren().empty());
}

TEST_F(SmartImageTest, IdsRegisterUntilDestroyedAndFlashesShareOneImage)
{
    addSolid("spark", 6, 6);
    kelSmartImage* anonymous = fromXml("<Image><Name>spark</Name></Image>");
    EXPECT_EQ(anonymous->getId(), "");
    kelSmartImage* named = fromXml("<Id>star</Id><Image><Name>spark</Name></Image>");
    EXPECT_EQ(kelSmartImage::findSmartImage("star"), named);
    delete named;
    EXPECT_EQ(kelSmartImage::findSmartImage("star"), nullptr);
    auto holder = makeView("<View><ViewId>flashy</ViewId></View>", &tool);
    const size_t before = holder->getSmartImages().size();
    ASSERT_TRUE(kelSmartImage::flashImage("spark", "flashy", kelPosition(10.f, 10.f), 250));
    // The id of a flash is the picture name, the view id and TEMP, joined by underscores.
    kelSmartImage* flash = kelSmartImage::findSmartImage("spark_flashy_TEMP");
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->getCurrentImageName(), "spark");
    flash->advanceImage(1, true);
    // The second picture has a name with no image behind it, so stepping on from spark leaves
    // nothing to see.
    EXPECT_EQ(flash->getCurrentImageName(), "NON_EXISTENT_IMAGE_NAME_737");
    EXPECT_TRUE(kelSmartImage::flashImage("spark", "flashy", kelPosition(30.f, 12.f), 250));
    // A second flash of the same picture in the same view reuses that image and moves it, so
    // repeated flashes do not pile up in the view.
    EXPECT_EQ(kelSmartImage::findSmartImage("spark_flashy_TEMP"), flash);
    EXPECT_EQ(holder->getSmartImages().size(), before + 1);
    EXPECT_EQ(flash->getPosition(), kelPosition(30.f, 12.f));
    const kelString start = "action=runsmartimagetimer*id=spark_flashy_TEMP*mode=start*millis=250";
    const kelString stop = "action=runsmartimagetimer*id=spark_flashy_TEMP*mode=stop";
    // The first flash and its repeat each start the timer, with one stop in between; millis is the
    // last argument of flashImage.
    EXPECT_EQ(sink.actions, (std::vector<kelString>{start, stop, start}));
    EXPECT_FALSE(kelSmartImage::flashImage("no image", "flashy", kelPosition(1.f, 1.f), 10));
    EXPECT_FALSE(kelSmartImage::flashImage("spark", "no view", kelPosition(1.f, 1.f), 10));
}

TEST_F(SmartImageTest, TimerStepsTheSequence)
{
    addSolid("a", 4, 4);
    addSolid("b", 4, 4);
    kelSmartImage* image = fromXml("<Timer><IntervalMillis>5</IntervalMillis><StartRunning>true</StartRunning>"
                                   "</Timer><Image><Name>a</Name></Image><Image><Name>b</Name></Image>");
    EXPECT_TRUE(image->isTimerRunning());
    // qWait runs the event loop, without which the timer could not fire. The loop ends with the
    // first step it sees and gives up after 200 rounds, about a second.
    for (int i = 0; i < 200 && image->getCurrentImageName() == "a"; ++i)
        QTest::qWait(5);
    EXPECT_EQ(image->getCurrentImageName(), "b");
    image->runTimer(false);
    EXPECT_FALSE(image->isTimerRunning());
}

} // namespace
