// NavigationMenu: one node of a navigation menu tree, both a menu level (its
// entries are the rows a navigation window shows) and an entry of its
// parent level.
//
// An entry is a command, a toggle (on or off) or a radio choice (one of its
// level on). Its "on" and "disabled" states are either fixed or, when a
// condition text is given, computed from it each time its level is shown or
// an entry of the level is performed. Actions run through the action sink;
// what is spoken goes through the speech service, and only while the data
// holder "audible.enabled" is on.
//
// Ownership: a node owns its entries; the parent pointer is not owned.
// Main (GUI) thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <memory>
#include <vector>

class kelXMLElement;

namespace nuvelo {

class NavigationMenu
{
public:
    enum Kind { Command = 0, Toggle = 1, Radio = 2 };

    // From an element "NavigationMenu" (nested to any depth); a null
    // element reads nothing.
    NavigationMenu(NavigationMenu* parent, const kelXMLElement* element);
    virtual ~NavigationMenu();

    NavigationMenu(const NavigationMenu&) = delete;
    NavigationMenu& operator=(const NavigationMenu&) = delete;

    // Takes ownership; returns the entry.
    NavigationMenu* addEntry(NavigationMenu* entry);
    NavigationMenu* entryAt(int index) const;
    int entryCount() const { return int(entries_.size()); }
    bool hasEntries() const { return !entries_.empty(); }

    // Switches a toggle or radio entry, running its toggle actions on a change.
    void setState(bool on);
    // Says the entry (nothing while "audible.enabled" is off).
    void speak(bool performed);
    // The texts an entry without texts of its own says, from its label and
    // kind: label + " performed", " on" or " selected"; label + " off" for a
    // toggle that is off.
    void setDefaultAudibleTexts();
    // Recomputes "on" and "disabled" of the entries that have conditions.
    void refreshConditions();
    // The next entry not disabled from the selected one in the direction
    // (-1 or +1), wrapping; the selected index when there is none.
    int nextEnabledIndex(int direction) const;

    // Runs the action strings in order through the action sink.
    static void runActions(const kelStringVector& actions);

    kelString label = "Missing Label";
    kelString selectedAudibleText;
    kelString unselectedAudibleText;
    int selectedIndex = 0;
    int kind = Command;
    bool on = false;
    kelString onCondition;
    bool disabled = false;
    kelString disabledCondition;
    NavigationMenu* parent = nullptr;
    kelStringVector actions;
    kelStringVector toggleOnActions;
    kelStringVector toggleOffActions;

private:
    std::vector<std::unique_ptr<NavigationMenu>> entries_;
};

} // namespace nuvelo
