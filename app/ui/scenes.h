// Scenes: the steps a student goes through in a lab. A lab module is divided
// into sections (its experiments) and each section into scenes. A scene says
// which actors (views) show, where, with which page or model, and which
// actions run when it is entered and left.
//
// Four process-wide stores, filled by the experiment loader on every load:
// the scene definitions read from the scenes files (owned here), the
// module's ordered scene list (sections of entries), and the current entry
// (the scene last entered; empty after a load) and the sections' enter and
// leave actions. Actors register themselves
// (Actor, toolkit/views/actor.h) while the interface is built.
//
// Navigation (gotoScene) may load another section of the module, which
// replaces all three stores at once. So navigation performs from copies of
// action lists and holds scene ids, never entries or definitions, across
// any action it performs; the new entry is looked up again by id after the
// load. Templates are resolved with a guard: a template already being
// resolved is skipped, so a template that names itself is used once.
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/views/actor.h"

#include <map>
#include <memory>
#include <vector>

class kelXMLElement;

namespace nuvelo {

struct SceneDefinition
{
    kelString id;
    bool isTemplate = false;
    std::map<kelString, std::unique_ptr<ActorConfig>> actorConfigs;
    kelStringVector templateIds;
    kelStringVector leaveActions;
    kelStringVector enterActions;
};

struct SceneListEntry
{
    kelString sceneId;
    kelString section;
    int position = -1;
    int sectionIndex = -1;
    int indexInSection = -1;
};

using SceneSection = std::vector<SceneListEntry>;

// Deletes every definition, resets the current entry and empties the actor
// registry.
void clearScenes();
void clearActors();
// The module's scene list; false when the file gives no root (no sections).
bool loadSceneList(const kelString& path);
// One scenes file; false for an empty path, a missing or broken file, and
// when the store holds no scene afterwards.
bool loadScenesFile(const kelString& path);
// Reads the "Scene" and "SceneTemplate" children of a scenes file's root.
void parseScenes(const kelXMLElement* root);
ActorConfig* parseActorConfig(const kelXMLElement* element);

// Goes to a scene by id or by a target word ("NEXT_SCENE",
// "FIRST_SCENE_IN_SECTION", "LAST_SECTION_IN_MODULE", ...); false when there
// is no such scene or it cannot be entered.
bool gotoScene(const kelString& target);

// True for the words gotoScene takes in place of a scene id.
bool isSceneTargetWord(const kelString& target);
// True when the lab has a scene list with at least one section.
bool hasScenes();

SceneListEntry findSceneEntry(const kelString& sceneId);
// The n-th kept entry over all sections; the empty entry when out of range.
SceneListEntry sceneEntryAt(int n);
int currentSectionIndex();

const SceneDefinition* findSceneDefinition(const kelString& id);
const std::vector<SceneSection>& sceneSections();
// The actions each section (experiment of the module) runs when it is
// entered and when it is left, by section name; the experiment loader fills
// them at a load and navigation performs them at a change of section.
std::map<kelString, kelStringVector>& sectionEnterActions();
std::map<kelString, kelStringVector>& sectionLeaveActions();
const SceneListEntry& currentSceneEntry();

// The actor ids a scene configures, its templates' first; each once.
kelStringVector collectActorIds(const SceneDefinition& scene);
// Merges the templates' configurations of the actor, then the scene's own.
void resolveActorConfig(const kelString& actorId, const SceneDefinition& scene, ActorConfig& config);

} // namespace nuvelo
