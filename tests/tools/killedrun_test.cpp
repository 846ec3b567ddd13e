// The chapter preparation killed (SIGKILL) while each stage's Saxon run is
// working, as a closed terminal or a crashed session kills it, then run
// again at once: no Java process of the killed run is left writing into the
// module, the module says it is half made until a run ends, and the re-run
// says so and leaves the module as whole as a run that was never killed.
#include "tests/tools/authoringfolder.h"

#include <QDirIterator>

#include <csignal>
#include <map>

namespace {

using Files = std::map<QString, QByteArray>;

const char* const kMarker = "labs/workbook/prepare_content.unfinished";

// Every file of the module but its logs, with its bytes.
Files moduleFiles(const AuthoringFolder& folder)
{
    Files files;
    for (const QString& name : folder.files("labs/workbook")) {
        if (!name.endsWith("Log.txt", Qt::CaseInsensitive))
            files[name] = folder.read("labs/workbook/" + name);
    }
    return files;
}

// The processes whose command line names the folder: the test's own runs.
QList<qint64> processesIn(const QString& folder)
{
    QList<qint64> found;
    const QByteArray name = folder.toUtf8();
    QDirIterator it("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool number = false;
        const qint64 pid = it.fileName().toLongLong(&number);
        QFile commandLine(it.filePath() + "/cmdline");
        if (number && commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(name))
            found << pid;
    }
    return found;
}

// A sheet that keeps Saxon busy far longer than the test waits for it.
const QByteArray kSlowSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xsl:stylesheet version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
    "  <xsl:template match=\"/\"><r><xsl:value-of select=\"sum(for $i in 1 to 2000000000, $j in 1 to 1000 "
    "return ($i + $j) mod 3)\"/></r>"
    "</xsl:template>\n"
    "</xsl:stylesheet>\n";

TEST(KilledRun, EachStageLeavesNoJavaAndAMarkedModuleThatTheRerunMakesWhole)
{
    // The stage is the sheet that is running when the run is killed.
    const char* const stages[] = {
        "chapter_to_questiongroup_HTML.xsl",      // before the split and the copies
        "linked_content_map.xsl",                 // after the copies
        "chapter_to_module_XML.xsl",              // after the json folder is cleaned
        "chapter_to_questionsHTML_answer_key.xsl" // the last sheet
    };
    for (const char* sheet : stages) {
        SCOPED_TRACE(sheet);
        AuthoringFolder folder;
        folder.copyFixture("modules/common", "labs/common");
        folder.copyFixture("modules/workbook", "labs/workbook");
        const QString xslt = folder.makeXsltFolder();
        const QStringList arguments = {"prepare_chapter", "-mod", folder.file("labs/workbook"), "-xslt", xslt};
        const ToolOutcome first = folder.run(arguments);
        ASSERT_EQ(first.exitCode, 0) << first.out.toStdString();
        const Files whole = moduleFiles(folder);
        ASSERT_FALSE(QFile::exists(folder.file(kMarker)));

        const QByteArray good = folder.read("xslt/" + QString(sheet));
        folder.write("xslt/" + QString(sheet), kSlowSheet);
        QProcess run;
        folder.start(run, arguments);
        const QString slowCall = "-xsl:" + xslt + "/" + sheet;
        QString out;
        const bool busy = QTest::qWaitFor(
            [&] {
                run.waitForReadyRead(100);
                out += QString::fromUtf8(run.readAll());
                const int call = out.indexOf(slowCall);
                return call >= 0 && out.indexOf("Process started", call) >= 0;
            },
            120000);
        ASSERT_TRUE(busy) << out.toStdString();
        ASSERT_TRUE(QFile::exists(folder.file(kMarker))) << "the module is marked while the run works";
        ::kill(pid_t(run.processId()), SIGKILL);
        ASSERT_TRUE(run.waitForFinished(10000));

        // Nothing of the killed run is left.
        const bool gone = QTest::qWaitFor([&] { return processesIn(folder.path()).isEmpty(); }, 5000);
        const QList<qint64> left = processesIn(folder.path());
        for (const qint64 pid : left)
            ::kill(pid_t(pid), SIGKILL);
        EXPECT_TRUE(gone) << left.size() << " process(es) of the killed run left";
        EXPECT_TRUE(QFile::exists(folder.file(kMarker))) << "the killed run leaves the module marked";

        // Run again at once: it says what it found and makes the module whole.
        folder.write("xslt/" + QString(sheet), good);
        const ToolOutcome again = folder.run(arguments);
        EXPECT_EQ(again.exitCode, 0) << again.out.toStdString();
        EXPECT_TRUE(again.out.contains("WARNING: The last run of prepare_content on workbook did not end ("
                                       + folder.file(kMarker) + " is there)"))
            << again.out.toStdString();
        EXPECT_FALSE(QFile::exists(folder.file(kMarker)));
        const Files after = moduleFiles(folder);
        for (const auto& [name, bytes] : whole) {
            const auto it = after.find(name);
            if (it == after.end())
                ADD_FAILURE() << name.toStdString() << " is missing after the re-run";
            else
                EXPECT_EQ(it->second.toStdString(), bytes.toStdString()) << name.toStdString();
        }
        EXPECT_EQ(after.size(), whole.size());
    }
}

} // namespace
