// A save cut short by a kill leaves the checked writer's hidden temporary
// file beside its target; the program's next start removes it from the
// user's folders, and nothing else.
#include "demoprogram.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(DemoWindow, ASaveCutShortLeavesNothingAfterTheNextStart)
{
    DemoProgram demo;
    const QString user = demo.root() + "/home/Nuvelo";
    const QStringList left = {user + "/.run1.xml.saving-Ab12Cd", user + "/runs/.notes.kelnote.saving-x0Y9zq"};
    const QStringList kept = {user + "/run1.xml", user + "/runs/notes.saving-Ab12Cd"};
    for (const QString& file : left + kept) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("<Run/>");
    }
    LabWindow lab;
    ASSERT_TRUE(openLab(demo, lab));
    for (const QString& file : left)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    for (const QString& file : kept)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

} // namespace
} // namespace demo
