// kelKindTable: the one name-to-maker table behind every factory (rule
// families, model rules, timers, getters, statistics, trait filters,
// functions, placers, number rules).
//
// A table is a plain list of (display name, maker) rows, built on first use by
// the family that owns it (no registration at start-up), and searched in the
// order it was written: that order is the one menus and tests list. A family
// chooses how names match (byte for byte, or ignoring letter case) and the
// words of its message for a name it does not know; the table is the one
// place that looks a name up and words the refusal.
//
// A row whose maker is empty names a kind that the build does not make yet:
// it is known (so a model file naming it is not mistaken for a misspelt one)
// but asking for it gives the family's "not yet" message.
//
// A family whose names are spread over several tables (the behaviour rules'
// chain of sub-factories) searches them in order with kelKindChain.
#pragma once

#include "toolkit/text/kelstring.h"

#include <initializer_list>
#include <utility>
#include <vector>

enum class kelKindMatch {
    Exact,      // equal byte for byte
    IgnoreCase, // equal after folding ASCII letter case
};

template <typename Maker>
class kelKindTable
{
public:
    struct Entry {
        const char* name;
        Maker make; // empty: known, but not made by this build
    };

    // unknownFormat and notYetFormat hold "%1" where the name goes, for
    // example "Behavior Rule '%1' is not a known rule.".
    kelKindTable(std::initializer_list<Entry> entries, const char* unknownFormat,
                 kelKindMatch match = kelKindMatch::Exact, const char* notYetFormat = nullptr)
        : mEntries(entries), mUnknownFormat(unknownFormat), mNotYetFormat(notYetFormat),
          mMatch(match)
    {
    }

    // The first row whose name matches, or null.
    const Entry* find(const kelString& name) const
    {
        for (const Entry& entry : mEntries) {
            if (matches(name, entry.name))
                return &entry;
        }
        return nullptr;
    }

    // The maker of the first matching row that has one, or null.
    const Maker* makerFor(const kelString& name) const
    {
        const Entry* entry = find(name);
        return entry && entry->make ? &entry->make : nullptr;
    }

    bool contains(const kelString& name) const { return find(name) != nullptr; }

    // Every display name, in the table's order (duplicates kept as written).
    kelStringVector names() const
    {
        kelStringVector out;
        out.reserve(mEntries.size());
        for (const Entry& entry : mEntries)
            out.emplace_back(entry.name);
        return out;
    }

    const std::vector<Entry>& entries() const { return mEntries; }
    size_t size() const { return mEntries.size(); }
    kelKindMatch matching() const { return mMatch; }

    // The family's refusal of a name: the "not yet" text for a known row
    // without a maker (when the family has one), the unknown text otherwise.
    kelString refusal(const kelString& name) const
    {
        const Entry* entry = find(name);
        if (entry && !entry->make && mNotYetFormat)
            return format(mNotYetFormat, name);
        return unknownMessage(name);
    }

    kelString unknownMessage(const kelString& name) const { return format(mUnknownFormat, name); }

    bool matches(const kelString& name, const char* rowName) const
    {
        return mMatch == kelKindMatch::Exact ? name == rowName
                                             : name.equals(kelString(rowName), false);
    }

    // "%1" in text replaced by name (every occurrence).
    static kelString format(const char* text, const kelString& name)
    {
        kelString out(text);
        out.replace("%1", name);
        return out;
    }

private:
    std::vector<Entry> mEntries;
    const char* mUnknownFormat;
    const char* mNotYetFormat;
    kelKindMatch mMatch;
};

// Several tables of one maker type searched in order, answering with the
// first table's messages.
template <typename Maker>
class kelKindChain
{
public:
    using Table = kelKindTable<Maker>;

    explicit kelKindChain(std::vector<const Table*> tables) : mTables(std::move(tables)) {}

    const typename Table::Entry* find(const kelString& name) const
    {
        for (const Table* table : mTables) {
            if (const auto* entry = table->find(name))
                return entry;
        }
        return nullptr;
    }

    const Maker* makerFor(const kelString& name) const
    {
        const auto* entry = find(name);
        return entry && entry->make ? &entry->make : nullptr;
    }

    kelStringVector names() const
    {
        kelStringVector out;
        for (const Table* table : mTables) {
            for (const auto& entry : table->entries())
                out.emplace_back(entry.name);
        }
        return out;
    }

    const std::vector<const Table*>& tables() const { return mTables; }

    kelString refusal(const kelString& name) const
    {
        for (const Table* table : mTables) {
            if (table->contains(name))
                return table->refusal(name);
        }
        return mTables.empty() ? kelString() : mTables.front()->unknownMessage(name);
    }

private:
    std::vector<const Table*> mTables;
};
