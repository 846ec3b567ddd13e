// Shared by the tests of the application and content actions: a fresh
// action manager, and the folders actions may read and write set to
// temporary folders of the test (download, temporary, base, module), so that
// a path that leaves them is refused.
#pragma once

#include "app/core/actionguard.h"
#include "app/core/contentfolders.h"
#include "app/actions/actionmanager.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class AppActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        const kelString base = kelString::fromQString(root.path());
        folders.download = base + "/download";
        folders.temp = base + "/temp";
        folders.base = base + "/base";
        folders.module = base + "/base/labs/lab1";
        folders.user = folders.download + "/u1/files"; // the user's own (not made): where pages write
        outside = base + "/outside";
        for (const kelString& folder : {folders.download, folders.temp, folders.module, outside})
            ASSERT_TRUE(kelFileUtils::makePath(folder));
        nuvelo::ContentFolders::setRoots(&folders);
        manager = nuvelo::ActionManager::instance();
    }

    void TearDown() override
    {
        nuvelo::ActionManager::release();
        nuvelo::ContentFolders::setRoots(nullptr);
    }

    int perform(const kelString& text,
                nuvelo::Action::Origin origin = nuvelo::Action::Origin::InstalledContent)
    {
        return manager->performAction(text, nullptr, false, origin);
    }

    static kelString holder(const char* name) { return kelDataHolder::getDataHolderValue(name); }

    static kelString readFile(const kelString& path)
    {
        kelString text;
        kelTextFile::readTextFile(path, text);
        return text;
    }

    // Every entry below the folder, relative, sorted: compared before and
    // after an action that must change nothing.
    static QStringList listing(const kelString& folder)
    {
        QStringList out;
        QDir dir(folder.toQString());
        for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            out << entry;
            const kelString child = folder + "/" + kelString::fromQString(entry);
            if (kelFileUtils::isFolder(child)) {
                for (const QString& below : listing(child))
                    out << entry + "/" + below;
            }
        }
        return out;
    }

    QTemporaryDir root;
    nuvelo::ContentFolders::Roots folders;
    kelString outside;
    nuvelo::ActionManager* manager = nullptr;
};
