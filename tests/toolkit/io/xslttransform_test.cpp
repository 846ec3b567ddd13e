/*
 * Checks runXsltTransform, which takes a source, a style sheet, the name of an output holder and a
 * map of variables, and returns the result as text. Small style sheets are built with sheet(), and
 * results are compared after withoutLayout has taken out the indentation. Failures have one common
 * sign, the empty text, so the tests for broken input and for forbidden resources both look for
 * that. One test also follows the result into the data holder.
 */
#include "toolkit/io/xslttransform.h"

#include "toolkit/data/keldataholder.h"

#include "tests/toolkit/data/datatestsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The body is inserted unchanged, so a test can pass broken markup through here on purpose.
kelString sheet(const kelString& body)
{
    return "<xsl:stylesheet version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           + body + "</xsl:stylesheet>";
}

// The engine indents its output; the tests compare the markup only.
kelString withoutLayout(const kelString& xml)
{
    QString text = xml.toQString();
    // Whitespace is removed only where it is all there is between two tags: "<a>\n  <b>t
    // u</b>\n</a>" becomes "<a><b>t u</b></a>", and the space inside b stays.
    text.replace(QRegularExpression(">\\s+<"), "><");
    return kelString::fromQString(text.trimmed());
}

// Copies each attribute and node and then descends into it, so the output equals the source.
const kelString kIdentity = sheet(
    "<xsl:template match=\"@*|node()\"><xsl:copy><xsl:apply-templates select=\"@*|node()\"/>"
    "</xsl:copy></xsl:template>");

// Uses nothing from the source but its root, so the output depends on the title parameter alone.
const kelString kTitle = sheet(
    "<xsl:param name=\"title\"/>"
    "<xsl:template match=\"/\"><h><xsl:value-of select=\"$title\"/></h></xsl:template>");

TEST(XsltTransform, IdentityReturnsTheSource)
{
    const kelString source = "<a x=\"1\"><b>t</b><c/></a>";
    EXPECT_EQ(withoutLayout(runXsltTransform(source, kIdentity, "", {})), source);
}

TEST(XsltTransform, VariablesAreBoundAsValues)
{
    EXPECT_EQ(withoutLayout(runXsltTransform("<a/>", kTitle, "", {{"title", "Hello"}})),
              "<h>Hello</h>");
    // A value that looks like code stays text.
    EXPECT_EQ(withoutLayout(runXsltTransform("<a/>", kTitle, "",
                                             {{"title", "'/><xsl:value-of select=\"1+1\"/>"}})),
              "<h>'/&gt;&lt;xsl:value-of select=\"1+1\"/&gt;</h>");
    // The dollar sign in literal text is not a place for a value.
    const kelString literal = sheet("<xsl:template match=\"/\"><h>$title</h></xsl:template>");
    EXPECT_EQ(withoutLayout(runXsltTransform("<a/>", literal, "", {{"title", "Hello"}})),
              "<h>$title</h>");
    // An unbound parameter keeps its default, and several bind at once.
    const kelString two = sheet(
        "<xsl:param name=\"a\">none</xsl:param><xsl:param name=\"ab\"/>"
        "<xsl:template match=\"/\"><h><xsl:value-of select=\"concat($a, '|', $ab)\"/></h>"
        "</xsl:template>");
    // a falls back to its default "none", while ab has no default and is empty, which leaves
    // "none|".
    EXPECT_EQ(withoutLayout(runXsltTransform("<a/>", two, "", {})), "<h>none|</h>");
    // One name is the start of the other. Replacing "$a" as plain text would also hit "$ab";
    // binding by name keeps the two apart.
    EXPECT_EQ(withoutLayout(runXsltTransform("<a/>", two, "", {{"a", "1"}, {"ab", "2"}})),
              "<h>1|2</h>");
}

TEST(XsltTransform, FailuresGiveAnEmptyText)
{
    // The cases fail at different points, in the style sheet, the source or the variable names,
    // and the caller sees the same empty text for each.
    struct Case { const char* name; kelString source; kelString sheet; std::map<kelString, kelString> variables; };
    const Case cases[] = {
        {"broken style sheet", "<a/>", sheet("<xsl:template match=\"/\"><h></xsl:template>"), {}},
        {"style sheet that is no XSLT", "<a/>", "<not-a-sheet/>", {}},
        {"source not well formed", "<a><b></a>", kIdentity, {}},
        {"variable name that is no XML name", "<a/>", kTitle, {{"1 bad", "x"}}},
        {"empty variable name", "<a/>", kTitle, {{"", "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runXsltTransform(c.source, c.sheet, "", c.variables), "");
    }
}

TEST(XsltTransform, OutputHolderGetsTheResult)
{
    RegistryScope registry;
    const kelString result = runXsltTransform("<a/>", kTitle, "page", {{"title", "Hello"}});
    EXPECT_EQ(withoutLayout(result), "<h>Hello</h>");
    // The holder gets the text exactly as returned, layout included, so it is compared with the
    // raw result.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("page"), result);

    const kelString broken = sheet("<xsl:template match=\"/\"><h></xsl:template>");
    EXPECT_EQ(runXsltTransform("<a/>", broken, "page", {}), "");
    // A failed transform overwrites the earlier page with an empty text, so no outdated result
    // stays in the holder.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("page"), "");
    // The holder itself remains after the failure, and binding the variable title has not created
    // a second one.
    EXPECT_EQ(kelDataHolder::getDataHolderNames(""), kelStringVector{"page"});
}

TEST(XsltTransform, ReadsNoOtherResource)
{
    QTemporaryDir dir;
    // Both files really exist and hold well-formed content, so an empty result below cannot come
    // from a missing or unparsable file.
    const QString xmlPath = dir.path() + "/secret.xml";
    const QString textPath = dir.path() + "/secret.txt";
    for (const QString& path : {xmlPath, textPath}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<s>secret</s>");
    }
    const kelString xmlUrl = kelString::fromQString(QUrl::fromLocalFile(xmlPath).toString());
    const kelString textUrl = kelString::fromQString(QUrl::fromLocalFile(textPath).toString());
    const kelString expressions[] = {
        "doc('" + xmlUrl + "')",
        "document('" + xmlUrl + "')",
        "unparsed-text('" + textUrl + "')",
        "doc('http://127.0.0.1:9/x.xml')",
        "doc('secret.xml')",
    };
    for (const kelString& expression : expressions) {
        SCOPED_TRACE(expression.constData());
        const kelString body =
            "<xsl:template match=\"/\"><h><xsl:value-of select=\"" + expression + "\"/></h></xsl:template>";
        // A refused read fails the whole transform; it does not yield an empty <h/> element.
        EXPECT_EQ(runXsltTransform("<a/>", sheet(body), "", {}), "");
    }
    // An external entity in the source is no way in either.
    const kelString withEntity = "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + xmlUrl + "\">]><a>&x;</a>";
    // indexOf is negative when the word is absent. The check leaves open whether the transform
    // fails or just drops the entity.
    EXPECT_LT(runXsltTransform(withEntity, kIdentity, "", {}).indexOf("secret"), 0);

    const kelString available = sheet(
        "<xsl:template match=\"/\"><h><xsl:value-of select=\"doc-available('" + xmlUrl
        + "')\"/></h></xsl:template>");
    // Asking whether a document is available is not an error: the answer is false and the
    // transform completes.
    EXPECT_EQ(withoutLayout(runXsltTransform("<a/>", available, "", {})), "<h>false</h>");
}

} // namespace
