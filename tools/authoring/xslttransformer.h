// XsltTransformer: one XSLT transformation through Saxon-HE in a Java child
// process (JavaProcess), logged to an output stream the caller keeps (not
// owned). The toolkit's in-process XSLT runner is a different facility: the
// content sheets are XSLT 2.0, which only Saxon runs.
//
// The Saxon options are always written in their "-name:value" form
// ("-s:", "-xsl:", "-o:"); Saxon 9.9 refuses the space-separated forms.
//
// Three forms run a sheet:
// - the jar form: "-jar" and a Saxon jar (an empty jar path means saxon9.jar
//   beside the sheet);
// - the resolver form: jar "NOJAR" with resolverOptions(), which put the
//   catalog resolver on the class path and name Saxon's main class;
// - the quoted resolver form of the chapter preparation, which builds the
//   same arguments itself (PrepareChapter::runResolvingTransform).
//
// Blocks the calling thread for up to 90 s; nothing is kept between calls.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QStringList>

class kelOutputStream;

namespace nuvelo {

class XsltTransformer
{
public:
    static constexpr const char* kNoJar = "NOJAR";

    explicit XsltTransformer(kelOutputStream& output) : mOutput(output) {}
    virtual ~XsltTransformer() = default;

    // Parameters are "name=value", one argument each, after the output
    // option; options stand between the program and the source option. True
    // only when Saxon ended normally with exit code 0.
    bool transform(const kelString& input, const kelString& styleSheet, const kelString& output,
                   const kelString& jarPath, const QStringList& parameters,
                   const QStringList& options = {});

    // The jar a run uses: as given, or for an empty path saxon9.jar in the
    // sheet's folder (the text before its last '/', else ".").
    static kelString jarFor(const kelString& jarPath, const kelString& styleSheet);

    // The catalog resolver options for the XSLT folder: class path, catalog
    // property, Saxon's main class and the resolver classes.
    static QStringList resolverOptions(const kelString& xsltFolder);

    // The Saxon arguments from the source option on: source, sheet, output,
    // then each parameter.
    static QStringList saxonArguments(const kelString& input, const kelString& styleSheet,
                                      const kelString& output, const QStringList& parameters);

    // Every '\' of each argument made '/'.
    static QStringList withForwardSlashes(QStringList arguments);

    // Runs Java with the arguments and writes the outcome line: "\t...success",
    // or the start or failure error with the command text. Shared by every
    // form.
    static bool runLogged(const QStringList& arguments, kelOutputStream& output);

private:
    kelOutputStream& mOutput;
};

} // namespace nuvelo
