// AccessMenuItem: one node of an access menu, both a menu (its text is the
// title, its entries the rows) and an entry of its parent menu.
//
// Menus come from three sources: "AccessMenuItem" elements of a lab's
// interface description (nested to any depth), a one-line definition text
// carried by an action ("title##label::action::action##close action"), and
// folder listings (see AccessMenuController::makeDirectoryMenu), whose
// entries carry the full path of the file or folder they stand for.
//
// An entry whose text is "(" ... ")" is a text field: its value is the text
// typed into it, kept in its path.
//
// A menu keeps the origin of whoever defined it (the lab's content for its
// interface's menus, the asking action's for a definition text or a
// listing), held by the top menu: its entries' and close actions are
// performed with it, whoever presses the key.
//
// Ownership: an item owns its entries (deleted with it); the parent pointer
// is not owned. Main thread only.
#pragma once

#include "toolkit/base/actionorigin.h"
#include "toolkit/text/kelstring.h"

#include <memory>
#include <vector>

class kelXMLElement;

namespace nuvelo {

class AccessMenuItem
{
public:
    // Empty.
    explicit AccessMenuItem(AccessMenuItem* parent = nullptr);
    // From an "AccessMenuItem" element ("Text", "Action", "CloseAction" and
    // nested "AccessMenuItem" children); a null element reads nothing.
    AccessMenuItem(const kelXMLElement* element, AccessMenuItem* parent);
    // From a definition text (parts split at "##", entries' pieces at "::",
    // "++" standing for "*" in action strings).
    AccessMenuItem(const kelString& definition, AccessMenuItem* parent);
    virtual ~AccessMenuItem();

    AccessMenuItem(const AccessMenuItem&) = delete;
    AccessMenuItem& operator=(const AccessMenuItem&) = delete;

    // Appends an entry and takes ownership; returns it.
    AccessMenuItem* addEntry(AccessMenuItem* entry);
    // The entry at index, or null when out of range.
    AccessMenuItem* entryAt(int index) const;
    int entryCount() const { return int(entries_.size()); }
    bool hasEntries() const { return !entries_.empty(); }

    bool isTextField() const;
    // The origin of the top menu this item belongs to.
    ActionOrigin definedBy() const;

    // The texts of the element's children of that tag, in order (also the
    // action lists of navigation menus).
    static kelStringVector childTexts(const kelXMLElement* element, const char* tag);
    // What choosing the entry answers: its path for a text field or a
    // listing entry, its text otherwise.
    kelString value() const;

    kelString text;
    kelString path;
    bool listing = false;
    bool foldersOnly = false;
    bool folder = false;
    kelStringVector actions;
    kelStringVector closeActions;
    AccessMenuItem* parent = nullptr;
    // Read at the top menu only (definedBy).
    ActionOrigin origin = ActionOrigin::InstalledContent;

private:
    std::vector<std::unique_ptr<AccessMenuItem>> entries_;
};

} // namespace nuvelo
