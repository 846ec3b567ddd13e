/*
 * Reads and writes the child elements of a map element. The required readers all go through
 * required, which throws instead of returning null, so they use its answer unchecked;
 * optionalFloat alone accepts a missing child. The writers all end in addText, so numbers and
 * characters are stored as plain text.
 */
#include "engine/population/mapelementreader.h"

#include "engine/core/vantorexception.h"
#include "engine/population/locusimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

const kelXMLElement* MapElementReader::required(const kelXMLElement* parent, const char* tag)
{
    const kelXMLElement* child = parent->getChild(tag);
    if (!child) {
        // The message names both parent and child, since the same child tag may be asked of
        // different parents.
        kelString message("Allele to trait map element \"");
        message.append(parent->getName()).append("\" has no \"").append(tag).append("\" element");
        throw VantorException(message);
    }
    return child;
}

kelString MapElementReader::requiredText(const kelXMLElement* parent, const char* tag)
{
    return required(parent, tag)->getText();
}

float MapElementReader::requiredFloat(const kelXMLElement* parent, const char* tag)
{
    return float(required(parent, tag)->getFloatValue());
}

char MapElementReader::requiredChar(const kelXMLElement* parent, const char* tag)
{
    return characterOf(required(parent, tag));
}

float MapElementReader::optionalFloat(const kelXMLElement* parent, const char* tag,
                                      float fallback)
{
    const kelXMLElement* child = parent->getChild(tag);
    // The fallback stands in for a missing child only; a child that is there is read whatever its
    // text.
    return child ? float(child->getFloatValue()) : fallback;
}

char MapElementReader::characterOf(const kelXMLElement* element)
{
    // charAt answers the grave accent for an empty text.
    return element->getText().charAt(0);
}

LocusImp* MapElementReader::speciesLocus(SpeciesImp* species, const kelString& name)
{
    // The cast also gives null for a locus that is not a LocusImp, so callers must check.
    return species ? dynamic_cast<LocusImp*>(species->getLocus(name)) : nullptr;
}

void MapElementReader::addText(kelXMLElement* parent, const char* tag, const kelString& text)
{
    parent->addChild(new kelXMLElement(tag, text));
}

void MapElementReader::addFloat(kelXMLElement* parent, const char* tag, float value)
{
    addText(parent, tag, kelTools::formatShortest(value));
}

void MapElementReader::addChar(kelXMLElement* parent, const char* tag, char value)
{
    addText(parent, tag, kelString::fromChar(value));
}

void MapElementReader::addStatePair(kelXMLElement* parent, const char* tag, const char* keyTag,
                                    const kelString& key, const kelString& state)
{
    // The pair is filled before it is attached, key first and state second.
    auto* pair = new kelXMLElement(tag);
    addText(pair, keyTag, key);
    addText(pair, "TraitState", state);
    parent->addChild(pair);
}

} // namespace Vantor
