// Builds small element trees for tests without going through the parser.
#pragma once

#include "toolkit/xml/kelxmlelement.h"

#include <memory>
#include <string>
#include <vector>

// Made for nested braces: {"r", "", {{"a", "x"}, {"b"}}} is r with a child a holding x and an
// empty child b. The strings are not copied here, so they must last until the tree is built.
struct XmlNode
{
    const char* tag;
    const char* text = "";
    std::vector<XmlNode> children = {};
};

// Builds depth first and adds children in list order. The result is a bare pointer that the caller
// must give an owner, as buildXml does for the root.
inline kelXMLElement* buildXmlElement(const XmlNode& node)
{
    auto* element = new kelXMLElement(node.tag, node.text);
    for (const XmlNode& child : node.children)
        element->addChild(buildXmlElement(child));
    return element;
}

inline std::unique_ptr<kelXMLElement> buildXml(const XmlNode& node)
{
    return std::unique_ptr<kelXMLElement>(buildXmlElement(node));
}

// "" when the two trees hold the same names, texts, CDATA marks, attributes
// and children; otherwise where and how they first differ.
inline std::string describeXmlDifference(const kelXMLElement* a, const kelXMLElement* b,
                                         const std::string& path = "")
{
    // Grows by one name per level, such as /r/e. Siblings of the same name share a path. Both
    // pointers must be non-null.
    const std::string here = path + "/" + a->getName().toStdString();
    if (a->getName() != b->getName())
        return here + ": name differs from '" + b->getName().toStdString() + "'";
    if (a->getText() != b->getText())
        return here + ": text '" + a->getText().toStdString() + "' became '"
               + b->getText().toStdString() + "'";
    if (a->isCData() != b->isCData())
        return here + ": CDATA mark differs";
    if (a->getAttributes() != b->getAttributes())
        return here + ": attributes differ";
    kelXMLElementVector first;
    kelXMLElementVector second;
    a->getAllChildren(first);
    b->getAllChildren(second);
    // Equal sizes keep second[i] in range below.
    if (first.size() != second.size())
        return here + ": " + std::to_string(first.size()) + " children became "
               + std::to_string(second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Children are paired by position, so the same children in another order count as a
        // difference.
        const std::string difference = describeXmlDifference(first[i], second[i], here);
        if (!difference.empty())
            return difference;
    }
    return std::string();
}
