/*
 * Finds and parses the XML file that an environment rule names, and turns the text of its elements
 * into numbers and flags. A load judges the name as text, then goes through the model's folders in
 * order and keeps the first document that parses and has a root element. The root accessor reads
 * that kept document, so it answers null until a load has succeeded. The value readers and the
 * skip message use no object state.
 */
#include "engine/environment/environmentdatafile.h"

#include "engine/core/modelaccess.h"
#include "toolkit/base/alert.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDir>
#include <QFileInfo>

namespace Vantor {

namespace {

const char* const kTitle = "MODEL ERROR";

// Judges the text alone, before a folder is looked at. Only a whole part equal to ".." is refused:
// "a\..\b" becomes "a/../b" and fails, while "a..b" passes.
bool isSafeName(const kelString& fileName)
{
    if (fileName.isEmpty())
        return false;
    const QString name = fileName.toQString();
    // What counts as absolute depends on the platform, so a leading slash or backslash is tested
    // separately.
    if (QDir::isAbsolutePath(name) || name.startsWith('/') || name.startsWith('\\'))
        return false;
    const QStringList parts = QString(name).replace('\\', '/').split('/');
    return !parts.contains("..");
}

} // namespace

EnvironmentDataFile::EnvironmentDataFile() = default;
EnvironmentDataFile::~EnvironmentDataFile() = default;

bool EnvironmentDataFile::load(VisibleModel* visible, const kelString& fileName,
                               const kelString& ruleName)
{
    // Dropped before the name is checked, so that after a failed load getRoot answers null and not
    // the previous file's root.
    mDocument.reset();
    if (!isSafeName(fileName)) {
        kelTools::alert(kTitle, "The data file '" + fileName + "' of environment rule " +
                                    ruleName +
                                    " must be named relative to the experiment or lab folder.");
        return false;
    }
    const kelStringVector folders = dataFolders(visible);
    for (const kelString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const kelString path = folder + "/" + fileName;
        if (!QFileInfo::exists(path.toQString()))
            continue;
        // A file that exists but resolves outside its folder ends the search; the folders after it
        // are not tried.
        if (!kelFileUtils::isPathInFolder(path, folder)) {
            kelTools::alert(kTitle, "The data file '" + fileName + "' of environment rule " +
                                        ruleName + " lies outside its folder.");
            return false;
        }
        auto document = std::make_unique<kelXMLDocument>();
        // A file that does not parse or has no root element does not end the search. The next
        // folder gets its turn, and the alert after the loop is raised when none is left.
        if (document->load(path, false) && document->getRootElement()) {
            mDocument = std::move(document);
            return true;
        }
    }
    kelTools::alert(kTitle, "The data file '" + fileName + "' of environment rule " + ruleName +
                                " could not be read.");
    return false;
}

kelXMLElement* EnvironmentDataFile::getRoot() const
{
    return mDocument ? mDocument->getRootElement() : nullptr;
}

bool EnvironmentDataFile::readFloat(const kelXMLElement* parent, const char* tag, float& out)
{
    const kelXMLElement* child = parent ? parent->getChild(tag) : nullptr;
    if (!child)
        return false;
    bool ok = false;
    const float value = child->getText().trimmed().toFloat(&ok);
    // Written on success only, so a default that the caller put into out survives a missing child
    // or a text such as "abc".
    if (ok)
        out = value;
    return ok;
}

bool EnvironmentDataFile::readBool(const kelXMLElement* parent, const char* tag, bool& out)
{
    const kelXMLElement* child = parent ? parent->getChild(tag) : nullptr;
    if (!child)
        return false;
    bool recognised = false;
    const bool value = child->getText().trimmed().toBool(&recognised);
    if (!recognised)
        return false;
    out = value;
    return true;
}

void EnvironmentDataFile::reportSkipped(const kelString& ruleName, const kelString& fileName,
                                        const kelString& element, int position,
                                        const char* reason)
{
    kelTools::alert(kTitle, "Environment rule " + ruleName + " skipped " + element + " number " +
                                kelString::fromInt(position) + " of '" + fileName + "': " +
                                reason);
}

} // namespace Vantor
