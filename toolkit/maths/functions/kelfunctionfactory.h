// kelFunctionFactory: builds a function of the kind named by a "Type" text.
//
// One kind table from kind name to constructor, built on first use (no
// registration at start-up). A "Type" text is lower-cased and then matched:
// texts beginning with "poly" go to "polyxy", "polyflex" or "poly", texts
// beginning with "sin", "combo" or "exp" to those kinds, every other text
// must name a kind exactly. Unknown texts build nothing.
#pragma once

#include "toolkit/base/kelkindtable.h"
#include "toolkit/text/kelstring.h"

class kelFunction;
class kelValueManager;
class kelXMLElement;

class kelFunctionFactory
{
public:
    using Constructor = kelFunction* (*)(kelValueManager*, kelXMLElement*);
    // The kinds by their lower-case names, in the order menus list them.
    static const kelKindTable<Constructor>& kinds();
    // The kind a "Type" text selects ("Polynomial" -> "poly"), or "".
    static kelString kindForType(const kelString& typeText);
    // A new function of that kind, constructed with the manager and loaded
    // from element; null for an unknown type. The caller owns the result.
    static kelFunction* create(const kelString& typeText, kelValueManager* manager,
                               kelXMLElement* element);
};
