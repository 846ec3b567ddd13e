// AuthorXml: an author's XML file (chapter.xml, a section's scenes.xml) read
// by the encoding it declares, the one reader for the chapter preparation
// and the question editor alike.
//
// The encoding is the byte-order mark's when the file starts with one, else
// the one its XML declaration names, else UTF-8. A file whose encoding this
// system does not know, or whose bytes are not text in that encoding, cannot
// be read (the reason names the file and the encoding). A file reads "back"
// when encoding its text again gives its bytes unchanged: only such a file
// may be edited and written in place, so an ISO-8859-1 chapter stays
// ISO-8859-1, byte for byte where it was not edited.
//
// Stateless apart from the one file's text; any thread.
#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;
class kelXMLDocument;
class QTextCodec;

namespace nuvelo {

class AuthorXml
{
public:
    // Reads the file; false with `error` naming the file and what is wrong.
    bool read(const QString& path, QString& error);

    // Reads the file and checks that it is well-formed XML; false with
    // "Error: <file> line <l>, column <c>: <reason>." (or read's reason).
    bool parse(const QString& path, QDomDocument& document, QString& error);

    // The text read into the toolkit's element tree, whose texts are UTF-8
    // whatever the file's encoding; false when it does not parse.
    bool parseElements(kelXMLDocument& document) const;

    const QString& text() const { return mText; }
    // The encoding's name as this system knows it ("ISO-8859-1", "UTF-8").
    QString encodingName() const;
    bool isUtf8() const;
    // Encoding the text as read gives the file's bytes.
    bool writesBack() const { return mWritesBack; }

    // The text in the file's encoding, with its byte-order mark when it had
    // one; false, with `missing` the first character the encoding has no
    // byte for, when it cannot be. (A character reference would not do: the
    // element reader does not decode one, and in CDATA it is no reference.)
    bool encode(const QString& text, QByteArray& bytes, QString& missing) const;

private:
    QString mText;
    QTextCodec* mCodec = nullptr;
    QByteArray mByteOrderMark;
    bool mWritesBack = false;
};

} // namespace nuvelo
