/*
 * Exercises kelXMLElement without a document around it: trees are built by hand from start-tag
 * texts, then searched, edited, sorted, cloned and written. Ownership runs through the editing
 * tests: a parent deletes the children it holds, and an element that was refused, removed or
 * replaced belongs to the caller again. That is why raw pointers from leaf() go straight into a
 * parent while the others sit in an Element. Order among siblings matters nearly everywhere, so
 * most results are compared as lists of names.
 */
#include "toolkit/text/kelmacrohook.h"
#include "toolkit/xml/kelxmlelement.h"

#include "toolkit/xml/xmlhooks.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

using Element = std::unique_ptr<kelXMLElement>;

// Sets the text through setText(), so a CDATA wrapper in it is recognised, which the two-argument
// constructor is not relied on for. The caller must give the result to a parent or to an Element.
kelXMLElement* leaf(const char* tagText, const char* text = "")
{
    auto* e = new kelXMLElement(tagText);
    e->setText(text);
    return e;
}

// Reduces elements to their names in list order, so one comparison covers both membership and
// order and a failure prints readable names.
kelStringVector names(const kelXMLElementVector& elements)
{
    kelStringVector out;
    for (const kelXMLElement* e : elements)
        out.push_back(e->getName());
    return out;
}

// Lists the direct children only, in their present order; collectChildren() is the call that goes
// deeper.
kelStringVector childNames(const kelXMLElement& parent)
{
    kelXMLElementVector all;
    parent.getAllChildren(all);
    return names(all);
}

// Gives "<missing>" for a file that cannot be opened, which keeps that apart from an empty file.
kelString readAll(const kelString& path)
{
    QFile file(path.toQString());
    return file.open(QIODevice::ReadOnly) ? kelString(file.readAll()) : kelString("<missing>");
}

// Keeps order and duplicates as given; the lookup with the tag "A" named twice depends on that.
kelStringVector vecKelxmlelement(std::initializer_list<const char*> items)
{
    kelStringVector v;
    for (const char* s : items)
        v.emplace_back(s);
    return v;
}

TEST(KelXMLElement, StartTagTextGivesNameAndAttributes)
{
    struct Case
    {
        const char* tagText;
        const char* name;
        std::map<kelString, kelString> attributes;
    };
    // A value runs from the next double quote to the one after it. In "x='1' y="2"" the first
    // double quote belongs to y, so x gets 2 and y never comes to exist. Blanks around "=" are
    // allowed, a repeated name keeps its last value, and a "=" with no name before it gives no
    // attribute.
    const Case cases[] = {
        {"Item  id = \"3\" kind=\"x\"", "Item", {{"id", "3"}, {"kind", "x"}}},
        {"Plain", "Plain", {}},
        {"a t=\"x y\" v=\"&amp;\"", "a", {{"t", "x y"}, {"v", "&amp;"}}},
        {"a k=\"1\" k=\"2\"", "a", {{"k", "2"}}},
        // An apostrophe-quoted value runs on into the next attribute...
        {"a x='1' y=\"2\"", "a", {{"x", "2"}}},
        // ...and is lost when it comes last.
        {"a k=\"v\" z='q'", "a", {{"k", "v"}}},
        // Only blanks separate: a tab stays in the name.
        {"a\tb=\"1\"", "a\tb=\"1\"", {}},
        {"!-- a=\"1\" --", "!-- a=\"1\" --", {}},
        {"a =\"1\"", "a", {}},
    };
    for (const Case& c : cases) {
        const kelXMLElement e(c.tagText);
        EXPECT_EQ(e.getName(), c.name) << c.tagText;
        EXPECT_EQ(e.getAttributes(), c.attributes) << c.tagText;
        EXPECT_EQ(e.getText(), "") << c.tagText;
        EXPECT_FALSE(e.isCData()) << c.tagText;
    }
}

// setText() does not decode, unlike the reader of files, so a caller passes the text as it is
// meant and not in its escaped form. Only the CDATA wrapper is treated specially: it is stripped
// and sets a flag that later texts do not clear.
TEST(KelXMLElement, SetTextKeepsTheTextAndUnwrapsCData)
{
    kelXMLElement e("a");
    // The reader decodes a file's text; setText stores what it is given.
    e.setText("1 &lt; 2 &amp;&amp; x");
    EXPECT_EQ(e.getText(), "1 &lt; 2 &amp;&amp; x");
    EXPECT_FALSE(e.isCData());

    e.setText("<![CDATA[<x>&amp;</x>]]>");
    EXPECT_TRUE(e.isCData());
    EXPECT_EQ(e.getText(), "<x>&amp;</x>");
    // Once CDATA, always CDATA: later texts are stored undecoded.
    e.setText("&amp;");
    EXPECT_TRUE(e.isCData());
    EXPECT_EQ(e.getText(), "&amp;");

    // The two-argument constructor stores its text as given too, and a plain text leaves the CDATA
    // flag off.
    const kelXMLElement given("a", "&amp;");
    EXPECT_EQ(given.getText(), "&amp;");
    EXPECT_FALSE(given.isCData());
}

TEST(KelXMLElement, NumericAndBooleanGetters)
{
    struct Case
    {
        const char* text;
        int asInt;
        double asFloat;
        bool plainBool;
        bool expandedBool;
    };
    // Integers are cut towards zero (-3.9 gives -3) and held at INT_MAX when too large; text that
    // is no number reads as 0. The plain boolean is true for a first letter t, the expanded one
    // for t or y, in either case.
    const Case cases[] = {
        {"3.9", 3, 3.9, false, false},      {"-3.9", -3, -3.9, false, false},
        {"abc", 0, 0.0, false, false},      {"", 0, 0.0, false, false},
        {"1e20", INT_MAX, 1e20, false, false}, {"true", 0, 0.0, true, true},
        {"Yes", 0, 0.0, false, true},       {"T", 0, 0.0, true, true},
        {"no", 0, 0.0, false, false},       {"y", 0, 0.0, false, true},
    };
    for (const Case& c : cases) {
        const kelXMLElement e("v", c.text);
        EXPECT_EQ(e.getIntValue(), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(e.getFloatValue(), c.asFloat) << c.text;
        EXPECT_EQ(e.getBoolValue(false), c.plainBool) << c.text;
        EXPECT_EQ(e.getBoolValue(true), c.expandedBool) << c.text;
    }
}

TEST(KelXMLElement, ChildReadersTakeTheFallbackOnlyForAMissingChild)
{
    const Element parent(kelXMLElement::fromText(
        "<P><N>7.8</N><F>-2.5</F><B>yes</B><Off>no</Off><Bare/><Blank> </Blank><Word>x</Word>"
        "<W_Win>3</W_Win></P>",
        false, false));
    ASSERT_TRUE(parent);
    // Cut to 7, not rounded to 8.
    EXPECT_EQ(parent->getChildInt("N", 5), 7);
    EXPECT_EQ(parent->getChildInt("Missing", 5), 5);
    EXPECT_EQ(parent->getChildInt("Word", 5), 0) << "a present child reads as its value";
    EXPECT_EQ(parent->getChildInt("W", 5), 3) << "the platform variant counts";
    EXPECT_DOUBLE_EQ(parent->getChildFloat("F", 9.0), -2.5);
    EXPECT_DOUBLE_EQ(parent->getChildFloat("Missing", 9.0), 9.0);
    EXPECT_EQ(parent->getChildText("Word", "none"), "x");
    EXPECT_EQ(parent->getChildText("Missing", "none"), "none");
    // An empty child counts as present, so its empty text wins over the fallback.
    EXPECT_EQ(parent->getChildText("Bare", "none"), "");

    struct Case {
        const char* tag;
        bool fallback;
        bool asBool;
        bool asFlag;
    };
    // The fallbacks are mostly set against the expected value, to show that a present child
    // ignores them. The two readers differ for an empty or blank child: getChildFlag() takes its
    // mere presence as on, getChildBool() reads it as false. "yes" is false for both, because only
    // a first letter t counts here.
    const Case cases[] = {
        {"B", false, false, false},    {"Off", true, false, false},  {"Bare", true, false, true},
        {"Blank", true, false, true},  {"Word", true, false, false}, {"Missing", true, true, true},
        {"Missing", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parent->getChildBool(c.tag, c.fallback), c.asBool) << c.tag << " " << c.fallback;
        EXPECT_EQ(parent->getChildFlag(c.tag, c.fallback), c.asFlag) << c.tag << " " << c.fallback;
    }
    // A key read in its own way: "yes" on, "no" left on, a missing child the fallback.
    EXPECT_TRUE(parent->getChildBool("B", false, BoolReading::FirstLetterTY));
    // "no" does not start with f and so reads as on. The missing child on the next line still
    // gives the fallback; it is not read as an empty text, which would count as on too.
    EXPECT_TRUE(parent->getChildBool("Off", false, BoolReading::NotStartingWithF));
    EXPECT_FALSE(parent->getChildBool("Missing", false, BoolReading::NotStartingWithF));
}

TEST(KelXMLElement, MacroExpansionGoesThroughTheInstalledHook)
{
    const kelXMLElement e("v", "$$_g::n_$$");
    EXPECT_EQ(e.getText(true), "$$_g::n_$$");
    // The hook is shared by the whole process, so the earlier one is kept and put back at the end.
    // Only EXPECTs stand in between: a failing ASSERT would return early and leave this expander
    // to the tests that follow.
    auto previous = kelMacroHook::setExpander([](const kelString& text) {
        kelString out = text;
        out.replace("$$_g::n_$$", "12.5");
        return out;
    });
    EXPECT_EQ(e.getText(true), "12.5");
    EXPECT_EQ(e.getText(false), "$$_g::n_$$");
    // Expansion comes before the number is read: "12.5" gives 12, whereas the unexpanded macro
    // text is no number and gives 0.
    EXPECT_EQ(e.getIntValue(true), 12);
    EXPECT_EQ(e.getIntValue(false), 0);
    kelMacroHook::setExpander(previous);
}

TEST(KelXMLElement, ChildLookupAcceptsThePlatformVariant)
{
    Element root(new kelXMLElement("root"));
    // With only the suffixed form present, asking for "Size" must still find it.
    root->addChild(leaf("Size_Win", "win"));
    EXPECT_EQ(root->getChildText("Size"), "win");
    root->addChild(leaf("Size", "plain"));
    // The earlier of the two forms wins.
    EXPECT_EQ(root->getChildText("Size"), "win");
    // Searching from the end, both forms count again, and the plain one was added last.
    EXPECT_EQ(root->getLastChild("Size")->getText(), "plain");
    // An empty name matches any child, so these two calls give simply the last and the first
    // child.
    EXPECT_EQ(root->getLastChild("")->getText(), "plain");
    EXPECT_EQ(root->getChild("")->getText(), "win");
    EXPECT_EQ(root->getChild("Missing"), nullptr);
    EXPECT_EQ(root->getChildText("Missing"), "");

    // getChildren knows no variant.
    kelXMLElementVector found;
    // Only the exact name is found here, one child instead of two; code that needs the platform
    // variant has to use the single-child lookups.
    root->getChildren(found, vecKelxmlelement({"Size"}));
    EXPECT_EQ(names(found), vecKelxmlelement({"Size"}));
}

TEST(KelXMLElement, ChildLookupByAttributeNamespaceAndPattern)
{
    Element root(new kelXMLElement("root"));
    root->addChild(new kelXMLElement("Param name=\"a\""));
    root->addChild(new kelXMLElement("Param name=\"b\""));
    root->addChild(new kelXMLElement("ns:Param name=\"c\""));

    EXPECT_EQ(root->getChild("Param", "name", "b")->getAttribute("name"), "b");
    // The only child named c carries the prefix "ns:", so it is out of reach until the last
    // argument, true on the next line, makes the lookup ignore namespaces.
    EXPECT_EQ(root->getChild("Param", "name", "c"), nullptr);
    EXPECT_EQ(root->getChild("Param", "name", "c", true)->getAttribute("name"), "c");
    // An empty attribute value means no attribute test.
    EXPECT_EQ(root->getChild("Param", "name", "")->getAttribute("name"), "a");

    kelXMLElementVector found;
    root->getChildren(found, vecKelxmlelement({"Par"}), false, true);
    EXPECT_EQ(found.size(), 3u) << "a pattern matches anywhere in the name";
    found.clear();
    // Anchored, the pattern fits the two plain names but not "ns:Param". With namespaces ignored,
    // as in the next lookup, the prefix is taken off before matching and all three fit.
    root->getChildren(found, vecKelxmlelement({"^Param$"}), false, true);
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    root->getChildren(found, vecKelxmlelement({"^Param$"}), true, true);
    EXPECT_EQ(found.size(), 3u);
    found.clear();
    // A pattern that is not a valid regular expression finds nothing and raises no error, so a
    // mistyped pattern looks just like one without a match.
    root->getChildren(found, vecKelxmlelement({"(unclosed"}), false, true);
    EXPECT_TRUE(found.empty());
}

TEST(KelXMLElement, GetChildrenAddsAChildOncePerMatchingTag)
{
    Element root(new kelXMLElement("root"));
    root->addChild(leaf("A"));
    root->addChild(leaf("B"));
    root->addChild(leaf("A"));
    kelXMLElementVector found;
    // Two children named A, each added once for each of the two equal tags, make four entries;
    // callers that must not see a child twice have to pass distinct tags.
    root->getChildren(found, vecKelxmlelement({"A", "A"}));
    EXPECT_EQ(found.size(), 4u);
    found.clear();
    // The result follows the order of the children, A, B, A, and not the order in which the tags
    // are listed.
    root->getChildrenWithTags(found, "B,A");
    EXPECT_EQ(names(found), vecKelxmlelement({"A", "B", "A"}));
    found.clear();
    root->getChildrenWithTags(found, "");
    EXPECT_TRUE(found.empty()) << "an empty tag text names no child";
}

TEST(KelXMLElement, CollectChildrenIsDepthFirstPreOrder)
{
    Element root(new kelXMLElement("r"));
    auto* a = new kelXMLElement("a");
    a->addChild(leaf("a1"));
    a->addChild(leaf("a2"));
    root->addChild(a);
    root->addChild(leaf("b"));
    kelXMLElementVector all;
    // The return value is not the number of elements collected: it is 2 here, while the list
    // receives four.
    EXPECT_EQ(root->collectChildren(all), 2);
    EXPECT_EQ(names(all), vecKelxmlelement({"a", "a1", "a2", "b"}));
}

TEST(KelXMLElement, EditingTheChildList)
{
    Element root(new kelXMLElement("r"));
    kelXMLElement* b = leaf("b");
    root->addChild(b);
    // A null child is ignored, so the later name list shows no gap.
    root->addChild(nullptr);
    // Without a reference child, inserting "before" puts the element in front of all others; with
    // one, as on the next line, the flag chooses between before and after it.
    EXPECT_TRUE(root->insertChild(leaf("a"), nullptr, true));
    EXPECT_TRUE(root->insertChild(leaf("c"), b, false));
    // These two stay with the test: a refused insert or replace does not take ownership, so the
    // caller still has to delete what it offered.
    Element stranger(leaf("x"));
    Element never(leaf("never"));
    EXPECT_FALSE(root->insertChild(never.get(), stranger.get(), true));
    EXPECT_EQ(childNames(*root), vecKelxmlelement({"a", "b", "c"}));

    // replaceChild() takes the old child out without deleting it, so the test takes charge of b
    // here; otherwise it would leak.
    Element replaced(b);
    EXPECT_TRUE(root->replaceChild(b, leaf("B")));
    // b has already left the list, so there is nothing to replace and the stranger is not taken
    // in.
    EXPECT_FALSE(root->replaceChild(b, stranger.get()));
    EXPECT_EQ(childNames(*root), vecKelxmlelement({"a", "B", "c"}));

    // As with a replaced child, a removed one is not deleted and goes back to the caller. Trying
    // again with the same pointer, or with null, just returns false.
    Element removed(root->getChild("c"));
    EXPECT_TRUE(root->removeChild(removed.get()));
    EXPECT_FALSE(root->removeChild(removed.get()));
    EXPECT_FALSE(root->removeChild(nullptr));

    Element other(leaf("y"));
    kelXMLElement* z = leaf("z");
    // The second argument filters by tag: only z is added. The y element is passed over and stays
    // owned by the test, and the null entry is skipped.
    root->addChildren({z, other.get(), nullptr}, "z");
    EXPECT_EQ(childNames(*root), vecKelxmlelement({"a", "B", "z"}));

    root->addChild(leaf("z"));
    root->deleteChildren("z");
    EXPECT_EQ(childNames(*root), vecKelxmlelement({"a", "B"}));
    // An empty tag means every child, so this empties the element; a tag that is empty by mistake
    // would do the same.
    root->deleteChildren("");
    EXPECT_EQ(root->childCount(), 0);
}

TEST(KelXMLElement, MoveChildCountsPlacesAmongSiblings)
{
    // Gives a fresh tree for each half of the test, with three children named A so that counting
    // among all siblings and among same-tag siblings leads to different places.
    auto build = []() {
        auto* root = new kelXMLElement("r");
        for (const char* tag : {"A", "B", "A", "C", "A", "D"})
            root->addChild(leaf(tag, tag));
        return Element(root);
    };
    Element root = build();
    kelXMLElementVector kids;
    root->getAllChildren(kids);

    EXPECT_FALSE(root->moveChild(kids[5], 1, false)) << "last child cannot move forward";
    EXPECT_FALSE(root->moveChild(kids[0], -1, false));
    EXPECT_FALSE(root->moveChild(kids[0], 0, false));
    EXPECT_EQ(childNames(*root), vecKelxmlelement({"A", "B", "A", "C", "A", "D"}));

    // B goes from place 1 to place 4: with B taken out the rest is A, A, C, A, D, and it is put
    // back in front of D.
    EXPECT_TRUE(root->moveChild(kids[1], 3, false));
    EXPECT_EQ(childNames(*root), vecKelxmlelement({"A", "A", "C", "A", "B", "D"}));
    EXPECT_TRUE(root->moveChild(kids[1], -1, false));
    EXPECT_EQ(childNames(*root), vecKelxmlelement({"A", "A", "C", "B", "A", "D"}));

    // Assigning frees the first tree, so the pointers in kids are dead until the next line fills
    // the list again; getAllChildren() replaces the old contents.
    root = build();
    root->getAllChildren(kids);
    // Among same-tag siblings, the first A jumps over B and C to land after
    // the third A, two counted places on.
    EXPECT_TRUE(root->moveChild(kids[0], 2, true));
    kelXMLElementVector now;
    root->getAllChildren(now);
    EXPECT_EQ(names(now), vecKelxmlelement({"B", "A", "C", "A", "A", "D"}));
    // Names alone cannot tell the three A's apart, so the pointer shows that it was the first one
    // that moved.
    EXPECT_EQ(now[4], kids[0]);
    // Moves as far as it can (before the first A, not past B), then stops.
    EXPECT_TRUE(root->moveChild(kids[0], -5, true));
    root->getAllChildren(now);
    EXPECT_EQ(names(now), vecKelxmlelement({"B", "A", "A", "C", "A", "D"}));
    EXPECT_EQ(now[1], kids[0]);
    // kids still holds the order from before the moves, so index 3 is the C element wherever it
    // stands now.
    EXPECT_FALSE(root->moveChild(kids[3], 1, true)) << "C has no later C";

    Element stranger(leaf("x"));
    EXPECT_FALSE(root->moveChild(stranger.get(), 1, false));
}

TEST(KelXMLElement, TakeChildrenReordersByTagAndKey)
{
    Element root(new kelXMLElement("Question"));
    // Gives every choice an id, as two of them share the label "beta" and could not be told apart
    // after sorting.
    auto choice = [](const char* label, const char* id) {
        auto* c = new kelXMLElement(kelString("Choice id=\"") + id + "\"");
        c->addChild(leaf("Label", label));
        return c;
    };
    root->addChild(leaf("Note", "n1"));
    root->addChild(choice("beta", "1"));
    root->addChild(leaf("Title", "t"));
    root->addChild(choice("alpha", "2"));
    root->addChild(leaf("Note", "n2"));
    root->addChild(choice("beta", "3"));
    root->addChild(leaf("Choice", "aardvark"));

    // The list gives the new order of tags, and "---" names the child whose text sorts the
    // elements of that tag. Children whose tag is not listed, here the two Notes, follow at the
    // end in their old order.
    root->takeChildren("Title,Choice---Label");
    kelXMLElementVector kids;
    root->getAllChildren(kids);
    // Nothing may be lost or doubled by the reordering, and the indexed checks below need all
    // seven.
    ASSERT_EQ(kids.size(), 7u);
    EXPECT_EQ(kids[0]->getName(), "Title");
    // Sorted by Label text; the one without a Label sorts by its own text;
    // equal labels keep their order.
    EXPECT_EQ(kids[1]->getText(), "aardvark");
    // "alpha" has id 2 and sorts before both "beta" choices, whose ids 1 and 3 then follow in the
    // order in which they were added.
    EXPECT_EQ(kids[2]->getAttribute("id"), "2");
    EXPECT_EQ(kids[3]->getAttribute("id"), "1");
    EXPECT_EQ(kids[4]->getAttribute("id"), "3");
    EXPECT_EQ(kids[5]->getText(), "n1");
    EXPECT_EQ(kids[6]->getText(), "n2");
}

TEST(KelXMLElement, CloneIsDeepAndIndependent)
{
    Element root(new kelXMLElement("r k=\"v\""));
    auto* child = new kelXMLElement("c");
    child->setText("<![CDATA[x]]>");
    root->addChild(child);
    Element copy(root->clone());
    // Comparing the written form covers name, attributes, texts and children in one go.
    EXPECT_EQ(copy->toXMLString(), root->toXMLString());
    EXPECT_TRUE(copy->getChild("c")->isCData());
    EXPECT_NE(copy->getChild("c"), child);
    // Changes the original and expects the texts to part, which would fail if the copy shared its
    // child with the original.
    child->setName("changed");
    EXPECT_NE(copy->toXMLString(), root->toXMLString());
}

TEST(KelXMLElement, DecodingIsOnePass)
{
    struct Case
    {
        const char* text;
        const char* decoded;
    };
    // One pass means that the result of a replacement is not looked at again: "&amp;lt;" stops at
    // "&lt;". In "&&amp;;&" only the middle part is an entity, so the lone ampersands and the
    // extra semicolon stay. An unknown entity or one without its semicolon is left as it is.
    const Case cases[] = {
        {"1 &lt; 2 &amp;&amp; &quot;x&quot; &apos;y&apos; &gt;", "1 < 2 && \"x\" 'y' >"},
        {"&amp;lt;", "&lt;"},
        {"&amp;amp;amp;", "&amp;amp;"},
        {"&&amp;;&", "&&;&"},
        {"&nbsp; &lt", "&nbsp; &lt"},
        {"no entity", "no entity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelXMLElement::decodeEntities(c.text), c.decoded) << c.text;
}

TEST(KelXMLElement, EscapingKeepsExistingEntities)
{
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    // An "&" that already begins one of the five known entities is left alone, so escaping twice
    // changes nothing; "&nbsp;" is not among them and gets escaped. This makes the function no
    // exact inverse of decodeEntities(): a text that is meant to read "&lt;" would come back as
    // "<".
    const Case cases[] = {
        {"a<b & c", "a&lt;b &amp; c"},
        {"&lt;", "&lt;"},
        {"say &quot;hi&quot;", "say &quot;hi&quot;"},
        {"&amp;amp;", "&amp;amp;"},
        {"&nbsp;", "&amp;nbsp;"},
        {"x > 'y' \"z\"", "x &gt; &apos;y&apos; &quot;z&quot;"},
        {"&", "&amp;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelXMLElement::escapeEntities(c.text), c.escaped) << c.text;
}

TEST(KelXMLElement, XMLOutputForms)
{
    // The attributes are given as b, a and written as a, b, since they are kept sorted by name;
    // the "&" in the value is written raw.
    Element root(new kelXMLElement("Root b=\"2\" a=\"x&y\""));
    root->setText("own text");
    root->addChild(leaf("Text", "a<b & c"));
    root->addChild(leaf("Empty"));
    auto* data = new kelXMLElement("Data");
    data->setText("<![CDATA[<raw>]]>");
    root->addChild(data);
    root->addChild(new kelXMLElement("!-- note --"));
    auto* inner = new kelXMLElement("Inner");
    inner->addChild(leaf("Deep", "1"));
    root->addChild(inner);

    // The element's own text is written after its children, where the reader looks for it, since
    // it keeps only what follows the last child. The comment element is written without an end tag
    // or a slash.
    EXPECT_EQ(root->toXMLString(),
              "<Root a=\"x&y\" b=\"2\">\n"
              "\t<Text>a&lt;b &amp; c</Text>\n"
              "\t<Empty/>\n"
              "\t<Data><![CDATA[<raw>]]></Data>\n"
              "\t<!-- note -->\n"
              "\t<Inner>\n"
              "\t\t<Deep>1</Deep>\n"
              "\t</Inner>\n"
              "own text</Root>\n");

    kelStringVector chunks;
    // With no stream the output goes to the list alone. The 2 is the depth of the indent in tabs,
    // and the final true writes an empty element as a start and end tag instead of the short form.
    EXPECT_TRUE(root->getChild("Empty")->getXMLLines(nullptr, 2, &chunks, true));
    EXPECT_EQ(chunks, vecKelxmlelement({"\t\t<Empty></Empty>\n"}));

    // A stream receives the same text; a stream that refuses writes is reported.
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    EXPECT_TRUE(root->getXMLLines(&stream, 0, nullptr, false));
    EXPECT_EQ(kelString(bytes), root->toXMLString());
    // A buffer that was never opened refuses writes, and the false result is the only sign of it,
    // so callers writing to a stream have to check it.
    QBuffer closed;
    EXPECT_FALSE(root->getXMLLines(&closed, 0, nullptr, false));
}

TEST(KelXMLElement, JSONLikeText)
{
    // The temporary Element frees the leaf at the end of the statement, after the text has been
    // compared.
    EXPECT_EQ(Element(leaf("b", "t"))->toJSONText(), "{ \"b\": \"t\" }");

    // With distinct, childless children the element becomes one object; attributes come first and
    // get the prefix "attr_", which keeps them apart from children of the same name.
    Element object(new kelXMLElement("a x=\"1\""));
    object->addChild(leaf("b", "t"));
    EXPECT_EQ(object->toJSONText(), "{ \"a\": {\"attr_x\" : \"1\", \"b\" : \"t\"} }");

    // A repeated tag (or a child with children) switches to the array form.
    Element array(new kelXMLElement("a x=\"1\""));
    array->addChild(leaf("b", "t"));
    array->addChild(leaf("b", "u"));
    // In the array form each child is an object of its own, so the two b entries do not collide as
    // equal keys would, and the attributes move into an object at the front.
    EXPECT_EQ(array->toJSONText(),
              "{ \"a\": [{\"attr_x\" : \"1\"}, { \"b\": \"t\" }, { \"b\": \"u\" }] }");
}

TEST(KelXMLElement, PathLookup)
{
    Element root(new kelXMLElement("r"));
    auto* a = new kelXMLElement("A");
    a->addChild(leaf("B", "first"));
    a->addChild(leaf("B", "second"));
    root->addChild(a);
    root->addChild(leaf("A", "later"));

    // Each step of the path takes the first child with that name: the first A, then its first B. A
    // later A is not tried.
    EXPECT_EQ(kelXMLElement::getTextByPath("A:B", root.get()), "first");
    EXPECT_EQ(kelXMLElement::findByPath("A:X", root.get()), nullptr);
    EXPECT_EQ(kelXMLElement::getTextByPath("A:X", root.get()), "");
    EXPECT_EQ(kelXMLElement::findByPath("A", nullptr), nullptr);
    // An empty path does not give the starting element itself but its first child, as an empty
    // name matches any child.
    EXPECT_EQ(kelXMLElement::findByPath("", root.get()), a);
    EXPECT_EQ(root->findByPathFromRoot("A:B")->getText(), "first");

    kelXMLElementVector joined = kelXMLElement::joinLists({a}, {root.get(), a});
    // Joining appends the second list to the first and keeps duplicates; the lists hold the same
    // pointers, so nothing is cloned and the tree still owns the elements.
    EXPECT_EQ(joined, (kelXMLElementVector{a, root.get(), a}));
}

TEST(KelXMLElement, WriteReplacesTheFileOnlyWhenWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const kelString path = kelString::fromQString(dir.filePath("out.xml"));
    Element root(new kelXMLElement("r"));
    root->addChild(leaf("v", "1"));

    // The header text goes on a line of its own ahead of the element; an empty header, as in the
    // next write, adds no blank line.
    ASSERT_TRUE(root->write(path, "<?xml version=\"1.0\"?>"));
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "<?xml version=\"1.0\"?>\n<r>\n\t<v>1</v>\n</r>\n");
    file.close();

    ASSERT_TRUE(root->write(path, ""));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second output is shorter than the first, so an exact match also shows that no tail of
    // the old contents is left behind.
    EXPECT_EQ(file.readAll(), "<r>\n\t<v>1</v>\n</r>\n");
    file.close();

    const kelString missingFolder = kelString::fromQString(dir.filePath("new/folder/out.xml"));
    // Folders missing on the way to the file are created by write() itself.
    EXPECT_TRUE(root->write(missingFolder, ""));
    EXPECT_EQ(readAll(missingFolder), "<r>\n\t<v>1</v>\n</r>\n");
    const kelString folder = kelString::fromQString(dir.filePath("new"));
    // The target is an existing folder that holds the file just written; the write must fail and
    // leave the folder in place, not put a file where it was.
    EXPECT_FALSE(root->write(folder, ""));
    EXPECT_TRUE(QFileInfo(folder.toQString()).isDir());
}

} // namespace
