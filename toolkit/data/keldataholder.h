// kelDataHolder: a named text value in a named group of the process-wide
// registry: a slider's position, a text field's content, a calculator's input,
// a module property, an application setting. Content reads them through the
// macros "$$_" [group "::"] name "_$$".
//
// Ownership: a holder made by the registry (getDataHolder with create,
// setDataHolderValue, properties and settings) is owned by the registry;
// others (views, statistics) are owned by whoever made them and only
// referenced. A holder takes its group and name's entry from any other holder;
// an owned holder that loses its entry that way is kept alive (others may
// still hold it) until deleteAllGroups. A holder that changes its name or
// group gives up its old entry, and its destructor removes only its own entry.
//
// The groups "appsettings" and "properties" are the configuration store:
// only kelProperty's operations change them. The generic setters here refuse
// them, and only configuration holders can be entered there.
//
// Origin: every value keeps the origin of whoever wrote it (ActionOrigin:
// installed content, a downloaded module, a page, the command line, the
// user). A write takes the weakest origin of what made it: the performing
// origin of the action that writes, and every value that took part in what
// was read meanwhile (a holder read, outside text expanded, or a caller's
// note that it read outside text from a file, a process or a server), as
// counted by the innermost derivation scope (one per performed action). So a
// capture, an XML value, an expression or a copy derived from a page's value
// stays the page's.
//
// Outside reads: while the reading origin is outside (the performing origin,
// an outside value being expanded, or a value of outside origin read in the
// current derivation), a secret setting (kelProperty::isSecretSetting), a
// function macro (f{args}: files, the environment, processes) and a holder of
// a group the application's filter keeps from outside text (another user's
// web storage) answer exactly what an absent holder answers: "". The rule is
// in the registry's read (getDataHolderValue and every macro), so it holds
// for every path that reads by name or by macro.
//
// originOfText tells, without running a function macro or reading a secret,
// the weakest origin of the values a text's macros reach: the action manager
// asks it for an action's parameters before any handler runs.
//
// Program holders: the values the program publishes about itself (its
// folders, the module and experiment shown, its versions). Only
// setProgramValue changes them: every other setter (setDataHolderValue,
// setData, a snapshot's load) leaves them as they are and says so once per
// name, no other holder takes their entry, and in the empty group they answer
// before a setting or a property of the same name. So a page, a downloaded
// module or a server's answer can neither move the folders the program works
// in nor make content read another value under their names.
//
// Threads: the registry belongs to the main thread; readers on other threads
// (the text-file thread expands macros in its paths) must not run while it is
// being changed.
#pragma once

#include "toolkit/base/actionorigin.h"
#include "toolkit/data/keldatapacketsource.h"
#include "toolkit/text/kelstring.h"

class kelXMLElement;

class kelDataHolder : public kelDataPacketSource
{
public:
    static constexpr const char* kAppSettingsGroup = "appsettings";
    static constexpr const char* kPropertiesGroup = "properties";
    static constexpr const char* kAllGroups = "ALL_GROUPS";

    kelDataHolder(const kelString& name, const kelString& group, bool ownedByRegistry);
    ~kelDataHolder() override;

    // Appends getData under the default key.
    void getCurrentDataValues(kelDataPacket& packet) override;
    // Appends the holder's name under the default key.
    void getSuggestedDataLabels(kelDataPacket& packet) override;
    kelString getData() override = 0;
    void setData(const kelString& text) override = 0;

    const kelString& getName() const { return mName; }
    const kelString& getGroup() const { return mGroup; }
    bool isOwnedByRegistry() const { return mOwnedByRegistry; }

    // A non-empty name or group replaces the current one (the old entry is
    // given up); then the holder is entered when its name is not empty. False
    // when it is not registered afterwards.
    bool setNameAndGroup(const kelString& name, const kelString& group);
    // Reads "Id"/"Label" as a source, then the name from "DataHolderId", else
    // "Id", else "ViewId", and the group from "DataHolderGroup", and registers.
    void configureDataHolderXML(kelXMLElement* element);
    // Removes the entry of the holder's group and name when it names this holder.
    bool unregisterDataHolder();

    // Installed by the application for names of the form f{args} in the empty group.
    static kelDataHolder* sFunctionEvaluator;

    static bool isReservedGroup(const kelString& group);

    // Hands macro expansion to the XML and text-file layers and the
    // "XML_LOAD_ERROR" holder to the XML layer, which cannot see the data
    // holders. The registry does this on its first use; calling it again
    // puts the hooks back after someone replaced them.
    static void installLayerHooks();

    // The holder entered under group and name; when missing and create is set,
    // a new registry-owned holder with the empty value (not in the reserved groups).
    static kelDataHolder* getDataHolder(const kelString& name, const kelString& group = kelString(),
                                        bool create = false);
    // The value, macro-expanded; "" when nothing is found.
    static kelString getDataHolderValue(const kelString& name, const kelString& group = kelString());
    // Creates the holder when needed and sets its value. Refuses an empty name
    // and the reserved groups (false).
    static bool setDataHolderValue(const kelString& name, const kelString& value,
                                   const kelString& group = kelString());
    // Replaces every macro of the text by its value.
    static kelString expandMacros(const kelString& text);
    // Replaces the macros of text that came from outside: plain references
    // to holders only, never a secret setting or a function macro (those give
    // ""), in the text or in any value it reaches.
    static kelString expandOutsideText(const kelString& text,
                                       nuvelo::ActionOrigin origin = nuvelo::ActionOrigin::Page);
    // While one lives, every expansion on this thread reads with the given
    // origin at most (for text a page or a downloaded module handed in, such
    // as an action's parameters, before it is evaluated).
    class OutsideTextScope
    {
    public:
        explicit OutsideTextScope(nuvelo::ActionOrigin origin = nuvelo::ActionOrigin::Page);
        ~OutsideTextScope();
        OutsideTextScope(const OutsideTextScope&) = delete;
        OutsideTextScope& operator=(const OutsideTextScope&) = delete;
        // Whether a secret or a function macro was refused since it began.
        bool refusedAny() const;

    private:
        int refusalsAtStart_;
        nuvelo::ActionOrigin previous_;
    };
    // While one lives (the innermost one of the thread counts), a value
    // written takes the weakest origin of its cause and of every value read
    // since it began.
    class DerivationScope
    {
    public:
        explicit DerivationScope(nuvelo::ActionOrigin cause);
        ~DerivationScope();
        DerivationScope(const DerivationScope&) = delete;
        DerivationScope& operator=(const DerivationScope&) = delete;
        nuvelo::ActionOrigin origin() const { return origin_; }

    private:
        friend class kelDataHolder;
        DerivationScope* outer_;
        nuvelo::ActionOrigin origin_;
    };
    // Notes that a value of this origin took part in the innermost
    // derivation scope.
    static void noteOrigin(nuvelo::ActionOrigin origin);
    // Notes that outside text took part (a caller that read it from a file,
    // a process or a server): counted as a page's.
    static void noteOutsidePart() { noteOrigin(nuvelo::ActionOrigin::Page); }
    // The origin reads and writes on this thread have right now: the weakest
    // of the performing origin, the outside text being expanded and what
    // took part in the innermost derivation scope.
    static nuvelo::ActionOrigin readingOrigin();
    // Whether outside text took part in the innermost scope, or is being
    // expanded right now, or the performing origin is outside.
    static bool outsideTookPart() { return nuvelo::isOutsideOrigin(readingOrigin()); }
    // The weakest of start and the origins of the values the macros of text
    // reach, nested values included; runs no function macro, reads no secret
    // and changes nothing.
    static nuvelo::ActionOrigin originOfText(const kelString& text, nuvelo::ActionOrigin start);
    // Installed by the application: whether outside text may read the
    // holders of a group. Without a filter every group may be read.
    using GroupFilter = bool (*)(const kelString& group);
    static void setOutsideGroupFilter(GroupFilter readable);

    // setDataHolderValue for a value that came from outside (see above): a
    // page's, or a file's, a process's or a server's text (counted as a
    // page's).
    static bool setOutsideValue(const kelString& name, const kelString& value,
                                const kelString& group = kelString(),
                                nuvelo::ActionOrigin origin = nuvelo::ActionOrigin::Page);

    // Sets a program holder of the empty group (see above), making it one
    // when the name has none yet. For the program object alone.
    static void setProgramValue(const kelString& name, const kelString& value);
    // The value as the program set it, unexpanded; "" when no program holder
    // has the name (never a setting, a property or another holder's value).
    static kelString getProgramValue(const kelString& name);
    bool isProgramHolder() const { return mProgramHolder; }

    // The origin of whoever wrote the value (see above): setOutsideValue and
    // the loads of outside snapshots give theirs, every other setter the
    // reading origin of the moment.
    nuvelo::ActionOrigin getOrigin() const { return mOrigin; }
    void setOrigin(nuvelo::ActionOrigin origin) { mOrigin = origin; }
    // Whether the value came from outside (a page or a downloaded module).
    bool holdsOutsideText() const { return nuvelo::isOutsideOrigin(mOrigin); }

    static kelStringVector getGroupNames(const kelString& prefix = kelString());
    static kelStringVector getDataHolderNames(const kelString& group);
    static kelStringVector getDataHolderNamesInGroups(const kelString& group);
    static void deleteGroup(const kelString& group);
    static void deleteAllGroups();

    // The XML snapshot of the groups (comma-separated, or "ALL_GROUPS") whose
    // holder names begin with the prefix.
    static kelString dataHoldersToXML(const kelString& groups, const kelString& namePrefix = kelString());
    // Sets values from a "DataHolders" element; false for null. Entries of the
    // reserved groups are not taken from here. outsideText marks the values
    // as outside text (a server's or a page's).
    static bool loadDataHoldersXML(kelXMLElement* element, bool onlyExisting, bool outsideText = false);
    // Writes the snapshot with the text-file layer (no compression; a key
    // enciphers it), which expands macros in the path. A caller whose path
    // comes from content, a page or a data holder names the folder the file
    // belongs in: the expanded path must then lie inside it, or nothing is
    // written and the result is false.
    static bool saveDataHoldersToFile(const kelString& groups, const kelString& path, const kelString& key,
                                      const kelString& namePrefix = kelString(),
                                      const kelString& allowedFolder = kelString());
    // Reads and applies a snapshot file (the key opens an enciphered one);
    // false, changing nothing, when it cannot be read or parsed, or when an
    // allowed folder is named and the path does not lie inside it. A file
    // whose path content chose (an allowed folder is named) gives outside
    // text.
    static bool loadDataHoldersFromFile(const kelString& path, const kelString& key, bool onlyExisting,
                                        const kelString& allowedFolder = kelString());
    static void escapeSnapshotText(kelString& text);

protected:
    // For the configuration holders, the only ones the reserved groups take.
    struct ConfigStore {};
    kelDataHolder(const kelString& name, const kelString& group, ConfigStore);
    // For the program holders (see above).
    struct ProgramStore {};
    kelDataHolder(const kelString& name, ProgramStore);

private:
    friend class kelDataHolderRegistry;

    kelString mName;
    kelString mGroup;
    bool mOwnedByRegistry = false;
    bool mConfigHolder = false;
    bool mProgramHolder = false;
    nuvelo::ActionOrigin mOrigin = nuvelo::ActionOrigin::InstalledContent;
};
