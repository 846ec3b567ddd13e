// Inputs that once crashed the reader, and trees that once changed on a save
// and a reload.
#include "tests/support/test_paths.h"
#include "toolkit/xml/kelxmldocument.h"

#include "toolkit/xml/xmlhooks.h"

#include <QBuffer>
#include <QTemporaryDir>

#include "tests/toolkit/xmltree.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

kelString fixtureKelxmlrobustness(const char* name) { return kelTest::dataPath("/xml/") + name; }

// Holds the newest message the XML code passes to the load error sink while this object is in
// scope. The sink captures this object's address, so the object must stay in place and outlive
// every load it watches.
struct LastLoadError
{
    LastLoadError()
    {
        // The call hands back the sink it replaces, which the destructor installs again, so nested
        // uses must end in reverse order.
        previous = kelXMLHooks::setLoadErrorSink([this](const kelString& m) { message = m; });
    }
    ~LastLoadError() { kelXMLHooks::setLoadErrorSink(std::move(previous)); }
    // Differs from the empty message expected after a successful parse, so a sink that was not
    // called can be told from one that reported no error.
    kelString message = "<none>";
    kelXMLHooks::LoadErrorSink previous;
};

bool parseTextKelxmlrobustness(kelXMLDocument& document, const kelString& text)
{
    QByteArray bytes = text;
    // QBuffer reads through a pointer to the byte array, so the array has to be a local that lives
    // until the parse returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return document.parse(&buffer, false);
}

// A depth of 2 gives <a><a></a></a>: balanced tags, so nothing but the depth can make the parse
// fail.
kelString nested(int depth)
{
    return kelString(QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth));
}

// Saves the document's elements and reads the file back.
std::unique_ptr<kelXMLDocument> saveAndReload(kelXMLDocument& document, const QTemporaryDir& dir)
{
    const kelString path = kelString::fromQString(dir.filePath("saved.xml"));
    // A fatal assertion cannot be used in a function that returns a value, so a failed save or
    // load still returns a document, and callers check its root for null first.
    EXPECT_TRUE(document.save(path));
    auto reread = std::make_unique<kelXMLDocument>();
    EXPECT_TRUE(reread->load(path, false));
    return reread;
}

TEST(KelXMLRobustness, NestingPastTheLimitIsMalformed)
{
    LastLoadError error;
    kelXMLDocument document;
    EXPECT_FALSE(document.load(fixtureKelxmlrobustness("nested-past-limit.xml"), false));
    EXPECT_EQ(error.message, "Malformed XML structure");
    EXPECT_TRUE(document.getElements().empty());

    // The depth that overflowed the stack when the tree was deleted.
    kelXMLDocument deep;
    EXPECT_FALSE(parseTextKelxmlrobustness(deep, nested(60000)));
    EXPECT_EQ(error.message, "Malformed XML structure");

    kelXMLDocument atLimit;
    ASSERT_TRUE(parseTextKelxmlrobustness(atLimit, nested(1000)));
    // The sink still held the message of the failed parse above, so an empty text here shows that
    // a success reports too.
    EXPECT_EQ(error.message, "");
    // The deepest accepted tree must also survive being cloned and written, not just being read.
    std::unique_ptr<kelXMLElement> copy(atLimit.getRootElement()->clone());
    EXPECT_EQ(copy->toXMLString(), atLimit.getRootElement()->toXMLString());
}

TEST(KelXMLRobustness, EveryFormOfTheFixtureReadsBackEqual)
{
    kelXMLDocument document;
    ASSERT_TRUE(document.load(fixtureKelxmlrobustness("round-trip-forms.xml"), false));
    const kelXMLElement* root = document.getRootElement();
    ASSERT_NE(root, nullptr);

    // What the reader makes of each form.
    EXPECT_EQ(root->getChildText("Nested"), "<![CDATA[abc");
    EXPECT_TRUE(root->getChild("Nested")->isCData());
    EXPECT_EQ(root->getChildText("Closing"), "x]]> & y");
    EXPECT_EQ(root->getChildText("Lines"), "first\nsecond");
    EXPECT_EQ(root->getChildText("Mixed"), "kept");
    EXPECT_EQ(root->getChild("Mixed")->childCount(), 1);
    const kelXMLElement* attrs = root->getChild("Attrs");
    EXPECT_EQ(attrs->getAttribute("amp"), "a&b");
    EXPECT_EQ(attrs->getAttribute("apos"), "it's");
    EXPECT_EQ(attrs->getAttribute("ent"), "&amp;");
    EXPECT_EQ(attrs->getAttribute("lt"), "a<b");
    EXPECT_TRUE(root->getChild("EmptyCData")->isCData());
    // Fatal, because the fixed indexes 6 and 7 below would run past the vector if children were
    // missing.
    ASSERT_EQ(root->childCount(), 8);
    kelXMLElementVector children;
    root->getAllChildren(children);
    // This child has an empty name, so it is looked up by position.
    EXPECT_EQ(children[6]->getName(), "");
    EXPECT_EQ(children[7]->getAttribute("id"), "x");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<kelXMLDocument> reread = saveAndReload(document, dir);
    ASSERT_NE(reread->getRootElement(), nullptr);
    EXPECT_EQ(describeXmlDifference(root, reread->getRootElement()), "");
    // A second save writes the same text.
    EXPECT_EQ(reread->getRootElement()->toXMLString(), root->toXMLString());
}

TEST(KelXMLRobustness, TreesBuiltInCodeReadBackEqual)
{
    struct Case
    {
        const char* what;
        const char* text;
        // When set, the text is wrapped in section markers before it goes to setText.
        bool cdata;
        bool withChild;
    };
    // The strings are C++ literals: "C:\\\nx" is C:, one backslash, a real line feed and x, so a
    // backslash just before a line break must not be taken as part of an escape.
    const Case cases[] = {
        {"section that opens another", "<![CDATA[inner", true, false},
        {"section that closes early", "a]]>b]]>c", true, false},
        {"section that is a whole section", "<![CDATA[x]]>", true, false},
        {"section ending in brackets", "x]]", true, false},
        {"section with line breaks and tabs", "a\n\tb\nc", true, false},
        {"empty section", "", true, false},
        {"empty section beside a child", "", true, true},
        {"section beside a child", "x]]>y", true, true},
        {"line feed", "one\ntwo\n", false, false},
        {"backslash before a line feed", "C:\\\nx", false, false},
        {"text beside a child", "after & <before>", false, true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        kelXMLDocument document;
        ASSERT_TRUE(parseTextKelxmlrobustness(document, "<r/>"));
        auto* element = new kelXMLElement("e");
        // Only the outermost markers may come off. For "a]]>b]]>c" the argument is
        // "<![CDATA[a]]>b]]>c]]>", and getText must give back "a]]>b]]>c".
        element->setText(c.cdata ? kelString("<![CDATA[") + c.text + "]]>" : kelString(c.text));
        if (c.withChild)
            element->addChild(new kelXMLElement("child"));
        document.getRootElement()->addChild(element);
        // Checked before the save, so that a difference found later comes from writing or reading
        // and not from setText.
        ASSERT_EQ(element->getText(), c.text) << c.what;

        std::unique_ptr<kelXMLDocument> reread = saveAndReload(document, dir);
        ASSERT_NE(reread->getRootElement(), nullptr) << c.what;
        EXPECT_EQ(describeXmlDifference(document.getRootElement(), reread->getRootElement()), "")
            << c.what;
    }
}

TEST(KelXMLRobustness, ElementsWithoutANameKeepTheirPlace)
{
    kelXMLDocument document;
    ASSERT_TRUE(parseTextKelxmlrobustness(document, "<r/>"));
    kelXMLElement* root = document.getRootElement();
    root->addChild(new kelXMLElement(""));
    auto* withContent = new kelXMLElement("");
    withContent->setText("t");
    withContent->addChild(new kelXMLElement("inner"));
    root->addChild(withContent);
    root->addChild(new kelXMLElement("after"));
    // An empty name is written as one space. Text beside children goes after them, on an indented
    // line just before the end tag, so the reader has to drop that indentation to get "t" back.
    EXPECT_EQ(root->toXMLString(), "<r>\n\t< />\n\t< >\n\t\t<inner/>\n\tt</ >\n\t<after/>\n</r>\n");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<kelXMLDocument> reread = saveAndReload(document, dir);
    ASSERT_NE(reread->getRootElement(), nullptr);
    EXPECT_EQ(describeXmlDifference(root, reread->getRootElement()), "");

    // The blank end tag closes only an element without a name.
    LastLoadError error;
    kelXMLDocument mismatched;
    EXPECT_FALSE(parseTextKelxmlrobustness(mismatched, "<a></ >"));
    // The message shows the missing name as a space, the way it stands in the tag.
    EXPECT_EQ(error.message, "Mismatched XML tags 'a' and ' '");
}

TEST(KelXMLRobustness, AttributeValuesAreWrittenAsHeld)
{
    kelXMLElement element("e");
    // In the expected text &, < and ' stay as they are, while the double quote and > in the other
    // value become entities. An &amp; already held is not escaped again. Although v is set first,
    // q is written first.
    element.setAttribute("v", "a&b<c'd&amp;");
    element.setAttribute("q", "say \"x\" > y");
    EXPECT_EQ(element.toXMLString(), "<e q=\"say &quot;x&quot; &gt; y\" v=\"a&b<c'd&amp;\"/>\n");
}

} // namespace
