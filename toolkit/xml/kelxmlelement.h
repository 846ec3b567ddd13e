// kelXMLElement: one node of the in-memory form of every XML file (model
// files, interface descriptions, module and scene files, settings).
//
// Ownership: an element owns its children; deleting it deletes the whole
// subtree. removeChild/replaceChild hand a child back undeleted, and
// addChild/insertChild take ownership (a child must not already belong to
// another parent). Elements are not locked: one thread uses a tree at a time.
//
// The model is deliberately simple, and stored files rely on its quirks:
// - one text per element (no mixed content); the reader decodes a text's
//   entities once (none when it came as CDATA) and setText keeps what it is
//   given;
// - attribute values stay exactly as they stood in the file (not decoded);
// - getChild/getLastChild also accept the tag followed by "_Win", the
//   platform variant that content uses;
// - in attribute values (held as written) the writer leaves "&amp;", "&lt;",
//   "&gt;", "&apos;" and "&quot;" alone rather than escaping their "&" again;
//   in texts it escapes every "&".
// What the reader reads, the writer writes back so that it reads the same:
// line feeds as a backslash and "n", an element's own text after its
// children, attribute values as held, a CDATA text holding "]]>" cut in two,
// an empty CDATA section kept, an element without a name as "< >".
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>
#include <vector>

class QIODevice;
class kelXMLElement;

using kelXMLElementVector = std::vector<kelXMLElement*>;

class kelXMLElement
{
public:
    using AttributeMap = std::map<kelString, kelString>;

    // tagText is what stands between "<" and ">" of a start tag: the tag name
    // and its attributes. The text is empty.
    explicit kelXMLElement(const kelString& tagText);
    // As above, with the text stored as given (neither decoded nor CDATA).
    kelXMLElement(const kelString& tagText, const kelString& text);
    virtual ~kelXMLElement();

    kelXMLElement(const kelXMLElement&) = delete;
    kelXMLElement& operator=(const kelXMLElement&) = delete;

    virtual kelString getName() const;
    virtual void setName(const kelString& name);
    // With expandMacros, data-holder macros in the text are replaced.
    virtual kelString getText(bool expandMacros = false) const;
    // Text wrapped as "<![CDATA[" ... "]]>" marks the element CDATA and keeps
    // the content; any other text is stored as given (not entity-decoded).
    virtual void setText(const kelString& text);
    // The text as a double truncated toward zero (clamped to the int range);
    // non-numeric text gives 0.
    virtual int getIntValue(bool expandMacros = false) const;
    virtual double getFloatValue(bool expandMacros = false) const;
    // The element's own yes/no reading: the text as written is true only for a
    // first "t" or "T"; with the macros expanded the expanded text is read
    // first letter t/T/y/Y. Empty text is false.
    virtual bool getBoolValue(bool expandMacros = false) const;
    // The text (macros not expanded) read in the way the key's files use.
    bool getBoolValue(BoolReading reading) const;
    // The text of getChild(tag), or "".
    virtual kelString getChildText(const kelString& tag) const;

    // The value of the child getChild(tag) finds, read as the getters above
    // read it (macros not expanded), or fallback when there is no such child.
    kelString getChildText(const kelString& tag, const kelString& fallback) const;
    int getChildInt(const kelString& tag, int fallback = 0) const;
    double getChildFloat(const kelString& tag, double fallback = 0.0) const;
    bool getChildBool(const kelString& tag, bool fallback = false) const;
    // As getChildBool, the child's text read in the given way.
    bool getChildBool(const kelString& tag, bool fallback, BoolReading reading) const;
    // A flag child: one present with an empty (or blank) text is set, as a
    // bare <Tag/> is; otherwise as getChildBool.
    bool getChildFlag(const kelString& tag, bool fallback = false) const;

    // Children matching any of the tags, in child order; a child is added once
    // for every tag it matches. No tags: all children. No "_Win" variant here.
    virtual void getChildren(kelXMLElementVector& out, const kelStringVector& tags,
                             bool dropNamespace = false, bool useRegex = false) const;
    // As getChildren with the tags written as one text separated by ",";
    // the empty text names no tag and matches no child.
    virtual void getChildrenWithTags(kelXMLElementVector& out, const kelString& tags,
                                     bool dropNamespace = false, bool useRegex = false) const;
    virtual void getAllChildren(kelXMLElementVector& out) const;
    // Appends every descendant, depth first in document order; returns the
    // number of direct children.
    virtual int collectChildren(kelXMLElementVector& out) const;
    // The first child matching tag (or tag + "_Win"; any child for an empty
    // tag) whose attribute attributeName equals attributeValue when that value
    // is not empty. Null when none.
    virtual kelXMLElement* getChild(const kelString& tag, const kelString& attributeName = "",
                                    const kelString& attributeValue = "",
                                    bool dropNamespace = false, bool useRegex = false) const;
    // The last child matching tag or tag + "_Win"; the last child for "".
    virtual kelXMLElement* getLastChild(const kelString& tag, bool dropNamespace = false,
                                        bool useRegex = false) const;
    virtual void addChild(kelXMLElement* child);
    // Takes the child out without deleting it; false when it was not a child.
    virtual bool removeChild(kelXMLElement* child);
    // Adopts the elements whose tag name equals tag exactly (all for "");
    // the others stay with the caller.
    virtual void addChildren(const kelXMLElementVector& elements, const kelString& tag);
    // The attribute's value as stored, or "".
    virtual kelString getAttribute(const kelString& name) const;
    virtual void setAttribute(const kelString& name, const kelString& value);

    // Writes header (when not "") and a line break, then the element, to the
    // file at path (through kelTextFile, which creates a missing folder). The
    // file is replaced only when everything was written: a failed write
    // leaves any earlier file as it was and returns false, with the system's
    // reason in `reason` when given.
    virtual bool write(const kelString& path, const kelString& header, kelString* reason = nullptr);
    // Writes the element as XML text at the given indent level (tabs) to the
    // stream and/or appends it, one line per chunk, to chunks (either may be
    // null). expandEmpty writes an empty element as "<name></name>" instead of
    // "<name/>". False only when the stream refused a write.
    virtual bool getXMLLines(QIODevice* stream, int level, kelStringVector* chunks,
                             bool expandEmpty) const;

    const AttributeMap& getAttributes() const { return mAttributes; }
    bool isCData() const { return mIsCData; }
    int childCount() const { return int(mChildren.size()); }

    // Inserts child before or after reference; at the front when reference is
    // null. False (nothing inserted) when reference is not a child.
    bool insertChild(kelXMLElement* child, kelXMLElement* reference, bool before);
    // Puts newChild where oldChild was and hands oldChild back undeleted.
    bool replaceChild(kelXMLElement* oldChild, kelXMLElement* newChild);
    // Moves child by places (positive: towards the end) among all siblings,
    // or with sameTagOnly among those with its tag name, one place at a time.
    // Stops at the first place it cannot move; true when it moved at all.
    bool moveChild(kelXMLElement* child, int places, bool sameTagOnly);
    // Reorders the children by a list such as "Title,Choice---Label": the
    // children of each tag in turn (sorted by the text of their key child when
    // a key follows "---"), then all remaining children in their order.
    void takeChildren(const kelString& order);
    // Deletes the children whose tag name equals tag exactly (all for "").
    void deleteChildren(const kelString& tag);
    // Deep copy; the caller owns it.
    kelXMLElement* clone() const;

    kelString toXMLString() const;
    kelString toJSONText() const;

    // Follows the ":"-separated tags from start (getChild for each step);
    // null when a step finds nothing or start is null. "" gives the first child.
    static kelXMLElement* findByPath(const kelString& path, const kelXMLElement* start);
    kelXMLElement* findByPathFromRoot(const kelString& path) const;
    static kelString getTextByPath(const kelString& path, const kelXMLElement* start);
    static kelXMLElementVector joinLists(const kelXMLElementVector& first,
                                         const kelXMLElementVector& second);

    // A new tree parsed from text (the caller owns it), or null when the text
    // is empty or does not parse. decodeFirst turns "&lt;", "&gt;" and then
    // "&amp;" into their characters before parsing (for XML held escaped).
    static kelXMLElement* fromText(const kelString& text, bool verbose, bool decodeFirst);
    // The tree of the file (envelopes opened), or null.
    static kelXMLElement* fromFile(const kelString& path);

    // Replaces the five named entities in one pass ("&amp;lt;" gives "&lt;").
    static kelString decodeEntities(const kelString& text);
    // For attribute values: escapes "&" except where it starts one of the five
    // entities already.
    static kelString escapeEntities(const kelString& text);

private:
    void parseTagText(const kelString& tagText);
    bool matchesTag(const kelString& wanted, bool dropNamespace, bool useRegex) const;
    bool moveChildOnePlace(kelXMLElement* child, bool forward, bool sameTagOnly);
    kelString openTag() const;
    kelString closeTag() const;
    // The text as written between the tags: escaped, or as CDATA.
    kelString textForm() const;

    kelString mName;
    kelString mText;
    bool mIsCData = false;
    kelXMLElementVector mChildren;
    AttributeMap mAttributes;
};
