// The right button: the context menu, the enlarged view on Shift, and the
// view's own handling of chosen items.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelloupeview.h"
#include "toolkit/views/kelwindow.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace {

void rightPress(QWidget& w, QPointF at, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(QEvent::MouseButtonPress, at, w.mapToGlobal(at.toPoint()), Qt::RightButton,
                      Qt::RightButton, modifiers);
    QApplication::sendEvent(&w, &event);
}

// The visible top-level windows that hold a loupe view.
std::vector<kelWindow*> loupeWindows()
{
    std::vector<kelWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<kelWindow*>(w))
            if (window->isVisible() && window->findChild<kelLoupeView*>())
                found.push_back(window);
    return found;
}

class ContextMenuTest : public ViewTest
{
protected:
    void TearDown() override
    {
        for (kelWindow* w : loupeWindows())
            delete w;
        ViewTest::TearDown();
    }
    const char* xml_ =
        "<View><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>120</Width><Height>80</Height></ScreenRect>"
        "<BackgroundColor><R>0</R><G>0</G><B>1</B></BackgroundColor><CanEnlarge>true</CanEnlarge>"
        "<RightMouseDownAction>action=right</RightMouseDownAction></View>";
};

TEST_F(ContextMenuTest, ShiftRightClickOpensTheEnlargedViewWithoutMenu)
{
    auto v = makeView(xml_, &tool);
    ASSERT_TRUE(v->hasContextMenuItem("Enlarged View"));
    rightPress(*v, QPointF(10, 10), Qt::ShiftModifier);
    EXPECT_EQ(v->getOpenMenu(), nullptr);
    EXPECT_TRUE(sink.actions.empty());
    const std::vector<kelWindow*> windows = loupeWindows();
    ASSERT_EQ(windows.size(), 1u);
    // The enlarged picture is the view's blue, scaled up.
    const QImage shown = windows[0]->findChild<kelLoupeView*>()->getShownImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(shown.width(), 120);
    EXPECT_EQ(shown.width() * 80, shown.height() * 120);
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(0, 0, 255));
}

TEST_F(ContextMenuTest, RightClickShowsTheMenuThenRunsItsList)
{
    auto v = makeView(xml_, &tool);
    rightPress(*v, QPointF(10, 10), Qt::NoModifier);
    ASSERT_NE(v->getOpenMenu(), nullptr);
    const QList<QAction*> items = v->getOpenMenu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), "Enlarged View");
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"action=right"}));
    EXPECT_TRUE(loupeWindows().empty());
    // Choosing the item reaches the view's handler and forgets the menu.
    items[0]->trigger();
    EXPECT_EQ(loupeWindows().size(), 1u);
    EXPECT_EQ(v->getOpenMenu(), nullptr);
}

TEST_F(ContextMenuTest, UnknownAndWrongCaseItemsAreIgnored)
{
    auto v = makeView(xml_, &tool);
    const size_t before = v->getChildren().size();
    for (const char* text : {"paste", "delete", "Something Else", "enlarged view"})
        v->contextMenuItemChosen(text, v.get());
    QApplication::processEvents();
    EXPECT_EQ(v->getChildren().size(), before);
    EXPECT_TRUE(loupeWindows().empty());
}

} // namespace
