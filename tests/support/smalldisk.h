// A small disk of the test's own: a tmpfs mounted (the tests run as root) on
// a folder, which fill() then fills to the last byte, so that every later
// write fails as it does on a full disk (ENOSPC), the last flush included.
// Unmounted when it goes, before the folder that holds it is removed.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

class SmallDisk
{
public:
    explicit SmallDisk(const QString& folder, int kilobytes = 1024) : mFolder(folder)
    {
        QDir().mkpath(folder);
        mMounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", QString("size=%1k").arg(kilobytes),
                                               "tmpfs", folder})
                   == 0;
    }
    ~SmallDisk()
    {
        if (mMounted)
            QProcess::execute("umount", {"-l", mFolder});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mMounted; }

    // Writes a filler file until the disk takes no byte more; true when the
    // disk ended full.
    bool fill() const
    {
        QFile filler(mFolder + "/.filler");
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        // The last partial block, byte by byte.
        while (filler.write("x", 1) == 1) {
        }
        return filler.error() != QFileDevice::NoError;
    }

private:
    QString mFolder;
    bool mMounted = false;
};
