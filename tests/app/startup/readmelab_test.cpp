// The README's section on writing a lab, followed as an author follows it:
// its files, taken from the README text itself, written into a base folder,
// and the real program started on them opens the lab's window, saying no
// mistake.
#include "demoprogram.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdlib>
#include <map>

namespace demo {
namespace {

// The files the section shows: each one a line "`labs/...`" (with words
// after it, ending in ":"), then the file indented by four spaces.
std::map<QString, QString> readmeLabFiles()
{
    QFile readme(kelTest::dataPath("/../../README.md").toQString());
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const int start = text.indexOf("\n## Writing a lab\n");
    if (start < 0)
        return {};
    const int end = text.indexOf("\n## ", start + 1);
    const QStringList lines = text.mid(start, end < 0 ? -1 : end - start).split('\n');
    const QRegularExpression heading("^`(labs/[^`]+)`.*:$");
    std::map<QString, QString> files;
    QString current;
    for (const QString& line : lines) {
        const QRegularExpressionMatch named = heading.match(line);
        if (named.hasMatch()) {
            current = named.captured(1);
            files[current];
        } else if (!current.isEmpty() && line.startsWith("    ")) {
            files[current] += line.mid(4) + "\n";
        } else if (!current.isEmpty() && !line.isEmpty() && !files[current].isEmpty()) {
            current.clear();
        }
    }
    return files;
}

TEST(DemoWindow, TheReadmesExampleLabOpens)
{
    const std::map<QString, QString> files = readmeLabFiles();
    ASSERT_GE(files.size(), 6u) << "the README shows the lab's files";
    ASSERT_EQ(files.count("labs/pond/Pond/interface.xml"), 1u);

    DemoProgram demo;
    for (const auto& file : files) {
        const QString path = demo.root() + "/" + file.first;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        written.write(file.second.toUtf8());
    }
    demo.start();
    const QString window = demo.findWindow("^Pond$");
    ASSERT_FALSE(window.isEmpty()) << "no window titled \"Pond\" opened: " << demo.output().toStdString();
    // The main panel's colour (0.85, 0.92, 1) fills the window below the
    // menu bar, and the Step button stands on it.
    const auto panelPixels = [](const QImage& shot) {
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                if (std::abs(qRed(p) - 217) < 4 && std::abs(qGreen(p) - 235) < 4 && qBlue(p) > 250)
                    ++count;
            }
        return count;
    };
    const QImage shot =
        demo.screenshotOnce(window, "pond.png", 30000, [&](const QImage& s) { return panelPixels(s) > 200000; });
    EXPECT_GT(panelPixels(shot), 200000) << "the lab's panel fills the window";
    EXPECT_GE(textBands(shot, 0, shot.height()).size(), 2u) << "a menu bar and the Step button";
    // No mistake was found in the files.
    EXPECT_TRUE(demo.findAlert(1500).isEmpty()) << demo.output().toStdString();
    EXPECT_FALSE(demo.output().contains("Error")) << demo.output().toStdString();
}

} // namespace
} // namespace demo
