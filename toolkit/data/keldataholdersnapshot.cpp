/*
 * Turns registry entries into XML text, and such XML back into calls of a setter. Writing walks
 * the registry, escapes the group names and marks origins. Reading a file parses it into an
 * element, then undoes the escapes, drops entries that do not qualify and passes the rest on.
 * Storing is left to the setter, but the lookups made for onlyExisting can add empty groups to the
 * registry.
 */
#include "toolkit/data/keldataholdersnapshot.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/data/keldataholderregistry.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmlelement.h"

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace kelDataHolderSnapshot {
namespace {

// In the order they are applied when writing; reading undoes them backwards.
const std::pair<const char*, const char*> kEscapes[] = {
    {"+", "_PLUS_CHAR_"},
    {",", "_COMMA_CHAR_"},
    {":", "_COLON_CHAR_"},
};

kelXMLElement* cdataChild(const char* tag, const kelString& text)
{
    auto* child = new kelXMLElement(kelString(tag));
    kelString wrapped("<![CDATA[");
    wrapped.append(text);
    wrapped.append("]]>");
    child->setText(wrapped);
    return child;
}

std::vector<kelXMLElement*> childrenNamed(kelXMLElement* element, const char* tag)
{
    std::vector<kelXMLElement*> out;
    element->getChildren(out, kelStringVector{kelString(tag)}, false, false);
    return out;
}

constexpr const char* kOriginAttribute = "origin";

} // namespace

void storeOrigin(kelXMLElement& element, const kelDataHolder& holder)
{
    if (holder.holdsOutsideText())
        element.setAttribute(kOriginAttribute, nuvelo::storedOriginName(holder.getOrigin()));
}

nuvelo::ActionOrigin originOf(const kelXMLElement& element, nuvelo::ActionOrigin implied)
{
    return nuvelo::lessTrusted(implied, nuvelo::storedOrigin(element.getAttribute(kOriginAttribute), implied));
}

void escapeGroupName(kelString& text)
{
    // For example, "A+B,C" becomes "A_PLUS_CHAR_B_COMMA_CHAR_C".
    for (const auto& escape : kEscapes)
        text.replace(kelString(escape.first), kelString(escape.second));
}

void unescapeGroupName(kelString& text)
{
    // The index is signed because the loop ends when it drops below 0; an unsigned one would wrap
    // round and run on.
    for (int i = int(std::size(kEscapes)) - 1; i >= 0; --i)
        text.replace(kelString(kEscapes[i].second), kelString(kEscapes[i].first));
}

kelString toXML(const kelString& groups, const kelString& namePrefix)
{
    const bool all = groups == kelDataHolder::kAllGroups;
    const kelStringVector wanted = kelString::split(groups, ',');
    auto root = std::make_unique<kelXMLElement>(kelString("DataHolders"));
    for (const auto& group : kelDataHolderRegistry::instance().groups()) {
        if (!all && !kelString::contains(wanted, group.first))
            continue;
        // Added even when no holder name has the prefix, so a selected group without a match
        // appears as an empty Group element.
        auto* groupElement = new kelXMLElement(kelString("Group"));
        kelString name = group.first;
        escapeGroupName(name);
        groupElement->setAttribute("name", name);
        for (const auto& entry : group.second) {
            if (!entry.first.startsWith(namePrefix))
                continue;
            auto* holderElement = new kelXMLElement(kelString("DataHolder"));
            storeOrigin(*holderElement, *entry.second);
            holderElement->addChild(cdataChild("Key", entry.first));
            holderElement->addChild(cdataChild("Value", entry.second->getData()));
            groupElement->addChild(holderElement);
        }
        root->addChild(groupElement);
    }
    return root->toXMLString();
}

bool apply(kelXMLElement* element, bool onlyExisting, const Setter& set, nuvelo::ActionOrigin implied)
{
    if (!element)
        return false;
    kelDataHolderRegistry& registry = kelDataHolderRegistry::instance();
    for (kelXMLElement* groupElement : childrenNamed(element, "Group")) {
        kelString group = groupElement->getAttribute("name");
        unescapeGroupName(group);
        for (kelXMLElement* holderElement : childrenNamed(groupElement, "DataHolder")) {
            kelXMLElement* key = holderElement->getChild("Key");
            kelXMLElement* value = holderElement->getChild("Value");
            // An entry lacking its key or value is skipped without stopping the rest, so a true
            // result does not mean that every entry was taken.
            if (!key || !value)
                continue;
            const kelString name = key->getText(false);
            // Without onlyExisting the registry is not searched, so the test creates no group.
            // With it, an "appsettings" entry "colour" also passes when "colour" exists just among
            // the properties; the setter is still given "appsettings" as the group, and must deal
            // with the missing holder there itself.
            const bool take = !onlyExisting || registry.find(name, group)
                || (group == kelDataHolder::kAppSettingsGroup
                    && registry.find(name, kelDataHolder::kPropertiesGroup));
            if (take)
                set(group, name, value->getText(false), originOf(*holderElement, implied));
        }
    }
    return true;
}

bool applyFile(const kelString& path, const kelString& key, bool onlyExisting, const Setter& set,
               nuvelo::ActionOrigin implied)
{
    kelString text;
    if (!kelTextFile::readTextFile(path, text, key))
        return false;
    // Parsing is complete before the first setter call, so a file that fails here has changed
    // nothing. The element is freed on return, after apply has finished with it.
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(text, false, false));
    if (!element)
        return false;
    return apply(element.get(), onlyExisting, set, implied);
}

} // namespace kelDataHolderSnapshot
