/*
 * Checks how lab sounds are declared, found and played, with a player that makes no noise but
 * writes each request to a log. A test builds interface XML from small helpers, loads it into the
 * manager and compares the logged calls with the paths it expects. Loading already makes clips, so
 * the log is emptied between the steps that are to be told apart. The sound folders on disk are
 * test data, and which folder holds a file decides the expected path.
 */
#include "toolkit/views/kelsoundmanager.h"

#include "tests/support/test_paths.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelsoundplayer.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// These constants are built from top to bottom, each from those above it, so their order matters.
const kelString kRoot = kelTest::dataPath("/views/sounds");
const kelString kBaseKelsoundmanager = kRoot + "/base";
const kelString kCommonKelsoundmanager = kBaseKelsoundmanager + "/labs/common/sounds";
const kelString kModule = kRoot + "/module";
const kelString kLab1 = kRoot + "/lab1";
const kelString kLab2 = kRoot + "/lab2";

// What the manager asked of its player, in order: "load <path>" for a clip
// made, "play <path>" for a clip started, "once <path>" for a one-shot play.
struct PlayerLog
{
    std::vector<kelString> calls;
};

// Stands between the manager and the sound device. It writes to a log owned by the fixture, so the
// calls can still be read after the manager has taken over the player.
class RecordingPlayer : public kelSoundPlayer
{
public:
    explicit RecordingPlayer(PlayerLog& log) : log_(log) {}

    // Logged when the clip is made and not when it plays, which lets a test see that a declaration
    // loads its file at once.
    std::unique_ptr<kelSoundClip> makeClip(const kelString& path) override
    {
        log_.calls.push_back("load " + path);
        return std::make_unique<Clip>(log_, path);
    }
    void playFile(const kelString& path) override { log_.calls.push_back("once " + path); }

private:
    class Clip : public kelSoundClip
    {
    public:
        Clip(PlayerLog& log, const kelString& path) : log_(log), path_(path) {}
        void play() override { log_.calls.push_back("play " + path_); }
        // Nothing really sounds, so a clip counts as finished as soon as it is asked.
        bool isFinished() const override { return true; }

    private:
        // A reference, like the player's own, so the log must outlive both the player and its
        // clips.
        PlayerLog& log_;
        kelString path_;
    };
    PlayerLog& log_;
};

std::unique_ptr<kelXMLElement> parse(const kelString& text)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(text, false, false));
    EXPECT_NE(element, nullptr) << text.constData();
    return element;
}

// Leaves out the Protected element when no value is given, so the tests cover a missing flag as
// well as a written one.
kelString sound(const char* name, const char* file, const char* isProtected = nullptr)
{
    kelString text = kelString("<Sound><Name>") + name + "</Name><File>" + file + "</File>";
    if (isProtected)
        text += kelString("<Protected>") + isProtected + "</Protected>";
    return text + "</Sound>";
}

// Puts another element before LabSounds, so the manager has to look for the sounds among the
// children of the interface.
kelString interfaceWith(const kelString& labSounds)
{
    return "<Interface><MainPanel/><LabSounds>" + labSounds + "</LabSounds></Interface>";
}

class SoundManagerTest : public ::testing::Test
{
protected:
    kelSoundManager& manager() { return *manager_; }
    // The calls since the last look.
    std::vector<kelString> takeCalls()
    {
        // The swap leaves the log empty, so the next call returns just what was played or loaded
        // after this one.
        std::vector<kelString> calls;
        calls.swap(log_.calls);
        return calls;
    }
    // Replaces the current lab's sounds as a lab change does. The loading calls are thrown away,
    // so a test's next look at the log starts with its own actions.
    void loadLab(const kelString& lab, const kelString& interfaceText)
    {
        // Held in a local because the manager is handed a bare pointer, which has to stay valid
        // during the load.
        const auto description = parse(interfaceText);
        manager_->loadLabSounds(kModule, lab, {description.get()});
        takeCalls();
    }

    // Declared before the manager, so it is destroyed after it and the references in the player
    // and its clips stay valid.
    PlayerLog log_;
    std::unique_ptr<kelSoundManager> manager_ =
        std::make_unique<kelSoundManager>(kBaseKelsoundmanager, std::make_unique<RecordingPlayer>(log_));
};

using CallsKelsoundmanager = std::vector<kelString>;

TEST_F(SoundManagerTest, NamesResolveInTheOrderCommonModuleLabAndNeverOutsideTheFolders)
{
    loadLab(kLab1, interfaceWith(sound("Bell", "shared.wav") + sound("Chime", "chime.wav")));
    EXPECT_EQ(manager().getDirectories(),
              (kelStringVector{kCommonKelsoundmanager, kModule + "/sounds", kLab1 + "/sounds"}));

    struct Case
    {
        kelString name;
        bool played;
        CallsKelsoundmanager calls;
    };
    const std::vector<Case> cases = {
        // Declared names play their clip, found in the first folder holding it.
        {"Bell", true, {"play " + kCommonKelsoundmanager + "/shared.wav"}},
        {"Chime", true, {"play " + kModule + "/sounds/chime.wav"}},
        // Undeclared file names play once from the first folder holding them.
        {"shared.wav", true, {"once " + kCommonKelsoundmanager + "/shared.wav"}},
        {"chime.wav", true, {"once " + kModule + "/sounds/chime.wav"}},
        {"lab1.wav", true, {"once " + kLab1 + "/sounds/lab1.wav"}},
        // Names are exact.
        {"bell", false, {}},
        {"SHARED.WAV", false, {}},
        {"missing.wav", false, {}},
        {"", false, {}},
        // x.wav lies just above the common sounds folder: a name never leaves it.
        {"../x.wav", false, {}},
        {"./shared.wav", false, {}},
        {kBaseKelsoundmanager + "/labs/common/x.wav", false, {}},
        {kCommonKelsoundmanager + "/shared.wav", false, {}},
    };
    for (const Case& c : cases) {
        // A refused name must return false and also leave the log empty, so the player was never
        // asked.
        EXPECT_EQ(manager().play(c.name), c.played) << c.name.constData();
        EXPECT_EQ(takeCalls(), c.calls) << c.name.constData();
    }
}

// The first lab protects Keep alone; an explicit "false" for Ding counts the same as no flag for
// Drop. The second lab declares Keep and Drop but not Ding, so Keep stays on lab1.wav, Drop moves
// to chime.wav and Ding is gone.
TEST_F(SoundManagerTest, AProtectedSoundSurvivesALabChangeAndOthersAreDropped)
{
    loadLab(kLab1, interfaceWith(sound("Keep", "lab1.wav", "true") + sound("Drop", "lab1.wav")
                                 + sound("Ding", "ding.wav", "false")));
    ASSERT_TRUE(manager().isProtected("Keep"));
    ASSERT_FALSE(manager().isProtected("Ding"));

    // The next lab declares all three names again, with files of its own.
    loadLab(kLab2, interfaceWith(sound("Keep", "lab2.wav") + sound("Drop", "chime.wav")));
    EXPECT_EQ(manager().getDirectories(),
              (kelStringVector{kCommonKelsoundmanager, kModule + "/sounds", kLab2 + "/sounds"}));

    EXPECT_TRUE(manager().play("Keep"));
    EXPECT_TRUE(manager().play("Drop"));
    EXPECT_FALSE(manager().play("Ding"));
    // lab1's folder is gone from the list, yet the protected sound keeps its file.
    EXPECT_EQ(takeCalls(),
              (CallsKelsoundmanager{"play " + kLab1 + "/sounds/lab1.wav", "play " + kModule + "/sounds/chime.wav"}));
    EXPECT_FALSE(manager().hasSound("Ding"));
    // A protected name refuses a new file even through a direct call, and nothing is loaded for
    // it.
    EXPECT_FALSE(manager().addSound("Keep", "shared.wav", false));
    EXPECT_TRUE(takeCalls().empty());
}

// Each case declares the name A, mostly twice, and plays it to see which file won. A second
// declaration wins just when its file can be found and the first isn't protected; a missing or
// outside file leaves the first in place.
TEST_F(SoundManagerTest, ALaterDeclarationReplacesAnEarlierOneUnlessItIsProtected)
{
    struct Case
    {
        const char* label;
        kelString sounds;
        CallsKelsoundmanager played;
    };
    const std::vector<Case> cases = {
        {"second wins", sound("A", "shared.wav") + sound("A", "chime.wav"),
         {"play " + kModule + "/sounds/chime.wav"}},
        {"protected first stays", sound("A", "shared.wav", "True") + sound("A", "chime.wav"),
         {"play " + kCommonKelsoundmanager + "/shared.wav"}},
        // The flag reads like any element boolean: only t or T is true.
        {"yes is not protected", sound("A", "shared.wav", "yes") + sound("A", "chime.wav"),
         {"play " + kModule + "/sounds/chime.wav"}},
        {"missing file keeps the first", sound("A", "shared.wav") + sound("A", "none.wav"),
         {"play " + kCommonKelsoundmanager + "/shared.wav"}},
        {"outside file keeps the first", sound("A", "shared.wav") + sound("A", "../x.wav"),
         {"play " + kCommonKelsoundmanager + "/shared.wav"}},
        {"no file declares nothing", sound("A", "none.wav"), {}},
    };
    for (const Case& c : cases) {
        // A protected sound outlives the loading of another lab, so each case needs a new manager;
        // with a shared one, the protected A of the second case would decide the ones after it.
        manager_ = std::make_unique<kelSoundManager>(kBaseKelsoundmanager, std::make_unique<RecordingPlayer>(log_));
        loadLab(kLab1, interfaceWith(c.sounds));
        // An empty list of expected calls stands for a play() that must return false.
        EXPECT_EQ(manager().play("A"), !c.played.empty()) << c.label;
        EXPECT_EQ(takeCalls(), c.played) << c.label;
    }
}

TEST_F(SoundManagerTest, AddSoundRefusesFileNamesOutsideTheFoldersAndKeepsWhatItHad)
{
    manager().addDirectory(kCommonKelsoundmanager);
    ASSERT_TRUE(manager().addSound("A", "ding.wav", false));
    // Not loaded through loadLab, so the loading call is still in the log.
    EXPECT_EQ(takeCalls(), (CallsKelsoundmanager{"load " + kCommonKelsoundmanager + "/ding.wav"}));

    // The third name would lead back to ding.wav, which the folder does hold, but a path with ".."
    // in it is refused wherever it ends. The second is refused as an absolute path.
    const kelStringVector refused = {"../x.wav", kBaseKelsoundmanager + "/labs/common/x.wav", "sub/../ding.wav", ""};
    for (const kelString& file : refused) {
        EXPECT_FALSE(manager().addSound("A", file, false)) << file.constData();
        // Asks for protection as well, so the checks below show that a refused file leaves neither
        // a sound nor a protected name behind.
        EXPECT_FALSE(manager().addSound("B", file, true)) << file.constData();
    }
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_FALSE(manager().hasSound("B"));
    EXPECT_FALSE(manager().isProtected("B"));
    EXPECT_TRUE(manager().play("A"));
    EXPECT_EQ(takeCalls(), (CallsKelsoundmanager{"play " + kCommonKelsoundmanager + "/ding.wav"}));
    // A name that no folder holds is still accepted, and declares nothing.
    EXPECT_TRUE(manager().addSound("C", "none.wav", false));
    // So a true result from addSound doesn't prove that there is a sound to play; hasSound does.
    EXPECT_FALSE(manager().hasSound("C"));
}

// Directory entries are taken relative to the base folder. Of the five given, two are listed, in
// the order written: extra, and the common folder without its closing slash. The others don't
// exist or lie outside the base folder, whether reached by ".." or by a full path.
TEST_F(SoundManagerTest, DirectoriesAreAddedWhenTheyExistInsideTheBaseFolder)
{
    const auto element = parse("<LabSounds>"
                               "<Directory>extra</Directory>"
                               "<Directory>missing</Directory>"
                               "<Directory>labs/common/sounds/</Directory>"
                               "<Directory>../module/sounds</Directory>"
                               "<Directory>" + kModule + "/sounds</Directory>"
                               + sound("Extra", "extra.wav") + "</LabSounds>");
    manager().loadFromXML(element.get());
    // A null element is accepted and changes nothing: the folders and sounds of the call before
    // are still there.
    manager().loadFromXML(nullptr);
    EXPECT_EQ(manager().getDirectories(), (kelStringVector{kBaseKelsoundmanager + "/extra", kCommonKelsoundmanager}));
    // The sounds are declared after the folders of the same element.
    EXPECT_TRUE(manager().play("Extra"));
    EXPECT_EQ(takeCalls(), (CallsKelsoundmanager{"load " + kBaseKelsoundmanager + "/extra/extra.wav",
                                  "play " + kBaseKelsoundmanager + "/extra/extra.wav"}));
}

TEST_F(SoundManagerTest, StandardFoldersAreListedEvenWhenMissing)
{
    manager().loadLabSounds(kRoot + "/no-module", kRoot + "/no-lab", {nullptr});
    EXPECT_EQ(manager().getDirectories(),
              (kelStringVector{kCommonKelsoundmanager, kRoot + "/no-module/sounds", kRoot + "/no-lab/sounds"}));
    EXPECT_TRUE(manager().play("ding.wav"));
    EXPECT_FALSE(manager().play("lab1.wav"));
}

// active() gives the manager when GUI mode is on and sound.off isn't true, while instance()
// depends on neither. For this property "Yes" counts as true, unlike the Protected flag of a
// sound.
TEST_F(SoundManagerTest, CallersGetTheManagerOnlyWhileSoundIsOnInTheGraphicalApplication)
{
    struct Case
    {
        bool gui;
        const char* soundOff;
        bool available;
    };
    const std::vector<Case> cases = {
        {true, "", true},    {true, "false", true}, {true, "true", false},
        {true, "Yes", false}, {false, "", false},   {false, "false", false},
    };
    // The mode and the property are shared by the whole process, so both are put back after the
    // loop for the tests that follow.
    const bool wasGui = kelTools::isGuiMode();
    for (const Case& c : cases) {
        kelTools::setGuiMode(c.gui);
        kelProperty::setProperty("sound.off", c.soundOff);
        EXPECT_EQ(kelSoundManager::active(), c.available ? manager_.get() : nullptr)
            << c.gui << " " << c.soundOff;
    }
    kelProperty::setProperty("sound.off", "");
    kelTools::setGuiMode(wasGui);

    EXPECT_EQ(kelSoundManager::instance(), manager_.get());
    {
        // The newest manager becomes the instance. When it goes, the instance is null and doesn't
        // fall back to the older manager, though that one still exists.
        kelSoundManager newer(kBaseKelsoundmanager, std::make_unique<RecordingPlayer>(log_));
        EXPECT_EQ(kelSoundManager::instance(), &newer);
    }
    EXPECT_EQ(kelSoundManager::instance(), nullptr);
    // Destroying the older manager, no longer the instance, must leave the null as it is.
    manager_.reset();
    EXPECT_EQ(kelSoundManager::instance(), nullptr);
}

} // namespace

namespace {

// A declared sound that no folder gives is named with its file and the
// folders looked in, so the lab's loader can say so; a sound that is there,
// or a protected name that keeps its file, is not.
TEST_F(SoundManagerTest, DeclaredSoundsThatNoFolderGivesAreNamed)
{
    // Loaded first so that Keep is already protected when it is declared again with a file that
    // doesn't exist.
    loadLab(kLab1, interfaceWith(sound("Keep", "lab1.wav", "true")));
    // Of these four, Gone and Out must be named, in the order declared. There is found in the
    // common folder, and Keep is skipped because it holds on to lab1.wav.
    const auto description = parse(interfaceWith(sound("There", "shared.wav") + sound("Gone", "nosuch.wav") +
                                                 sound("Out", "../../../outside.wav") + sound("Keep", "gone.wav")));
    kelStringVector unloaded;
    // loadFromXML takes the LabSounds element itself, not the interface around it. The list is
    // optional, and messages are added to it through the pointer.
    manager().loadFromXML(description->getChild("LabSounds"), &unloaded);
    takeCalls();
    const kelString folders = kelString::joinWithCommaSpace(manager().getDirectories());
    // A file outside the folders gets the same message as a missing one, with its name as it was
    // written.
    EXPECT_EQ(unloaded, (kelStringVector{
                            "The sound file nosuch.wav of the lab sound 'Gone' is in none of the sound folders (" +
                                folders + "), or it is no sound that can be played.",
                            "The sound file ../../../outside.wav of the lab sound 'Out' is in none of the sound "
                            "folders (" + folders + "), or it is no sound that can be played."}));
    EXPECT_TRUE(manager().hasSound("There"));
}

} // namespace
