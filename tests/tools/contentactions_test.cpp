// The content actions with the real authoring tools installed, as the
// program installs them: copying a file into a folder and the tools' log in
// the "outputdh" holder, also when the copy fails.
#include "app/actions/actionmanager.h"
#include "tools/authoring/authoringtools.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a temporary folder and a manager that knows the authoring tools.
class ContentToolActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the body can rely on
        // `root` and `manager`.
        ASSERT_TRUE(root.isValid());
        nuvelo::installAuthoringTools();
        base = kelString::fromQString(root.path());
        manager = nuvelo::ActionManager::instance();
    }
    // The manager is shared through instance(), so it is released after each test and not left to
    // the next one.
    void TearDown() override { nuvelo::ActionManager::release(); }

    QTemporaryDir root;
    kelString base;
    nuvelo::ActionManager* manager = nullptr;
};

TEST_F(ContentToolActions, CopyFileStoresTheToolsLog)
{
    ASSERT_TRUE(kelTextFile::writeTextFile(base + "/src/page.html", "<p>page</p>"));
    ASSERT_TRUE(kelFileUtils::makePath(base + "/dest"));
    // An action is one string of name=value parts joined by "*". The result is 0 on success and 1
    // on failure.
    EXPECT_EQ(manager->performAction("action=copyfile*src=" + base + "/src/page.html*dest=" + base +
                                         "/dest*outputdh=appvi_copylog",
                                     nullptr, false),
              0);
    kelString copied;
    ASSERT_TRUE(kelTextFile::readTextFile(base + "/dest/page.html", copied));
    EXPECT_EQ(copied, "<p>page</p>");

    // Puts a known value into the holder. The exact comparison below then proves that the failed
    // copy replaced it and did not append to it or leave it alone.
    ASSERT_TRUE(kelDataHolder::setDataHolderValue("appvi_copylog", "old"));
    EXPECT_EQ(manager->performAction("action=copyfile*src=" + base + "/src/missing.html*dest=" + base +
                                         "/dest*outputdh=appvi_copylog",
                                     nullptr, false),
              1);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("appvi_copylog"),
              "Unable to copy, no such file: " + base + "/src/missing.html\n");
    EXPECT_FALSE(kelFileUtils::fileExists(base + "/dest/missing.html"));
}

TEST_F(ContentToolActions, PagesCannotRunTheTools)
{
    ASSERT_TRUE(kelTextFile::writeTextFile(base + "/src/page.html", "x"));
    ASSERT_TRUE(kelFileUtils::makePath(base + "/dest"));
    // The same kind of action succeeds in the test above. File and folder are in order here too,
    // so the 1 comes from the origin Page alone.
    EXPECT_EQ(manager->performAction("action=copyfile*src=" + base + "/src/page.html*dest=" + base + "/dest",
                                     nullptr, false, nuvelo::Action::Origin::Page),
              1);
    EXPECT_FALSE(kelFileUtils::fileExists(base + "/dest/page.html"));
}

} // namespace
