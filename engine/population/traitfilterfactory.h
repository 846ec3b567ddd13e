// Making trait filters by their type word, and from the "TraitFilter"
// elements that statistics, info getters and rules read.
//
// The words "discrete" and "quantitative" select the kind; as every word of a
// model file that selects a behaviour, they are compared without regard to
// letter case. Any other word makes no filter. The table is built on first
// use. The caller owns every filter made.
#pragma once

#include "engine/parameters/loadcontext.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/text/kelstring.h"

#include <vector>

class kelXMLElement;

namespace Vantor {

class TraitFilter;
class VisibleModel;

class TraitFilterFactory
{
public:
    using Maker = TraitFilter* (*)(VisibleModel*);
    // The type words, compared without regard to letter case.
    static const kelKindTable<Maker>& kinds();

    // A new filter of the kind the word names, with its parameters declared;
    // null for any other word.
    static TraitFilter* createFilter(const kelString& typeWord, VisibleModel* model);

    // The filter its "TraitFilterType" child names, with the element's
    // "Parameter" children loaded into it. Null for an unknown type (no
    // message) and for an element without that child (a message in the
    // context's errors). parametersLoaded tells whether every parameter loaded; what
    // to do with a filter whose parameters failed is the reader's choice.
    static TraitFilter* loadFilter(kelXMLElement* element, LoadContext& context,
                                   bool& parametersLoaded);

    // The filters of every "TraitFilter" child of owner, in order; a filter
    // whose parameters failed is dropped. With a reporter name (such as
    // "immigration rule X"), a child of a type no filter has is reported as
    // "Unknown trait filter type '" TYPE "' in " REPORTER and skipped;
    // without one it is skipped silently. The caller owns the filters.
    static std::vector<TraitFilter*> loadFilters(kelXMLElement* owner, LoadContext& context,
                                                 const kelString& reporter = kelString());
};

} // namespace Vantor
