// Where a test keeps the pictures it takes for a look: a folder of its own,
// named for its suite and test, under the folder the test runs in (the
// build's), never a fixed name in the system's temporary folder, so that two
// tests, or two checkouts' runs at once, never write one file.
#pragma once

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace kelTest {

// The running test's picture folder, made when missing.
inline QString pictureFolder()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString own = test ? QString("%1.%2").arg(test->test_suite_name(), test->name()) : QString("outside-a-test");
    const QString folder = QDir::current().filePath("pictures/" + QString(own).replace('/', '_'));
    QDir().mkpath(folder);
    return folder;
}

// The path of the picture named name in the running test's folder.
inline QString picturePath(const QString& name)
{
    return pictureFolder() + "/" + name;
}

} // namespace kelTest
