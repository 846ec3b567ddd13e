/*
 * Turns a page name into an address in fixed steps: the symbolic tag is replaced, a missing ending
 * is added, and then the name is tried as a file address or refresh, as a web address and last as
 * a module file. The first kind that fits decides. Module files are searched through the labs
 * folders after their parent steps are folded. The tags come from a table in the lab session,
 * which loadTagFilenameMap must have filled before a tag can be found.
 */
#include "app/web/htmlpages.h"

#include "app/core/labsession.h"
#include "app/core/contentfolders.h"
#include "app/web/labfolders.h"
#include "toolkit/base/alert.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QFileInfo>

#include <memory>

namespace nuvelo {

namespace HtmlPages {

namespace {
// The lab's symbolic tags and the files they name.
struct PageTags
{
    std::map<kelString, kelString> fileByTag;
};

std::map<kelString, kelString>& tags()
{
    return LabSession::owned<PageTags>().fileByTag;
}

// The name must end in "$"; the tag is what lies between the first "$" and that last one. Text
// before the tag is kept: "sub/$intro$" with intro mapped to a.html gives "sub/a.html".
kelString expandTag(const kelString& page)
{
    if (page.isEmpty() || page.lastChar() != '$')
        return page;
    const int first = page.indexOf('$');
    const int last = page.size() - 1;
    const kelString tag = page.mid(first + 1, last - first - 1);
    const auto found = tags().find(tag);
    if (found == tags().end()) {
        kelTools::alert("Error", "Unable to find html file for symbolic tag: " + tag);
        return page;
    }
    return page.left(first) + found->second;
}

// The first candidate that exists as a file inside its own labs folder.
kelString findModuleFile(const kelString& page, kelString module, const kelString& folder,
                         kelString* lookedFor)
{
    if (module.isEmpty() || module.toLower() == "currentlab" || module.toLower() == "current_lab")
        module = LabFolders::currentModule();
    kelString tail;
    if (!module.isEmpty())
        tail += module + "/";
    if (!folder.isEmpty())
        tail += folder + "/";
    tail += page;
    // Each miss overwrites lookedFor, so after a failed search it names the candidate of the last
    // folder that was set. Folding comes before the check with liesIn, which therefore judges the
    // path that would really be opened.
    for (const kelString& labs : {ContentFolders::downloadLabsFolder(), ContentFolders::baseLabsFolder()}) {
        if (labs.isEmpty())
            continue;
        const kelString candidate = foldParentFolders(labs + "/" + tail);
        if (QFileInfo(candidate.toQString()).isFile() && ContentFolders::liesIn(candidate, labs))
            return candidate;
        *lookedFor = candidate;
    }
    return kelString();
}
} // namespace

Resolved resolve(const kelString& pageName, const kelString& module, const kelString& folder)
{
    Resolved out;
    out.refresh = pageName == "REFRESH_CURRENT_PAGE";
    kelString page = expandTag(pageName);
    // A dot anywhere in the name counts as an ending: "intro" becomes "intro.html", while
    // "v1.2/intro" stays as it is.
    if (page.indexOf('.') < 0 && page.indexOf("localhost") < 0)
        page += ".html";
    // A refresh also gets an address here, made from the marker name, so callers must test refresh
    // before they use the address.
    if (page.startsWith("file://") || out.refresh) {
        out.address = page.indexOf("file:///") >= 0 ? page : [&] {
            kelString fixed = page;
            fixed.replace("file://", "file:///");
            return fixed;
        }();
        return out;
    }
    out.web = module == "WEB" || page.startsWith("http") || page.startsWith("www.");
    if (out.web) {
        out.address = page.startsWith("http") ? page : kelString("http://" + page);
        return out;
    }
    const kelString file = findModuleFile(page, module, folder, &out.lookedFor);
    // The labs folders may be relative to the working folder (a program
    // started as build/app/core/nuvelo); an address must not be.
    if (!file.isEmpty())
        out.address = kelFileUtils::fileUrl(file);
    return out;
}

kelString foldParentFolders(const kelString& path)
{
    kelString result = path;
    // For "a/b/../c.html" the head is "a/b/" and the tail "/c.html"; the head shrinks to "a",
    // which gives "a/c.html". Each round shortens the text, so the loop ends. If no head would
    // remain, as with "a/../c.html", the path is returned as it stands.
    for (;;) {
        const int at = result.indexOf("../");
        if (at < 0)
            return result;
        kelString head = result.left(at);
        const kelString tail = result.mid(at + 2); // from the "/" on
        if (head.isEmpty() || head.lastChar() != '/')
            return result;
        head.chop(1);
        const int slash = head.lastIndexOf("/");
        head = slash < 0 ? kelString() : head.left(slash);
        if (head.isEmpty())
            return result;
        result = head + tail;
    }
}

void clearTagFilenameMap()
{
    tags().clear();
}

void loadTagFilenameMap(bool clear, const kelString& moduleFolder)
{
    if (clear)
        clearTagFilenameMap();
    const kelString path = moduleFolder + "/tag-filename_map.xml";
    if (!kelFileUtils::fileExists(path))
        return;
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromFile(path));
    if (!root)
        return;
    kelXMLElementVector entries;
    root->getChildren(entries, {"TagFile"});
    // A tag read again replaces the earlier file, so without clear the newest map wins and the
    // other tags stay.
    for (const kelXMLElement* entry : entries)
        tags()[entry->getChildText("Tag")] = entry->getChildText("File");
}

const std::map<kelString, kelString>& tagTable()
{
    return tags();
}

} // namespace HtmlPages

} // namespace nuvelo
