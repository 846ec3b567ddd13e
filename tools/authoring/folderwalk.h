// FolderWalk: which sub-folders a walk down a folder tree may enter, for
// every authoring tool that walks a folder (the folder copy of copy_dir, the
// content action "copydir" and the chapter preparation's common-folder
// copies).
//
// Folder links are followed, as the file system has them, except where
// following one would loop or copy the copy into itself: a sub-folder whose
// canonical path is the walk's source, its destination, a folder above
// either, or a folder the walk is already inside (kept as a set of canonical
// paths on the way down) is refused. A real sub-folder is never refused, so
// only a link, or a bind mount, can be.
//
// One walk serves one copy, on the caller's thread.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace nuvelo {

class FolderWalk
{
public:
    // Both folders as given; the destination is made before the walk starts.
    FolderWalk(const QString& source, const QString& destination);

    // Enters `folder` (a sub-folder of the one being walked) when it may be
    // entered; else false, with `target` the canonical folder it leads to.
    bool enter(const QString& folder, QString& target);
    // Leaves the folder entered last.
    void leave();

private:
    QSet<QString> mBarred; // the source, the destination and every folder above them
    QSet<QString> mInside;
    QStringList mPath; // the folders entered, in order
};

} // namespace nuvelo
