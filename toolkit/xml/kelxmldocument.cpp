#include "toolkit/xml/kelxmldocument.h"

#include "toolkit/base/kellabstate.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"

#include "toolkit/xml/xmlhooks.h"

#include <QBuffer>
#include <QFile>

#include <cstdio>
#include <set>

std::map<kelString, kelXMLDocument*> kelXMLDocument::sLoadedDocuments;

namespace {

enum TokenKind
{
    kStartTag = 0,
    kEndTag = 1,
    kEmptyTag = 2,
    kDeclaration = 3,
    kComment = 4,
    kCData = 5,
};

constexpr const char* kDeclarationLine = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";

// Every walk over a tree (destruction, clone, writing, the loaders) recurses
// once per level, so a tree deeper than this would overflow the stack; no
// real content comes near it.
constexpr size_t kMaxNestingDepth = 1000;

// What one element costs beyond its tag and text: the element itself, its
// name's buffer, its place in the parent's list and the allocator's share.
constexpr qint64 kElementCost = 256;

// The writer's form of an element with an empty name, "< ></ >": the blank
// keeps the tags from being empty, which the reader skips.
bool closesNamelessElement(const kelXMLElement* open, const kelString& token)
{
    return open->getName().isEmpty() && !token.isEmpty() && token.trimmed().isEmpty();
}

// Cuts a byte stream into tags, collecting the bytes between tags as text.
class TokenReader
{
public:
    explicit TokenReader(QIODevice& in) : mIn(in) {}

    // The next tag, or false at the end of the stream (an unfinished tag there
    // is dropped). Bytes outside tags, less tabs and line breaks, are appended
    // to pendingText.
    bool next(kelString& token, int& kind, kelString& pendingText)
    {
        char c = 0;
        while (getByte(c)) {
            if (c != '<') {
                if (c != '\t' && c != '\n' && c != '\r')
                    pendingText.append(c);
                continue;
            }
            mTagLine = mLine;
            mTagColumn = mColumn;
            kelString buffer;
            for (;;) {
                if (!getByte(c))
                    return false;
                if (c == '>' && endsTag(buffer))
                    break;
                buffer.append(c);
            }
            classify(buffer, token, kind);
            return true;
        }
        return false;
    }

    bool readFailed() const { return mReadFailed; }
    // Where the last tag began (its "<"), and the line of the last byte
    // read: lines and columns counted from 1, columns in bytes.
    int tagLine() const { return mTagLine; }
    int tagColumn() const { return mTagColumn; }
    int line() const { return mByteLine; }

private:
    // Comments and CDATA sections may hold ">"; they end only at "-->" and "]]>".
    static bool endsTag(const kelString& buffer)
    {
        if (buffer.startsWith("![CDATA["))
            return buffer.endsWith("]]");
        if (buffer.startsWith("!--"))
            return buffer.endsWith("--");
        return true;
    }

    static void classify(const kelString& buffer, kelString& token, int& kind)
    {
        token = buffer;
        if (buffer.startsWith("!--")) {
            kind = kComment;
        } else if (buffer.startsWith("![CDATA[")) {
            kind = kCData;
        } else if (buffer.endsWith('/')) {
            kind = kEmptyTag;
            token.chop(1);
        } else if (buffer.startsWith('/')) {
            kind = kEndTag;
            token = buffer.mid(1);
        } else if (buffer.startsWith('!') || buffer.startsWith('?')) {
            kind = kDeclaration;
        } else {
            kind = kStartTag;
        }
    }

    bool getByte(char& c)
    {
        if (mPos >= mBlock.size()) {
            if (mAtEnd)
                return false;
            mBlock.resize(int(kBlockSize));
            const qint64 got = mIn.read(mBlock.data(), kBlockSize);
            mPos = 0;
            if (got <= 0) {
                mBlock.clear();
                mReadFailed = got < 0;
                mAtEnd = true;
                return false;
            }
            mBlock.resize(int(got));
        }
        c = mBlock.at(mPos++);
        mByteLine = mLine;
        if (c == '\n') {
            ++mLine;
            mColumn = 0;
        } else {
            ++mColumn;
        }
        return true;
    }

    static constexpr qint64 kBlockSize = 65536;
    QIODevice& mIn;
    QByteArray mBlock;
    int mPos = 0;
    bool mAtEnd = false;
    bool mReadFailed = false;
    int mLine = 1;
    int mByteLine = 1;
    int mColumn = 0;
    int mTagLine = 0;
    int mTagColumn = 0;
};

} // namespace

kelXMLDocument::kelXMLDocument() = default;

kelXMLDocument::~kelXMLDocument()
{
    deleteElements();
    // The document may have been entered under more than one path (loaded,
    // then saved elsewhere); no entry may outlive it.
    for (auto it = sLoadedDocuments.begin(); it != sLoadedDocuments.end();) {
        if (it->second == this)
            it = sLoadedDocuments.erase(it);
        else
            ++it;
    }
}

bool kelXMLDocument::parse(QIODevice* stream, bool verbose)
{
    kelXMLHooks::reportLoadError("");
    mError.clear();
    mErrorPlace.clear();
    // A document holds one stream's content: a second parse replaces the first.
    deleteElements();
    mOpenElements.clear();
    mPendingText.clear();
    mTreeBytes = 0;
    mTreeTooLarge = false;
    if (!stream || !stream->isOpen() || !stream->isReadable())
        return fail("Bad data stream");
    // Checked before each element or text is added.
    const auto withinBudget = [this](qint64 bytes) {
        mTreeBytes += bytes;
        if (mTreeBytes <= mTreeBudget)
            return true;
        mTreeTooLarge = true;
        return false;
    };
    const kelString tooLarge = "XML document too large: its elements need more than "
                               + kelString::fromInt(int(mTreeBudget >> 20)) + " MB";

    TokenReader reader(*stream);
    // Where a fault in the current tag lies, or that the text ended first.
    const auto atTag = [&reader] {
        return "line " + kelString::fromInt(reader.tagLine()) + ", column " +
               kelString::fromInt(reader.tagColumn());
    };
    const auto atEnd = [&reader] { return "the end of the file (line " + kelString::fromInt(reader.line()) + ")"; };
    kelString token;
    while (reader.next(token, mTokenKind, mPendingText)) {
        if (token.isEmpty())
            continue;
        switch (mTokenKind) {
        case kStartTag:
        case kEmptyTag:
        case kComment: {
            if (mTokenKind == kStartTag && mOpenElements.size() >= kMaxNestingDepth)
                return fail("Malformed XML structure", atTag());
            if (!withinBudget(kElementCost + 2 * qint64(token.size())))
                return fail(tooLarge, atTag());
            auto* element = new kelXMLElement(token);
            mPendingText.clear();
            if (mOpenElements.empty())
                mElements.push_back(element);
            else
                mOpenElements.back()->addChild(element);
            if (mTokenKind == kComment)
                element->setName(token);
            if (mTokenKind == kStartTag)
                mOpenElements.push_back(element);
            break;
        }
        case kEndTag: {
            kelXMLElement* open = mOpenElements.empty() ? nullptr : mOpenElements.back();
            if (!open || (open->getName() != token && !closesNamelessElement(open, token))) {
                const kelString message = "Mismatched XML tags '" + (open ? open->getName() : kelString())
                                          + "' and '" + token + "'";
                if (verbose)
                    std::printf("%s\n", message.constData());
                return fail(message, atTag());
            }
            // The text's only decoding: setText keeps what it is given.
            if (!withinBudget(mPendingText.size()))
                return fail(tooLarge, atTag());
            kelString text = mPendingText;
            text.replace("\\n", "\n");
            open->setText(open->getText(false) + kelXMLElement::decodeEntities(text));
            mPendingText.clear();
            mOpenElements.pop_back();
            break;
        }
        case kCData:
            if (!withinBudget(token.size()))
                return fail(tooLarge, atTag());
            if (!mOpenElements.empty())
                mOpenElements.back()->setText("<" + token + ">");
            break;
        default:
            break;
        }
    }
    if (reader.readFailed())
        return fail("Bad data stream", atEnd());
    if (!mOpenElements.empty())
        return fail("Malformed XML structure", atEnd());
    return true;
}

bool kelXMLDocument::load(const kelString& path, bool verbose, const kelString& key)
{
    mPath = path;
    mFileProblem.clear();
    bool parsed = false;
    if (kelTextFile::readFileHead(path, 13, false).indexOf(kelString("Compressed")) >= 0) {
        kelString text;
        if (!kelTextFile::readTextFile(path, text, key)) {
            mFileProblem = "its compressed content cannot be read";
            return false;
        }
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        parsed = parse(&buffer, verbose);
    } else {
        QFile file(path.toQString());
        if (!file.open(QIODevice::ReadOnly))
            mFileProblem = kelFileUtils::fileExists(path)
                               ? "it cannot be opened (" + kelString::fromQString(file.errorString()) + ")"
                               : kelFileUtils::absenceReason(path);
        parsed = parse(&file, verbose);
    }
    if (parsed) {
        // The documents read for a lab are the lab's.
        static const bool entered = (kelLabState::add(&sLoadedDocuments, clearLoadedDocuments), true);
        (void)entered;
        sLoadedDocuments[path] = this;
    }
    return parsed;
}

bool kelXMLDocument::save(const kelString& pathOrSuffix)
{
    kelString backup;
    kelString spare;
    if (pathOrSuffix.startsWith('.')) {
        // Without a path the backup names would be bare suffixes in the
        // working folder.
        if (mPath.isEmpty())
            return false;
        backup = mPath + pathOrSuffix;
        spare = backup + ".tmp";
        // Failures here only mean there was nothing to keep.
        kelFileUtils::renameFile(backup, spare);
        kelFileUtils::renameFile(mPath, backup);
    } else if (!pathOrSuffix.isEmpty()) {
        mPath = pathOrSuffix;
    }

    kelString content = kDeclarationLine;
    for (const kelXMLElement* element : mElements)
        content.append(element->toXMLString());
    // The file is replaced only once completely written, so on failure the
    // renamed files can simply go back.
    if (mPath.isEmpty() || !kelTextFile::writeTextFile(mPath, content)) {
        if (!backup.isEmpty()) {
            kelFileUtils::renameFile(backup, mPath);
            kelFileUtils::renameFile(spare, backup);
        }
        return false;
    }
    if (!spare.isEmpty())
        kelFileUtils::removePath(spare);
    return true;
}

kelXMLElement* kelXMLDocument::getRootElement() const
{
    for (kelXMLElement* element : mElements)
        if (!element->getName().startsWith("!--"))
            return element;
    return nullptr;
}

kelXMLElement* kelXMLDocument::loadRootElement(const kelString& path, kelString* error)
{
    kelXMLDocument document;
    const bool loaded = document.load(path, true, "");
    const kelXMLElement* root = loaded ? document.getRootElement() : nullptr;
    if (!root && error)
        *error = loaded ? kelString("it holds no element") : document.getReason();
    return root ? root->clone() : nullptr;
}

void kelXMLDocument::clearLoadedDocuments()
{
    // A document may stand under several paths; each is deleted once, after
    // the registry is empty so that no destructor edits it mid-walk.
    std::set<kelXMLDocument*> documents;
    for (const auto& entry : sLoadedDocuments)
        documents.insert(entry.second);
    sLoadedDocuments.clear();
    for (kelXMLDocument* document : documents)
        delete document;
}

kelString kelXMLDocument::getReason() const
{
    if (!mFileProblem.isEmpty())
        return mFileProblem;
    if (mError.isEmpty())
        return kelString();
    return mErrorPlace.isEmpty() ? mError : mError + " at " + mErrorPlace;
}

bool kelXMLDocument::fail(const kelString& message, const kelString& place)
{
    mErrorPlace = place;
    deleteElements();
    mOpenElements.clear();
    mPendingText.clear();
    mError = message;
    kelXMLHooks::reportLoadError(message);
    return false;
}

void kelXMLDocument::deleteElements()
{
    kelXMLElementVector doomed;
    doomed.swap(mElements);
    for (kelXMLElement* element : doomed)
        delete element;
}
