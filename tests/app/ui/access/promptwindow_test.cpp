// Prompt windows: the clicked control's value becomes the last prompt
// response, typed text for "_USER_TEXT_", and the window goes on the next
// pass of the event loop.
#include "app/ui/access/promptwindow.h"
#include "app/ui/drawtool.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

using nuvelo::PromptWindow;

namespace {

void onePass()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(PromptWindowTest, TheClickedValueIsTheResponse)
{
    struct Case
    {
        const char* value;
        const char* line;  // typed into the one-line field (null: no field)
        const char* box;   // typed into the multi-line box (null: no box)
        const char* response;
    };
    const std::vector<Case> cases = {
        {"_USER_TEXT_", "", nullptr, ""},
        {"_USER_TEXT_", nullptr, nullptr, ""},
        {"_USER_TEXT_", "typed", nullptr, "typed"},
        {"_USER_TEXT_", "line", "first\nsecond", "first\nsecond"},
        {"_NO_VALUE_", "typed", nullptr, ""},
        {"", "typed", nullptr, ""},
        {"Yes please", "typed", nullptr, "Yes please"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " / " << (c.line ? c.line : "-"));
        QPointer<PromptWindow> window = new PromptWindow(nullptr, nuvelo::DrawTool::instance());
        if (c.line)
            window->lineField()->setText(QString::fromUtf8(c.line));
        if (c.box)
            window->textBox()->setPlainText(QString::fromUtf8(c.box));
        QAbstractButton* answer = window->addAnswer("Answer", c.value);
        window->show();
        kelString readBySignal = "not emitted";
        QObject::connect(window.data(), &PromptWindow::promptResponseReceived,
                         [&] { readBySignal = PromptWindow::lastResponse(); });
        answer->click();
        EXPECT_EQ(PromptWindow::lastResponse(), c.response);
        EXPECT_EQ(readBySignal, c.response);
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->isVisible());
        onePass();
        EXPECT_TRUE(window.isNull());
    }
}

} // namespace
