// The XSLT transformer with the real Saxon in Java: the jar, resolver and
// quoted resolver forms, failures, and arguments that must stay whole.
#include "tests/tools/authoringfolder.h"

#include "tools/authoring/javaprocess.h"
#include "tools/authoring/preparechapter.h"
#include "tools/authoring/xslttransformer.h"

#include "toolkit/io/keloutputstream.h"

namespace {

const QString kUsageXslttransformer =
    "Usage: path_to_Quorridge xslt_transformer -input <input_file_path> -xsl <xsl_path> -o "
    "<output_path> [-saxon <path_to_saxon_jar>]\n";

// The tool runs take QString arguments, while the classes called directly in this process take
// kelString; this bridges the two.
kelString k(const QString& text)
{
    return kelString::fromQString(text);
}

TEST(XsltTransformer, EachFormWritesItsOutput)
{
    AuthoringFolder folder;
    const QString xslt = folder.makeXsltFolder();
    folder.write("in.xml", "<Chapter/>\n");
    const QString sheet = xslt + "/chapter_headings.xsl";

    // The jar form through the tool, the jar found beside the sheet.
    const ToolOutcome jar = folder.run({"xslt_transformer", "-input", "in.xml", "-xsl", sheet, "-o", "jar.xml"});
    EXPECT_EQ(jar.exitCode, 0) << jar.out.toStdString();
    // The log shows the path as it was given, empty here because -saxon is left out, even though a
    // jar is then found.
    EXPECT_TRUE(jar.out.contains("\tpath to Saxon jar: \n"));
    EXPECT_TRUE(jar.out.contains("\t...success\n"));
    EXPECT_TRUE(folder.read("jar.xml").contains("<Echo root=\"Chapter\"/>")) << folder.read("jar.xml").toStdString();

    // The stream writes into this string through its address, so the string is declared first and
    // outlives it.
    kelString log;
    kelStringOutputStream stream(&log);
    nuvelo::XsltTransformer transformer(stream);
    EXPECT_TRUE(transformer.transform(k(folder.file("in.xml")), k(sheet), k(folder.file("resolver.xml")),
                                      nuvelo::XsltTransformer::kNoJar, {"modulepath=here"},
                                      nuvelo::XsltTransformer::resolverOptions(k(xslt))))
        << log.constData();
    EXPECT_TRUE(folder.read("resolver.xml").contains("<Param name=\"modulepath\" value=\"here\"/>"));
    EXPECT_TRUE(QByteArray(log).contains("\targ: modulepath=here\n"));
    EXPECT_TRUE(QByteArray(log).contains("\toption: -cp "));

    // The third form goes through PrepareChapter, which is given the folder and the sheets and
    // builds the call itself.
    nuvelo::PrepareChapter chapter(kelString(), k(folder.path()), k(xslt), kelString());
    EXPECT_TRUE(chapter.runResolvingTransform(k(folder.file("in.xml")), k(sheet), k(folder.file("quoted.xml")),
                                              {"sectioncount=2"}));
    EXPECT_TRUE(folder.read("quoted.xml").contains("<Param name=\"sectioncount\" value=\"2\"/>"));
}

TEST(XsltTransformer, SheetThatDoesNotCompileFails)
{
    AuthoringFolder folder;
    const QString xslt = folder.makeXsltFolder();
    folder.write("in.xml", "<Chapter/>\n");
    const QString jar = xslt + "/saxon9.jar";
    const ToolOutcome run = folder.run(
        {"xslt_transformer", "-input", "in.xml", "-xsl", xslt + "/broken.xsl", "-o", "out.xml", "-saxon", jar});
    EXPECT_EQ(run.exitCode, 1);
    // The expected command takes its program from JavaProcess, because where Java lies differs
    // between machines. The two exit codes below are distinct: the tool returns 1, while the Java
    // process it reports on ended with 2.
    const QString command = nuvelo::JavaProcess::program() + " -jar " + jar + " -s:in.xml -xsl:" + xslt +
                            "/broken.xsl -o:out.xml";
    EXPECT_TRUE(run.out.contains("\tjava call: " + command + "...\n\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\t...ERROR: Error or timeout for process: " + command + "\n"));
    EXPECT_TRUE(run.out.contains("Process finished with exit code: 2"));
    EXPECT_TRUE(run.out.endsWith(kUsageXslttransformer));
    EXPECT_FALSE(QFileInfo::exists(folder.file("out.xml")));
}

TEST(XsltTransformer, ParametersAndPathsStayWholeArguments)
{
    AuthoringFolder folder;
    // Split at its spaces, the input path would become three arguments, ending in "a", "b" and
    // "-o:x/in.xml", and the last would read as an output option. The test passes only if the path
    // is handed over as one piece.
    const QString xslt = folder.makeXsltFolder();
    // A module folder whose name reads like options.
    const QString module = folder.file("a b -o:x");
    folder.write("a b -o:x/in.xml", "<Chapter/>\n");
    kelString log;
    kelStringOutputStream stream(&log);
    nuvelo::XsltTransformer transformer(stream);
    EXPECT_TRUE(transformer.transform(k(module + "/in.xml"), k(xslt + "/linked_contentHTML.xsl"),
                                      k(module + "/out.xml"), kelString(), {"p=a b"}))
        << log.constData();
    EXPECT_TRUE(folder.read("a b -o:x/out.xml").contains("<Param name=\"p\" value=\"a b\"/>"));
    // Output written to a wrongly split path would show up as a file outside these two folders.
    for (const QString& name : folder.files())
        EXPECT_TRUE(name.startsWith("a b -o:x/") || name.startsWith("xslt/")) << name.toStdString();
}

TEST(XsltTransformer, NoJavaMeansTheProcessDoesNotStart)
{
    AuthoringFolder folder;
    const QString xslt = folder.makeXsltFolder();
    folder.write("in.xml", "<Chapter/>\n");
    // PATH names a folder that this test never creates, so no java can be found through it. The
    // expected text has a bare "java" because the tool's environment differs from the one in which
    // this test would ask JavaProcess.
    const ToolOutcome run = folder.run({"xslt_transformer", "-input", "in.xml", "-xsl", xslt + "/echo.xsl", "-o",
                                        "out.xml"},
                                       {"JAVA_HOME", "PATH=" + folder.file("empty")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("\t...ERROR: Unable to start process: java -jar " + xslt +
                                 "/saxon9.jar -s:in.xml -xsl:" + xslt + "/echo.xsl -o:out.xml\n"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith(kUsageXslttransformer));
}

TEST(XsltTransformer, EmptyJarPathIsTheSheetsFolder)
{
    struct Case
    {
        const char* jar;
        const char* sheet;
        const char* expected;
    };
    // An empty jar path becomes the sheet's path cut after its last forward slash, plus
    // saxon9.jar: "x/y/sheet.xsl" gives "x/y/saxon9.jar". Without a slash the folder is "./". A
    // backslash is an ordinary character, so "x\y\sheet.xsl" counts as having no folder. A jar
    // path that isn't empty, NOJAR included, comes back unchanged.
    const Case cases[] = {
        {"", "x/y/sheet.xsl", "x/y/saxon9.jar"},
        {"", "sheet.xsl", "./saxon9.jar"},
        {"", "x\\y\\sheet.xsl", "./saxon9.jar"},
        {"", "/x\\y/sheet.xsl", "/x\\y/saxon9.jar"},
        {"/opt/saxon.jar", "x/sheet.xsl", "/opt/saxon.jar"},
        {"NOJAR", "x/sheet.xsl", "NOJAR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nuvelo::XsltTransformer::jarFor(c.jar, c.sheet), kelString(c.expected)) << c.sheet;
}

} // namespace
