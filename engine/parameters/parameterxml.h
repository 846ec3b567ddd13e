// ParameterXML: the pieces of the "Parameter" element that every parameter
// kind reads and writes the same way.
#pragma once

#include "toolkit/text/kelstring.h"

class kelValue;
class kelXMLElement;

namespace Vantor {
namespace ParameterXML {

constexpr const char* kParameter = "Parameter";
constexpr const char* kName = "ParameterName";
constexpr const char* kId = "ParameterID";
constexpr const char* kLinkName = "LinkParameterName";
constexpr const char* kValue = "ParameterValue";
constexpr const char* kSpeciesTraitValue = "SpeciesTraitParameterValue";
constexpr const char* kSiteTraitValue = "SiteTraitParameterValue";
constexpr const char* kDefault = "DefaultValue";
constexpr const char* kMin = "ParameterMinValue";
constexpr const char* kMax = "ParameterMaxValue";
constexpr const char* kPossible = "PossibleParameterValue";

// True when the element has at least one child element.
bool hasChildElements(const kelXMLElement* element);
// True when the element holds one of the three value elements.
bool hasValueElement(const kelXMLElement* element);
// For an element without children, whose text is the whole value: sets
// that text as "string" and returns true. False for any other element.
bool setFromPlainText(kelXMLElement* element, kelValue& value);
// Appends a child with the tag and text.
void addText(kelXMLElement* element, const char* tag, const kelString& text);
// Appends one child with the tag per text.
void addTexts(kelXMLElement* element, const char* tag, const kelStringVector& texts);
// Appends "LinkParameterName" with the value's id when the value has links.
void addLinkName(kelValue* value, kelXMLElement* element);
// The texts of all children with the tag, in document order.
kelStringVector childTexts(const kelXMLElement* element, const char* tag);

} // namespace ParameterXML
} // namespace Vantor
