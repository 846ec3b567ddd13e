// kelDataHolderSnapshot: the XML form in which the values of whole groups of
// data holders are saved and read back (the application settings file is one):
//
//   <DataHolders>
//     <Group name="escaped group name">
//       <DataHolder><Key><![CDATA[name]]></Key><Value><![CDATA[value]]></Value></DataHolder>
//
// Groups and holders go in ascending order. In the "name" attribute "+", ","
// and ":" are written as _PLUS_CHAR_, _COMMA_CHAR_ and _COLON_CHAR_ (so a
// group list can be given comma-separated); the reader turns them back.
//
// Reading hands every accepted entry to a setter chosen by the caller, so the
// generic loader and the settings store can apply the same file under their
// own rules.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

class kelXMLElement;

namespace kelDataHolderSnapshot {

using Setter = std::function<void(const kelString& group, const kelString& name, const kelString& value)>;

void escapeGroupName(kelString& text);
void unescapeGroupName(kelString& text);

// The snapshot of the selected groups ("ALL_GROUPS" or a comma-separated
// list) and of their holders whose names begin with the prefix.
kelString toXML(const kelString& groups, const kelString& namePrefix);

// Applies every "Group" > "DataHolder" entry of the element. With onlyExisting
// an entry is taken only when its holder exists, or, for "appsettings", when
// a property of that name exists. False for a null element.
bool apply(kelXMLElement* element, bool onlyExisting, const Setter& set);

// Reads the file through the text-file layer (the key opens an enciphered
// envelope), parses it and applies it. False, changing nothing, when the file
// cannot be read or parsed.
bool applyFile(const kelString& path, const kelString& key, bool onlyExisting, const Setter& set);

} // namespace kelDataHolderSnapshot
