// A temporary folder for the zip tests, with a sample tree to pack and a
// listing that compares two trees entry by entry and byte by byte.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class ZipTestFolder : public ::testing::Test
{
protected:
    QString at(const QString& rel) const { return dir.path() + "/" + rel; }
    kelString at(const char* rel) const { return kelString::fromQString(at(QString::fromUtf8(rel))); }

    void put(const char* rel, const QByteArray& bytes) const
    {
        const QString p = at(QString::fromUtf8(rel));
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray bytesOf(const char* rel) const
    {
        QFile f(at(QString::fromUtf8(rel)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QStringList entries(const char* rel) const
    {
        return QDir(at(QString::fromUtf8(rel)))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDir::Name);
    }

    static bool mentions(const kelString& text, const kelString& part) { return text.indexOf(part) >= 0; }

    static QByteArray binarySample()
    {
        QByteArray bytes;
        for (int i = 0; i < 3000; ++i)
            bytes.append(char((i * 7) & 0xFF));
        return bytes;
    }

    // Four files, one of them hidden and one binary, and an empty folder.
    void makeSampleTree(const char* rel) const
    {
        const QByteArray root = QByteArray(rel) + "/";
        put(root + "a.txt", "A");
        put(root + ".hidden", "H");
        put(root + "sub/b.bin", binarySample());
        put(root + "sub/deeper/c.txt", "C");
        QDir().mkpath(at(QString::fromUtf8(root + "sub/deeper/empty")));
    }

    // Every entry below the folder: "name/" for a folder, "name=content" for
    // a file (content in hex unless it is printable text), sorted.
    QStringList treeOf(const char* rel) const
    {
        const QString base = at(QString::fromUtf8(rel));
        QStringList out;
        QDirIterator it(base, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QDir(base).relativeFilePath(path);
            if (it.fileInfo().isDir()) {
                out << name + "/";
                continue;
            }
            QFile f(path);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : "<unreadable>";
            bool printable = true;
            for (char c : bytes)
                printable = printable && c >= ' ' && c <= '~';
            out << name + "=" + QString::fromLatin1(printable ? bytes : bytes.toHex());
        }
        out.sort();
        return out;
    }

    QTemporaryDir dir;
};
