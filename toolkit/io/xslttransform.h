// runXsltTransform: XSLT 2.0 transformation of an XML text at run time (the
// transform action of lab content).
//
// All use of Qt XmlPatterns stays in this file pair, so the engine can be
// replaced in one place (XmlPatterns is gone from Qt 6).
//
// The style sheet, its variables and the source come from lab content and
// pages, so the transformation is kept to its inputs:
// - variables are bound as values of the style sheet's parameters (declared
//   with xsl:param); a value never becomes part of the style sheet's code;
// - the transformation reads no file and no network resource: doc(),
//   unparsed-text(), xsl:include and xsl:import of any address fail.
//
// Every call builds its own query; nothing is shared between calls.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QAbstractMessageHandler>

#include <map>

// Takes the engine's warnings, errors and the style sheet's own messages so
// that none reaches the console; they are shown nowhere.
class XsltMessageHandler : public QAbstractMessageHandler
{
public:
    using QAbstractMessageHandler::QAbstractMessageHandler;

protected:
    void handleMessage(QtMsgType type, const QString& description, const QUrl& identifier,
                       const QSourceLocation& sourceLocation) override;
};

// The result of transforming source with styleSheet, each variable bound by
// name to its value (a string), or "" when the transformation failed (source
// not well formed, style sheet not compiling, a variable name that is no XML
// name, access to another resource). When outputHolder is not empty, the data
// holder of that name (empty group) is set to the returned text, so a failure
// leaves it empty rather than holding a partial result.
//
// Main thread only when an output holder is named (data holders belong to it).
kelString runXsltTransform(const kelString& source, const kelString& styleSheet,
                           const kelString& outputHolder,
                           const std::map<kelString, kelString>& variables);
