/*
 * Turns a file's bytes into text once, in read, and remembers the codec and the UTF-8 mark so that
 * encode can reverse it. The other methods work on that remembered state, so read or parse must
 * succeed before parseElements or encode is of use. Both XML parsers get text that is already
 * decoded.
 */
#include "tools/authoring/authorxml.h"

#include "toolkit/xml/kelxmldocument.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>

namespace nuvelo {

namespace {
const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// The encoding named by the XML declaration at the start of the bytes, or empty.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    static const QRegularExpression declaration(
        "^\\s*<\\?xml[^>]*?\\sencoding\\s*=\\s*[\"']([A-Za-z][A-Za-z0-9._-]*)[\"']");
    // Latin-1 gives every byte a character, so the search works before the encoding is known. Only
    // the first 1024 bytes are searched.
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(1024)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}
} // namespace

bool AuthorXml::read(const QString& path, QString& error)
{
    // Reset first, so a reader used for a second file keeps nothing of the first when this read
    // fails.
    mText.clear();
    mCodec = nullptr;
    mByteOrderMark.clear();
    mWritesBack = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QString("Unable to open %1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QString("Unable to read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (bytes.startsWith(kUtf8Mark)) {
        mByteOrderMark = kUtf8Mark;
        bytes.remove(0, kUtf8Mark.size());
        // 106 is the registered MIB number of UTF-8; isUtf8 tests for the same number.
        mCodec = QTextCodec::codecForMib(106);
    } else {
        // Looks for a Unicode byte-order mark; the null default means no mark was found, and the
        // declaration decides next.
        mCodec = QTextCodec::codecForUtfText(bytes, nullptr);
    }
    if (!mCodec) {
        const QByteArray declared = declaredEncoding(bytes);
        mCodec = QTextCodec::codecForName(declared.isEmpty() ? QByteArray("UTF-8") : declared);
        if (!mCodec) {
            error = QString("%1 declares the encoding %2, which this program cannot read")
                        .arg(path, QString::fromLatin1(declared));
            return false;
        }
    }
    QTextCodec::ConverterState state;
    mText = mCodec->toUnicode(bytes.constData(), bytes.size(), &state);
    // remainingChars catches a character cut off at the end, such as a file ending after the first
    // byte of a two-byte UTF-8 sequence.
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        error = QString("%1 is not %2 text, the encoding it declares").arg(path, encodingName());
        mText.clear();
        return false;
    }
    // A decode without errors may still not be reversible, hence the comparison with the original
    // bytes, here without the UTF-8 mark.
    mWritesBack = mCodec->fromUnicode(mText) == bytes;
    return true;
}

bool AuthorXml::parse(const QString& path, QDomDocument& document, QString& error)
{
    if (!read(path, error))
        return false;
    QString reason;
    int line = 0;
    int column = 0;
    if (!document.setContent(mText, &reason, &line, &column)) {
        error = QString("Error: %1 line %2, column %3: %4.").arg(path).arg(line).arg(column).arg(reason);
        return false;
    }
    return true;
}

bool AuthorXml::parseElements(kelXMLDocument& document) const
{
    QByteArray utf8 = mText.toUtf8();
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    return document.parse(&buffer, false) && document.getRootElement();
}

QString AuthorXml::encodingName() const
{
    return mCodec ? QString::fromLatin1(mCodec->name()) : QString("UTF-8");
}

bool AuthorXml::isUtf8() const
{
    return !mCodec || mCodec->mibEnum() == 106;
}

bool AuthorXml::encode(const QString& text, QByteArray& bytes, QString& missing) const
{
    if (isUtf8()) {
        bytes = mByteOrderMark + text.toUtf8();
        return true;
    }
    QTextCodec::ConverterState state;
    bytes = mByteOrderMark + mCodec->fromUnicode(text.constData(), text.size(), &state);
    if (state.invalidChars == 0)
        return true;
    // Runs only after a failed encoding, to find the culprit. Going by code points keeps a
    // surrogate pair together as one character.
    for (const uint point : text.toUcs4()) {
        const QString character = QString::fromUcs4(&point, 1);
        if (!mCodec->canEncode(character)) {
            missing = character;
            break;
        }
    }
    return false;
}

} // namespace nuvelo
