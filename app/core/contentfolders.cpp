#include "app/core/contentfolders.h"

#include "app/core/nuveloapp.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/kelfileutils.h"

#include <QDir>

namespace nuvelo {

namespace ContentFolders {

kelString downloadFolder()
{
    const kelString folder = NuveloApp::downloadDir();
    return folder.isEmpty() ? kelDataHolder::getDataHolderValue("DownloadDir") : folder;
}

kelString moduleFolder()
{
    return NuveloApp::currentModulePath();
}

kelString baseFolder()
{
    return NuveloApp::instance() ? NuveloApp::instance()->getBaseDir()
                                 : kelDataHolder::getDataHolderValue("BaseDir");
}

kelString baseLabsFolder()
{
    const kelString base = baseFolder();
    return base.isEmpty() ? kelString() : kelString(base + "/labs");
}

bool liesIn(const kelString& path, const kelString& folder)
{
    if (path.startsWith("file:") || path.indexOf(kelString("$$_")) >= 0)
        return false;
    return kelFileUtils::isPathInFolder(path, folder);
}

kelString confinedPath(const kelString& path, const kelString& base, const kelStringVector& folders)
{
    if (path.isEmpty())
        return kelString();
    for (const QString& part : path.toQString().replace('\\', '/').split('/'))
        if (part == "..")
            return kelString();
    const bool absolute = QDir::isAbsolutePath(path.toQString());
    if (!absolute && base.isEmpty())
        return kelString();
    const kelString full = absolute ? path : kelString(base + "/" + path);
    for (const kelString& folder : folders)
        if (!folder.isEmpty() && liesIn(full, folder))
            return full;
    return kelString();
}

} // namespace ContentFolders

} // namespace nuvelo
