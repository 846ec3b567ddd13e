// MapElementReader: the reading and writing of the children of an
// allele-to-trait map element, shared by every map kind.
//
// A required child that is missing raises VantorException naming the child,
// which the map factories report and answer with no map. A character child
// gives its first character, or the grave accent when its text is empty.
#pragma once

#include "toolkit/text/kelstring.h"

class kelXMLElement;

namespace Vantor {

class LocusImp;
class SpeciesImp;

class MapElementReader
{
public:
    static const kelXMLElement* required(const kelXMLElement* parent, const char* tag);
    static kelString requiredText(const kelXMLElement* parent, const char* tag);
    static float requiredFloat(const kelXMLElement* parent, const char* tag);
    static char requiredChar(const kelXMLElement* parent, const char* tag);
    static float optionalFloat(const kelXMLElement* parent, const char* tag, float fallback);
    static char characterOf(const kelXMLElement* element);

    // The species' locus of that name, or null (also without a species).
    static LocusImp* speciesLocus(SpeciesImp* species, const kelString& name);

    static void addText(kelXMLElement* parent, const char* tag, const kelString& text);
    // Six significant figures.
    static void addFloat(kelXMLElement* parent, const char* tag, float value);
    static void addChar(kelXMLElement* parent, const char* tag, char value);
    // A child tag holding keyTag with key and "TraitState" with state.
    static void addStatePair(kelXMLElement* parent, const char* tag, const char* keyTag,
                             const kelString& key, const kelString& state);
};

} // namespace Vantor
