/*
 * Holds XML as a tree of elements that own their children through raw pointers, and turns such a
 * tree back into XML or JSON text. The constructors split a tag text into name and attributes;
 * lookups then walk the direct children in order and decide with matchesTag, while the typed
 * getters convert the stored text anew at each call. Writing starts in write or toXMLString,
 * recurses through getXMLLines and passes each line to a sink. Parsing runs through
 * kelXMLDocument, whose root is cloned for the caller. The escaping in textForm and openTag
 * mirrors what the reader undoes, so both sides must change together.
 */
#include "toolkit/xml/kelxmlelement.h"

#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/text/kelmacrohook.h"
#include "toolkit/text/kelwholenumber.h"
#include "toolkit/xml/xmlhooks.h"

#include <QBuffer>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>


namespace {

constexpr const char* kCDataOpen = "<![CDATA[";
constexpr const char* kCDataClose = "]]>";
// Must equal the length of kCDataOpen, since setText and textForm use it as an offset into wrapped
// text.
constexpr int kCDataOpenLength = 9;
// A comment is kept as an element whose name is the whole comment without its angle brackets,
// hence no "<" here.
constexpr const char* kCommentStart = "!--";
constexpr const char* kPlatformSuffix = "_Win";

// Writes one piece of output to the stream and/or the chunk list.
class XMLSink
{
public:
    XMLSink(QIODevice* stream, kelStringVector* chunks) : mStream(stream), mChunks(chunks) {}

    // A failed or short stream write is remembered in mOk and never cleared, but later pieces are
    // still attempted. The chunk list gets its piece either way, so it stays complete when the
    // stream fails.
    void put(const kelString& piece)
    {
        if (mStream && mStream->write(piece) != piece.size())
            mOk = false;
        if (mChunks)
            mChunks->push_back(piece);
    }
    bool ok() const { return mOk; }

private:
    QIODevice* mStream;
    kelStringVector* mChunks;
    bool mOk = true;
};

// A negative level counts as 0, as the byte array needs a size that is not negative.
kelString indent(int level) { return kelString(QByteArray(std::max(level, 0), '\t')); }

} // namespace

kelXMLElement::kelXMLElement(const kelString& tagText) { parseTagText(tagText); }

kelXMLElement::kelXMLElement(const kelString& tagText, const kelString& text) : mText(text)
{
    parseTagText(tagText);
}

// The empty tag selects all children; each child's destructor then does the same one level down.
kelXMLElement::~kelXMLElement() { deleteChildren(""); }

kelString kelXMLElement::getName() const { return mName; }

void kelXMLElement::setName(const kelString& name) { mName = name; }

kelString kelXMLElement::getText(bool expandMacros) const
{
    return expandMacros ? kelMacroHook::expand(mText) : mText;
}

// The wrapper is recognised only when both ends are present. Since an empty section also sets
// mIsCData, the writer can tell it from an element that simply has no text.
void kelXMLElement::setText(const kelString& text)
{
    if (text.startsWith(kCDataOpen) && text.endsWith(kCDataClose)) {
        mIsCData = true;
        const int from = text.indexOf(kCDataOpen) + kCDataOpenLength;
        // The last "]]>" is taken, so one inside the content survives. For a section holding
        // "a<b", from is 9 and to is 12, which leaves the three characters between them.
        const int to = text.lastIndexOf(kCDataClose);
        mText = text.mid(from, to - from);
        return;
    }
    // The reader decodes a file's text once; decoding here again would turn
    // an escaped entity such as "&amp;lt;" into a character.
    mText = text;
}

// Goes through the double reading, so "2.9" gives 2. A double holds each 32-bit int exactly, so
// whole numbers in that range lose nothing on the way.
int kelXMLElement::getIntValue(bool expandMacros) const
{
    return kelWholeRange::anyInt().of(getFloatValue(expandMacros));
}

double kelXMLElement::getFloatValue(bool expandMacros) const
{
    return getText(expandMacros).toDouble();
}

// The two branches read differently on purpose of the flag: "Yes" is true with expandMacros and
// false without it, even when the text holds no macro.
bool kelXMLElement::getBoolValue(bool expandMacros) const
{
    if (expandMacros)
        return getText(true).toBool(BoolReading::FirstLetterTY);
    return getBoolValue(BoolReading::LowerStartsWithT);
}

bool kelXMLElement::getBoolValue(BoolReading reading) const
{
    return getText(false).toBool(reading);
}

kelString kelXMLElement::getChildText(const kelString& tag) const
{
    return getChildText(tag, kelString());
}

// The fallback stands for a missing child only. A child that is present but empty gives "", and in
// the numeric getters below it gives 0, not the fallback.
kelString kelXMLElement::getChildText(const kelString& tag, const kelString& fallback) const
{
    const kelXMLElement* child = getChild(tag);
    return child ? child->getText(false) : fallback;
}

int kelXMLElement::getChildInt(const kelString& tag, int fallback) const
{
    const kelXMLElement* child = getChild(tag);
    return child ? child->getIntValue() : fallback;
}

double kelXMLElement::getChildFloat(const kelString& tag, double fallback) const
{
    const kelXMLElement* child = getChild(tag);
    return child ? child->getFloatValue() : fallback;
}

bool kelXMLElement::getChildBool(const kelString& tag, bool fallback) const
{
    const kelXMLElement* child = getChild(tag);
    return child ? child->getBoolValue() : fallback;
}

bool kelXMLElement::getChildBool(const kelString& tag, bool fallback, BoolReading reading) const
{
    const kelXMLElement* child = getChild(tag);
    return child ? child->getBoolValue(reading) : fallback;
}

// A bare child gives true, a child with text "f" gives false, and a missing child gives the
// fallback. The blank test has to come first, because getBoolValue reads empty text as false.
bool kelXMLElement::getChildFlag(const kelString& tag, bool fallback) const
{
    const kelXMLElement* child = getChild(tag);
    if (!child)
        return fallback;
    return child->getText().trimmed().isEmpty() || child->getBoolValue();
}

// Appends to out without clearing it, so results of several calls can be gathered in one list. The
// pointers stay owned by this element.
void kelXMLElement::getChildren(kelXMLElementVector& out, const kelStringVector& tags,
                                bool dropNamespace, bool useRegex) const
{
    for (kelXMLElement* child : mChildren) {
        if (tags.empty()) {
            out.push_back(child);
            continue;
        }
        for (const kelString& tag : tags) {
            if (child->matchesTag(tag, dropNamespace, useRegex))
                out.push_back(child);
        }
    }
}

void kelXMLElement::getChildrenWithTags(kelXMLElementVector& out, const kelString& tags,
                                        bool dropNamespace, bool useRegex) const
{
    // No tag names no child (getChildren's empty list would take them all).
    if (tags.isEmpty())
        return;
    getChildren(out, kelString::split(tags, ','), dropNamespace, useRegex);
}

// Replaces what out held, unlike getChildren and collectChildren, which append.
void kelXMLElement::getAllChildren(kelXMLElementVector& out) const { out = mChildren; }

// The return value is not the number of entries added: with children A and C, where A holds B, it
// appends A, B, C and returns 2.
int kelXMLElement::collectChildren(kelXMLElementVector& out) const
{
    for (kelXMLElement* child : mChildren) {
        out.push_back(child);
        child->collectChildren(out);
    }
    return int(mChildren.size());
}

// The plain tag and its "_Win" form rank equally: whichever child comes first in the list is
// returned, so the order of the children decides when both are present.
kelXMLElement* kelXMLElement::getChild(const kelString& tag, const kelString& attributeName,
                                       const kelString& attributeValue, bool dropNamespace,
                                       bool useRegex) const
{
    // The suffix is added to the text of the tag before matching, so with useRegex it becomes part
    // of the pattern: "A|B" turns into "A|B_Win", where it belongs to B alone.
    const kelString alternative = tag + kPlatformSuffix;
    for (kelXMLElement* child : mChildren) {
        if (!tag.isEmpty() && !child->matchesTag(tag, dropNamespace, useRegex)
            && !child->matchesTag(alternative, dropNamespace, useRegex))
            continue;
        // An empty attributeValue switches this test off, so it cannot be used to look for an
        // empty attribute. A missing attribute reads as "" and therefore fails against a value
        // that is not empty.
        if (!attributeValue.isEmpty() && child->getAttribute(attributeName) != attributeValue)
            continue;
        return child;
    }
    return nullptr;
}

// Walks from the end and stops at the first hit, with the same equal standing of tag and "_Win"
// form as in getChild.
kelXMLElement* kelXMLElement::getLastChild(const kelString& tag, bool dropNamespace,
                                           bool useRegex) const
{
    const kelString alternative = tag + kPlatformSuffix;
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        kelXMLElement* child = *it;
        if (tag.isEmpty() || child->matchesTag(tag, dropNamespace, useRegex)
            || child->matchesTag(alternative, dropNamespace, useRegex))
            return child;
    }
    return nullptr;
}

// Null is dropped here and in the other methods that put elements in, which lets the loops over
// mChildren use each pointer unchecked. A child must stand in the list once, since deleteChildren
// deletes each entry.
void kelXMLElement::addChild(kelXMLElement* child)
{
    if (child)
        mChildren.push_back(child);
}

// Compares pointers, not names or content. After true the caller owns the child and has to delete
// it or give it to another parent.
bool kelXMLElement::removeChild(kelXMLElement* child)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (!child || it == mChildren.end())
        return false;
    mChildren.erase(it);
    return true;
}

// Compares the full name: neither the "_Win" form nor a name with a namespace prefix counts as the
// tag here.
void kelXMLElement::addChildren(const kelXMLElementVector& elements, const kelString& tag)
{
    for (kelXMLElement* element : elements) {
        if (element && (tag.isEmpty() || element->mName == tag))
            mChildren.push_back(element);
    }
}

// A missing attribute and one stored with an empty value both give ""; getAttributes tells them
// apart.
kelString kelXMLElement::getAttribute(const kelString& name) const
{
    auto it = mAttributes.find(name);
    return it == mAttributes.end() ? kelString() : it->second;
}

// Overwrites an earlier value of the same name. The value is kept raw and openTag escapes just
// double quotes and ">" in it, so a value set in code that holds "&" or "<" should pass through
// escapeEntities first.
void kelXMLElement::setAttribute(const kelString& name, const kelString& value)
{
    mAttributes[name] = value;
}

bool kelXMLElement::write(const kelString& path, const kelString& header, kelString* reason)
{
    kelString content;
    if (!header.isEmpty())
        content = header + "\n";
    // The whole tree is turned into text before the file is touched, so memory has to hold the
    // full document once more.
    content.append(toXMLString());
    return kelTextFile::writeTextFile(path, content, false, kelString(), kelString(), reason);
}

// An element with children takes one line for its start tag, the lines of its children one level
// deeper, and one for its end tag; an element without children takes a single line. Each level
// builds its own sink, so a stream failure travels up through the return value.
bool kelXMLElement::getXMLLines(QIODevice* stream, int level, kelStringVector* chunks,
                                bool expandEmpty) const
{
    XMLSink sink(stream, chunks);
    const kelString tabs = indent(level);
    if (!mChildren.empty()) {
        sink.put(tabs + openTag() + ">\n");
        // The recursive call stands before "&& ok" so that it runs even after a failure; the other
        // way round, the first failed child would keep its later siblings out of the chunk list.
        bool ok = true;
        for (const kelXMLElement* child : mChildren)
            ok = child->getXMLLines(stream, level + 1, chunks, expandEmpty) && ok;
        // The reader takes the text after the last child as the element's own.
        const bool hasText = !mText.isEmpty() || mIsCData;
        // With text "t" and one child b, the element a gives three lines: its start tag, the
        // indented b, and then "t" directly followed by the end tag.
        sink.put(tabs + (hasText ? textForm() : kelString()) + closeTag() + "\n");
        return ok && sink.ok();
    }
    // A comment has neither end tag nor text: its name already holds everything between the angle
    // brackets. An empty CDATA element skips the short "/>" form, which would lose the section.
    if (mName.startsWith(kCommentStart))
        sink.put(tabs + openTag() + ">\n");
    else if (mText.isEmpty() && !mIsCData && !expandEmpty)
        sink.put(tabs + openTag() + "/>\n");
    else
        sink.put(tabs + openTag() + ">" + textForm() + closeTag() + "\n");
    return sink.ok();
}

kelString kelXMLElement::textForm() const
{
    if (!mIsCData) {
        // The reader turns a backslash and "n" into a line feed and drops raw
        // line breaks.
        // Every "&" is escaped, so that a text holding an entity's spelling
        // reads back as that spelling.
        kelString escaped = mText;
        // This replacement must come first. Done after "<", it would hit the "&" of the new "&lt;"
        // and "a<b" would be written as "a&amp;lt;b".
        escaped.replace("&", "&amp;");
        escaped.replace("<", "&lt;");
        escaped.replace(">", "&gt;");
        escaped.replace("\"", "&quot;");
        escaped.replace("'", "&apos;");
        escaped.replace("\n", "\\n");
        return escaped;
    }
    // A section ends at its first "]]>", so a text holding one is cut after
    // the "]]" of it: the head as a section, the rest as plain text after it,
    // which the reader appends to the section's text (and so does any XML
    // reader). The reader unwraps a joined text that is itself a whole
    // section once more; such a text is therefore wrapped once more first.
    const int cut = mText.indexOf(kelString(kCDataClose));
    if (cut < 0)
        return kCDataOpen + mText + kCDataClose;
    const bool looksWrapped = mText.startsWith(kCDataOpen) && mText.endsWith(kCDataClose);
    const kelString whole = looksWrapped ? kelString(kCDataOpen + mText + kCDataClose) : mText;
    // Wrapping once more shifts the text by 9, so the cut found in mText has to move along. A text
    // that is itself a section around "x" has cut 10, giving end 21, just after the "]]" that
    // belongs to the inner section.
    const int end = (looksWrapped ? kCDataOpenLength : 0) + cut + 2;
    kelString rest = whole.mid(end);
    rest.replace("&", "&amp;");
    rest.replace("<", "&lt;");
    rest.replace(">", "&gt;");
    rest.replace("\n", "\\n");
    return kCDataOpen + whole.left(end) + kCDataClose + rest;
}

// Takes ownership on true; on false the child is still the caller's. Without a reference, before
// has no effect.
bool kelXMLElement::insertChild(kelXMLElement* child, kelXMLElement* reference, bool before)
{
    if (!child)
        return false;
    if (!reference) {
        mChildren.insert(mChildren.begin(), child);
        return true;
    }
    auto it = std::find(mChildren.begin(), mChildren.end(), reference);
    if (it == mChildren.end())
        return false;
    mChildren.insert(before ? it : it + 1, child);
    return true;
}

// On true the caller owns oldChild and this element owns newChild; on false nothing has changed
// hands.
bool kelXMLElement::replaceChild(kelXMLElement* oldChild, kelXMLElement* newChild)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), oldChild);
    if (!oldChild || !newChild || it == mChildren.end())
        return false;
    *it = newChild;
    return true;
}

// A move that runs out of siblings still counts: asking for 5 places with two siblings left moves
// by two and returns true. With places 0 the result is false.
bool kelXMLElement::moveChild(kelXMLElement* child, int places, bool sameTagOnly)
{
    const bool forward = places > 0;
    bool moved = false;
    for (int step = 0; step < std::abs(places); ++step) {
        if (!moveChildOnePlace(child, forward, sameTagOnly))
            break;
        moved = true;
    }
    return moved;
}

// With sameTagOnly, one place means past the next sibling of the same name, skipping others
// between. In A1, B, A2, moving A1 forward finds at 0 and sibling 2; after the erase it is
// inserted at 2, giving B, A2, A1.
bool kelXMLElement::moveChildOnePlace(kelXMLElement* child, bool forward, bool sameTagOnly)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (!child || it == mChildren.end())
        return false;
    const int at = int(it - mChildren.begin());
    auto counts = [&](int index) {
        return !sameTagOnly || mChildren[size_t(index)]->mName == child->mName;
    };
    const int count = int(mChildren.size());
    // Stays -1 while no sibling is found; the loops below also use that to stop at the nearest
    // one.
    int sibling = -1;
    if (forward) {
        for (int i = at + 1; i < count && sibling < 0; ++i)
            if (counts(i))
                sibling = i;
    } else {
        for (int i = at - 1; i >= 0 && sibling < 0; --i)
            if (counts(i))
                sibling = i;
    }
    if (sibling < 0)
        return false;
    mChildren.erase(mChildren.begin() + at);
    // Forward: after the erase the next sibling sits one index lower, so its
    // old index is the place right after it. Back: the index is unchanged and
    // is the place right before it.
    mChildren.insert(mChildren.begin() + sibling, child);
    return true;
}

// Only rearranges pointers: each child moves from remaining to taken at most once and what is left
// is appended at the end, so none is lost or doubled. A tag listed a second time finds nothing
// more.
void kelXMLElement::takeChildren(const kelString& order)
{
    kelXMLElementVector remaining = mChildren;
    kelXMLElementVector ordered;
    for (const kelString& item : kelString::split(order, ',')) {
        // In "Choice---Label" dashes is 6, so the tag is the first 6 characters and the key starts
        // at 9, after the three dashes.
        const int dashes = item.indexOf(kelString("---"));
        const kelString tag = dashes < 0 ? item : item.left(dashes);
        const kelString key = dashes < 0 ? kelString() : item.mid(dashes + 3);

        kelXMLElementVector taken;
        for (auto it = remaining.begin(); it != remaining.end();) {
            if ((*it)->matchesTag(tag, false, false)) {
                taken.push_back(*it);
                it = remaining.erase(it);
            } else {
                ++it;
            }
        }
        if (!key.isEmpty()) {
            // An element without the key child sorts by its own text. The key is looked up with
            // getChild, so its "_Win" form is accepted, while the tag above has to match exactly.
            auto sortText = [&key](const kelXMLElement* element) {
                const kelXMLElement* keyChild = element->getChild(key);
                return keyChild ? keyChild->mText : element->mText;
            };
            // Stable, so elements with equal sort texts keep their order among each other.
            std::stable_sort(taken.begin(), taken.end(),
                             [&](const kelXMLElement* a, const kelXMLElement* b) {
                                 return sortText(a) < sortText(b);
                             });
        }
        ordered.insert(ordered.end(), taken.begin(), taken.end());
    }
    ordered.insert(ordered.end(), remaining.begin(), remaining.end());
    mChildren = ordered;
}

void kelXMLElement::deleteChildren(const kelString& tag)
{
    kelXMLElementVector kept;
    kelXMLElementVector doomed;
    for (kelXMLElement* child : mChildren)
        (tag.isEmpty() || child->mName == tag ? doomed : kept).push_back(child);
    // The list is settled before any child goes, so a child's destructor never
    // sees a half-edited parent.
    mChildren = kept;
    for (kelXMLElement* child : doomed)
        delete child;
}

// Copies the fields directly, since the name and attributes are already parsed. Each node of the
// copy is a plain kelXMLElement, whatever class the source node has.
kelXMLElement* kelXMLElement::clone() const
{
    kelXMLElement* copy = new kelXMLElement(kelString());
    copy->mName = mName;
    copy->mText = mText;
    copy->mIsCData = mIsCData;
    copy->mAttributes = mAttributes;
    copy->mChildren.reserve(mChildren.size());
    for (const kelXMLElement* child : mChildren)
        copy->mChildren.push_back(child->clone());
    return copy;
}

// The result of getXMLLines can be ignored, as there is no stream that could fail. The text ends
// with a line feed.
kelString kelXMLElement::toXMLString() const
{
    kelStringVector chunks;
    getXMLLines(nullptr, 0, &chunks, false);
    kelString out;
    for (const kelString& chunk : chunks)
        out.append(chunk);
    return out;
}

// An element without children and attributes gives its text as a string. Otherwise the content is
// an object or an array: children b and c with texts 1 and 2 give {"b" : "1", "c" : "2"}, while
// two children named b need an array.
kelString kelXMLElement::toJSONText() const
{
    kelString out = "{ \"" + mName + "\": ";
    if (mChildren.empty() && mAttributes.empty()) {
        out.append("\"" + mText + "\"");
    } else {
        // An object needs distinct keys and plain string values here, so a grandchild or a
        // repeated child name switches to the array form. Both loops end as soon as that is
        // settled.
        bool objectForm = true;
        for (size_t i = 0; i < mChildren.size() && objectForm; ++i) {
            if (!mChildren[i]->mChildren.empty())
                objectForm = false;
            for (size_t j = 0; j < mChildren.size() && objectForm; ++j)
                if (i != j && mChildren[i]->mName == mChildren[j]->mName)
                    objectForm = false;
        }
        out.append(objectForm ? "{" : "[");
        bool first = true;
        auto separate = [&]() {
            if (!first)
                out.append(", ");
            first = false;
        };
        for (const auto& attribute : mAttributes) {
            separate();
            // The prefix keeps an attribute apart from a child of the same name. In array form
            // each attribute becomes an object of its own.
            const kelString pair = "\"attr_" + attribute.first + "\" : \"" + attribute.second + "\"";
            out.append(objectForm ? pair : "{" + pair + "}");
        }
        for (const kelXMLElement* child : mChildren) {
            separate();
            if (objectForm)
                out.append("\"" + child->mName + "\" : \"" + child->mText + "\"");
            else
                out.append(child->toJSONText());
        }
        out.append(objectForm ? "}" : "]");
    }
    out.append(" }");
    return out;
}

// The name of start is not compared; the first step already looks among its children. As ":"
// separates the steps, a tag with a namespace prefix cannot be a step.
kelXMLElement* kelXMLElement::findByPath(const kelString& path, const kelXMLElement* start)
{
    const kelXMLElement* current = start;
    for (const kelString& step : kelString::split(path, ':')) {
        if (!current)
            return nullptr;
        // May become null on the last step too, which then leaves the loop as the result.
        current = current->getChild(step);
    }
    return const_cast<kelXMLElement*>(current);
}

// The root meant here is this element: elements keep no link to their parent, so a search cannot
// climb higher.
kelXMLElement* kelXMLElement::findByPathFromRoot(const kelString& path) const
{
    return findByPath(path, this);
}

// Gives "" both when the path finds nothing and when the element found has no text.
kelString kelXMLElement::getTextByPath(const kelString& path, const kelXMLElement* start)
{
    const kelXMLElement* found = findByPath(path, start);
    return found ? found->getText(false) : kelString();
}

// Joins the pointer lists only: ownership stays as it was and an element present in both lists
// appears twice.
kelXMLElementVector kelXMLElement::joinLists(const kelXMLElementVector& first,
                                             const kelXMLElementVector& second)
{
    kelXMLElementVector joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    return joined;
}

kelXMLElement* kelXMLElement::fromText(const kelString& text, bool verbose, bool decodeFirst)
{
    if (text.isEmpty())
        return nullptr;
    // A copy, because QBuffer works on a byte array it can modify and because decoding must not
    // alter the caller's text. It is declared before the buffer so that it outlives it.
    kelString source = text;
    if (decodeFirst) {
        // "&amp;" is replaced last, so "&amp;lt;" ends as "&lt;" and is left for the parser to
        // decode; replaced first, it would turn into a bare "<".
        source.replace("&lt;", "<");
        source.replace("&gt;", ">");
        source.replace("&amp;", "&");
    }
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    kelXMLDocument document;
    if (!document.parse(&buffer, verbose))
        return nullptr;
    const kelXMLElement* root = document.getRootElement();
    // The document is local to this call, so the caller receives a deep copy that does not depend
    // on it.
    return root ? root->clone() : nullptr;
}

// A file that cannot be read, an empty one and one that does not parse all give null; the caller
// cannot tell them apart by the result.
kelXMLElement* kelXMLElement::fromFile(const kelString& path)
{
    kelString text;
    if (!kelTextFile::readTextFile(path, text))
        return nullptr;
    return fromText(text, true, false);
}

kelString kelXMLElement::decodeEntities(const kelString& text)
{
    // One pass from the left: what a reference decodes to is never read
    // again, so "&amp;lt;" gives "&lt;".
    struct Entity
    {
        const char* spelling;
        int size;
        char character;
    };
    static const Entity kEntities[] = {
        {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''},
    };
    const int n = text.size();
    const char* data = text.constData();
    // Text without "&" is returned at once, so the table and the second buffer are used only where
    // there may be something to decode.
    int from = text.indexOf('&');
    if (from < 0)
        return text;
    kelString out;
    // Decoding never lengthens the text, so n bytes are enough for the result.
    out.reserve(n);
    out.append(data, from);
    int pos = from;
    // Each branch moves pos forward, so the loop ends. In "a&lt;b" the "a" is already copied and
    // pos is 1; the match adds "<" and sets pos to 5, and the next round copies "b".
    while (pos < n) {
        if (data[pos] != '&') {
            const int next = text.indexOf('&', pos);
            const int end = next < 0 ? n : next;
            out.append(data + pos, end - pos);
            pos = end;
            continue;
        }
        const Entity* found = nullptr;
        for (const Entity& entity : kEntities) {
            // The length test stands before memcmp so that an entity cut off at the end of the
            // text is not compared past it.
            if (pos + entity.size <= n && std::memcmp(data + pos, entity.spelling, size_t(entity.size)) == 0) {
                found = &entity;
                break;
            }
        }
        if (found) {
            out.append(found->character);
            pos += found->size;
        } else {
            // An unknown reference such as "&nbsp;" or "&#65;" passes unchanged: the "&" is copied
            // here and the remainder as ordinary text in the next round.
            out.append('&');
            ++pos;
        }
    }
    return out;
}

// Running it on its own result changes nothing, since by then each "&" starts a known entity.
// "a&b&lt;" splits into "a", "b" and "lt;" and gives "a&amp;b&lt;".
kelString kelXMLElement::escapeEntities(const kelString& text)
{
    static const char* const kKnownEntities[] = {"amp;", "lt;", "gt;", "apos;", "quot;"};
    const kelStringVector parts = kelString::split(text, '&');
    // Relies on split returning at least one part, also for empty text. The first part has no "&"
    // before it and is copied as it is.
    kelString out = parts.front();
    for (size_t i = 1; i < parts.size(); ++i) {
        const kelString& part = parts[i];
        out.append("&");
        const bool isEntity = std::any_of(std::begin(kKnownEntities), std::end(kKnownEntities),
                                          [&part](const char* e) { return part.startsWith(e); });
        if (!isEntity)
            out.append("amp;");
        out.append(part);
    }
    // These follow the "&" pass because they bring in new "&" characters, which that pass has to
    // leave alone.
    out.replace("<", "&lt;");
    out.replace(">", "&gt;");
    out.replace("\"", "&quot;");
    out.replace("'", "&apos;");
    return out;
}

// Splits the tag text at its first blank: what stands before it is the name, the rest is read as
// attributes. A comment is kept whole as the name, since its blanks and quotes are not attribute
// syntax.
void kelXMLElement::parseTagText(const kelString& tagText)
{
    mAttributes.clear();
    if (tagText.startsWith(kCommentStart)) {
        mName = tagText;
        return;
    }
    const int blank = tagText.indexOf(' ');
    if (blank < 0) {
        mName = tagText;
        return;
    }
    mName = tagText.left(blank);

    // Only blanks separate attributes and only double quotes delimit values;
    // content written otherwise runs on into the next attribute.
    kelString item;
    bool inQuotes = false;
    for (int i = blank + 1; i < tagText.size(); ++i) {
        const char c = tagText.at(i);
        if (c == ' ' && !inQuotes)
            continue;
        // Blanks outside quotes never reach item, so x = "1" is read like x="1". Whatever is still
        // in item at the end without a closed pair of quotes is dropped.
        item.append(c);
        if (c != '"')
            continue;
        const bool closing = inQuotes;
        inQuotes = !inQuotes;
        if (!closing)
            continue;
        // The item x="1 2" has equals 1, open 2 and close 6, so the value is the 3 characters from
        // 3. The unquoted a=1 b="2" arrives as a=1b="2" and stores "2" under the name a.
        const int equals = item.indexOf('=');
        if (equals > 0) {
            const int open = item.indexOf('"', equals + 1);
            const int close = open < 0 ? -1 : item.indexOf('"', open + 1);
            // An empty value passes, as close is then open + 1 and the length 0. A repeated
            // attribute name keeps its last value.
            if (close > open)
                mAttributes[item.left(equals)] = item.mid(open + 1, close - open - 1);
        }
        item.clear();
    }
}

// The prefix is cut from the element's own name only, so with dropNamespace "ns:Item" matches
// "Item" but no longer "ns:Item".
bool kelXMLElement::matchesTag(const kelString& wanted, bool dropNamespace, bool useRegex) const
{
    kelString name = mName;
    if (dropNamespace) {
        const int colon = name.indexOf(':');
        if (colon >= 0)
            name = name.mid(colon + 1);
    }
    if (!useRegex)
        return name == wanted;
    const QRegularExpression pattern(wanted.toQString(),
                                     QRegularExpression::DotMatchesEverythingOption
                                         | QRegularExpression::MultilineOption);
    // The pattern may match anywhere in the name: "Item" also finds "ListItem" unless it is
    // anchored with ^ and $. An invalid pattern matches nothing.
    return pattern.isValid() && pattern.match(name.toQString()).hasMatch();
}

// Leaves the tag open; getXMLLines adds ">" or "/>" depending on what follows.
kelString kelXMLElement::openTag() const
{
    // Attribute values are held as they stood in the file, so they are
    // written as they are; only a double quote or ">" (set in code) would end
    // the value or the tag early.
    kelString tag = "<" + mName;
    // The map is sorted by name, so attributes come out in that order, not in the order they had
    // in the tag text.
    for (const auto& attribute : mAttributes) {
        kelString value = attribute.second;
        value.replace("\"", "&quot;");
        value.replace(">", "&gt;");
        tag.append(" " + attribute.first + "=\"" + value + "\"");
    }
    // The blank makes parseTagText find an empty name again. With attributes present, the blank
    // before the first one already does this.
    if (mName.isEmpty() && mAttributes.empty())
        tag.append(" ");
    return tag;
}

// Uses the same blank for a missing name as openTag, so that start and end tag agree.
kelString kelXMLElement::closeTag() const
{
    return "</" + (mName.isEmpty() ? kelString(" ") : mName) + ">";
}
