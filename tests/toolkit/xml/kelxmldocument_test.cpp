/*
 * Exercises kelXMLDocument from reading to saving: text goes in through an in-memory buffer or a
 * file, and the tests then look at the element tree, the failure reason, the budget state and the
 * files left on disk. Load errors reach the tests through a process-wide sink, which
 * LoadErrorCapture takes over for the length of a scope. Loading by path also enters the document
 * in the static map sLoadedDocuments, so tests share that state, and a document has to take its
 * own entry out when it dies. Saving is checked by reading the raw file back or by loading it into
 * a second document.
 */
#include "toolkit/xml/kelxmldocument.h"

#include "tests/support/fresh_lab.h"
#include "tests/support/test_paths.h"
#include "tests/toolkit/xmltree.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/xmlhooks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/filesizelimit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <sys/resource.h>

namespace {

// Records what the parser stores in "XML_LOAD_ERROR".
class LoadErrorCapture
{
public:
    // Swaps in a sink of its own and keeps the one it replaced, so captures can be nested as long
    // as they end in reverse order, which scopes give.
    LoadErrorCapture()
    {
        // The sink holds this object's address, so a capture must stay where it was built until
        // its destructor has put the earlier sink back; a copied or moved one would leave the sink
        // writing to the wrong object.
        previous_ = kelXMLHooks::setLoadErrorSink([this](const kelString& m) {
            messages.push_back(m);
        });
    }
    ~LoadErrorCapture() { kelXMLHooks::setLoadErrorSink(std::move(previous_)); }
    kelString last() const { return messages.empty() ? kelString("<none>") : messages.back(); }

    // Holds the messages in the order sent, empty ones included; a test can therefore check how
    // many arrived and not just the last.
    kelStringVector messages;

private:
    kelXMLHooks::LoadErrorSink previous_;
};

// Feeds the text to parse() through a read-only buffer that is gone on return, so the document
// must have taken what it needs by then.
bool parseText(kelXMLDocument& document, const kelString& text, bool verbose = false)
{
    // QBuffer keeps a pointer to this array and does not copy it, hence a named local declared
    // before the buffer, which outlives it.
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return document.parse(&buffer, verbose);
}

// An empty name gives the path of the fixture folder itself, which the malformed-file cases use as
// something that exists but cannot be read as a file.
kelString fixtureKelxmldocument(const char* name) { return kelTest::dataPath("/xml/") + name; }

// Returns "<missing>" when the file cannot be opened, so a comparison fails with a telling value
// and a missing file is not taken for an empty one.
kelString readFile(const kelString& path)
{
    QFile file(path.toQString());
    return file.open(QIODevice::ReadOnly) ? kelString(file.readAll()) : kelString("<missing>");
}

// A failed ASSERT here leaves only this helper, not the calling test. The file is closed by the
// destructor, so the text is on disk once the call returns.
void writeFile(const kelString& path, const kelString& text)
{
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Every new child discards the text gathered before it: "x" goes when <b/> comes, and "y" stays
// because no child follows. Text ahead of the root ("lost") belongs to no element and does not
// make a top-level entry.
TEST(KelXMLDocument, TextIsWhatFollowsTheLastChild)
{
    kelXMLDocument document;
    ASSERT_TRUE(parseText(document, "lost<a>x<b/>y</a>"));
    const kelXMLElement* a = document.getRootElement();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getName(), "a");
    EXPECT_EQ(a->getText(), "y");
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->getChild("b")->getText(), "");
    EXPECT_EQ(document.getElements().size(), 1u);
}

TEST(KelXMLDocument, TextReadingQuirks)
{
    struct Case
    {
        const char* xml;
        const char* text;
    };
    // In the second case "&amp;lt;" becomes "&lt;" and is not decoded again, while "&amp" without
    // its semicolon stays as written. The "\\n" of the third case is two characters in the XML;
    // the "\n" of the fourth is a real line break, which is dropped.
    const Case cases[] = {
        {"<a>1 &amp;amp; 2</a>", "1 &amp; 2"},      // decoded once
        {"<a>&amp;lt;&lt;&amp&quot;&apos;</a>", "&lt;<&amp\"'"},
        {"<a>one\\ntwo</a>", "one\ntwo"},           // backslash + n is a line feed
        {"<a>\n\tone\r\n\ttwo\n</a>", "onetwo"},    // tabs and line breaks dropped
        {"<a>x<?pi a?>y<!DOCTYPE z>z</a>", "xyz"},  // declarations skipped
        {"<a x=\"&amp;\">t</a>", "t"},
    };
    for (const Case& c : cases) {
        kelXMLDocument document;
        ASSERT_TRUE(parseText(document, c.xml)) << c.xml;
        EXPECT_EQ(document.getRootElement()->getText(), c.text) << c.xml;
    }
    kelXMLDocument document;
    ASSERT_TRUE(parseText(document, "<a x=\"&amp;\" y='1'>t</a>"));
    EXPECT_EQ(document.getRootElement()->getAttribute("x"), "&amp;") << "attributes stay undecoded";
}

TEST(KelXMLDocument, ReadWrittenAndReadAgainGivesTheSameTreeAndText)
{
    // Each read decodes once and each write escapes every "&", so a chain of
    // escaped entities neither shrinks nor drifts between saves.
    const char* const sources[] = {
        "<a>&amp;amp;amp;</a>",
        "<a>&amp;amp;lt;&amp;quot;&lt;b&gt; &amp; x</a>",
        "<a x=\"&amp;amp;\"><b>1 &lt; 2</b>&amp;gt;</a>",
        "<a><![CDATA[&amp;]]>&amp;amp;</a>",
    };
    // Compares the trees and then the text of a second write: the first shows that reading loses
    // nothing, the second that the written form has settled.
    for (const char* source : sources) {
        kelXMLDocument first;
        ASSERT_TRUE(parseText(first, source)) << source;
        const kelString written = first.getRootElement()->toXMLString();
        kelXMLDocument second;
        ASSERT_TRUE(parseText(second, written)) << source;
        // An empty description means that the two trees do not differ; otherwise its text shows up
        // in the failure message.
        EXPECT_EQ(describeXmlDifference(first.getRootElement(), second.getRootElement()), "")
            << source;
        EXPECT_EQ(second.getRootElement()->toXMLString(), written) << source;
    }
    // Spells out one chain: the file's "&amp;amp;amp;" is held in memory as "&amp;amp;" after one
    // decoding, and writing turns its leading "&" into "&amp;", which gives the file's form back.
    kelXMLDocument document;
    ASSERT_TRUE(parseText(document, sources[0]));
    EXPECT_EQ(document.getRootElement()->getText(), "&amp;amp;");
    EXPECT_EQ(document.getRootElement()->toXMLString(), "<a>&amp;amp;amp;</a>\n");
}

TEST(KelXMLDocument, TreesPastTheirBudgetAreRefused)
{
    // Each element costs a fixed share (256 bytes) plus its tag and text.
    const auto siblings = [](int count) {
        // Builds the siblings without a loop: the pattern and "<a/>" are both four bytes long, so
        // 4 * count letters turn into exactly count elements; a count of 2 gives
        // "<r><a/><a/></r>".
        return "<r>" + kelString(QByteArray(4 * count, 'x').replace("xxxx", "<a/>")) + "</r>";
    };
    LoadErrorCapture errors;
    kelXMLDocument document;
    // The budget is 1,048,576 bytes. At 256 bytes an element, 3000 siblings take 768,000 and fit,
    // while 5000 take 1,280,000 and do not.
    document.setTreeBudget(1 << 20);
    ASSERT_TRUE(parseText(document, siblings(3000)));
    EXPECT_FALSE(document.exceededTreeBudget());
    // Strictly greater, because the tags and the root element are counted on top of the fixed
    // shares.
    EXPECT_GT(document.getTreeBytes(), 3000 * 256);

    // Reuses the document that has just loaded 3000 elements, so the empty list below also shows
    // that a refused parse keeps neither the old tree nor a part of the new one.
    EXPECT_FALSE(parseText(document, siblings(5000)));
    EXPECT_TRUE(document.exceededTreeBudget());
    EXPECT_TRUE(document.getElements().empty());
    EXPECT_EQ(errors.last(), "XML document too large: its elements need more than 1 MB");

    // A long text counts as much as many elements.
    EXPECT_FALSE(parseText(document, "<r>" + kelString(QByteArray(2 << 20, 'y')) + "</r>"));
    // One element with 2,097,152 bytes of text passes the limit by its text alone.
    EXPECT_TRUE(document.exceededTreeBudget());
    // The refusal does not stick: the next parse starts counting anew and resets the flag, while
    // the budget set above still holds.
    EXPECT_TRUE(parseText(document, "<r>y</r>"));
    EXPECT_FALSE(document.exceededTreeBudget());
}

TEST(KelXMLDocument, TheDefaultBudgetTakesLargeFilesAndRefusesUnfoldingEnvelopes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LoadErrorCapture errors;

    // 400,000 elements (records with values), hundreds of times what any
    // content file holds, load from a compressed file.
    const kelString large = kelString::fromQString(dir.filePath("large.xml"));
    // Each record makes four elements (Individual, X, Y, Name), so 100,000 records give 400,000.
    // Their fixed shares come to 102,400,000 bytes, which leaves room for tags and texts below the
    // default of 128 MB.
    QByteArray records;
    records.reserve(100000 * 50);
    for (int i = 0; i < 100000; ++i)
        records += "<Individual><X>" + QByteArray::number(i) + "</X><Y>7.5</Y><Name>fish</Name>"
                   "</Individual>";
    // The last argument asks for the compressed form, so the load has to unpack the file before it
    // can parse it.
    ASSERT_TRUE(kelTextFile::writeTextFile(large, "<Population>" + kelString(records)
                                                      + "</Population>", true));
    kelXMLDocument document;
    ASSERT_TRUE(document.load(large, false)) << errors.last().constData();
    const kelXMLElement* root = document.getRootElement();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 100000);
    // The last record proves that the load went through to the end; the numbers start at 0, so it
    // carries 99999.
    kelXMLElement* last = root->getLastChild("Individual");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getChildText("X"), "99999");

    // Four million empty elements packed in a few kilobytes are refused
    // before they are all made.
    const kelString hostile = kelString::fromQString(dir.filePath("hostile.xml"));
    ASSERT_TRUE(kelTextFile::writeTextFile(
        hostile, "<r>" + kelString(QByteArray(4 * 4000000, 'x').replace("xxxx", "<a/>")) + "</r>",
        true));
    // Makes sure that the test's premise holds: about 16,000,000 bytes of markup have shrunk to
    // less than 100,000 on disk. The size of the file thus tells nothing about the tree, and the
    // limit has to act while elements are being made.
    ASSERT_LT(QFileInfo(hostile.toQString()).size(), 100000);
    kelXMLDocument refused;
    EXPECT_FALSE(refused.load(hostile, false));
    EXPECT_TRUE(refused.exceededTreeBudget());
    EXPECT_TRUE(refused.getElements().empty());
    EXPECT_EQ(errors.last(), "XML document too large: its elements need more than 128 MB");
}

// Inside CDATA neither "</x>" nor a lone ">" ends anything and entities stay undecoded; only "]]>"
// closes the section. The trailing blank is kept as well.
TEST(KelXMLDocument, CDataKeepsItsContent)
{
    kelXMLDocument document;
    ASSERT_TRUE(parseText(document, "<a><![CDATA[<x>&amp;</x> > ]]></a>"));
    const kelXMLElement* a = document.getRootElement();
    EXPECT_TRUE(a->isCData());
    EXPECT_EQ(a->getText(), "<x>&amp;</x> > ");
}

TEST(KelXMLDocument, CommentsAreTopLevelElementsButNotTheRoot)
{
    kelXMLDocument document;
    ASSERT_TRUE(parseText(document, "<?xml version=\"1.0\"?>\n<!-- a > b -->\n<root/>"));
    // Two entries, not three: the <?xml ...?> declaration is skipped, while the comment becomes an
    // element whose name is everything between "<" and the closing ">". The ">" inside the comment
    // does not end it.
    ASSERT_EQ(document.getElements().size(), 2u);
    EXPECT_EQ(document.getElements()[0]->getName(), "!-- a > b --");
    EXPECT_EQ(document.getRootElement()->getName(), "root");

    // A document of comments alone parses successfully and still has no root, so callers must test
    // getRootElement() for null even after a parse that returned true.
    kelXMLDocument onlyComment;
    ASSERT_TRUE(parseText(onlyComment, "<!-- x -->"));
    EXPECT_EQ(onlyComment.getRootElement(), nullptr);
}

// Success sends exactly one message, an empty one, which wipes the error of an earlier load.
TEST(KelXMLDocument, LoadErrorIsClearedBySuccess)
{
    LoadErrorCapture errors;
    kelXMLDocument document;
    EXPECT_TRUE(parseText(document, "<a/>"));
    EXPECT_EQ(errors.messages, kelStringVector{""});
}

TEST(KelXMLDocument, MalformedFilesGiveTheirMessageAndNoElements)
{
    struct Case
    {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"mismatched-end-tag.xml", "Mismatched XML tags 'a' and 'b'"},
        {"end-tag-without-start.xml", "Mismatched XML tags '' and 'a'"},
        {"end-tag-wrong-case.xml", "Mismatched XML tags 'A' and 'a'"},
        {"blank-in-end-tag.xml", "Mismatched XML tags 'a' and 'a '"},
        {"unclosed-root.xml", "Malformed XML structure"},
        {"truncated-inside-tag.xml", "Malformed XML structure"},
        {"unterminated-comment.xml", "Malformed XML structure"},
        {"no-such-file.xml", "Bad data stream"},
        {"", "Bad data stream"},  // the folder itself
    };
    // Capture and document are made anew for each case, so a message or an element left by an
    // earlier case cannot pass for this one's.
    for (const Case& c : cases) {
        LoadErrorCapture errors;
        kelXMLDocument document;
        EXPECT_FALSE(document.load(fixtureKelxmldocument(c.file), false)) << c.file;
        EXPECT_EQ(errors.last(), c.message) << c.file;
        EXPECT_TRUE(document.getElements().empty()) << c.file;
        EXPECT_EQ(document.getRootElement(), nullptr) << c.file;
        // Uses count() because operator[] would itself add an entry for the path, and the map must
        // not gain one from a failed load.
        EXPECT_EQ(kelXMLDocument::sLoadedDocuments.count(fixtureKelxmldocument(c.file)), 0u) << c.file;
    }
}

// Why a load failed, for the author who mends the file: where the XML
// breaks, or that the file is not there; the load-error texts above stay as
// they are.
TEST(KelXMLDocument, AFailedLoadSaysWhyAndWhere)
{
    const std::pair<const char*, const char*> cases[] = {
        {"mismatched-end-tag.xml", "Mismatched XML tags 'a' and 'b' at line 1, column 4"},
        {"unclosed-root.xml", "Malformed XML structure at the end of the file (line 2)"},
        {"truncated-inside-tag.xml", "Malformed XML structure at the end of the file (line 2)"},
        {"no-such-file.xml", "it does not exist"},
    };
    for (const auto& c : cases) {
        // Checks both ways to learn the reason, the document's getReason() and the error argument
        // of loadRootElement(), since both must give the same words.
        kelXMLDocument document;
        EXPECT_FALSE(document.load(fixtureKelxmldocument(c.first), false)) << c.first;
        EXPECT_EQ(document.getReason(), c.second) << c.first;
        kelString error;
        EXPECT_EQ(kelXMLDocument::loadRootElement(fixtureKelxmldocument(c.first), &error), nullptr);
        EXPECT_EQ(error, c.second) << c.first;
    }
    // A parse that succeeds leaves the reason empty, so an empty reason can be read as "no
    // failure".
    kelXMLDocument good;
    EXPECT_TRUE(parseText(good, "<a>\n<b/></a>", false));
    EXPECT_EQ(good.getReason(), "");
}

TEST(KelXMLDocument, VerboseParsePrintsTheMismatch)
{
    kelXMLDocument document;
    testing::internal::CaptureStdout();
    // When "</a>" arrives the innermost open element is <b>, so the message names the open tag
    // first and the end tag second.
    EXPECT_FALSE(parseText(document, "<a><b></a>", true));
    // Pushes out what stdio still buffers, so that the captured text is complete when it is read.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mismatched XML tags 'b' and 'a'\n");
}

// A null stream and a stream that was never opened are both refused with the same message; parse()
// checks for null itself, so callers need not.
TEST(KelXMLDocument, UnreadableStreamIsABadDataStream)
{
    LoadErrorCapture errors;
    kelXMLDocument document;
    EXPECT_FALSE(document.parse(nullptr, false));
    EXPECT_EQ(errors.last(), "Bad data stream");
    QBuffer closed;
    EXPECT_FALSE(document.parse(&closed, false));
    EXPECT_EQ(errors.last(), "Bad data stream");
}

TEST(KelXMLDocument, LoadsAWellFormedFile)
{
    kelXMLDocument document;
    ASSERT_TRUE(document.load(fixtureKelxmldocument("well-formed.xml")));
    EXPECT_EQ(document.getPath(), fixtureKelxmldocument("well-formed.xml"));
    const kelXMLElement* root = document.getRootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "Settings");
    EXPECT_EQ(root->getAttribute("version"), "2");
    EXPECT_EQ(root->getChild("Size")->getIntValue(), 12);
    EXPECT_EQ(root->getChildText("Name"), "Pond & stream");
    EXPECT_EQ(root->getChildText("Note"), "<b>&amp;</b>");
    EXPECT_EQ(root->getChildText("Lines"), "one\ntwo");
    // The entry points to a document on the stack. It must leave the map when that document is
    // destroyed, which the registry test below checks with a scoped document.
    EXPECT_EQ(kelXMLDocument::sLoadedDocuments[fixtureKelxmldocument("well-formed.xml")], &document);
}

// The factories hand their element to the caller, who must delete it, hence the unique_ptr around
// each result. Failure is a null pointer, for a bad text as well as for a missing file.
TEST(KelXMLDocument, ElementFromTextAndFile)
{
    std::unique_ptr<kelXMLElement> plain(kelXMLElement::fromText("<a><b>1</b></a>", false, false));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getChildText("b"), "1");

    // With the last argument true the text is decoded once before it is parsed: it becomes "<a>x
    // &amp; y</a>", and reading the element's text then decodes a second time to "x & y".
    std::unique_ptr<kelXMLElement> escaped(
        kelXMLElement::fromText("&lt;a&gt;x &amp;amp; y&lt;/a&gt;", false, true));
    ASSERT_NE(escaped, nullptr);
    EXPECT_EQ(escaped->getText(), "x & y");

    // Empty text, an element left open and text without a tag all give null, never an empty
    // element.
    EXPECT_EQ(kelXMLElement::fromText("", false, false), nullptr);
    EXPECT_EQ(kelXMLElement::fromText("<a>", false, false), nullptr);
    EXPECT_EQ(kelXMLElement::fromText("no tags at all", false, false), nullptr);

    std::unique_ptr<kelXMLElement> fromFile(kelXMLElement::fromFile(fixtureKelxmldocument("well-formed.xml")));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getName(), "Settings");
    EXPECT_EQ(kelXMLElement::fromFile(fixtureKelxmldocument("no-such-file.xml")), nullptr);

    // The root is handed over by the document that read it and stays valid after that document is
    // gone.
    std::unique_ptr<kelXMLElement> root(kelXMLDocument::loadRootElement(fixtureKelxmldocument("well-formed.xml")));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildText("Name"), "Pond & stream");
    EXPECT_EQ(kelXMLDocument::loadRootElement(fixtureKelxmldocument("unclosed-root.xml")), nullptr);
}

TEST(KelXMLDocument, EnvelopedFilesAreOpenedBeforeParsing)
{
    QTemporaryDir dir;
    const kelString xml = "<Lab><Name>Pond</Name></Lab>";
    const kelString compressed = kelString::fromQString(dir.filePath("compressed.xml"));
    const kelString enciphered = kelString::fromQString(dir.filePath("enciphered.xml"));
    ASSERT_TRUE(kelTextFile::writeTextFile(compressed, xml, true));
    ASSERT_TRUE(kelTextFile::writeTextFile(enciphered, xml, false, "k3y"));
    // Confirms that the file on disk really is wrapped; were it plain XML, the load below would
    // prove nothing about unpacking.
    ASSERT_TRUE(readFile(compressed).startsWith("<Compressed>"));

    kelXMLDocument fromCompressed;
    ASSERT_TRUE(fromCompressed.load(compressed, false));
    EXPECT_EQ(fromCompressed.getRootElement()->getChildText("Name"), "Pond");
    // The document is registered under the path of the wrapped file, just as a plain one is.
    EXPECT_EQ(kelXMLDocument::sLoadedDocuments[compressed], &fromCompressed);

    // The key is passed to load() as its third argument and has to match the one the file was
    // written with.
    kelXMLDocument withKey;
    ASSERT_TRUE(withKey.load(enciphered, false, "k3y"));
    EXPECT_EQ(withKey.getRootElement()->getChildText("Name"), "Pond");

    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromFile(compressed));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getName(), "Lab");

    // An envelope that does not open is not parsed at all.
    LoadErrorCapture errors;
    kelXMLDocument damaged;
    EXPECT_FALSE(damaged.load(fixtureKelxmldocument("envelope-not-compressed.xml"), false));
    // Not even the empty message of a success is sent, so after such a failure the stored load
    // error is still that of an earlier load; only the return value tells.
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(kelXMLDocument::sLoadedDocuments.count(fixtureKelxmldocument("envelope-not-compressed.xml")), 0u);
}

// What survives a save and a reload, and what the reader's rules change.
TEST(KelXMLDocument, RoundTripOfTextsAndAttributes)
{
    struct Case
    {
        const char* stored;
        const char* reread;
    };
    // Texts come back because writing escapes every "&" and reading decodes once: "&lt;tag&gt;" is
    // saved as "&amp;lt;tag&amp;gt;" and read as it was stored. The last two cases change through
    // the reader's own rules for backslash + n and for tabs.
    const Case texts[] = {
        {"a < b & c > d", "a < b & c > d"},
        {"\"quoted\" 'single'", "\"quoted\" 'single'"},
        {"&amp;", "&amp;"},       // an entity's spelling in a text stays one
        {"&lt;tag&gt;", "&lt;tag&gt;"},
        {"&amp;amp;amp;", "&amp;amp;amp;"},
        {"C:\\new", "C:\new"},    // backslash + n becomes a line feed
        {"two\nlines\tand tab", "two\nlinesand tab"},  // a line feed survives, a tab is dropped
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : texts) {
        // Parsing "<r/>" is a short way to a document with a root to hang the child on; the root
        // then owns that child.
        kelXMLDocument source;
        ASSERT_TRUE(parseText(source, "<r/>"));
        // This constructor stores the text exactly as given.
        source.getRootElement()->addChild(new kelXMLElement("t", c.stored));
        const kelString path = kelString::fromQString(dir.filePath("texts.xml"));
        ASSERT_TRUE(source.save(path));

        kelXMLDocument reread;
        ASSERT_TRUE(reread.load(path, false));
        EXPECT_EQ(reread.getRootElement()->getChildText("t"), c.reread) << c.stored;
    }

    // Attribute values are neither escaped on writing nor decoded on reading, so "&" and "<" stand
    // raw between the quotes and come back unchanged.
    const Case attributes[] = {
        {"plain", "plain"},
        {"x&amp;y", "x&amp;y"},   // values are kept as they stood in the file
        {"x&y", "x&y"},
        {"a<b", "a<b"},
        {"it's", "it's"},
    };
    for (const Case& c : attributes) {
        kelXMLDocument source;
        ASSERT_TRUE(parseText(source, "<r/>"));
        source.getRootElement()->setAttribute("v", c.stored);
        const kelString path = kelString::fromQString(dir.filePath("attributes.xml"));
        ASSERT_TRUE(source.save(path));
        kelXMLDocument reread;
        ASSERT_TRUE(reread.load(path, false));
        EXPECT_EQ(reread.getRootElement()->getAttribute("v"), c.reread) << c.stored;
    }
}

TEST(KelXMLDocument, SaveWritesTheDeclarationAndEveryTopLevelElement)
{
    QTemporaryDir dir;
    const kelString path = kelString::fromQString(dir.filePath("doc.xml"));
    kelXMLDocument document;
    ASSERT_TRUE(parseText(document, "<!-- c --><root><v>1</v></root>"));
    ASSERT_TRUE(document.save(path));
    EXPECT_EQ(document.getPath(), path);
    // The comment was parsed as a top-level element of its own, so it is written on its own line
    // between the declaration and the root.
    EXPECT_EQ(readFile(path),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<!-- c -->\n<root>\n\t<v>1</v>\n</root>\n");

    EXPECT_FALSE(document.save(kelString::fromQString(dir.path())));
    // The document takes on the new path even though the save failed, so getPath() after a failed
    // save does not name a file that was written.
    EXPECT_EQ(document.getPath(), kelString::fromQString(dir.path()));
    // An empty argument means the document's own path, and ".bak" means that path with a backup. A
    // document that was neither loaded nor saved has no path, so both fail.
    kelXMLDocument unnamed;
    EXPECT_FALSE(unnamed.save(""));
    EXPECT_FALSE(unnamed.save(".bak"));
}

TEST(KelXMLDocument, BackupSuffixKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const kelString path = kelString::fromQString(dir.filePath("model.xml"));
    const kelString backup = path + ".bak";
    writeFile(path, "<v>1</v>");

    kelXMLDocument document;
    ASSERT_TRUE(document.load(path, false));
    ASSERT_TRUE(document.save(".bak"));
    // The backup is the old file byte for byte, not a rewritten copy: it lacks the declaration
    // that the new file has gained.
    EXPECT_EQ(readFile(backup), "<v>1</v>");
    EXPECT_EQ(readFile(path), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<v>1</v>\n");

    // On the second save the backup moves on by one: it now holds the output of the first save,
    // and the original "<v>1</v>" is gone.
    document.getRootElement()->setText("2");
    ASSERT_TRUE(document.save(".bak"));
    EXPECT_EQ(readFile(backup), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<v>1</v>\n");
    EXPECT_TRUE(readFile(path).endsWith("<v>2</v>\n"));
    EXPECT_FALSE(QFile::exists(kelString(backup + ".tmp").toQString())) << "the older backup is discarded";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left";

    kelXMLDocument fresh;
    ASSERT_TRUE(parseText(fresh, "<new/>"));
    const kelString newPath = kelString::fromQString(dir.filePath("new.xml"));
    ASSERT_TRUE(fresh.save(newPath));
    // Leaves the document with a path at which no file exists, the one case where a backup is
    // asked for and there is nothing to keep.
    QFile::remove(newPath.toQString());
    EXPECT_TRUE(fresh.save(".bak")) << "nothing to back up is no failure";
    EXPECT_EQ(readFile(newPath), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<new/>\n");
}

TEST(KelXMLDocument, FailedSaveLeavesTheFilesAsTheyWere)
{
    QTemporaryDir dir;
    const kelString path = kelString::fromQString(dir.filePath("model.xml"));
    const kelString backup = path + ".bak";
    writeFile(path, "<v>old</v>");
    writeFile(backup, "<v>older</v>");
    kelXMLDocument document;
    ASSERT_TRUE(document.load(path, false));
    document.getRootElement()->setText("new");
    {
        // The declaration line alone is longer than 16 bytes, so writing breaks off part way. Both
        // forms of save must then leave the model and its backup untouched.
        FileSizeLimit limit(16);
        EXPECT_FALSE(document.save(".bak"));
        EXPECT_FALSE(document.save(""));
    }
    EXPECT_EQ(readFile(path), "<v>old</v>");
    EXPECT_EQ(readFile(backup), "<v>older</v>");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left";

    std::unique_ptr<kelXMLElement> root(document.getRootElement()->clone());
    {
        // Needs a lower limit than above: without a declaration the output "<v>new</v>" plus line
        // feed is 11 bytes and would fit into 16.
        FileSizeLimit limit(4);
        EXPECT_FALSE(root->write(path, ""));
    }
    EXPECT_EQ(readFile(path), "<v>old</v>");
}

// Reports its own deletion through a flag, as the test cannot look at a document that the registry
// has deleted. The registry deletes through the base class, so this relies on the virtual
// destructor there.
class TrackedDocument : public kelXMLDocument
{
public:
    // Only a reference is kept, so the flag must outlive the document.
    explicit TrackedDocument(bool& deleted) : deleted_(deleted) {}
    ~TrackedDocument() override { deleted_ = true; }

private:
    bool& deleted_;
};

TEST(KelXMLDocument, RegistryOfLoadedDocuments)
{
    forgetToolkitLab();
    const kelString path = fixtureKelxmldocument("well-formed.xml");
    bool firstDeleted = false;
    bool secondDeleted = false;
    // Both are made with new because they are deleted by hand: the first by the test, the second
    // by clearLoadedDocuments(). A document on the stack must not be left for the registry to
    // delete.
    auto* first = new TrackedDocument(firstDeleted);
    auto* second = new TrackedDocument(secondDeleted);
    ASSERT_TRUE(first->load(path));
    ASSERT_TRUE(second->load(path));
    // The map holds one document per path, and the latest load takes the entry over without
    // deleting the older document.
    EXPECT_EQ(kelXMLDocument::sLoadedDocuments[path], second);

    // The older document's deletion leaves the newer one's entry alone.
    delete first;
    EXPECT_EQ(kelXMLDocument::sLoadedDocuments[path], second);

    // A document saved under a new path leaves no stale entry behind.
    QTemporaryDir dir;
    const kelString copy = kelString::fromQString(dir.filePath("copy.xml"));
    ASSERT_TRUE(second->save(copy));
    ASSERT_TRUE(second->load(copy));
    // The second document now stands under two paths, the fixture's and the copy's. Clearing must
    // therefore delete it once and still drop both entries.
    EXPECT_EQ(kelXMLDocument::sLoadedDocuments.size(), 2u);

    kelXMLDocument::clearLoadedDocuments();
    // From here on the pointer dangles, so only the flag may be read.
    EXPECT_TRUE(secondDeleted);
    EXPECT_TRUE(kelXMLDocument::sLoadedDocuments.empty());

    {
        // A document that ends by scope removes its own entry; if it stayed, a later
        // clearLoadedDocuments() would delete an object that no longer exists.
        kelXMLDocument scoped;
        ASSERT_TRUE(scoped.load(path));
    }
    EXPECT_TRUE(kelXMLDocument::sLoadedDocuments.empty());
}

} // namespace
