// A folder that refuses every new file while this lives, as a school's
// read-only folder does: made immutable (chattr +i), since the tests run as
// root, whom plain permissions do not stop. Made changeable again when it
// goes, before the folder that holds it is removed.
#pragma once

#include <QProcess>
#include <QString>

class ImmutableFolder
{
public:
    explicit ImmutableFolder(const QString& folder) : mFolder(folder)
    {
        mMade = QProcess::execute("chattr", {"+i", folder}) == 0;
    }
    ~ImmutableFolder()
    {
        if (mMade)
            QProcess::execute("chattr", {"-i", mFolder});
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

    bool made() const { return mMade; }

private:
    QString mFolder;
    bool mMade = false;
};
