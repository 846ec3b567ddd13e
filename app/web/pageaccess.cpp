/*
 * Answers yes-or-no questions about what a page may read, write or load, keeping no state of its
 * own. Setting rules come from kelSettingGrants and kelProperty, secrets from SecretRecord and
 * folders from ContentFolders. A file load is decided by combining the document's module folder
 * with the general page-read folders.
 */
#include "app/web/pageaccess.h"

#include "app/core/contentfolders.h"
#include "app/web/pagechannelrelay.h"
#include "app/web/secretrecord.h"
#include "app/web/student.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/data/kelsettinggrants.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace nuvelo {

namespace PageAccess {

namespace {

bool reachesSettings(const kelString& group)
{
    return group.isEmpty() || group == kelDataHolder::kAppSettingsGroup ||
           group == kelDataHolder::kPropertiesGroup;
}

} // namespace

bool isWritableSetting(const kelString& key)
{
    return kelSettingGrants::grantsOutside(key);
}

kelString notWritableText(const kelString& key)
{
    return "Setting not writable from pages: " + key;
}

kelString macroRefusedText(const kelString& key)
{
    return "Setting value with a macro not writable from pages: " + key;
}

bool isReadableGroup(const kelString& group)
{
    static const kelString suffix = "__WEB_STORAGE";
    if (!group.endsWith(suffix))
        return true;
    const Student* primary = Student::primaryStudent();
    // The separator is part of the prefix, so user 7 reads "7__x__WEB_STORAGE" but not
    // "70__x__WEB_STORAGE". Without a primary student every web-storage group is refused.
    return primary && group.startsWith(primary->getUserId() + "__");
}

bool isReadable(const kelString& name, const kelString& group)
{
    if (!isReadableGroup(group))
        return false;
    // A secret setting's name is refused only in groups that reach the settings; the same name in
    // another group stays readable.
    return !(reachesSettings(group) && kelProperty::isSecretSetting(name));
}

kelStringVector secretValues()
{
    return SecretRecord::values();
}

bool revealsSecret(const kelString& text)
{
    if (text.isEmpty())
        return false;
    // Relies on the list holding no empty value, which would be found in every text.
    for (const kelString& secret : secretValues())
        if (text.indexOf(secret) >= 0)
            return true;
    return false;
}

bool isLabPage(const QUrl& address)
{
    return !PageChannelRelay::isHandedText(address) && ContentFolders::isTrustedPage(address);
}

kelString moduleFolderOf(const kelString& path)
{
    // Canonical paths resolve links and "..", so the prefix test below compares real locations; a
    // file that does not exist gives "".
    const QString file = QFileInfo(path.toQString()).canonicalFilePath();
    if (file.isEmpty())
        return kelString();
    for (const kelString& labs : {ContentFolders::downloadLabsFolder(), ContentFolders::baseLabsFolder()}) {
        const QString folder = QFileInfo(labs.toQString()).canonicalFilePath();
        // The added slash keeps a sibling such as /labs2 from matching /labs.
        if (folder.isEmpty() || !file.startsWith(folder + '/'))
            continue;
        const QString rest = file.mid(folder.size() + 1);
        // For /labs/optics/a/index.html the rest is "optics/a/index.html", slash is 6 and the
        // result is /labs/optics.
        const int slash = rest.indexOf('/');
        // A file right in the labs folder belongs to no module.
        return slash <= 0 ? kelString() : kelString::fromQString(folder + '/' + rest.left(slash));
    }
    return kelString();
}

kelStringVector readFolders(const QUrl& document)
{
    kelStringVector folders = ContentFolders::rootsFor(ContentFolders::Use::Read, Action::Origin::Page);
    if (document.isLocalFile()) {
        const kelString module = moduleFolderOf(kelString::fromQString(document.toLocalFile()));
        if (!module.isEmpty())
            folders.push_back(module);
    }
    return folders;
}

bool mayLoadFile(const QUrl& document, const QUrl& file, bool navigation)
{
    if (!file.isLocalFile())
        return false;
    // Lets a page open a lab page of another module, whose folder is not among its own read
    // folders.
    if (navigation && isLabPage(file))
        return true;
    const kelString path = kelString::fromQString(file.toLocalFile());
    return !ContentFolders::confinedPath(path, readFolders(document)).isEmpty();
}

} // namespace PageAccess

} // namespace nuvelo
