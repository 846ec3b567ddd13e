// kelXMLDocument: reads an XML text into top-level kelXMLElement trees and
// writes them back to a file.
//
// The reader is a small tokenizer and stack parser, not a general XML
// library, and stored content relies on how it reads:
// - only the text between an element's last child (or its start tag) and its
//   end tag becomes its text; tabs and line breaks outside tags are dropped;
// - a backslash followed by "n" in a text becomes a line feed;
// - texts are entity-decoded once ("&amp;amp;" reads as "&amp;");
// - declarations and processing instructions are skipped, comments kept as
//   elements;
// - elements nested more than 1000 deep make the file "Malformed XML
//   structure" (every walk over a tree recurses once per level);
// - "</ >" closes an element without a name, which the writer writes as
//   "< >" or "< />".
// - the element tree one parse builds is held to a budget of bytes (an
//   estimate: a fixed cost per element plus its tag and its text), so that a
//   small compressed file cannot unfold into gigabytes of elements.
//   The default, 128 MB, is about half a million small elements (each
//   really costs 160 to 220 bytes, below the 256 of the estimate). The
//   largest content file known has under 900 elements and 31 KB (a tree of
//   0.25 MB estimated), so files five hundred times larger still load. The
//   budget is not larger because a refused file is refused only once its
//   tree has reached it: the compressed files that led to the budget (4
//   million empty elements in 21 KB; 240 MB of elements unfolded from
//   326 KB) are turned away within a second and some 100 MB.
// It reports four errors through "XML_LOAD_ERROR" (see kelXMLHooks): "Bad
// data stream", "Mismatched XML tags 'a' and 'b'", "Malformed XML structure"
// and "XML document too large: its elements need more than N MB"; a failed
// parse leaves the document empty.
//
// Ownership: the document owns its top-level elements. Every document loaded
// from a file is also entered in the process-wide registry sLoadedDocuments
// (main thread only), from which clearLoadedDocuments deletes them all; a
// document leaves the registry when it is deleted. A document that may still
// be registered when clearLoadedDocuments runs must therefore live on the heap
// and not be used afterwards.
#pragma once

#include "toolkit/xml/kelxmlelement.h"

#include <QtGlobal>

#include <map>

class QIODevice;

class kelXMLDocument
{
public:
    kelXMLDocument();
    virtual ~kelXMLDocument();

    kelXMLDocument(const kelXMLDocument&) = delete;
    kelXMLDocument& operator=(const kelXMLDocument&) = delete;

    // Reads the whole stream; true when it was read without error.
    virtual bool parse(QIODevice* stream, bool verbose);
    // Reads the file at path, opening a compressed or enciphered envelope with
    // key; on success the document is entered in the registry under path.
    virtual bool load(const kelString& path, bool verbose = true, const kelString& key = "");
    // "" saves to the document's path; ".suffix" first keeps the previous file
    // as path + suffix; anything else becomes the path. The file is replaced
    // only when completely written; false when it could not be.
    virtual bool save(const kelString& pathOrSuffix = "");

    // The first top-level element that is not a comment, or null.
    kelXMLElement* getRootElement() const;
    const kelXMLElementVector& getElements() const { return mElements; }
    kelString getPath() const { return mPath; }

    // A copy of the root element of the file (the caller owns it), or null;
    // then error, when given, says why (getReason, or that the file holds
    // no element).
    static kelXMLElement* loadRootElement(const kelString& path, kelString* error = nullptr);
    // The message of the last failed parse ("" after a good one).
    const kelString& getError() const { return mError; }
    // Why the last load or parse failed, as an author reads it: that the
    // file does not exist or cannot be opened, or the parse's message with
    // where it stopped ("Mismatched XML tags 'a' and 'b' at line 3,
    // column 5", "... at the end of the file (line 9)"). Empty after a good
    // parse.
    kelString getReason() const;
    // True when the last load failed before parsing: the file is missing,
    // cannot be opened or its envelope cannot be read.
    bool failedToOpen() const { return !mFileProblem.isEmpty(); }
    // Deletes every document in the registry and empties it.
    static void clearLoadedDocuments();

    static std::map<kelString, kelXMLDocument*> sLoadedDocuments;

    // The budget of the tree of each later parse, in estimated bytes.
    static constexpr qint64 kDefaultTreeBudget = qint64(128) << 20;
    void setTreeBudget(qint64 bytes) { mTreeBudget = bytes; }
    // The estimated bytes of the tree the last parse built (or had built
    // when it was refused), and whether it was refused for its size.
    qint64 getTreeBytes() const { return mTreeBytes; }
    bool exceededTreeBudget() const { return mTreeTooLarge; }

private:
    // place: where in the text the parse stopped (empty when it never began).
    bool fail(const kelString& message, const kelString& place = kelString());
    void deleteElements();

    kelXMLElementVector mElements;
    kelString mPath;
    kelString mError;
    kelString mErrorPlace;
    kelString mFileProblem;
    int mTokenKind = 0;
    kelString mPendingText;
    kelXMLElementVector mOpenElements;
    qint64 mTreeBudget = kDefaultTreeBudget;
    qint64 mTreeBytes = 0;
    bool mTreeTooLarge = false;
};
