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
// Outside text: a value that a page, a server answer or a file that content
// named put into a holder is marked as such. Read back, it expands only plain
// references to other holders: a secret setting (kelProperty::isSecretSetting)
// or a function macro (f{args}: files, the environment, processes) in it, or
// in any holder it reaches, gives "", and so does a holder of a group the
// application's filter keeps from outside text (another user's web storage).
// The mark travels: a value written while outside text took part in what
// was read (a marked holder read, outside text expanded, or a caller's note
// that it read outside text from a file or a server) is marked too, so a
// capture, an XML value, an expression or a copy derived from outside text
// stays outside text. What took part is counted per derivation scope (one
// per performed action); a write with no outside part clears the mark.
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
    static kelString expandOutsideText(const kelString& text);
    // While one lives, every expansion on this thread treats its text as
    // outside text (for text a page or a downloaded module handed in, such
    // as an action's parameters, before it is evaluated).
    class OutsideTextScope
    {
    public:
        OutsideTextScope();
        ~OutsideTextScope();
        OutsideTextScope(const OutsideTextScope&) = delete;
        OutsideTextScope& operator=(const OutsideTextScope&) = delete;
        // Whether a secret or a function macro was refused since it began.
        bool refusedAny() const;

    private:
        int refusalsAtStart_;
    };
    // While one lives (the innermost one of the thread counts), a value
    // written is marked as outside text when outside text took part since it
    // began, or from the start when its cause is outside (a page's action).
    class DerivationScope
    {
    public:
        explicit DerivationScope(bool outsideCause);
        ~DerivationScope();
        DerivationScope(const DerivationScope&) = delete;
        DerivationScope& operator=(const DerivationScope&) = delete;

    private:
        friend class kelDataHolder;
        DerivationScope* outer_;
        bool tookOutsidePart_;
    };
    // Notes that outside text took part in the innermost derivation scope
    // (a caller that read it from a file, a process or a server).
    static void noteOutsidePart();
    // Whether outside text took part in the innermost scope, or is being
    // expanded right now.
    static bool outsideTookPart();
    // Installed by the application: whether outside text may read the
    // holders of a group. Without a filter every group may be read.
    using GroupFilter = bool (*)(const kelString& group);
    static void setOutsideGroupFilter(GroupFilter readable);

    // setDataHolderValue for a value that came from outside (see above).
    static bool setOutsideValue(const kelString& name, const kelString& value,
                                const kelString& group = kelString());

    // Sets a program holder of the empty group (see above), making it one
    // when the name has none yet. For the program object alone.
    static void setProgramValue(const kelString& name, const kelString& value);
    // The value as the program set it, unexpanded; "" when no program holder
    // has the name (never a setting, a property or another holder's value).
    static kelString getProgramValue(const kelString& name);
    bool isProgramHolder() const { return mProgramHolder; }

    // Whether the value came from outside; set by setOutsideValue, the loads
    // of outside snapshots and writes derived from outside text, cleared by
    // every other setDataHolderValue.
    bool holdsOutsideText() const { return mOutsideText; }
    void setOutsideText(bool outside) { mOutsideText = outside; }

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
    bool mOutsideText = false;
};
