/*
 * Finds the panel template for a species and trait and hands the caller a copy of its own.
 * loadTemplates fills one session-owned map under the keys that keyOf forms; findTemplate reads
 * that map from the most specific key to the most general and turns to a file on disk when none
 * matches. templateFromFile then checks the path twice, first its text and then where it lands.
 */
#include "app/ui/population/zuveerorotemplates.h"

#include "app/core/labsession.h"
#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDir>

#include <map>

namespace nuvelo {

namespace {

struct ZuveREroroTemplateStore
{
    std::map<kelString, std::unique_ptr<kelXMLElement>> bySpecies;
};

std::map<kelString, std::unique_ptr<kelXMLElement>>& store()
{
    return LabSession::owned<ZuveREroroTemplateStore>().bySpecies;
}

// Null in gives null out, so templateFromFile can pass on a root that lacks the wanted child.
std::unique_ptr<kelXMLElement> copyOf(const kelXMLElement* element)
{
    return std::unique_ptr<kelXMLElement>(element ? element->clone() : nullptr);
}

} // namespace

void ZuveREroroTemplates::loadTemplates(const kelXMLElement* root)
{
    if (!root)
        return;
    kelXMLElementVector children;
    root->getChildrenWithTags(children, "ZuveREroroTemplate");
    for (const kelXMLElement* child : children)
        store()[keyOf(child)] = copyOf(child);
}

void ZuveREroroTemplates::clearTemplates()
{
    store().clear();
}

size_t ZuveREroroTemplates::count()
{
    return store().size();
}

// A trait without a species is dropped: such an element lands under the empty key, which
// findTemplate tries last.
kelString ZuveREroroTemplates::keyOf(const kelXMLElement* element)
{
    const kelString species = element ? element->getChildText("Species") : kelString();
    const kelString trait = element ? element->getChildText("Trait") : kelString();
    if (species.isEmpty())
        return kelString();
    return trait.isEmpty() ? species : species + "-" + trait;
}

std::unique_ptr<kelXMLElement> ZuveREroroTemplates::findTemplate(const kelString& species,
                                                                 const kelString& trait)
{
    // For Frog and Color the keys are "Frog-Color", "Frog" and the empty one. With no trait the
    // first becomes "Frog-", which misses a template stored for Frog alone; the second finds it.
    for (const kelString& key : {kelString(species + "-" + trait), species, kelString()}) {
        auto found = store().find(key);
        if (found != store().end())
            return copyOf(found->second.get());
    }
    kelString path = kelProperty::getProperty(kPathSetting);
    if (path.isEmpty())
        path = kDefaultPath;
    NuveloApp* app = NuveloApp::instance();
    if (!app)
        return nullptr;
    return templateFromFile(path, app->getLabsDir(false), app->getBaseDir() + "/labs");
}

std::unique_ptr<kelXMLElement> ZuveREroroTemplates::templateFromFile(const kelString& path,
                                                                     const kelString& labsFolder,
                                                                     const kelString& baseLabsFolder)
{
    const QString written = path.toQString();
    if (written.isEmpty() || QDir::isAbsolutePath(written) ||
        written.split('/').contains(QStringLiteral("..")))
        return nullptr;
    for (const kelString& folder : {labsFolder, baseLabsFolder}) {
        if (folder.isEmpty())
            continue;
        const kelString file = folder + "/" + path;
        if (!ContentFolders::liesIn(file, folder) || !kelFileUtils::fileExists(file))
            continue;
        std::unique_ptr<kelXMLElement> root(kelXMLDocument::loadRootElement(file));
        // A file that is there but does not parse ends the search; the base folder is not tried
        // after it. A root without the child ends it too.
        if (!root)
            return nullptr;
        return copyOf(root->getChild("ZuveREroro"));
    }
    return nullptr;
}

} // namespace nuvelo
