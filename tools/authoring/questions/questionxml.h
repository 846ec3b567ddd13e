// Small element helpers shared by the question editor's files: finding or
// making a child, removing one, and moving texts between the chapter's
// byte strings and the widgets' QStrings (UTF-8).
#pragma once

#include "toolkit/xml/kelxmlelement.h"

#include <QString>

#include <utility>

namespace nuvelo {
namespace questionxml {

inline QString toUi(const kelString& text)
{
    return text.toQString();
}

inline kelString fromUi(const QString& text)
{
    return kelString::fromQString(text);
}

inline QString childText(const kelXMLElement* parent, const char* tag)
{
    return parent ? toUi(parent->getChildText(tag)) : QString();
}

// The child named tag, appended (with the text) when missing.
inline kelXMLElement* ensureChild(kelXMLElement* parent, const char* tag, const kelString& text = kelString())
{
    kelXMLElement* child = parent->getChild(tag);
    if (!child) {
        child = new kelXMLElement(tag, text);
        parent->addChild(child);
    }
    return child;
}

// Removes and deletes the first child named tag, if any.
inline void removeChild(kelXMLElement* parent, const char* tag)
{
    if (kelXMLElement* child = parent ? parent->getChild(tag) : nullptr) {
        parent->removeChild(child);
        delete child;
    }
}

inline void setCData(kelXMLElement* element, const QString& text)
{
    element->setText("<![CDATA[" + fromUi(text) + "]]>");
}

inline void setPlain(kelXMLElement* element, const QString& text)
{
    element->setText(fromUi(text));
}

// The image of a question or choice: an empty file name removes Image;
// otherwise Image is made with empty Filename, Width and Height when
// missing, and each of those that exists takes its text.
inline void writeImage(kelXMLElement* owner, const QString& filename, const QString& width,
                       const QString& height)
{
    if (filename.isEmpty()) {
        removeChild(owner, "Image");
        return;
    }
    kelXMLElement* image = owner->getChild("Image");
    if (!image) {
        image = ensureChild(owner, "Image");
        for (const char* tag : {"Filename", "Width", "Height"})
            image->addChild(new kelXMLElement(tag));
    }
    const std::pair<const char*, const QString*> fields[] = {
        {"Filename", &filename}, {"Width", &width}, {"Height", &height}};
    for (const auto& [tag, text] : fields)
        if (kelXMLElement* child = image->getChild(tag))
            setPlain(child, *text);
}

} // namespace questionxml
} // namespace nuvelo
