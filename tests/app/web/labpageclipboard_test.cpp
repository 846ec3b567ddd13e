// Copy, cut and paste of the application reach a lab page although the web
// engine gives the keyboard focus to an inner child of the page's view.
#include "app/web/webedithandler.h"
#include "app/web/htmlviewwebengine.h"
#include "tests/app/web/websupport.h"
#include "toolkit/views/kelclipboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QWebEnginePage>

namespace {

QString fieldValue(QWebEnginePage* page)
{
    return webtest::evaluate(page, "document.getElementById('f').value").toString();
}

bool clipboardHolds(const QString& text)
{
    return webtest::waitUntil([&] { return QApplication::clipboard()->text() == text; }, 5000);
}

TEST(LabPageClipboardTest, CopyCutAndPasteReachThePageThroughItsFocusChild)
{
    nuvelo::installWebEditHandler();
    auto view = webtest::newView("ClipboardPage", 400, 200);
    ASSERT_TRUE(webtest::waitForLoad(view.get(), [&] {
        view->setHtml("<html><body><input id='f' value='chloroplast'></body></html>", "");
    }));
    view->activateWindow();
    view->setFocus();
    // The focus lands on the engine's inner widget, a child of the view.
    ASSERT_TRUE(webtest::waitUntil([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus != view.get() && focus->parentWidget() == view.get();
    }));
    webtest::evaluate(view->page(), "var f = document.getElementById('f'); f.focus(); f.select(); 1");

    kelTools::setClipboardText("before");
    ASSERT_TRUE(clipboardHolds("before"));
    EXPECT_TRUE(kelTools::clipboardCopy());
    EXPECT_TRUE(clipboardHolds("chloroplast"));

    kelTools::setClipboardText("before");
    ASSERT_TRUE(clipboardHolds("before"));
    EXPECT_TRUE(kelTools::clipboardCut());
    EXPECT_TRUE(clipboardHolds("chloroplast"));
    EXPECT_TRUE(webtest::waitUntil([&] { return fieldValue(view->page()).isEmpty(); }, 5000));

    kelTools::setClipboardText("stoma");
    ASSERT_TRUE(clipboardHolds("stoma"));
    EXPECT_TRUE(kelTools::clipboardPaste());
    EXPECT_TRUE(webtest::waitUntil([&] { return fieldValue(view->page()) == "stoma"; }, 5000));
    kelTools::setWebEditHandler(nullptr);
}

} // namespace
