/*
 * Decides by canonical path which sub-folders a walk may enter: the constructor bars the source,
 * the destination and the folders above them, then enter and leave keep a stack, and a set
 * matching it, of the folders the walk is inside. Call leave once for each enter that answered
 * true.
 */
#include "tools/authoring/folderwalk.h"

#include <QDir>
#include <QFileInfo>

namespace nuvelo {

namespace {
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    // A path that does not exist has no canonical form, so its cleaned absolute path is used.
    return QDir::cleanPath(resolved.isEmpty() ? info.absoluteFilePath() : resolved);
}

// The folder and every folder above it, up to the root.
void addWithAncestors(QSet<QString>& set, QString path)
{
    for (;;) {
        set.insert(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path || parent.isEmpty())
            return;
        path = parent;
    }
}
} // namespace

FolderWalk::FolderWalk(const QString& source, const QString& destination)
{
    addWithAncestors(mBarred, canonical(source));
    addWithAncestors(mBarred, canonical(destination));
    const QString start = canonical(source);
    mInside.insert(start);
    mPath << start;
}

bool FolderWalk::enter(const QString& folder, QString& target)
{
    target = canonical(folder);
    if (mBarred.contains(target) || mInside.contains(target))
        return false;
    mInside.insert(target);
    mPath << target;
    return true;
}

void FolderWalk::leave()
{
    // The source stays at the bottom of the stack.
    if (mPath.size() > 1)
        mInside.remove(mPath.takeLast());
}

} // namespace nuvelo
