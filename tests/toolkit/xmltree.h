// Builds small element trees for tests without going through the parser.
#pragma once

#include "toolkit/xml/kelxmlelement.h"

#include <memory>
#include <vector>

struct XmlNode
{
    const char* tag;
    const char* text = "";
    std::vector<XmlNode> children = {};
};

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
