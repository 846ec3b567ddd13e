// InfoGetterFactory: makes info getters by the display names that model
// files store, from a kind table built on first use and tried in its order.
// A name matches only when it is equal byte for byte (letter case counts, no
// trimming). Names the table does not hold go to the salmon models' getter
// table; a name nobody knows is shown to the user as an alert.
//
// Every display name is in the table from the start; a name whose class is
// not part of this build yet has no maker, and asking for it gives null with
// an alert of its own ("... cannot be made yet."), so such a model file is
// not mistaken for a misspelt one.
#pragma once

#include "toolkit/base/kelkindtable.h"
#include "toolkit/text/kelstring.h"

#include <functional>
#include <vector>

namespace Vantor {

class InfoGetter;
class VisibleModel;

class InfoGetterFactory
{
public:
    // Builds the class with (display name, nickname, model).
    using Maker = std::function<InfoGetter*(kelString name, kelString nickname, VisibleModel* model)>;
    using Table = kelKindTable<Maker>;
    using Entry = Table::Entry;

    static constexpr const char* kUnknownFormat = "Information Getter '%1' is not a known rule.";
    static constexpr const char* kNotYetFormat = "Information Getter '%1' cannot be made yet.";

    // The getters' own kinds, in the order they are tried.
    static const Table& kinds();
    // Their rows (the same order).
    static const std::vector<Entry>& table();
    // The getters' kinds followed by the salmon models' kinds.
    static const kelKindChain<Maker>& chain();
    // A new getter, or null after an alert ("Information Getter '" + name +
    // "' is not a known rule." or "... cannot be made yet.").
    static InfoGetter* make(const kelString& name, const kelString& nickname, VisibleModel* model);
};

} // namespace Vantor
