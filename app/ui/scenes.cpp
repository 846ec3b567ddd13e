/*
 * Keeps the lab's scene definitions and its ordered scene list, and moves the program from one
 * scene to another. loadSceneList groups the list into sections by experiment, while parseScenes
 * fills a separate store of definitions; the two are joined by scene id. gotoScene turns a target
 * into a list entry, performs the leave actions, loads another experiment if the section differs,
 * configures the actors and performs the enter actions. Actions and listeners may replace the list
 * or the store midway, so it works on copies of entries and action texts and looks definitions up
 * again.
 */
#include "app/ui/scenes.h"

#include "app/core/actionmanagerlink.h"
#include "app/core/labsession.h"
#include "app/core/nuveloapp.h"
#include "app/ui/floatingwindow.h"
#include "app/ui/mainframe.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/usage/kelinstrumentationlog.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <set>

namespace nuvelo {

namespace {

std::map<kelString, std::unique_ptr<SceneDefinition>>& sceneStore()
{
    // The lab's scenes, its current entry and its actors go with it.
    static auto* scenes = LabSession::keep(new std::map<kelString, std::unique_ptr<SceneDefinition>>(),
                                           [](auto&) { clearScenes(); }, LabSession::Stage::Actions);
    return *scenes;
}

// The lab's scene list and what its sections perform on entering and
// leaving: the session's own, gone with the lab's scenes.
struct SceneList
{
    std::vector<SceneSection> sections;
    std::map<kelString, kelStringVector> enterActions;
    std::map<kelString, kelStringVector> leaveActions;
};

SceneList& sceneList()
{
    return LabSession::owned<SceneList>(LabSession::Stage::Actions);
}

std::vector<SceneSection>& sections()
{
    return sceneList().sections;
}

// One entry for the whole process, outside the session's SceneList, so reloading the list leaves
// it as it was. clearScenes resets it and gotoScene sets it.
SceneListEntry& current()
{
    static auto* entry = new SceneListEntry();
    return *entry;
}

// Returns a copy, since the actions may load another experiment and change the table while perform
// is still going through the texts.
kelStringVector sectionActions(const std::map<kelString, kelStringVector>& table,
                               const kelString& section)
{
    const auto found = table.find(section);
    return found == table.end() ? kelStringVector() : found->second;
}

void perform(const kelStringVector& texts)
{
    for (const kelString& text : texts)
        ActionManagerLink::performAction(text, nullptr, LabContentOrigin::get());
}

kelString currentExperiment()
{
    NuveloApp* app = NuveloApp::instance();
    return app ? app->getCurrentExperiment() : kelString();
}

kelString currentModule()
{
    NuveloApp* app = NuveloApp::instance();
    return app ? app->getCurrentModule() : kelString();
}

// Null for an empty or unknown id. The pointer lasts only as long as the store's entry, so look it
// up again after anything that may reload the scenes.
SceneDefinition* definition(const kelString& id)
{
    if (id.isEmpty())
        return nullptr;
    auto found = sceneStore().find(id);
    return found == sceneStore().end() ? nullptr : found->second.get();
}

// Template walks skip a definition already on the path, so a template that
// names itself (directly or through others) is used once.
using Visiting = std::set<const SceneDefinition*>;

// Depth first, templates before the scene's own actors, each id listed once at its first
// appearance. With templates holding A, B and own actors B, C the result is A, B, C.
void collectIds(const SceneDefinition& scene, kelStringVector& ids, Visiting& visiting)
{
    if (!visiting.insert(&scene).second)
        return;
    for (const kelString& templateId : scene.templateIds) {
        if (const SceneDefinition* base = definition(templateId))
            collectIds(*base, ids, visiting);
    }
    for (const auto& entry : scene.actorConfigs) {
        if (std::find(ids.begin(), ids.end(), entry.first) == ids.end())
            ids.push_back(entry.first);
    }
    // The set holds the current path, not everything seen: leaving a definition frees it for
    // another branch. Two templates that share a base therefore both walk it.
    visiting.erase(&scene);
}

// Merges from the most general to the most specific: for a scene with templates T1 and T2 the
// order is T1, T2, then the scene's own config. Changing the order changes which values are merged
// last.
void resolve(const kelString& actorId, const SceneDefinition& scene, ActorConfig& config,
             Visiting& visiting)
{
    if (!visiting.insert(&scene).second)
        return;
    for (const kelString& templateId : scene.templateIds) {
        if (const SceneDefinition* base = definition(templateId))
            resolve(actorId, *base, config, visiting);
    }
    auto own = scene.actorConfigs.find(actorId);
    if (own != scene.actorConfigs.end())
        config.mergeFrom(*own->second);
    visiting.erase(&scene);
}

// Unlike collectIds this drops no duplicates: a base reached through two templates adds its
// actions twice, once for each branch. Only a cycle is cut.
void collectActions(const SceneDefinition& scene, bool enter, kelStringVector& texts,
                    Visiting& visiting)
{
    if (!visiting.insert(&scene).second)
        return;
    for (const kelString& templateId : scene.templateIds) {
        if (const SceneDefinition* base = definition(templateId))
            collectActions(*base, enter, texts, visiting);
    }
    const kelStringVector& own = enter ? scene.enterActions : scene.leaveActions;
    texts.insert(texts.end(), own.begin(), own.end());
    visiting.erase(&scene);
}

// The scene's leave or enter actions, its templates' first, as a copy.
kelStringVector sceneActions(const kelString& sceneId, bool enter)
{
    kelStringVector texts;
    if (const SceneDefinition* scene = definition(sceneId)) {
        Visiting visiting;
        collectActions(*scene, enter, texts, visiting);
    }
    return texts;
}

// A static entry gives firstOf and lastOf something to refer to when the section is out of range
// or empty.
const SceneListEntry& emptyEntry()
{
    static const SceneListEntry entry;
    return entry;
}

// The reference points into the section list and dies with the next loadSceneList, so copy the
// entry if anything may reload the list in between.
const SceneListEntry& firstOf(int section)
{
    if (section < 0 || size_t(section) >= sections().size() || sections()[size_t(section)].empty())
        return emptyEntry();
    return sections()[size_t(section)].front();
}

const SceneListEntry& lastOf(int section)
{
    if (section < 0 || size_t(section) >= sections().size() || sections()[size_t(section)].empty())
        return emptyEntry();
    return sections()[size_t(section)].back();
}

// The index of the entry among all kept entries; -1 when it is not listed.
int flatIndexOf(const SceneListEntry& entry)
{
    int n = 0;
    for (const SceneSection& section : sections()) {
        for (const SceneListEntry& listed : section) {
            // Both fields must match: the position tells apart two entries with the same scene id,
            // and the id guards against a current entry kept from a list since replaced.
            if (listed.position == entry.position && listed.sceneId == entry.sceneId)
                return n;
            ++n;
        }
    }
    return -1;
}

// The words entryForTarget answers in place of a scene id.
const char* const kTargetWords[] = {
    "PREVIOUS_SCENE", "NEXT_SCENE", "FIRST_SCENE_IN_MODULE", "FIRST_SECTION_IN_MODULE", "LAST_SCENE_IN_MODULE",
    "FIRST_SCENE", "FIRST_SCENE_IN_SECTION", "LAST_SCENE", "LAST_SCENE_IN_SECTION", "PREVIOUS_SECTION",
    "FIRST_SCENE_IN_PREVIOUS_SECTION", "LAST_SCENE_IN_PREVIOUS_SECTION", "NEXT_SECTION",
    "FIRST_SCENE_IN_NEXT_SECTION", "LAST_SCENE_IN_NEXT_SECTION", "LAST_SECTION_IN_MODULE"};

// Words are resolved against section s, the previous and next scene against the current entry.
// Text that is none of the words is taken as a scene id. A neighbour beyond either end gives a
// default entry, which gotoScene refuses by its position of -1.
SceneListEntry entryForTarget(const kelString& target, const kelString& oldId, int s)
{
    const int n = int(sections().size());
    if (target == "PREVIOUS_SCENE" || target == "NEXT_SCENE") {
        if (oldId.isEmpty())
            return SceneListEntry();
        const int at = flatIndexOf(current());
        if (at < 0)
            return SceneListEntry();
        // Steps over all kept entries, so the scene after the last of one section is the first of
        // the next. Before the first scene the index is -1, for which sceneEntryAt answers a
        // default entry.
        return sceneEntryAt(target == "NEXT_SCENE" ? at + 1 : at - 1);
    }
    if (target == "FIRST_SCENE_IN_MODULE" || target == "FIRST_SECTION_IN_MODULE")
        return firstOf(0);
    if (target == "LAST_SCENE_IN_MODULE")
        return lastOf(n - 1);
    if (target == "FIRST_SCENE" || target == "FIRST_SCENE_IN_SECTION")
        return firstOf(s);
    if (target == "LAST_SCENE" || target == "LAST_SCENE_IN_SECTION")
        return lastOf(s);
    if (target == "PREVIOUS_SECTION" || target == "FIRST_SCENE_IN_PREVIOUS_SECTION")
        return s > 0 ? firstOf(s - 1) : SceneListEntry();
    if (target == "LAST_SCENE_IN_PREVIOUS_SECTION")
        return s > 0 ? lastOf(s - 1) : SceneListEntry();
    if (target == "NEXT_SECTION" || target == "FIRST_SCENE_IN_NEXT_SECTION")
        return s < n - 1 ? firstOf(s + 1) : SceneListEntry();
    if (target == "LAST_SCENE_IN_NEXT_SECTION")
        return s < n - 1 ? lastOf(s + 1) : SceneListEntry();
    // A section as target means its first scene, so this differs from LAST_SCENE_IN_MODULE, which
    // takes the last scene of the same section.
    if (target == "LAST_SECTION_IN_MODULE")
        return firstOf(n - 1);
    return findSceneEntry(target);
}

void setSceneHolder(const char* name, const kelString& value, const char* group = "scene")
{
    kelDataHolder::setDataHolderValue(name, value, group);
}

// Reads the section and neighbours from current(), so gotoScene must set that first. Where there
// is no previous or next scene or section an empty value is written, so that the value of the
// scene before does not linger.
void publishSceneHolders(const kelString& sceneId, const kelString& oldId)
{
    const SceneListEntry& c = current();
    const int s = c.sectionIndex;
    const int last = int(sections().size()) - 1;
    setSceneHolder("CurrentSection", c.section);
    setSceneHolder("FirstSectionInModule", firstOf(0).section);
    setSceneHolder("LastSectionInModule", lastOf(last).section);
    setSceneHolder("LastVisitedScene", oldId);
    setSceneHolder("FirstSceneInModule", firstOf(0).sceneId);
    setSceneHolder("LastSceneInModule", lastOf(last).sceneId);
    setSceneHolder("FirstSceneInSection", firstOf(s).sceneId);
    setSceneHolder("LastSceneInSection", lastOf(s).sceneId);
    setSceneHolder("FirstScene", firstOf(s).sceneId, "");
    setSceneHolder("LastScene", lastOf(s).sceneId, "");
    const int at = flatIndexOf(c);
    setSceneHolder("PreviousScene", at < 0 ? kelString() : sceneEntryAt(at - 1).sceneId);
    setSceneHolder("NextScene", at < 0 ? kelString() : sceneEntryAt(at + 1).sceneId);
    setSceneHolder("CurrentScene", sceneId);
    setSceneHolder("LastVisitedScene", oldId);
    const bool hasPrevious = s >= 1;
    setSceneHolder("FirstSceneInPreviousSection", hasPrevious ? firstOf(s - 1).sceneId : kelString());
    setSceneHolder("LastSceneInPreviousSection", hasPrevious ? lastOf(s - 1).sceneId : kelString());
    // Either end of the section would do: loadSceneList puts only entries of the same experiment
    // into one section.
    setSceneHolder("PreviousSection", hasPrevious ? lastOf(s - 1).section : kelString());
    const bool hasNext = s < last;
    setSceneHolder("FirstSceneInNextSection", hasNext ? firstOf(s + 1).sceneId : kelString());
    setSceneHolder("LastSceneInNextSection", hasNext ? lastOf(s + 1).sceneId : kelString());
    setSceneHolder("NextSection", hasNext ? firstOf(s + 1).section : kelString());
}

kelStringVector childTexts(const kelXMLElement* element, const char* tag)
{
    kelStringVector texts;
    kelXMLElementVector children;
    element->getChildren(children, {tag});
    for (const kelXMLElement* child : children)
        texts.push_back(child->getText(false));
    return texts;
}

} // namespace

void clearActors()
{
    Actor::clearActors();
}

// Definitions, current entry and actors go together, so no current entry outlives the scenes it
// names. The scene list and the section actions are not touched here.
void clearScenes()
{
    sceneStore().clear();
    current() = SceneListEntry();
    clearActors();
}

bool loadSceneList(const kelString& path)
{
    // Emptied before the file is read: after a failed load hasScenes is false and gotoScene
    // refuses each target, rather than working on the former list.
    sections().clear();
    kelString error;
    std::unique_ptr<kelXMLElement> root(kelXMLDocument::loadRootElement(path, &error));
    if (!root) {
        // A lab without a scene list is usual; one that does not read is the
        // author's to mend.
        if (kelFileUtils::fileExists(path))
            kelTools::alert("Error", "The scene list " + path + " cannot be read: " + error + ".");
        return false;
    }
    kelXMLElementVector scenes;
    root->getChildren(scenes, {"Scene"});
    int position = -1;
    for (const kelXMLElement* scene : scenes) {
        // Counts each Scene element, also those skipped for lack of an experiment. If the second
        // of three is skipped, the kept positions are 0 and 2 while their flat indexes are 0 and
        // 1.
        ++position;
        const kelString section = scene->getChildText("Experiment");
        if (section.isEmpty())
            continue;
        // A section is a run of neighbours, not all entries of an experiment: A, A, B, A makes
        // three sections. Taking the last entry of the last section needs that section to be
        // non-empty, which holds because each new one gets its entry in the same pass.
        if (sections().empty() || sections().back().back().section != section)
            sections().emplace_back();
        SceneListEntry entry;
        entry.sceneId = scene->getChildText("Id");
        entry.section = section;
        entry.position = position;
        entry.sectionIndex = int(sections().size()) - 1;
        // Taken before the entry is added, so the first in a section gets 0.
        entry.indexInSection = int(sections().back().size());
        sections().back().push_back(entry);
    }
    return true;
}

bool loadScenesFile(const kelString& path)
{
    if (path.isEmpty() || !kelFileUtils::fileExists(path))
        return false;
    kelString error;
    std::unique_ptr<kelXMLElement> root(kelXMLDocument::loadRootElement(path, &error));
    if (!root) {
        kelTools::alert("Error", "The scenes file " + path + " cannot be read: " + error + ".");
        return false;
    }
    parseScenes(root.get());
    // Adds to what the store already holds, so the answer is true as soon as any definition is
    // there, even one from an earlier file.
    return !sceneStore().empty();
}

void parseScenes(const kelXMLElement* root)
{
    if (!root)
        return;
    kelXMLElementVector elements;
    root->getChildren(elements, {"Scene"});
    kelXMLElementVector templates;
    root->getChildren(templates, {"SceneTemplate"});
    // Templates follow the scenes whatever their order in the file. As the first definition of an
    // id is kept, a scene wins over a template with the same id.
    elements.insert(elements.end(), templates.begin(), templates.end());

    for (const kelXMLElement* element : elements) {
        const kelString id = element->getChildText("Id");
        if (id.isEmpty()) {
            kelTools::alert("Error", "scene with undefined ID - scene not loaded");
            continue;
        }
        if (sceneStore().count(id)) {
            kelTools::alert("Error", "multiple scenes with same ID:" + id + ".  Duplicate scenes not loaded:");
            continue;
        }
        auto scene = std::make_unique<SceneDefinition>();
        scene->id = id;
        // Decided by the tag name, so "SceneTemplate" sets it. gotoScene does not enter such a
        // definition; it serves through the Template children of others.
        scene->isTemplate = element->getName().toLower().indexOf("template") >= 0;
        scene->templateIds = childTexts(element, "Template");
        kelXMLElementVector actors;
        element->getChildren(actors, {"Actor"});
        for (const kelXMLElement* actor : actors) {
            const kelString actorId = actor->getChildText("Id");
            if (actorId.isEmpty()) {
                kelTools::alert("Error", "undefined actor ID for scene: " + id + ".  Actor config not loaded.");
                continue;
            }
            if (scene->actorConfigs.count(actorId)) {
                kelTools::alert("Error", "multiple definitions for actor ID: " + actorId + " for scene: " + id +
                                             ".  Actor config not loaded.");
                continue;
            }
            scene->actorConfigs[actorId].reset(parseActorConfig(actor));
        }
        scene->enterActions = childTexts(element, "EnterSceneAction");
        scene->leaveActions = childTexts(element, "LeaveSceneAction");
        sceneStore()[id] = std::move(scene);
    }
}

// The caller owns the result; parseScenes hands it to the scene's actor table at once. "Rect" is
// preferred and "ScreenRect" read only in its absence.
ActorConfig* parseActorConfig(const kelXMLElement* element)
{
    auto* config = new ActorConfig();
    const kelXMLElement* rect = element->getChild("Rect");
    if (!rect)
        rect = element->getChild("ScreenRect");
    static_cast<kelRect&>(*config) = kelRect(rect, false);
    config->page = element->getChildText("Page");
    const kelXMLElement* reload = element->getChild("ReloadHtml");
    config->reloadHtml = reload ? reload->getBoolValue() : true;
    config->onLoadJavascript = element->getChildText("OnLoadJavascript");
    config->modelId = element->getChildText("Model");
    const kelXMLElement* visible = element->getChild("Visible");
    config->visible = visible ? visible->getBoolValue() : true;
    // Tells a stated value from the default of true, which the visible field alone cannot show.
    config->visibleSet = visible != nullptr;
    return config;
}

bool isSceneTargetWord(const kelString& target)
{
    // The table must name the same words as entryForTarget; a word added in one place only would
    // be recognised here but not resolved, or the reverse.
    for (const char* word : kTargetWords) {
        if (target == word)
            return true;
    }
    return false;
}

bool hasScenes()
{
    return !sections().empty();
}

// False does not mean that nothing happened. A refusal before the leave actions changes nothing,
// but a later one, such as a scene without a definition, comes after they were performed and
// perhaps another experiment was loaded.
bool gotoScene(const kelString& target)
{
    if (sections().empty())
        return false;
    const kelString oldId = current().sceneId;
    const int s = currentSectionIndex();
    if (s < 0)
        return false;

    // A copy, since the leave actions and the load below may replace the list it came from.
    const SceneListEntry found = entryForTarget(target, oldId, s);
    if (found.position == -1)
        return false;
    const kelString newId = found.sceneId;
    const kelString newSection = found.section;
    const kelString experiment = currentExperiment();
    // Compared with the experiment now loaded, not with the current entry's section, which is
    // empty until a first scene has been entered.
    const bool sectionChange = newSection != experiment;

    if (sectionChange)
        perform(sectionActions(sectionLeaveActions(), experiment));
    perform(sceneActions(oldId, false));
    SceneListEntry entry = found;
    if (sectionChange) {
        // The parts of the action text are separated by "*", so the module and section names are
        // escaped before they are put in.
        ActionManagerLink::performAction("action=loadexperiment*lab=" +
                                         kelTools::escapeForAction(currentModule()) +
                                         "*experiment=" + kelTools::escapeForAction(newSection) +
                                         "*scene=NO_SCENE");
        // The load replaced the list: the entry is looked up again.
        entry = findSceneEntry(newId);
        if (entry.position == -1)
            return false;
    }

    const SceneDefinition* scene = definition(newId);
    if (!scene || scene->isTemplate)
        return false;
    Broadcaster::broadcastGlobal("AboutToEnterScene", Broadcaster::kAllModels,
                                 {{"Scene", newId}, {"OldScene", oldId}});
    // A listener may have loaded another section.
    scene = definition(newId);
    if (!scene)
        return false;
    // Set only after the broadcast: listeners to AboutToEnterScene still find the old entry as
    // current, while the actors, the holders and the enter actions work with the new one.
    current() = entry;

    for (const kelString& actorId : collectActorIds(*scene)) {
        if (actorId.isEmpty())
            continue;
        Actor* actor = Actor::findActor(actorId);
        if (!actor)
            continue;
        // A fresh config for each actor, since resolveActorConfig merges into whatever it is
        // given.
        ActorConfig config;
        resolveActorConfig(actorId, *scene, config);
        actor->applyActorConfig(config, newId);
    }
    publishSceneHolders(newId, oldId);
    kelInstrumentationLog::instance().startScene(newId);

    // Copied before the section's enter actions are performed, since those may replace the
    // definitions. The section's actions come first, then the scene's.
    const kelStringVector enterActions = sceneActions(newId, true);
    if (sectionChange && ActionManagerLink::isInstalled())
        perform(sectionActions(sectionEnterActions(), newSection));
    perform(enterActions);
    Broadcaster::broadcastGlobal("SceneEntered", Broadcaster::kAllModels, {{"Scene", newId}});
    // The window flashes once so that a student sees the scene change.
    if (kelTools::isGuiMode())
        BlinkWindow::blink(MainFrame::instance(true));
    return true;
}

// The first match in list order wins when a scene id is listed more than once.
SceneListEntry findSceneEntry(const kelString& sceneId)
{
    for (const SceneSection& section : sections()) {
        for (const SceneListEntry& entry : section) {
            if (entry.sceneId == sceneId)
                return entry;
        }
    }
    return SceneListEntry();
}

// Walks the sections, taking each size off n until it fits. With sections of 3 and 2 scenes, n = 3
// does not fit the first, becomes 0 and gives the first scene of the second; n = 5 runs past the
// end and gives a default entry.
SceneListEntry sceneEntryAt(int n)
{
    if (n < 0)
        return SceneListEntry();
    for (const SceneSection& section : sections()) {
        if (size_t(n) < section.size())
            return section[size_t(n)];
        n -= int(section.size());
    }
    return SceneListEntry();
}

// Before any scene is entered the section is guessed from the loaded experiment: the first section
// that carries its name. With no match the answer is -1, and gotoScene then refuses.
int currentSectionIndex()
{
    if (current().sectionIndex >= 0)
        return current().sectionIndex;
    const kelString experiment = currentExperiment();
    for (const SceneSection& section : sections()) {
        for (const SceneListEntry& entry : section) {
            if (entry.section == experiment)
                return entry.sectionIndex;
        }
    }
    return -1;
}

const SceneDefinition* findSceneDefinition(const kelString& id)
{
    return definition(id);
}

const std::vector<SceneSection>& sceneSections()
{
    return sections();
}

std::map<kelString, kelStringVector>& sectionEnterActions()
{
    return sceneList().enterActions;
}

std::map<kelString, kelStringVector>& sectionLeaveActions()
{
    return sceneList().leaveActions;
}

const SceneListEntry& currentSceneEntry()
{
    return current();
}

kelStringVector collectActorIds(const SceneDefinition& scene)
{
    kelStringVector ids;
    Visiting visiting;
    collectIds(scene, ids, visiting);
    return ids;
}

// Adds to the config passed in, so start with a new one to get the actor's settings for this scene
// alone. An actor named nowhere in the scene or its templates leaves it unchanged.
void resolveActorConfig(const kelString& actorId, const SceneDefinition& scene, ActorConfig& config)
{
    Visiting visiting;
    resolve(actorId, scene, config, visiting);
}

} // namespace nuvelo
