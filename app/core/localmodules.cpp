/*
 * Finds a lab module's folder on disk and reads its version; an update is answered from the same
 * lookup, through the event loop.
 */
#include "app/core/localmodules.h"

#include "app/core/nuveloapp.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QTimer>

#include <memory>

namespace nuvelo {

bool isValidModuleName(const kelString& name)
{
    // These two consist of allowed characters, so the loop below would pass them: "fish_2.1" is
    // accepted, "a/b" fails at the slash.
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

bool findLocalModuleVersion(const kelString& name, kelString* version, bool downloadFolder,
                            kelString* folder)
{
    NuveloApp* app = NuveloApp::instance();
    const kelString labs = !app ? kelString()
                           : downloadFolder ? app->getLabsDir(false)
                                            : app->getBaseDir() + "/labs";
    const kelString path = labs + "/" + name;
    if (folder)
        *folder = path;
    // Checked before the path is used to open a file; a refused name leaves *version untouched.
    if (!app || !isValidModuleName(name))
        return false;
    std::unique_ptr<kelXMLElement> root(kelXMLDocument::loadRootElement(path + "/version.xml"));
    // Trimming makes a root holding only white space count as no version.
    const kelString text = root ? root->getText(false).trimmed() : kelString();
    if (version)
        *version = text;
    return !text.isEmpty();
}

void updateModule(const kelString& name, bool,
                  std::function<void(const kelString&, const kelString&)> done)
{
    kelString folder;
    const bool found = findLocalModuleVersion(name, nullptr, false, &folder);
    const kelString error = found ? kelString() : name + " unavailable";
    NuveloApp* app = NuveloApp::instance();
    if (!app)
        return;
    // The lambda holds copies because it runs after this function has returned; with app as
    // context, Qt drops the call if app is destroyed first.
    QTimer::singleShot(0, app, [done, folder, error]() { done(folder, error); });
}

} // namespace nuvelo
