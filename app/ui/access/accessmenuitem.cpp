/*
 * Builds and reads the tree of access menu items. The constructors fill a node from an XML element
 * or from a one-line definition text, and both attach children through addEntry, which sets the
 * parent link and ownership together. Questions about an item are answered from its own text and
 * path, except for its origin, which is found by following the parent links to the top.
 */
#include "app/ui/access/accessmenuitem.h"

#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {

// Action strings of a definition text write "*" as "++", because the text
// itself travels as one parameter of an action string.
kelString actionFromDefinition(const kelString& piece)
{
    // For example, " action=setdh++dh=x " becomes "action=setdh*dh=x".
    kelString action = piece.trimmed();
    action.replace("++", "*");
    return action;
}

} // namespace

kelStringVector AccessMenuItem::childTexts(const kelXMLElement* element, const char* tag)
{
    kelXMLElementVector children;
    element->getChildrenWithTags(children, tag);
    kelStringVector texts;
    for (const kelXMLElement* child : children)
        texts.push_back(child->getText());
    return texts;
}

AccessMenuItem::AccessMenuItem(AccessMenuItem* parent) : parent(parent) {}

// Nested elements are read recursively, so the whole tree exists when the outermost constructor
// returns.
AccessMenuItem::AccessMenuItem(const kelXMLElement* element, AccessMenuItem* parent)
    : parent(parent)
{
    if (!element)
        return;
    text = element->getChildText("Text");
    actions = childTexts(element, "Action");
    closeActions = childTexts(element, "CloseAction");
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "AccessMenuItem");
    for (const kelXMLElement* child : children)
        addEntry(new AccessMenuItem(child, this));
}

AccessMenuItem::AccessMenuItem(const kelString& definition, AccessMenuItem* parent)
    : parent(parent)
{
    const kelStringVector parts = kelString::splitAt(definition, "##");
    if (parts.empty())
        return;
    text = parts.front().trimmed();
    for (size_t i = 1; i < parts.size(); ++i) {
        const kelString part = parts[i].trimmed();
        // A part is a close action only if it has "action=" and no "::". In
        // "Tools##Open::action=a++b=1##Help##action=c", Open gets "action=a*b=1", Help is an entry
        // without actions, and "action=c" is a close action.
        const bool isEntry = part.indexOf("::") >= 0 || part.indexOf("action=") < 0;
        if (!isEntry) {
            closeActions.push_back(actionFromDefinition(part));
            continue;
        }
        const kelStringVector pieces = kelString::splitAt(part, "::");
        auto* entry = addEntry(new AccessMenuItem(this));
        entry->text = pieces.empty() ? kelString() : pieces.front().trimmed();
        for (size_t p = 1; p < pieces.size(); ++p)
            entry->actions.push_back(actionFromDefinition(pieces[p]));
    }
}

AccessMenuItem::~AccessMenuItem() = default;

// The entry must not be null or owned elsewhere. The returned pointer stays valid as more entries
// are added, since the vector moves only the owning pointers.
AccessMenuItem* AccessMenuItem::addEntry(AccessMenuItem* entry)
{
    entry->parent = this;
    entries_.emplace_back(entry);
    return entry;
}

// The controller relies on null for index -1, its mark for no selection.
AccessMenuItem* AccessMenuItem::entryAt(int index) const
{
    return index >= 0 && index < entryCount() ? entries_[size_t(index)].get() : nullptr;
}

bool AccessMenuItem::isTextField() const
{
    return text.startsWith('(') && text.endsWith(')');
}

// An origin set on a nested item has no effect, because only the top item's is returned.
ActionOrigin AccessMenuItem::definedBy() const
{
    const AccessMenuItem* top = this;
    while (top->parent)
        top = top->parent;
    return top->origin;
}

// A text field answers its path even when that is empty, so an emptied field gives an empty text
// and not its bracketed label.
kelString AccessMenuItem::value() const
{
    return isTextField() || !path.isEmpty() ? path : text;
}

} // namespace nuvelo
