// kelSoundManager: the one process-wide keeper of short named sound effects.
//
// A lab declares its sounds by name in the "LabSounds" element of its
// interface description; views, graphs and the sound action play them by
// name. A name that was never declared still plays when a file of that name
// lies in one of the sound folders. Sounds declared protected keep their first
// file for the rest of the run; every other sound is dropped at the next lab
// load.
//
// Names and file names come from lab content, so they resolve only inside the
// sound folders: a name that is absolute, holds a "." or ".." segment, or
// leads out of a folder through a link plays nothing and is refused. Folders
// named by "Directory" stay inside the base folder the same way.
//
// Ownership: the application owns the one manager, made with the base folder
// on first request; the manager owns its sounds and its player. Its address is
// also kept in a process-wide slot (`instance`), which the destructor clears.
// Callers ask for the manager each time (`active`) and do nothing without one.
// Main (GUI) thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class kelSoundClip;
class kelSoundPlayer;
class kelXMLElement;

// One loaded sound.
class kelSound
{
public:
    explicit kelSound(kelSoundPlayer& player);
    ~kelSound();

    // False when no file exists at the path; otherwise replaces the clip held
    // before with one for the path.
    bool load(const kelString& path);
    void play();

private:
    kelSoundPlayer& player_;
    std::unique_ptr<kelSoundClip> clip_;
};

class kelSoundManager
{
public:
    // Relative "Directory" entries are resolved against `baseFolder`. Without
    // a player the sounds play through QSound. Registers itself as the
    // process-wide manager.
    explicit kelSoundManager(const kelString& baseFolder,
                             std::unique_ptr<kelSoundPlayer> player = nullptr);
    virtual ~kelSoundManager();

    kelSoundManager(const kelSoundManager&) = delete;
    kelSoundManager& operator=(const kelSoundManager&) = delete;

    // The manager registered last, or null.
    static kelSoundManager* instance();
    // The manager callers should play through: null while the setting
    // "sound.off" is on or the graphical application is not running.
    static kelSoundManager* active();

    void clearDirectories();
    // Appends a folder to the search list, without checking that it exists.
    void addDirectory(const kelString& folder);
    const kelStringVector& getDirectories() const { return folders_; }

    // Reads one "LabSounds" element: its "Directory" folders (base folder +
    // "/" + text, added when present) and then its "Sound" declarations, in
    // document order. A null element does nothing. Each declared sound that
    // no folder gives (not there, or not a sound the player reads) adds a
    // line naming it, its file and the folders looked in to `unloaded`.
    void loadFromXML(const kelXMLElement* element, kelStringVector* unloaded = nullptr);

    // Declares `name` as the file `fileName` of the first sound folder that
    // holds it. False when the name is protected (it keeps its file) or the
    // file name leads out of every sound folder; true otherwise, also when no
    // folder holds the file (the name then stays as it was); `loaded`, when
    // given, says whether a file was taken.
    bool addSound(const kelString& name, const kelString& fileName, bool isProtected, bool* loaded = nullptr);
    void clearUnprotectedSounds();

    // Plays the declared sound, else the file of that name from the first
    // sound folder that holds it. False when nothing was started.
    bool play(const kelString& name);

    // What the application does at each lab load: the folders become the
    // common sounds (base folder + "/labs/common/sounds"), the module's
    // ("/sounds") and the lab's ("/sounds"), in that order; unprotected sounds
    // are dropped; then the "LabSounds" child of every interface description
    // is read, in their order; what no folder gives is named in `unloaded`
    // (see loadFromXML).
    void loadLabSounds(const kelString& moduleFolder, const kelString& labFolder,
                       const std::vector<const kelXMLElement*>& descriptions,
                       kelStringVector* unloaded = nullptr);

    bool hasSound(const kelString& name) const { return sounds_.count(name) != 0; }
    bool isProtected(const kelString& name) const { return protected_.count(name) != 0; }

private:
    // folder + "/" + name when the name stays inside the folder; "" otherwise.
    static kelString pathInFolder(const kelString& folder, const kelString& name);

    kelString baseFolder_;
    std::unique_ptr<kelSoundPlayer> player_;
    kelStringVector folders_;
    std::map<kelString, std::unique_ptr<kelSound>> sounds_;
    std::set<kelString> protected_;
};
