/*
 * Builds the argument list for one Saxon run, starts Java with it and reports the result as log
 * text plus a bool. transform() logs its inputs, settles the jar, puts options ahead of the Saxon
 * arguments, turns the slashes and hands the list to runLogged(). The helpers are static and keep
 * no state, so another caller can assemble its own list and still share the same run and outcome
 * lines.
 */
#include "tools/authoring/xslttransformer.h"

#include "tools/authoring/javaprocess.h"

#include "toolkit/io/keloutputstream.h"

namespace nuvelo {

namespace {
kelString utf8(const QString& text)
{
    return kelString::fromQString(text);
}
} // namespace

bool XsltTransformer::transform(const kelString& input, const kelString& styleSheet,
                                const kelString& output, const kelString& jarPath,
                                const QStringList& parameters, const QStringList& options)
{
    mOutput.write("\nPerforming Saxon XSLT transform \n");
    mOutput.write("\tinput file: " + input + "\n");
    mOutput.write("\toutput file: " + output + "\n");
    mOutput.write("\tpath to Saxon jar: " + jarPath + "\n");
    for (const QString& parameter : parameters)
        mOutput.write("\targ: " + utf8(parameter) + "\n");
    // Affects the log only: the list is joined with spaces and then cut at commas, so {"-a",
    // "-b,-c"} logs "-a -b" and "-c". Java still gets the original elements.
    for (const QString& piece : options.join(' ').split(',', Qt::SkipEmptyParts))
        mOutput.write("\toption: " + utf8(piece) + "\n\n");

    const kelString jar = jarFor(jarPath, styleSheet);
    QStringList arguments;
    // Without "-jar", the options must themselves name the main class, as resolverOptions() does.
    if (jar != kNoJar)
        arguments << "-jar" << jar.toQString();
    arguments << options << saxonArguments(input, styleSheet, output, parameters);
    return runLogged(withForwardSlashes(arguments), mOutput);
}

kelString XsltTransformer::jarFor(const kelString& jarPath, const kelString& styleSheet)
{
    if (!jarPath.isEmpty())
        return jarPath;
    // "xslt/page.xsl" gives "xslt/saxon9.jar"; a bare "page.xsl" gives "./saxon9.jar".
    const int slash = styleSheet.lastIndexOf("/");
    return (slash < 0 ? kelString(".") : styleSheet.left(slash)) + "/saxon9.jar";
}

QStringList XsltTransformer::resolverOptions(const kelString& xsltFolder)
{
    const QString x = xsltFolder.toQString();
    // Order matters: Java reads what precedes the main class as its own options and passes
    // everything after it to Saxon.
    return {"-cp",
            JavaProcess::saxonClassPath(x),
            "-Dxml.catalog.files=" + x + "/dtd/xhtmlcatalog.xml",
            "net.sf.saxon.Transform",
            "-x:org.apache.xml.resolver.tools.ResolvingXMLReader",
            "-y:org.apache.xml.resolver.tools.ResolvingXMLReader",
            "-r:org.apache.xml.resolver.tools.CatalogResolver"};
}

QStringList XsltTransformer::saxonArguments(const kelString& input, const kelString& styleSheet,
                                            const kelString& output, const QStringList& parameters)
{
    return QStringList{"-s:" + input.toQString(), "-xsl:" + styleSheet.toQString(),
                       "-o:" + output.toQString()}
           + parameters;
}

QStringList XsltTransformer::withForwardSlashes(QStringList arguments)
{
    // The list was taken by value, so the caller's copy keeps its backslashes.
    for (QString& argument : arguments)
        argument.replace('\\', '/');
    return arguments;
}

bool XsltTransformer::runLogged(const QStringList& arguments, kelOutputStream& output)
{
    const kelString command = utf8(JavaProcess::commandText(arguments));
    output.write("\tjava call: " + command + "...\n\n");
    switch (JavaProcess::run(arguments, output)) {
    case JavaProcess::Outcome::Succeeded:
        output.write("\t...success\n");
        return true;
    case JavaProcess::Outcome::NotStarted:
        output.write("\t...ERROR: Unable to start process: " + command + "\n");
        return false;
    // Leaves the switch for the shared failure message below.
    case JavaProcess::Outcome::FailedOrTimedOut:
        break;
    }
    output.write("\t...ERROR: Error or timeout for process: " + command + "\n");
    return false;
}

} // namespace nuvelo
