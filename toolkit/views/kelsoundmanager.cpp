/*
 * Resolves sound names to files and keeps the loaded ones in a map. loadLabSounds resets the
 * folder list and the unprotected sounds, then passes each description to loadFromXML, which hands
 * every declaration to addSound. Playing looks in the map first and then in the folders. Each name
 * is joined to a folder through pathInFolder, whose empty result means refused, so a new lookup
 * must go through it as well.
 */
#include "toolkit/views/kelsoundmanager.h"

#include "toolkit/base/guimode.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/views/kelsoundplayer.h"
#include "toolkit/xml/kelxmlelement.h"

namespace {

kelSoundManager* sInstance = nullptr;

// fileExists also accepts folders, as loadFromXML relies on, so they are ruled out separately. The
// empty path of a refused name fails here too, which is why play() needs no check of its own.
bool isFile(const kelString& path)
{
    return !path.isEmpty() && kelFileUtils::fileExists(path) && !kelFileUtils::isFolder(path);
}

} // namespace

kelSound::kelSound(kelSoundPlayer& player) : player_(player) {}

kelSound::~kelSound() = default;

bool kelSound::load(const kelString& path)
{
    if (!isFile(path))
        return false;
    // The old clip goes before the new one is made, so a refused file leaves this sound silent
    // instead of playing the earlier one.
    clip_.reset();
    clip_ = player_.makeClip(path);
    return clip_ != nullptr;
}

void kelSound::play()
{
    if (clip_)
        clip_->play();
}

kelSoundManager::kelSoundManager(const kelString& baseFolder,
                                 std::unique_ptr<kelSoundPlayer> player)
    : baseFolder_(baseFolder), player_(std::move(player))
{
    if (!player_)
        player_ = std::make_unique<kelQSoundPlayer>();
    sInstance = this;
}

kelSoundManager::~kelSoundManager()
{
    // The sounds hold clips of the player, so they go first.
    sounds_.clear();
    protected_.clear();
    // A manager made later may have taken the slot, and its registration must survive the end of
    // this one.
    if (sInstance == this)
        sInstance = nullptr;
}

kelSoundManager* kelSoundManager::instance()
{
    return sInstance;
}

kelSoundManager* kelSoundManager::active()
{
    if (!kelTools::isGuiMode() || kelProperty::getBoolProperty("sound.off"))
        return nullptr;
    return sInstance;
}

void kelSoundManager::clearDirectories()
{
    folders_.clear();
}

void kelSoundManager::addDirectory(const kelString& folder)
{
    folders_.push_back(folder);
}

kelString kelSoundManager::pathInFolder(const kelString& folder, const kelString& name)
{
    return kelFileUtils::relativePathInFolder(folder, name);
}

void kelSoundManager::loadFromXML(const kelXMLElement* element, kelStringVector* unloaded)
{
    if (!element)
        return;
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "Directory");
    for (const kelXMLElement* child : children) {
        kelString folder = child->getText();
        // Trailing slashes are cut before the folder is resolved: "fx//" becomes "fx".
        while (folder.endsWith('/'))
            folder.chop(1);
        const kelString path = pathInFolder(baseFolder_, folder);
        if (!path.isEmpty() && kelFileUtils::fileExists(path))
            addDirectory(path);
    }
    children.clear();
    // Sounds are read after all folders, so a "Sound" also finds its file in a "Directory" that
    // stands below it.
    element->getChildrenWithTags(children, "Sound");
    for (const kelXMLElement* child : children) {
        const kelXMLElement* protectedFlag = child->getChild("Protected");
        const kelString name = child->getChildText("Name");
        const kelString file = child->getChildText("File");
        // A protected name keeps its file: nothing is missing then.
        const bool kept = protected_.count(name) != 0;
        bool loaded = false;
        addSound(name, file, protectedFlag && protectedFlag->getBoolValue(), &loaded);
        if (!kept && !loaded && unloaded)
            unloaded->push_back("The sound file " + file + " of the lab sound '" + name +
                                "' is in none of the sound folders (" + kelString::joinWithCommaSpace(folders_) +
                                "), or it is no sound that can be played.");
    }
}

bool kelSoundManager::addSound(const kelString& name, const kelString& fileName,
                               bool isProtected, bool* loaded)
{
    if (loaded)
        *loaded = false;
    if (protected_.count(name))
        return false;
    // With an empty folder list nothing can lie outside, so the result is true although no file is
    // loaded.
    bool insideSomeFolder = folders_.empty();
    for (const kelString& folder : folders_) {
        const kelString path = pathInFolder(folder, fileName);
        if (path.isEmpty())
            continue;
        insideSomeFolder = true;
        if (!isFile(path))
            continue;
        auto sound = std::make_unique<kelSound>(*player_);
        // A file the player refuses does not end the search, since a later folder may hold a
        // playable one of the same name.
        if (!sound->load(path))
            continue;
        // The entry is replaced only after a successful load, so a failed declaration leaves an
        // earlier sound in place and the name unprotected.
        sounds_[name] = std::move(sound);
        if (isProtected)
            protected_.insert(name);
        if (loaded)
            *loaded = true;
        break;
    }
    return insideSomeFolder;
}

void kelSoundManager::clearUnprotectedSounds()
{
    for (auto it = sounds_.begin(); it != sounds_.end();) {
        if (protected_.count(it->first))
            ++it;
        else
            it = sounds_.erase(it);
    }
}

bool kelSoundManager::play(const kelString& name)
{
    const auto declared = sounds_.find(name);
    if (declared != sounds_.end()) {
        declared->second->play();
        return true;
    }
    for (const kelString& folder : folders_) {
        const kelString path = pathInFolder(folder, name);
        if (isFile(path)) {
            player_->playFile(path);
            return true;
        }
    }
    return false;
}

void kelSoundManager::loadLabSounds(const kelString& moduleFolder, const kelString& labFolder,
                                    const std::vector<const kelXMLElement*>& descriptions,
                                    kelStringVector* unloaded)
{
    // The previous lab's folders and sounds go first. The order of the three folders is the search
    // order: a file in the common sounds wins over one of the same name in the lab.
    clearDirectories();
    clearUnprotectedSounds();
    addDirectory(baseFolder_ + "/labs/common/sounds");
    addDirectory(moduleFolder + "/sounds");
    addDirectory(labFolder + "/sounds");
    // Folders added by one description stay in the list for those after it.
    for (const kelXMLElement* description : descriptions) {
        if (description)
            loadFromXML(description->getChild("LabSounds"), unloaded);
    }
}
