#include "app/web/labfolders.h"

#include "toolkit/data/keldataholder.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace nuvelo {

namespace LabFolders {

namespace {
kelString labsUnder(const char* holder)
{
    const kelString folder = kelDataHolder::getDataHolderValue(holder, kelString());
    return folder.isEmpty() ? kelString() : kelString(folder + "/labs");
}

QString canonical(const kelString& path)
{
    return QFileInfo(path.toQString()).canonicalFilePath();
}
} // namespace

kelString downloadLabs()
{
    return labsUnder("DownloadDir");
}

kelString baseLabs()
{
    return labsUnder("BaseDir");
}

bool isInside(const kelString& path, const kelString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString file = canonical(path);
    const QString root = canonical(folder);
    if (file.isEmpty() || root.isEmpty())
        return false;
    return file.startsWith(root + QLatin1Char('/'));
}

bool isTrustedAddress(const QUrl& url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return true;
    if (!url.isLocalFile())
        return false;
    const kelString path = kelString::fromQString(url.toLocalFile());
    return isInside(path, downloadLabs()) || isInside(path, baseLabs());
}

kelString currentModule()
{
    return kelDataHolder::getDataHolderValue("CurrentModule", kelString());
}

} // namespace LabFolders

} // namespace nuvelo
