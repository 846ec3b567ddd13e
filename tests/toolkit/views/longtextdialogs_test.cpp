// The alert and the prompts with texts far larger than the screen, on a real
// X display (1280 x 1024): a message of many hundreds of characters on one
// line, one of many lines, and one word wider than the screen. Whatever the
// text, the dialog lies wholly inside the screen's available geometry, its
// buttons with it, and its window's pixels (taken from the X server, as the
// user sees them) show the start of the text where its label begins.
#include "toolkit/views/kelalertbox.h"

#include "tests/toolkit/views/modaldialog.h"
#include "toolkit/base/guimode.h"
#include "toolkit/views/kelprompts.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <functional>

namespace {
namespace longtextdialogs {

struct LongText {
    const char* name;
    QString text;
};

std::vector<LongText> longTexts()
{
    QString line, lines, word;
    for (int i = 0; i < 120; ++i)
        line += QString("rabbits%1 ").arg(i);
    for (int i = 0; i < 150; ++i)
        lines += QString("Line %1 of the report\n").arg(i);
    word = "Missing:/labs/meadow/" + QString(900, 'x');
    return {{"one-line", line.trimmed()}, {"many-lines", lines.trimmed()}, {"one-word", word}};
}

struct Asker {
    const char* name;
    std::function<void(const kelString&)> ask;
};

std::vector<Asker> askers()
{
    return {
        {"alert", [](const kelString& text) { kelTools::presentAlert("Load", text); }},
        {"yesno", [](const kelString& text) { kelTools::promptYesNo("Reset", text, true); }},
        {"buttons", [](const kelString& text) { kelTools::promptChoice(false, text, "Yes,No,cancel", "", false); }},
        {"list", [](const kelString& text) { kelTools::promptChoice(true, text, "a,b,c", "", false); }},
        {"text", [](const kelString& text) { kelTools::promptText("Name", text, ""); }},
    };
}

// The window as the X server holds it (null when it could not be taken).
QImage windowPixels(QWidget* window, const QString& path)
{
    QProcess import;
    import.start("import", {"-window", QString::number(window->winId()), path});
    QElapsedTimer clock;
    clock.start();
    while (import.state() != QProcess::NotRunning && clock.elapsed() < 15000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        import.waitForFinished(10);
    }
    if (import.state() != QProcess::NotRunning) {
        import.kill();
        import.waitForFinished(5000);
        return QImage();
    }
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QLabel* labelShowing(QWidget* dialog, const QString& text)
{
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// Whether the window's pixels show the label's start: its top-left part
// (as far as it is in view, at most 300 x 120) as the label draws it, glyphs
// and all, where the label lies in the window.
bool showsTextStart(const QImage& shot, QWidget* dialog, QLabel* label)
{
    const QRect part = label->visibleRegion().boundingRect().intersected(QRect(0, 0, 300, 120));
    if (part.isEmpty())
        return false;
    const QImage drawn = label->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = label->mapTo(dialog, part.topLeft());
    int glyphs = 0, same = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const int expected = qGray(drawn.pixel(x, y));
            glyphs += expected < 100;
            const QPoint p = at + QPoint(x, y);
            same += shot.rect().contains(p) && std::abs(qGray(shot.pixel(p)) - expected) < 40;
        }
    }
    return glyphs >= 10 && same * 100 >= 95 * drawn.width() * drawn.height();
}

struct Seen {
    bool shown = false;
    QRect frame, available;
    std::vector<QRect> buttons;
    bool startDrawn = false;
};

// Once the window's pixels show the dialog as laid out (the picture as large
// as the dialog, the text's start drawn in it; up to 10 s), looks at where
// the dialog and its buttons lie, then dismisses it.
void inspectAndDismiss(Seen& seen, const QString& shotPath, const QString& text)
{
    answerNextDialog([&seen, shotPath, text](QWidget* dialog) {
        seen.shown = true;
        if (QLabel* label = labelShowing(dialog, text)) {
            QElapsedTimer clock;
            clock.start();
            do {
                const QImage shot = windowPixels(dialog, shotPath);
                seen.startDrawn = shot.size() == dialog->size() && showsTextStart(shot, dialog, label);
            } while (!seen.startDrawn && clock.elapsed() < 10000);
        }
        seen.frame = dialog->frameGeometry();
        seen.available = QGuiApplication::primaryScreen()->availableGeometry();
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible())
                seen.buttons.push_back(QRect(button->mapToGlobal(QPoint()), button->size()));
        qobject_cast<QDialog*>(dialog)->reject();
    });
}

class LongTextDialogsOnXvfb : public ::testing::Test
{
protected:
    void SetUp() override { kelTools::setGuiMode(true); }
    void TearDown() override { kelTools::setGuiMode(false); }
};

TEST_F(LongTextDialogsOnXvfb, StayWhollyOnTheScreenAndShowTheTextStart)
{
    QTemporaryDir shots;
    // KEL_DIALOG_SHOTS names a folder that keeps the pictures for a look.
    const QString folder = qEnvironmentVariableIsSet("KEL_DIALOG_SHOTS") ? qEnvironmentVariable("KEL_DIALOG_SHOTS")
                                                                          : shots.path();
    QDir().mkpath(folder);
    for (const Asker& asker : askers()) {
        for (const LongText& text : longTexts()) {
            SCOPED_TRACE(std::string(asker.name) + " " + text.name);
            Seen seen;
            inspectAndDismiss(seen, folder + "/" + asker.name + "-" + text.name + ".png", text.text);
            asker.ask(kelString::fromQString(text.text));
            ASSERT_TRUE(seen.shown);
            EXPECT_TRUE(seen.available.contains(seen.frame))
                << "the dialog at " << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width()
                << "x" << seen.frame.height() << " is not wholly on the screen";
            EXPECT_FALSE(seen.buttons.empty());
            for (const QRect& button : seen.buttons)
                EXPECT_TRUE(seen.available.contains(button)) << "a button is off the screen";
            EXPECT_TRUE(seen.startDrawn) << "the text's start is not drawn";
        }
    }
}

} // namespace longtextdialogs
} // namespace
