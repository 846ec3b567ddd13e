/*
 * Looks for a rule's file in the model's data folders, in the order dataFolders gives them, and
 * answers with its text or its path. Both searches build paths through pathInFolder, whose empty
 * answer makes them skip a folder.
 */
#include "engine/rules/rulefile.h"

#include "engine/core/modelaccess.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"

#include <QFileInfo>

namespace Vantor {
namespace RuleFile {

namespace {

kelStringVector folders(VisibleModel* visible)
{
    return dataFolders(visible);
}

} // namespace

kelString pathInFolder(const kelString& folder, const kelString& name)
{
    return kelFileUtils::relativePathInFolder(folder, name);
}

bool readText(VisibleModel* model, const kelString& name, kelString& text)
{
    for (const kelString& folder : folders(model)) {
        const kelString path = pathInFolder(folder, name);
        // A file without text counts as not found, so the search goes on; findExisting would
        // accept the same file.
        if (!path.isEmpty() && kelTextFile::readTextFile(path, text) && !text.isEmpty())
            return true;
        // Drops whatever a failed attempt left behind.
        text.clear();
    }
    return false;
}

kelString findExisting(VisibleModel* model, const kelString& name)
{
    for (const kelString& folder : folders(model)) {
        const kelString path = pathInFolder(folder, name);
        if (!path.isEmpty() && QFileInfo(QString(path)).isFile())
            return path;
    }
    return kelString();
}

} // namespace RuleFile
} // namespace Vantor
