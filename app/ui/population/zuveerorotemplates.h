// ZuveREroroTemplates: the process-wide store of the crossing tool's panel
// templates, keyed by species and trait ("Frog-Color", "Frog" or ""), read
// from the roots of a lab's interface descriptions, and the template file
// that serves when no stored key fits.
//
// The store owns a copy of each template element; lookups hand out copies
// for the caller to own. The file path comes from the setting
// "zuveeroro.template.path", taken as written (no data-holder macros): it
// must be a relative path that stays inside the labs folder or the base
// folder's "labs" once "." and ".." and links are resolved, else no template
// is read. Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <memory>

class kelXMLElement;

namespace nuvelo {

class ZuveREroroTemplates
{
public:
    static constexpr const char* kPathSetting = "zuveeroro.template.path";
    static constexpr const char* kDefaultPath = "common/templates/ZuveREroro.xml";

    // Stores a copy of each "ZuveREroroTemplate" child under its key,
    // replacing the one stored before under that key.
    static void loadTemplates(const kelXMLElement* root);
    static void clearTemplates();
    static size_t count();
    // Species, then "-" and the trait when both are present; "" without a
    // species.
    static kelString keyOf(const kelXMLElement* element);

    // The stored template of species-trait, else of species, else of "";
    // otherwise the template file under the application's folders.
    static std::unique_ptr<kelXMLElement> findTemplate(const kelString& species,
                                                       const kelString& trait);
    // A copy of the "ZuveREroro" child of the root of the file at path,
    // looked for under labsFolder, then under baseLabsFolder; null for an
    // absolute path, a path with a ".." part, one that leaves the folder
    // through a link, or when nothing fits.
    static std::unique_ptr<kelXMLElement> templateFromFile(const kelString& path,
                                                           const kelString& labsFolder,
                                                           const kelString& baseLabsFolder);
};

} // namespace nuvelo
