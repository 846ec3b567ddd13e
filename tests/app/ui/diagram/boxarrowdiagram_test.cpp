// The concept diagram built through the interface loader: box placement,
// drawing connections with the mouse, one-way and style rules, the answer
// check, the context menu on a connection, writing and loading diagram
// files, and what it draws.
#include "app/ui/diagram/boxarrowdiagram.h"
#include "tests/app/ui/charts/chartsupport.h"
#include "tests/support/test_pictures.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/views/kelsmartimage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

using nuvelo::BoxArrowConnection;
using nuvelo::BoxArrowDiagram;

namespace {

// Colour parts run from 0 to 1, so 1,0,0 is the pure red, 255,0,0, that the drawing test looks
// for.
const char* const kStyle =
    "<BoxArrowStyle><Id>red</Id><ConnectionColor><R>1</R><G>0</G><B>0</B></ConnectionColor>"
    "<ConnectionWidth>6</ConnectionWidth><ConnectionArrowSize>16</ConnectionArrowSize></BoxArrowStyle>";

// A coordinate with a minus sign is a pixel count, and one from 0 to 1 is a fraction of the
// diagram's size. The first image is the box at rest; the second is shown while a connection is
// drawn from or over it.
kelString box(const char* id, const char* x, const char* y, const char* extra = "")
{
    return kelString("<Box><Id>") + id + "</Id><Position><X>" + x + "</X><Y>" + y +
           "</Y></Position><Image><Name>box_blue</Name></Image><Image><Name>box_orange</Name></Image>" + extra +
           "</Box>";
}

class BoxArrowDiagramTest : public HostedUiTest
{
protected:
    void SetUp() override
    {
        HostedUiTest::SetUp();
        kelGraphicsTool* tool = nuvelo::DrawTool::instance();
        // Boxes name their pictures, so these are loaded before a test builds a diagram.
        for (const char* name : {"box_blue", "box_orange"})
            ASSERT_TRUE(tool->loadImage(kelTest::dataPath("/charts/") + name + ".png", name));
        ASSERT_TRUE(download.isValid());
        kelDataHolder::setProgramValue("DownloadDir", kelString::fromQString(download.path()));
    }
    void TearDown() override
    {
        kelDataHolder::setProgramValue("DownloadDir", "");
        HostedUiTest::TearDown();
    }
    // The size is fixed at 400 by 300 because the fractions and the mouse positions in the tests
    // count on it.
    BoxArrowDiagram* diagram(const kelString& children)
    {
        return build<BoxArrowDiagram>(
            "<BoxArrowDiagram><ViewId>diagram</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>400</Width>"
            "<Height>300</Height></ScreenRect>" +
            children + "</BoxArrowDiagram>");
    }
    // A, B and C: A at (100, 150), B at (300, 150), C at (200, 45).
    BoxArrowDiagram* threeBoxes(const kelString& more = kelString())
    {
        // A is 0.25 of 400 and 0.5 of 300, B is given in pixels by its minus signs, and C is 0.5
        // of 400 and 0.15 of 300. What is passed in comes last, after the style and the boxes it
        // may name.
        return diagram(kelString(kStyle) + box("A", "0.25", "0.5") + box("B", "-300", "-150") +
                       box("C", "0.5", "0.15") + more);
    }
    // Sends the event directly, so its effects can be checked on the next line without waiting for
    // the event loop.
    static void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Follows Qt's convention: on release buttons() no longer holds the button, and a move has
        // no button() of its own but still reports the one held down.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, modifiers);
        QApplication::sendEvent(widget, &event);
    }
    static void drag(BoxArrowDiagram* d, QPoint from, QPoint to)
    {
        mouse(d, QEvent::MouseButtonPress, from);
        mouse(d, QEvent::MouseMove, to);
        mouse(d, QEvent::MouseButtonRelease, to);
    }
    // Reads both ends of every connection, so it needs connections with both boxes set; the order
    // is that of getConnections.
    static kelStringVector pairs(const BoxArrowDiagram* d)
    {
        kelStringVector out;
        for (const BoxArrowConnection& c : d->getConnections())
            out.push_back(c.origin->getId() + ">" + c.target->getId());
        return out;
    }
    // A fresh folder for each test, removed together with the fixture.
    QTemporaryDir download;
};

TEST_F(BoxArrowDiagramTest, BoxesArePlacedByFractionOrPixels)
{
    BoxArrowDiagram* d = threeBoxes(box("D", "0", "0", "<Shape>Circle</Shape>"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isType("BoxArrowDiagram"));
    const struct {
        const char* name;
        float x, y;
    } cases[] = {{"A", 100, 150}, {"B", 300, 150}, {"C", 200, 45}, {"D", 0, 0}};
    for (const auto& c : cases) {
        kelSmartImage* found = d->findBox(c.name);
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->getPosition().x, c.x) << c.name;
        EXPECT_EQ(found->getPosition().y, c.y) << c.name;
    }
    EXPECT_EQ(d->getBoxShape(d->findBox("A")), BoxArrowDiagram::ShapeRectangle);
    EXPECT_EQ(d->getBoxShape(d->findBox("D")), BoxArrowDiagram::ShapeCircle);
    EXPECT_EQ(d->findBox("E"), nullptr);
    // The only style given is current without being chosen, and the data holder shows it under the
    // view id.
    EXPECT_EQ(d->getCurrentStyleName(), "red");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("diagram.ConnectionStyle"), "red");
}

TEST_F(BoxArrowDiagramTest, DraggingBetweenBoxesConnectsThem)
{
    BoxArrowDiagram* d = threeBoxes();
    ASSERT_TRUE(d);
    kelSmartImage* a = d->findBox("A");
    mouse(d, QEvent::MouseButtonPress, {100, 150});
    EXPECT_EQ(a->getCurrentImageName(), "box_orange") << "the origin shows its second image while drawing";
    mouse(d, QEvent::MouseMove, {300, 150});
    EXPECT_EQ(d->findBox("B")->getCurrentImageName(), "box_orange") << "so does the box under the pointer";
    // The pointer has been over B, but only the place of release counts, and that is still on A.
    mouse(d, QEvent::MouseButtonRelease, {105, 152});
    EXPECT_TRUE(d->getConnections().empty()) << "released on the origin";
    EXPECT_EQ(a->getCurrentImageName(), "box_blue");
    EXPECT_EQ(d->findBox("B")->getCurrentImageName(), "box_blue");
    drag(d, {100, 150}, {200, 280});
    EXPECT_TRUE(d->getConnections().empty()) << "released on empty space";
    EXPECT_TRUE(d->getConnectionBeingDrawn().isEmpty());

    drag(d, {100, 150}, {300, 150});
    drag(d, {100, 150}, {300, 150});
    drag(d, {300, 150}, {100, 150});
    EXPECT_EQ(pairs(d), (kelStringVector{"A>B", "B>A"})) << "two-way by default, one arrow per direction";
    EXPECT_EQ(d->getConnectionStyle(a, d->findBox("B")).id, "red");
    EXPECT_TRUE(d->isConnected(a, d->findBox("B")));
    EXPECT_FALSE(d->isConnected(a, nullptr));
}

TEST_F(BoxArrowDiagramTest, ShiftOnADraggableBoxMovesItInstead)
{
    BoxArrowDiagram* d = threeBoxes(box("M", "-100", "-250", "<UserCanDrag>true</UserCanDrag>"));
    ASSERT_TRUE(d);
    mouse(d, QEvent::MouseButtonPress, {100, 250}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(d->getConnectionBeingDrawn().isEmpty()) << "the view's own handling takes the press";
    // The move ends exactly on box B and must still make no connection.
    mouse(d, QEvent::MouseMove, {300, 150}, Qt::LeftButton, Qt::ShiftModifier);
    mouse(d, QEvent::MouseButtonRelease, {300, 150}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(d->getConnections().empty());
    EXPECT_EQ(d->findBox("M")->getPosition().x, 300.f) << "the box was dragged";
    EXPECT_EQ(d->findBox("M")->getPosition().y, 150.f);

    // A has no UserCanDrag, so Shift changes nothing for it. The release follows without a move,
    // which is enough to connect.
    mouse(d, QEvent::MouseButtonPress, {100, 150}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(d->getConnectionBeingDrawn().origin, d->findBox("A")) << "a box that cannot move still connects";
    mouse(d, QEvent::MouseButtonRelease, {200, 45}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(pairs(d), (kelStringVector{"A>C"}));
}

TEST_F(BoxArrowDiagramTest, OneWayAndStyleRules)
{
    BoxArrowDiagram* oneWay = threeBoxes("<OneWayConnections>true</OneWayConnections>");
    ASSERT_TRUE(oneWay);
    drag(oneWay, {100, 150}, {300, 150});
    // The reverse drag replaces the first arrow, where a two-way diagram would keep both.
    drag(oneWay, {300, 150}, {100, 150});
    EXPECT_EQ(pairs(oneWay), (kelStringVector{"B>A"}));
    delete oneWay;

    // This diagram defines no style, so red is unknown and the loaded connection must be refused
    // just as the drawn one is.
    BoxArrowDiagram* plain = diagram(box("A", "0.25", "0.5") + box("B", "-300", "-150") +
                                     "<Connection><Box1>A</Box1><Box2>B</Box2><Style>red</Style></Connection>");
    ASSERT_TRUE(plain);
    drag(plain, {100, 150}, {300, 150});
    EXPECT_TRUE(plain->getConnections().empty()) << "without a style no connection is accepted";
    // The empty style is refused at first; an id alone is then enough, though the diagram defines
    // no style with that id.
    BoxArrowConnection c{plain->findBox("A"), plain->findBox("B"), {}};
    EXPECT_FALSE(plain->addConnection(c));
    c.style.id = "given";
    EXPECT_TRUE(plain->addConnection(c)) << "a connection bringing its own style is taken";
}

TEST_F(BoxArrowDiagramTest, CheckAnswerWritesTheVerdict)
{
    BoxArrowDiagram* d = threeBoxes("<Connection><Box1>A</Box1><Box2>B</Box2></Connection>"
                                    "<Connection><Box1>C</Box1><Box2>A</Box2><Style>nosuch</Style></Connection>"
                                    "<Connection><Box1>A</Box1><Box2>Z</Box2></Connection>");
    ASSERT_TRUE(d);
    EXPECT_EQ(pairs(d), (kelStringVector{"A>B", "C>A"})) << "an unknown style falls back, an unknown box gives none";
    // The answer stands for A>B, A>C and B>C. Of the drawn A>B and C>A only the first is in it.
    // Direction counts, so C>A is incorrect while A>C is missing.
    EXPECT_EQ(BoxArrowDiagram::evaluateBoxArrowAction("diagram", "q", "A>B,C;B>C"), 0);
    const std::pair<const char*, const char*> expected[] = {
        {"q_correct", "A>B"},   {"q_correctCount", "1"},   {"q_missing", "A>C,B>C"}, {"q_missingCount", "2"},
        {"q_incorrect", "C>A"}, {"q_incorrectCount", "1"}, {"q_solution", "false"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(kelDataHolder::getDataHolderValue(e.first), e.second) << e.first;
    // Spaces and a trailing semicolon are ignored. The second argument is the prefix of the result
    // names, so this verdict does not overwrite the one under q.
    d->checkAnswer(" A > B ; C>A;", "r");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("r_solution"), "true");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("r_incorrect"), "");
    d->checkAnswer("B>A,Q", "s");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("s_missing"), "B>A,B>Q") << "boxes that do not exist are missing";
    EXPECT_EQ(BoxArrowDiagram::evaluateBoxArrowAction("nodiagram", "q", "A>B"), 1);
}

TEST_F(BoxArrowDiagramTest, ConnectionsAreDrawnAndDeletedFromTheirMenu)
{
    BoxArrowDiagram* d = threeBoxes("<Connection><Box1>A</Box1><Box2>B</Box2></Connection>");
    ASSERT_TRUE(d);
    // The diagram has to be shown and settled before its picture is taken.
    host->show();
    settle();
    const QImage picture = pictureOf(*d);
    picture.save(kelTest::picturePath("diagram.png"));
    // This is halfway between A at x 100 and B at x 300; 30 pixels higher the line must not reach.
    EXPECT_EQ(pixel(picture, 200, 150), QColor(255, 0, 0)) << "the arrow between A and B";
    EXPECT_NE(pixel(picture, 200, 120), QColor(255, 0, 0));
    EXPECT_EQ(pixel(picture, 100, 150), QColor(0x30, 0x70, 0xd0)) << "box A";

    // Three pixels off the middle of the 6 pixel line still hits it; 50 pixels off does not.
    EXPECT_TRUE(d->connectionAt({200.f, 153.f}).target);
    EXPECT_TRUE(d->connectionAt({200.f, 200.f}).isEmpty());

    mouse(d, QEvent::MouseButtonPress, {200, 250}, Qt::RightButton);
    mouse(d, QEvent::MouseButtonRelease, {200, 250}, Qt::RightButton);
    // There may be no normal menu at all, so its entries are checked only if one is open.
    if (QMenu* menu = d->getOpenMenu()) {
        for (QAction* action : menu->actions())
            EXPECT_NE(action->text(), "Delete Connection") << "away from every connection: the normal menu";
        // Closed and settled so that getOpenMenu below gives the menu of the next click.
        menu->close();
    }
    settle();

    // The press alone must open the menu, and the call returns while it is open, so the action can
    // be triggered from here.
    mouse(d, QEvent::MouseButtonPress, {200, 151}, Qt::RightButton);
    QMenu* menu = d->getOpenMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Delete Connection");
    menu->actions()[0]->trigger();
    EXPECT_TRUE(d->getConnections().empty());
}

TEST_F(BoxArrowDiagramTest, DiagramsWriteAndLoadBackUnchanged)
{
    BoxArrowDiagram* d = threeBoxes("<Connection><Box1>A</Box1><Box2>B</Box2></Connection>"
                                    "<Connection><Box1>C</Box1><Box2>A</Box2></Connection>");
    ASSERT_TRUE(d);
    // Passing false asks for the whole diagram, true for the connections alone.
    const kelString written = d->getDiagram("xml", false);
    // A was given as the fraction 0.25 but is written as 100 pixels with the minus sign, the form
    // that box B was given in.
    EXPECT_GE(written.indexOf(kelString("<X>-100</X>")), 0) << written.constData();

    // The expected text is made by the element's own JSON writer, so the test checks the content
    // and not the layout.
    kelXMLElement onlyConnections("BoxArrowDiagram");
    for (const auto& pair : {std::make_pair("A", "B"), std::make_pair("C", "A")}) {
        auto* c = new kelXMLElement("Connection");
        c->addChild(new kelXMLElement("Box1", pair.first));
        c->addChild(new kelXMLElement("Box2", pair.second));
        onlyConnections.addChild(c);
    }
    EXPECT_EQ(d->getDiagram("JSON", true), onlyConnections.toJSONText());
    EXPECT_EQ(BoxArrowDiagram::connectionsText("diagram", "json"), onlyConnections.toJSONText());
    EXPECT_EQ(BoxArrowDiagram::connectionsText("nodiagram", "json"), "");

    const kelString file = kelString::fromQString(download.path()) + "/boxarrow/saved.xml";
    ASSERT_TRUE(kelTextFile::writeTextFile(file, written));
    EXPECT_EQ(BoxArrowDiagram::loadBoxArrowAction("diagram", file, true, true), 0);
    // The load must replace what is there, or second copies of the boxes and connections would
    // show up in the text.
    EXPECT_EQ(d->getDiagram("xml", false), written) << "write, load and write again";
    EXPECT_EQ(d->findBox("B")->getPosition().x, 300.f);

    QTemporaryDir elsewhere;
    const kelString outside = kelString::fromQString(elsewhere.path()) + "/other.xml";
    ASSERT_TRUE(kelTextFile::writeTextFile(outside, "<BoxArrowDiagram>" + box("Z", "0", "0") + "</BoxArrowDiagram>"));
    EXPECT_EQ(BoxArrowDiagram::loadBoxArrowAction("diagram", outside, true, true), 1);
    // Starts inside the download folder and climbs two levels to the folder beside it, where the
    // other file lies. A check of the path's beginning alone would let it through.
    const kelString climbing = kelString::fromQString(download.path()) + "/boxarrow/../../" +
                               kelString::fromQString(QDir(elsewhere.path()).dirName()) + "/other.xml";
    // Shows that the climb does reach the file, so the 1 below is a refusal and not a missing
    // file.
    ASSERT_TRUE(QFile::exists(climbing.toQString()));
    EXPECT_EQ(BoxArrowDiagram::loadBoxArrowAction("diagram", climbing, true, true), 1);
    EXPECT_EQ(d->getDiagram("xml", false), written) << "nothing changed";
    EXPECT_EQ(d->findBox("Z"), nullptr);

    // Passing false removes the connections and keeps the boxes; true removes the boxes as well.
    d->clearDiagram(false);
    EXPECT_TRUE(d->getConnections().empty());
    EXPECT_TRUE(d->findBox("A"));
    d->clearDiagram(true);
    EXPECT_EQ(d->findBox("A"), nullptr);
    // With both flags off the load still fills the empty diagram with its boxes and connections.
    EXPECT_EQ(BoxArrowDiagram::loadBoxArrowAction("diagram", file, false, false), 0);
    EXPECT_EQ(pairs(d), (kelStringVector{"A>B", "C>A"}));
}

} // namespace
