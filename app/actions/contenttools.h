// ContentTools: the content-authoring operations that the content actions
// call (copying files and folders, merging tag-filename maps, building scene
// lists, splitting instructions).
//
// The tools live in the authoring layer above the application, which this
// layer cannot include; that layer installs its functions here before the
// program launches (installAuthoringTools). An operation that was not
// installed leaves its action "not carried out". Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

class kelOutputStream;

namespace nuvelo {

struct ContentTools {
    // Copies one file into the destination folder.
    std::function<bool(bool overwrite, kelOutputStream& output, const kelString& sourceFile,
                       const kelString& destinationFolder)>
        copyFile;
    // Copies a folder with wildcard include and exclude lists.
    std::function<bool(bool overwriteFolders, bool overwriteFiles, const kelString& source,
                       const kelString& destination, const kelString& include,
                       const kelString& exclude, bool recurse, kelOutputStream& output)>
        copyDir;
    // Writes one merged map of the map files.
    std::function<bool(const kelStringVector& mapFiles, const kelString& outputFile)> mergeTagFilenameMaps;
    std::function<bool(const kelString& moduleFolder, const kelString& outputName, const kelString& inputName)>
        buildSceneList;
    // Splits the module's instructions into pages; the tag-filename map files
    // it wrote are appended to mapFiles.
    std::function<bool(kelOutputStream& output, bool setSectionCount, const kelString& moduleFolder,
                       const kelString& baseName, const kelString& outputFolder, kelStringVector& mapFiles)>
        splitContent;
};

// Replaces the installed tools.
void installContentTools(const ContentTools& tools);
const ContentTools& contentTools();

} // namespace nuvelo
