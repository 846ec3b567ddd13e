/*
 * Finds local module copies, reads and compares their versions, and starts updates. Lookup builds
 * the folder path, checks the name and only then reads the version file; a malformed version
 * becomes "0.0.0", so such a copy still counts as found. Comparison works on version text from any
 * source and throws on parts that are not usable numbers, so isVersionInRange is the check to make
 * beforehand.
 */
#include "app/web/localmodules.h"

#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "app/web/moduleupdater.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace nuvelo {

bool isValidModuleName(const kelString& name)
{
    return kelFileUtils::isPlainName(name);
}

bool isValidExperimentName(const kelString& name)
{
    // Any ".." is refused, even inside a name such as "a..b"; the empty name passes.
    return name.indexOf('/') < 0 && name.indexOf('\\') < 0 && name.indexOf("..") < 0;
}

bool findLocalModuleVersion(const kelString& name, kelString* version, bool downloadFolder,
                            kelString* folder)
{
    const kelString module = name.isEmpty() ? NuveloApp::currentModule() : name;
    const kelString labs = downloadFolder ? kelString(ContentFolders::downloadFolder() + "/labs")
                                          : ContentFolders::baseLabsFolder();
    const kelString path = labs + "/" + module;
    // Filled in before the checks, so a caller can name the folder in a message even when the
    // result is false.
    if (folder)
        *folder = path;
    // "/labs" is what an empty download folder yields, and it must not be read as a folder at the
    // file system root.
    if (labs == "/labs" || labs.isEmpty() || !isValidModuleName(module))
        return false;
    const kelString text = readModuleVersion(path);
    if (version)
        *version = text;
    return !text.isEmpty();
}

kelString readModuleVersion(const kelString& folder)
{
    const kelString file = folder + "/version.xml";
    if (!kelFileUtils::fileExists(file))
        return kelString();
    std::unique_ptr<kelXMLElement> root(kelXMLDocument::loadRootElement(file));
    const kelString text = root ? root->getText(false).trimmed() : kelString();
    // A version file holding "1.2" gives "0.0.0", which sorts below any other three-part version;
    // only a missing file gives an empty text.
    return isThreePartVersion(text) ? text : kelString("0.0.0");
}

kelString missingModuleReason(const kelString& folder)
{
    if (!kelFileUtils::isFolder(folder))
        return "the folder " + folder + " does not exist";
    return "its version file " + folder + "/version.xml does not exist";
}

bool isThreePartVersion(const kelString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"));
    return pattern.match(text.toQString()).hasMatch();
}

bool isVersionInRange(const kelString& text)
{
    for (const kelString& part : kelString::split(text, '.')) {
        bool ok = false;
        // "1.2.3000000000" fails because the last part overflows an int, and an empty part as in
        // "1..2" fails too.
        if (part.trimmed().toInt(&ok) < 0 || !ok)
            return false;
    }
    return true;
}

kelString versionOutOfRangeMessage(const kelString& source, const kelString& version)
{
    return "Version number too large in " + source + ": " + version;
}

// The first differing part decides, as a number and not as text: "1.10.0" against "1.9.5" gives 1
// because 10 is more than 9, and "1.2" against "1.2.0" gives 2.
int compareVersions(const kelString& a, const kelString& b)
{
    if (a.isEmpty() && b.isEmpty())
        return 4;
    if (a.isEmpty())
        return 3;
    if (b.isEmpty())
        return 1;
    const kelStringVector left = kelString::split(a, '.');
    const kelStringVector right = kelString::split(b, '.');
    auto part = [](const kelStringVector& parts, size_t i) -> int {
        if (i >= parts.size())
            return 0;
        bool ok = false;
        const int value = parts[i].trimmed().toInt(&ok);
        if (!ok || value < 0)
            throw kelStringParseException("Not a version number: " + parts[i]);
        return value;
    };
    // Parts after the first difference are not parsed, so "2.x" against "1.0" returns 1 without
    // throwing.
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int x = part(left, i);
        const int y = part(right, i);
        if (x != y)
            return x > y ? 1 : 3;
    }
    return 2;
}

void updateModule(const kelString& name, bool allowLocalCopy,
                  std::function<void(const kelString&, const kelString&)> done)
{
    auto* updater = new ModuleUpdater(name);
    // The answer keeps coming from the event loop, also when the updater
    // decides at once.
    QObject::connect(updater, &ModuleUpdater::updateFinished, QCoreApplication::instance(),
                     [done](const kelString& path, const kelString& error) {
                         // done runs in a later pass of the event loop, tied to the application
                         // and not to the caller, so whatever it captures must live until then.
                         QTimer::singleShot(0, QCoreApplication::instance(),
                                            [done, path, error]() { done(path, error); });
                     });
    updater->updateModule(allowLocalCopy);
}

} // namespace nuvelo
