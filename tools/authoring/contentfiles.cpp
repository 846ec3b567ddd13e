// The content file helpers of PrepareChapter: single-file copies, the
// common-folder copy with its alternative-folder pass, the merge of the
// splitter's tag maps and the scene list.
#include "tools/authoring/preparechapter.h"

#include "tools/authoring/authorxml.h"

#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>

namespace nuvelo {

FolderCopy PrepareChapter::copyFile(bool overwriteFiles, kelOutputStream& output,
                                    const kelString& sourceFile, const kelString& destinationFolder)
{
    // "a/b/page.html" splits into folder "a/b" and name "page.html"; a bare "page.html" is looked
    // for in the current folder.
    const int slash = sourceFile.lastIndexOf("/");
    const kelString folder = slash < 0 ? kelString(".") : sourceFile.left(slash);
    const kelString name = slash < 0 ? sourceFile : sourceFile.mid(slash + 1);
    // The file name serves as the include list, and recursion is off, so the folder copy is
    // narrowed to that one name. Folder overwriting is off too, so the destination's other files
    // stay.
    return copyFolder(false, overwriteFiles, folder, destinationFolder, name, kelString(), false, output, false);
}

FolderCopy PrepareChapter::copyFromCommon(const kelString& source, const kelString& destination,
                                          const kelString& includeList, const kelString& excludeList,
                                          bool overwriteFolders, bool overwriteFiles, bool recurse,
                                          kelOutputStream& output)
{
    const FolderCopy common = copyFolder(overwriteFolders, overwriteFiles, source, destination, includeList,
                                         excludeList, recurse, output);
    // The second pass needs both an alternative name and a source path containing "/common";
    // otherwise the first copy's answer is final.
    if (mAlternativeCommon.isEmpty() || source.indexOf("/common") < 0)
        return common;
    // Files of the alternative folder replace those of the common one; an
    // alternative folder holds only what it changes, so a folder it lacks is
    // nothing to copy rather than an error.
    kelString alternative = source;
    // With the alternative "common_b", "labs/common/css" becomes "labs/common_b/css".
    alternative.replace("/common", "/" + mAlternativeCommon);
    if (!kelFileUtils::isFolder(alternative))
        return common;
    FolderCopy both = copyFolder(overwriteFolders, overwriteFiles, alternative, destination, includeList,
                                 excludeList, recurse, output);
    // The two passes answer as one: both must have run, and the failures add up, so 2 in the
    // common folder and 1 in the alternative give 3.
    both.ran = both.ran && common.ran;
    both.failed += common.failed;
    return both;
}

bool PrepareChapter::mergeTagFilenameMaps(const kelStringVector& mapFiles, const kelString& outputFile)
{
    // Callers of this form learn only success or failure; the null pointer means the reason for a
    // failed save is not asked for.
    return mergeTagMaps(mapFiles, outputFile, nullptr);
}

bool PrepareChapter::mergeTagMaps(const kelStringVector& mapFiles, const kelString& outputFile, kelString* reason)
{
    kelXMLElement merged("Tag-FilenameMap");
    for (const kelString& file : mapFiles) {
        std::unique_ptr<kelXMLElement> root(kelXMLElement::fromFile(file));
        // A map that cannot be read or has another root is passed over, and the rest are still
        // merged. If none qualifies, the output is still written, with an empty root element.
        if (!root || root->getName() != "Tag-FilenameMap")
            continue;
        kelXMLElementVector children;
        // The children belong to root, which is deleted at the end of this pass, so merged is
        // given clones and not the elements themselves.
        root->getChildren(children, {"TagFile"});
        for (const kelXMLElement* child : children)
            merged.addChild(child->clone());
    }
    return kelTextFile::saveFile(outputFile, merged.toXMLString(), reason);
}

kelStringVector PrepareChapter::sectionFolders(const kelString& prefix)
{
    // Section_0 may be missing; the first missing later section ends the list.
    kelStringVector sections;
    // With folders 1, 2 and 4 present, the result is Section_1 and Section_2: the missing 0 is
    // tolerated, the missing 3 ends the search, and 4 is not reached.
    for (int n = 0;; ++n) {
        const kelString folder = "Section_" + kelString::fromInt(n);
        if (kelFileUtils::fileExists(prefix + folder))
            sections.push_back(folder);
        else if (n >= 1)
            break;
    }
    // The names come back without the prefix; writeSceneList adds it again to open files and
    // writes the bare name into the list.
    return sections;
}

bool PrepareChapter::buildSceneList(const kelString& moduleFolder, const kelString& outputName,
                                    const kelString& inputName)
{
    // Having no scenes and failing to write both become false here; writeSceneList keeps the two
    // apart.
    return writeSceneList(moduleFolder, outputName, inputName) == SceneList::Written;
}

PrepareChapter::SceneList PrepareChapter::writeSceneList(const kelString& moduleFolder,
                                                         const kelString& outputName,
                                                         const kelString& inputName, kelString* reason)
{
    const kelString prefix = moduleFolder.endsWith('/') ? moduleFolder : moduleFolder + "/";
    // An empty name selects the default, for the input here and for the output below.
    const kelString input = inputName.isEmpty() ? kelString("scenes.xml") : inputName;
    const kelString output = outputName.isEmpty() ? kelString("scene_list.xml") : outputName;

    kelXMLElement list("SceneList");
    for (const kelString& section : sectionFolders(prefix)) {
        // Read by its declared encoding: the list is written as UTF-8.
        AuthorXml file;
        // Document and reader are new for each section, so nothing parsed for one section can show
        // up in the next.
        kelXMLDocument document;
        QString error;
        // A section whose file is missing, undecodable or malformed adds no entries and does not
        // stop the others; its error text is dropped.
        if (!file.read(kelString(prefix + section + "/" + input).toQString(), error) || !file.parseElements(document))
            continue;
        // Not null here, since parseElements answers true only when the document has a root.
        const kelXMLElement* root = document.getRootElement();
        kelXMLElementVector scenes;
        root->getChildren(scenes, {"Scene"});
        for (const kelXMLElement* scene : scenes) {
            // The new elements are handed to their parents through addChild, so nothing is deleted
            // here. A scene with Id 12 in Section_3 yields an entry with Id 12 and Experiment
            // Section_3.
            auto* entry = new kelXMLElement("Scene");
            entry->addChild(new kelXMLElement("Id", scene->getChildText("Id")));
            entry->addChild(new kelXMLElement("Experiment", section));
            list.addChild(entry);
        }
    }
    // Returns before saving, so a list from an earlier run stays as it was.
    if (list.childCount() == 0)
        return SceneList::NoScenes;
    return kelTextFile::saveFile(prefix + output, list.toXMLString(), reason) ? SceneList::Written
                                                                               : SceneList::NotWritten;
}

} // namespace nuvelo
