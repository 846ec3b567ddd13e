/*
 * Reads the settings shared by all graph renderers from their XML element and lets a few of them
 * be changed by name at run time. The constructor runs the base reader, which goes through the
 * small kelGraphXML helpers; these accept a null element and then return the fallback or nothing.
 * Key lists are assembled beside the reader, so a key added to configureWithXML also belongs in
 * readKeys.
 */
#include "toolkit/views/graph/kelgraphrenderer.h"

#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/xml/kelxmlelement.h"

namespace kelGraphXML {

// Keeps an absent child apart from one that holds 0, so a limit of 0 still counts as set.
std::optional<float> optionalFloat(const kelXMLElement* element, const char* tag)
{
    const kelXMLElement* child = element ? element->getChild(tag) : nullptr;
    if (!child)
        return std::nullopt;
    return float(child->getFloatValue());
}

float floatOr(const kelXMLElement* element, const char* tag, float fallback)
{
    return element ? float(element->getChildFloat(tag, fallback)) : fallback;
}

int intOr(const kelXMLElement* element, const char* tag, int fallback)
{
    return element ? element->getChildInt(tag, fallback) : fallback;
}

bool boolOr(const kelXMLElement* element, const char* tag, bool fallback)
{
    return element ? element->getChildBool(tag, fallback) : fallback;
}

bool readColor(const kelXMLElement* element, const char* tag, kelColor& color)
{
    return color.loadFromChild(element, tag);
}

// Joins the lists in the order given and keeps duplicates.
kelStringVector keysWith(std::initializer_list<const kelStringVector*> bases, std::initializer_list<const char*> own)
{
    kelStringVector keys;
    for (const kelStringVector* base : bases)
        keys.insert(keys.end(), base->begin(), base->end());
    keys.insert(keys.end(), own.begin(), own.end());
    return keys;
}

} // namespace kelGraphXML

kelGraphRenderer::kelGraphRenderer(kelGraph* graph, kelXMLElement* element)
    : kelViewRenderer(graph), graph_(graph)
{
    // Named with its class because virtual dispatch does not reach a subclass during construction;
    // subclasses run their own readers.
    kelGraphRenderer::configureWithXML(element);
}

const kelStringVector& kelGraphRenderer::readKeys()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const kelStringVector keys =
        kelGraphXML::keysWith({&kelViewRenderer::readKeys(), &kelGraph::rendererElementKeys()},
                              {"Color", "Thickness", "Font", "XMin", "XMax", "YMin", "YMax", "ExcludeFromRescale",
                               "IgnoreGraphReset"});
    return keys;
}

void kelGraphRenderer::configureWithXML(kelXMLElement* element)
{
    // Without an element the members keep their current values, at construction their defaults.
    if (!element)
        return;
    loadFromXML(element);
    using namespace kelGraphXML;
    // Colour, thickness, font and the four limits are reset when their child is missing, so
    // reading a second element drops what the first one set.
    if (!readColor(element, "Color", color_))
        color_ = kelColor(0.f, 0.f, 0.f, 1.f);
    thickness_ = intOr(element, "Thickness", 1);
    font_ = element->getChild("Font") ? element->getChildText("Font") : kelString("normal");
    xMin_ = optionalFloat(element, "XMin");
    xMax_ = optionalFloat(element, "XMax");
    yMin_ = optionalFloat(element, "YMin");
    yMax_ = optionalFloat(element, "YMax");
    // The two flags fall back to their current value instead, so one set earlier survives an
    // element that does not mention it.
    excludeFromRescale_ = boolOr(element, "ExcludeFromRescale", excludeFromRescale_);
    ignoresReset_ = boolOr(element, "IgnoreGraphReset", ignoresReset_);
}

// Returns true only when the name is known here and the value was applied.
bool kelGraphRenderer::setProperty(const kelString& name, const kelString& value)
{
    if (name == "font") {
        font_ = value;
        return true;
    }
    if (name == "thickness") {
        thickness_ = kThicknessRange.of(value);
        return true;
    }
    if (name == "color") {
        const kelStringVector parts = kelString::split(value, '-');
        // A colour needs three parts: "1-0-0" gives opaque red, while "1-0" returns false and
        // leaves the colour as it was.
        if (parts.size() != 3)
            return false;
        color_ = kelColor(parts[0].trimmed().toFloat(), parts[1].trimmed().toFloat(),
                          parts[2].trimmed().toFloat(), 1.f);
        return true;
    }
    return false;
}
