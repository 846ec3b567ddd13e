// A temporary folder for the authoring tools' tests: fixture trees copied in,
// an XSLT folder made as the pipeline expects it (Debian's Saxon-HE and
// catalog resolver jars linked in as saxon9.jar and resolver.jar, an empty
// OASIS catalog, the fixture sheets), and the built program run as a child
// process with HOME and the working folder inside.
#pragma once

#include "tests/app/core/toolrun.h"
#include "tests/support/test_paths.h"

#include <QFile>
#include <QFileInfo>

struct ToolOutcome
{
    int exitCode = -1;
    QString out;
};

class AuthoringFolder : public ToolFolder
{
public:
    // Copies tests/data/authoring/<from> to <folder>/<to>.
    QString copyFixture(const QString& from, const QString& to) const
    {
        const QString source = kelTest::dataPath("/authoring/").toQString() + from;
        QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString item = it.next();
            const QString target = file(to + "/" + QDir(source).relativeFilePath(item));
            QDir().mkpath(QFileInfo(target).path());
            EXPECT_TRUE(QFile::copy(item, target)) << target.toStdString();
        }
        return file(to);
    }

    // The XSLT folder; `broken` names sheets that are replaced by one that
    // does not compile.
    QString makeXsltFolder(const QStringList& broken = {}) const
    {
        const QString xslt = copyFixture("xslt", "xslt");
        for (const QString& name : broken) {
            QFile::remove(xslt + "/" + name);
            EXPECT_TRUE(QFile::copy(xslt + "/broken.xsl", xslt + "/" + name));
        }
        EXPECT_TRUE(QFile::link(debianJar("libsaxonhe-java", "/Saxon-HE.jar"), xslt + "/saxon9.jar"));
        EXPECT_TRUE(QFile::link(debianJar("libxml-commons-resolver1.1-java", "/xml-resolver.jar"),
                                xslt + "/resolver.jar"));
        write("xslt/dtd/xhtmlcatalog.xml",
              "<?xml version=\"1.0\"?>\n"
              "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\"/>\n");
        return xslt;
    }

    // Runs nuvelo; `env` entries are NAME=value, or NAME alone to remove it.
    ToolOutcome run(const QStringList& arguments, const QStringList& env = {}) const
    {
        QProcess process;
        start(process, arguments, env);
        return finish(process, arguments);
    }

    void start(QProcess& process, const QStringList& arguments, const QStringList& env = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", path());
        for (const QString& entry : env) {
            if (entry.contains('='))
                environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
            else
                environment.remove(entry);
        }
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(kelTest::nuveloBinary().toQString(), arguments);
    }

    static ToolOutcome finish(QProcess& process, const QStringList& arguments)
    {
        ToolOutcome outcome;
        // Each Saxon run costs a JVM start: a scene-based chapter is fifteen.
        if (!process.waitForFinished(600000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "nuvelo did not finish: " << arguments.join(' ').toStdString();
            return outcome;
        }
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        outcome.out = QString::fromUtf8(process.readAll());
        return outcome;
    }

    // Every file below `under` (the whole folder when empty), relative to it, sorted.
    QStringList files(const QString& under = QString()) const
    {
        if (under.isEmpty())
            return ToolFolder::files();
        QStringList names;
        QDirIterator it(file(under), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(file(under)).relativeFilePath(it.next());
        names.sort();
        return names;
    }

    static QByteArray readData(const QString& relative)
    {
        QFile f(kelTest::dataPath("/authoring/").toQString() + relative);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
        return f.readAll();
    }

private:
    // The file of a Debian package whose path ends with `suffix`.
    static QString debianJar(const QString& package, const QString& suffix)
    {
        QProcess dpkg;
        dpkg.start("dpkg", {"-L", package});
        dpkg.waitForFinished();
        for (const QString& line : QString::fromUtf8(dpkg.readAllStandardOutput()).split('\n')) {
            if (line.endsWith(suffix))
                return line;
        }
        ADD_FAILURE() << "no " << suffix.toStdString() << " in " << package.toStdString();
        return QString();
    }
};
