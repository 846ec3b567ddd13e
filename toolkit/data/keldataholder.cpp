/*
 * Reads, writes and expands the named text values of the registry, and keeps track of how far the
 * source of each text is trusted. An expansion goes through resolveMacro to getDataHolderValue,
 * which expands the value it finds in the same way, so the checks there apply again at each nested
 * level. Three pieces of per-thread state steer this: the origin of the outside text being
 * expanded, the innermost derivation scope and the probing flag. readingOrigin combines the first
 * two with the performing origin; refusedRead uses the result to refuse reads, and
 * setDataHolderValue stamps it on what is written. The scope objects restore the state they
 * replaced, so they must end in the reverse order of their creation.
 */
#include "toolkit/data/keldataholder.h"

#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholderimp.h"
#include "toolkit/data/keldataholderregistry.h"
#include "toolkit/data/keldataholdersnapshot.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/kelmacroexpander.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/time/keltimestamp.h"
#include "toolkit/xml/kelxmlelement.h"
#include "toolkit/text/kelmacrohook.h"
#include "toolkit/xml/xmlhooks.h"

#include <set>

// While this is null, isFunctionCall is false for everything, and a name such as f{a} is looked up
// like any other name.
kelDataHolder* kelDataHolder::sFunctionEvaluator = nullptr;

namespace {

const char* const kXMLLoadErrorHolder = "XML_LOAD_ERROR";

kelDataHolderRegistry& registry() { return kelDataHolderRegistry::instance(); }

// A name the installed function evaluator answers: f{args}.
bool isFunctionCall(const kelString& name)
{
    return kelDataHolder::sFunctionEvaluator && name.indexOf('{') >= 0 && name.endsWith('}');
}

using nuvelo::ActionOrigin;

// The weakest origin of the outside text being expanded on this thread:
// every value reached meanwhile is read with it at most.
thread_local ActionOrigin tOutsideOrigin = ActionOrigin::InstalledContent;
// How many macros outside reads were refused on this thread.
thread_local int tOutsideRefusals = 0;
// The innermost derivation scope of this thread.
thread_local kelDataHolder::DerivationScope* tDerivation = nullptr;
// Whether originOfText is looking at a text: nothing is run or read but
// holders' values.
thread_local bool tProbing = false;
// What outside text may not read (set once by the application).
kelDataHolder::GroupFilter sOutsideGroupFilter = nullptr;

bool readsAsOutside()
{
    return nuvelo::isOutsideOrigin(kelDataHolder::readingOrigin());
}

bool keptFromOutside(const kelString& group)
{
    // The empty group passes here; holderFromAnyGroup applies the filter to the groups it falls
    // back to.
    return sOutsideGroupFilter && !group.isEmpty() && !sOutsideGroupFilter(group);
}

bool reachesSettings(const kelString& group)
{
    // The empty group counts because a lookup without a group also asks kelProperty, so a secret
    // could be reached without naming its group.
    return group.isEmpty() || kelDataHolder::isReservedGroup(group);
}

// What a reader of the reading origin may not have: it is answered as an
// absent holder is, whatever the value. A probe (originOfText) runs no
// function macro and reads no secret for anyone.
bool refusedRead(const kelString& group, const kelString& name)
{
    // An inside reader is refused nothing, but a probe goes on to the tests below whatever its
    // origin.
    if (!tProbing && !readsAsOutside())
        return false;
    // A name of the form f{args} is a call only in the empty group; elsewhere it is a plain name.
    // The group filter is left out while probing, so that originOfText can still learn the origin
    // of a value in a filtered group that the text names.
    const bool refused = (group.isEmpty() && isFunctionCall(name)) ||
                         (reachesSettings(group) && kelProperty::isSecretSetting(name)) ||
                         (!tProbing && keptFromOutside(group));
    // Refusals of a probe are not counted, because OutsideTextScope::refusedAny must report only
    // what a real expansion was denied.
    if (refused && !tProbing)
        ++tOutsideRefusals;
    return refused;
}

kelString resolveMacro(const kelString& group, const kelString& name)
{
    // The built-in names count in any group.
    const kelString lower = name.toLower();
    // The built-in names are answered before any lookup and in any letter case, so a macro cannot
    // reach a holder called "Platform"; a direct getDataHolderValue can.
    if (lower == "timestamp")
        return kelTimestamp::now(true).getText();
    if (lower == "platform")
        return kelTools::platformTag();
    // This closes the recursion: the value found there is expanded with resolveMacro again.
    return kelDataHolder::getDataHolderValue(name, group);
}

// The first holder of the name in the other groups, in ascending order,
// leaving out the configuration store: the empty group's fallback.
kelDataHolder* holderFromAnyGroup(const kelString& name)
{
    const bool outside = readsAsOutside();
    for (const auto& group : registry().groups()) {
        // A filtered group is passed over instead of ending the search. If groups "a" and "b" both
        // hold "x" and "a" is kept from outside text, an outside reader gets the holder from "b".
        if (group.first.isEmpty() || kelDataHolder::isReservedGroup(group.first) ||
            (outside && keptFromOutside(group.first)))
            continue;
        const auto it = group.second.find(name);
        // The first holder found is the answer even when its value is empty; later groups are not
        // tried.
        if (it != group.second.end())
            return it->second;
    }
    return nullptr;
}

// A holder's value (read once: some holders compute it) and the holder.
struct Read
{
    // Null when nothing was found, which expanded turns into the empty string without noting an
    // origin.
    kelDataHolder* holder = nullptr;
    kelString value;
};

Read readHolder(kelDataHolder* holder)
{
    return {holder, holder ? holder->getData() : kelString()};
}

// The value expanded with its holder's origin at most, which takes part in
// what is derived from it.
kelString expanded(const Read& read)
{
    if (!read.holder)
        return kelString();
    // Noted before the expansion, so that inside a derivation scope the macros nested in the value
    // are already read with the weaker origin.
    kelDataHolder::noteOrigin(read.holder->getOrigin());
    // noteOrigin has no effect without a derivation scope, so an outside value also needs the
    // scope that expandOutsideText opens; otherwise its nested macros could be read with the
    // reader's stronger origin.
    if (!read.holder->holdsOutsideText())
        return kelDataHolder::expandMacros(read.value);
    return kelDataHolder::expandOutsideText(read.value, read.holder->getOrigin());
}

// A path from content is taken only as a plain path inside its folder: no
// file URL and no macro left for the text-file layer to expand again.
bool isConfined(const kelString& path, const kelString& folder)
{
    return !path.startsWith("file:") && !kelMacroHook::holdsMacro(path)
        && kelFileUtils::isPathInFolder(path, folder);
}

// The holders the program publishes: they keep the value it gave them.
class ProgramHolder : public kelDataHolderImp
{
public:
    explicit ProgramHolder(const kelString& name) : kelDataHolderImp(name, ProgramStore{}) {}
    // Covers callers that hold the pointer and bypass setDataHolderValue; setByProgram is the way
    // past it.
    void setData(const kelString&) override { refuseChange(getName()); }
    void setByProgram(const kelString& text) { storeValue(text); }

    // One line per name, however often content tries.
    static void refuseChange(const kelString& name)
    {
        static std::set<kelString> told;
        if (told.insert(name).second)
            qWarning("Refused to change the data holder \"%s\": the program sets it.", name.constData());
    }
};

// setProgramValue casts the result to ProgramHolder, so isProgramHolder must stay true only for
// objects of that class.
kelDataHolder* programHolder(const kelString& name)
{
    kelDataHolder* holder = registry().find(name, kelString());
    return holder && holder->isProgramHolder() ? holder : nullptr;
}

// A snapshot's value keeps the origin it was stored with.
void setWithOrigin(const kelString& group, const kelString& name, const kelString& value, ActionOrigin origin)
{
    // The stored origin can weaken the value but not strengthen it: an entry marked
    // InstalledContent that is loaded while the reading origin is Page ends as Page.
    kelDataHolder::setOutsideValue(name, value, group, origin);
}

} // namespace

kelDataHolder::kelDataHolder(const kelString& name, const kelString& group, bool ownedByRegistry)
    : mName(name), mGroup(group), mOwnedByRegistry(ownedByRegistry)
{
    setDataHolderFlag(true);
    // Empty arguments keep the name and group just initialised, so this call only enters the
    // holder. The derived part is not built yet, so entering must not call getData or setData,
    // which are pure virtual here.
    setNameAndGroup(kelString(), kelString());
}

kelDataHolder::kelDataHolder(const kelString& name, const kelString& group, ConfigStore)
    : mName(name), mGroup(group), mOwnedByRegistry(true), mConfigHolder(true)
{
    setDataHolderFlag(true);
    // mConfigHolder is set in the initialiser list because entering a reserved group depends on
    // it; setting it after this call would be too late.
    setNameAndGroup(kelString(), kelString());
}

kelDataHolder::kelDataHolder(const kelString& name, ProgramStore)
    : mName(name), mOwnedByRegistry(true), mProgramHolder(true)
{
    setDataHolderFlag(true);
    // The group stays empty, which is where programHolder looks for these holders.
    setNameAndGroup(kelString(), kelString());
}

kelDataHolder::~kelDataHolder() { unregisterDataHolder(); }

void kelDataHolder::getCurrentDataValues(kelDataPacket& packet) { packet.addString(getData()); }

void kelDataHolder::getSuggestedDataLabels(kelDataPacket& packet) { packet.addString(mName); }

bool kelDataHolder::setNameAndGroup(const kelString& name, const kelString& group)
{
    // An empty argument means "keep", so this method cannot clear a name or a group;
    // configureDataHolderXML assigns the members itself for that reason.
    const kelString newName = name.isEmpty() ? mName : name;
    const kelString newGroup = group.isEmpty() ? mGroup : group;
    if (newName != mName || newGroup != mGroup) {
        // Must run before the members change, because the old entry is looked up by the old name
        // and group. If the new entry is then refused, the holder keeps its new name and has no
        // entry at all.
        unregisterDataHolder();
        mName = newName;
        mGroup = newGroup;
    }
    // Runs even when nothing changed, so a holder that lost its entry to another one can claim it
    // back.
    return registry().enter(this);
}

void kelDataHolder::configureDataHolderXML(kelXMLElement* element)
{
    if (!element)
        return;
    configureSourceXML(element);
    kelString name;
    // The first tag present decides, even with empty text: an empty DataHolderId beside an Id of
    // "a" leaves the holder without a name.
    for (const char* tag : {"DataHolderId", "Id", "ViewId"}) {
        if (kelXMLElement* child = element->getChild(tag)) {
            name = child->getText(false);
            break;
        }
    }
    const kelString group = element->getChildText("DataHolderGroup");
    // The old entry goes while the members still name it. They are then overwritten directly, so
    // that an empty name or group in the element really replaces the old one.
    unregisterDataHolder();
    mName = name;
    mGroup = group;
    // A holder without a name is left unregistered silently; only a named one that was refused
    // raises an alert.
    if (setNameAndGroup(kelString(), kelString()) || mName.isEmpty())
        return;
    // Chooses between the two reasons for a refusal: the name belongs to a program holder, or else
    // the group is reserved.
    if (mGroup.isEmpty() && programHolder(mName))
        kelTools::alert("Data Holder Error", "The data holder \"" + mName + "\" is set by the program; this one was not registered.");
    else
        kelTools::alert("Data Holder Error", "The data-holder group \"" + mGroup
                                           + "\" is reserved for the application's configuration; \""
                                           + mName + "\" was not registered.");
}

bool kelDataHolder::unregisterDataHolder()
{
    return !mName.isEmpty() && registry().remove(this, mName, mGroup);
}

void kelDataHolder::installLayerHooks()
{
    kelMacroHook::setExpander(&kelDataHolder::expandMacros);
    kelXMLHooks::setLoadErrorSink([](const kelString& message) {
        // Goes through the ordinary setter, so the message lands in the empty group and carries
        // the reading origin of the moment.
        kelDataHolder::setDataHolderValue(kXMLLoadErrorHolder, message);
    });
}

bool kelDataHolder::isReservedGroup(const kelString& group)
{
    return group == kAppSettingsGroup || group == kPropertiesGroup;
}

kelDataHolder* kelDataHolder::getDataHolder(const kelString& name, const kelString& group, bool create)
{
    // The lookup comes before the reserved-group test, so existing configuration holders are found
    // here although none can be created.
    if (kelDataHolder* holder = registry().find(name, group))
        return holder;
    if (!create || name.isEmpty() || isReservedGroup(group))
        return nullptr;
    // The constructor enters the new holder in the registry, which owns it; the caller must not
    // delete it.
    return new kelDataHolderImp(name, group, true);
}

kelString kelDataHolder::getDataHolderValue(const kelString& name, const kelString& group)
{
    // Has to stand before every lookup, since a refused name must look the same as a missing one,
    // whether or not it has a value.
    if (refusedRead(group, name))
        return kelString();
    // Properties and settings come back expanded already.
    if (group == kPropertiesGroup)
        return kelProperty::getProperty(name);
    // A named group is final: a missing or empty value there does not fall back to properties or
    // other groups.
    if (!group.isEmpty())
        return expanded(readHolder(registry().find(name, group)));
    if (isFunctionCall(name)) {
        // The evaluator takes the whole call as its data and then gives the result through
        // getData, so these two steps belong together in this order.
        sFunctionEvaluator->setData(name);
        return expandMacros(sFunctionEvaluator->getData());
    }
    // One lookup of the empty group serves both the program's holder and
    // the plain one, which a setting or a property of the name overrides.
    kelDataHolder* plain = registry().find(name, kelString());
    // Returns even when the program's value is empty, so no setting or holder of another group can
    // stand in for it.
    if (plain && plain->isProgramHolder())
        return expanded(readHolder(plain));
    const kelString property = kelProperty::getProperty(name);
    // An empty property counts as not set and lets the plain holder answer.
    if (!property.isEmpty())
        return property;
    // An empty plain value counts as missing too. If "x" is empty in the empty group and "5" in
    // group "a", the answer is "5", noted and expanded with the origin of the holder in "a".
    Read read = readHolder(plain);
    if (read.value.isEmpty())
        read = readHolder(holderFromAnyGroup(name));
    return expanded(read);
}

bool kelDataHolder::setDataHolderValue(const kelString& name, const kelString& value, const kelString& group)
{
    if (name.isEmpty() || isReservedGroup(group))
        return false;
    kelDataHolder* holder = getDataHolder(name, group, true);
    if (!holder)
        return false;
    // Tested here although setData of such a holder changes nothing, because the lines below would
    // still restamp its origin and report success.
    if (holder->isProgramHolder()) {
        ProgramHolder::refuseChange(name);
        return false;
    }
    holder->setData(value);
    // Taken after setData, so an origin noted while the value is being set counts as well. The old
    // origin is replaced, so a holder that once held a page's text can become inside text again.
    holder->setOrigin(readingOrigin());
    return true;
}

void kelDataHolder::setProgramValue(const kelString& name, const kelString& value)
{
    if (name.isEmpty())
        return;
    auto* holder = static_cast<ProgramHolder*>(programHolder(name));
    // The new holder enters itself and takes the entry of a plain holder with the same name.
    if (!holder)
        holder = new ProgramHolder(name);
    holder->setByProgram(value);
    // Fixed instead of taken from readingOrigin, so a value the program sets during an outside
    // action is still expanded as installed content.
    holder->setOrigin(ActionOrigin::InstalledContent);
}

kelString kelDataHolder::getProgramValue(const kelString& name)
{
    kelDataHolder* holder = programHolder(name);
    return holder ? holder->getData() : kelString();
}

bool kelDataHolder::setOutsideValue(const kelString& name, const kelString& value, const kelString& group,
                                    ActionOrigin origin)
{
    if (!setDataHolderValue(name, value, group))
        return false;
    // Found without create, because the successful write above has just made or found it.
    kelDataHolder* holder = getDataHolder(name, group);
    holder->setOrigin(nuvelo::lessTrusted(holder->getOrigin(), origin));
    return true;
}

kelString kelDataHolder::expandMacros(const kelString& text)
{
    // Opens no scope of its own, so a call made inside an OutsideTextScope is refused the same
    // reads as the text around it.
    return kelMacroExpander::expand(text, resolveMacro);
}

kelDataHolder::OutsideTextScope::OutsideTextScope(ActionOrigin origin)
    : refusalsAtStart_(tOutsideRefusals), previous_(tOutsideOrigin)
{
    // Nested scopes can only weaken: one for InstalledContent opened inside one for Page still
    // reads as Page.
    tOutsideOrigin = nuvelo::lessTrusted(tOutsideOrigin, origin);
    noteOrigin(origin);
}

kelDataHolder::OutsideTextScope::~OutsideTextScope() { tOutsideOrigin = previous_; }

// The counter is compared, not reset, so refusals in nested scopes count for the outer one too: 3
// at the start and 4 now means one was refused. Ask on the thread that made the scope.
bool kelDataHolder::OutsideTextScope::refusedAny() const { return tOutsideRefusals != refusalsAtStart_; }

kelDataHolder::DerivationScope::DerivationScope(ActionOrigin cause) : outer_(tDerivation), origin_(cause)
{
    // The scope starts from its cause alone and hands nothing to the outer one when it ends, so
    // what is read inside it does not weaken what the outer scope writes later.
    tDerivation = this;
}

kelDataHolder::DerivationScope::~DerivationScope() { tDerivation = outer_; }

void kelDataHolder::noteOrigin(ActionOrigin origin)
{
    // Without a living scope the note is dropped.
    if (tDerivation)
        tDerivation->origin_ = nuvelo::lessTrusted(tDerivation->origin_, origin);
}

ActionOrigin kelDataHolder::readingOrigin()
{
    // One weak part is enough: an installed action that expands no outside text but has read a
    // page's value in its derivation reads and writes as Page.
    ActionOrigin origin = nuvelo::lessTrusted(nuvelo::PerformingOrigin::current(), tOutsideOrigin);
    return tDerivation ? nuvelo::lessTrusted(origin, tDerivation->origin_) : origin;
}

ActionOrigin kelDataHolder::originOfText(const kelString& text, ActionOrigin start)
{
    if (!kelMacroHook::holdsMacro(text))
        return start;
    // Collects the origins noted during the expansion below, and keeps them out of the caller's
    // own derivation.
    const DerivationScope scope(start);
    const bool wasProbing = tProbing;
    tProbing = true;
    // The expanded text is dropped; only the origins noted on the way matter.
    kelMacroExpander::expand(text, resolveMacro);
    // Restores the earlier state instead of clearing it, so a probe inside another probe does not
    // end the outer one.
    tProbing = wasProbing;
    return scope.origin();
}

void kelDataHolder::setOutsideGroupFilter(GroupFilter readable) { sOutsideGroupFilter = readable; }

kelString kelDataHolder::expandOutsideText(const kelString& text, ActionOrigin origin)
{
    // Lives until the expansion has returned, so values reached through other values are covered
    // too.
    OutsideTextScope scope(origin);
    return kelMacroExpander::expand(text, resolveMacro);
}

kelStringVector kelDataHolder::getGroupNames(const kelString& prefix)
{
    kelStringVector names;
    for (const auto& group : registry().groups())
        if (group.first.startsWith(prefix))
            names.push_back(group.first);
    return names;
}

kelStringVector kelDataHolder::getDataHolderNames(const kelString& group)
{
    kelStringVector names;
    for (const auto& entry : registry().group(group))
        names.push_back(entry.first);
    return names;
}

kelStringVector kelDataHolder::getDataHolderNamesInGroups(const kelString& group)
{
    if (!group.isEmpty())
        return getDataHolderNames(group);
    // Names are gathered group by group, so "x" held in both "a" and "b" is listed twice.
    kelStringVector names;
    for (const auto& entries : registry().groups())
        for (const auto& entry : entries.second)
            names.push_back(entry.first);
    return names;
}

void kelDataHolder::deleteGroup(const kelString& group) { registry().deleteGroup(group); }

void kelDataHolder::deleteAllGroups() { registry().deleteAll(); }

kelString kelDataHolder::dataHoldersToXML(const kelString& groups, const kelString& namePrefix)
{
    return kelDataHolderSnapshot::toXML(groups, namePrefix);
}

bool kelDataHolder::loadDataHoldersXML(kelXMLElement* element, bool onlyExisting, bool outsideText)
{
    // Entries are stored through setWithOrigin and thus setDataHolderValue, which turns away
    // reserved groups and program holders.
    return kelDataHolderSnapshot::apply(element, onlyExisting, setWithOrigin,
                                        outsideText ? ActionOrigin::Page : ActionOrigin::InstalledContent);
}

bool kelDataHolder::saveDataHoldersToFile(const kelString& groups, const kelString& path, const kelString& key,
                                          const kelString& namePrefix, const kelString& allowedFolder)
{
    kelString target = path;
    if (!allowedFolder.isEmpty()) {
        // Expanded here, once, so that what is checked is what is written.
        target = expandMacros(path);
        if (!isConfined(target, allowedFolder))
            return false;
    }
    return kelTextFile::writeTextFile(target, dataHoldersToXML(groups, namePrefix), false, key, kelString());
}

bool kelDataHolder::loadDataHoldersFromFile(const kelString& path, const kelString& key, bool onlyExisting,
                                            const kelString& allowedFolder)
{
    if (allowedFolder.isEmpty())
        return kelDataHolderSnapshot::applyFile(path, key, onlyExisting, setWithOrigin);
    // Unlike saving, the path is not expanded here first, so with an allowed folder a path that
    // holds any macro is refused.
    if (!isConfined(path, allowedFolder))
        return false;
    return kelDataHolderSnapshot::applyFile(path, key, onlyExisting, setWithOrigin, ActionOrigin::Page);
}

void kelDataHolder::escapeSnapshotText(kelString& text) { kelDataHolderSnapshot::escapeGroupName(text); }
