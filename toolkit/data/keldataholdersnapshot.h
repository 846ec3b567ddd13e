// kelDataHolderSnapshot: the XML form in which the values of whole groups of
// data holders are saved and read back (the application settings file is one):
//
//   <DataHolders>
//     <Group name="escaped group name">
//       <DataHolder><Key><![CDATA[name]]></Key><Value><![CDATA[value]]></Value></DataHolder>
//       <DataHolder origin="page">...</DataHolder>
//
// A value that a page or a downloaded module wrote keeps its origin in the
// "origin" attribute ("page", "module"; readers before it ignore it), so that
// read back it is expanded and performed with those limits again. An entry
// without it takes the origin the reader gives for the file's place (what a
// file in the user's own folder holds is the program's; a file that content
// chose is outside text), and a stored origin only ever narrows that.
//
// Groups and holders go in ascending order. In the "name" attribute "+", ","
// and ":" are written as _PLUS_CHAR_, _COMMA_CHAR_ and _COLON_CHAR_ (so a
// group list can be given comma-separated); the reader turns them back.
//
// Any other stored element that holds a holder's value (a view saved in a
// notes archive) keeps its origin the same way, through storeOrigin and
// originOf.
//
// Reading hands every accepted entry to a setter chosen by the caller, so the
// generic loader and the settings store can apply the same file under their
// own rules.
#pragma once

#include "toolkit/base/actionorigin.h"
#include "toolkit/text/kelstring.h"

#include <functional>

class kelDataHolder;
class kelXMLElement;

namespace kelDataHolderSnapshot {

using Setter = std::function<void(const kelString& group, const kelString& name, const kelString& value,
                                  nuvelo::ActionOrigin origin)>;

// Marks the element with the holder's origin when the holder holds outside
// text; an element of the program's own value stays as it was.
void storeOrigin(kelXMLElement& element, const kelDataHolder& holder);
// The less trusted of implied and the origin the element stored.
nuvelo::ActionOrigin originOf(const kelXMLElement& element, nuvelo::ActionOrigin implied);

void escapeGroupName(kelString& text);
void unescapeGroupName(kelString& text);

// The snapshot of the selected groups ("ALL_GROUPS" or a comma-separated
// list) and of their holders whose names begin with the prefix.
kelString toXML(const kelString& groups, const kelString& namePrefix);

// Applies every "Group" > "DataHolder" entry of the element. With onlyExisting
// an entry is taken only when its holder exists, or, for "appsettings", when
// a property of that name exists. False for a null element.
// Each value's origin is the less trusted of its stored one and implied.
bool apply(kelXMLElement* element, bool onlyExisting, const Setter& set,
           nuvelo::ActionOrigin implied = nuvelo::ActionOrigin::InstalledContent);

// Reads the file through the text-file layer (the key opens an enciphered
// envelope), parses it and applies it. False, changing nothing, when the file
// cannot be read or parsed.
bool applyFile(const kelString& path, const kelString& key, bool onlyExisting, const Setter& set,
               nuvelo::ActionOrigin implied = nuvelo::ActionOrigin::InstalledContent);

} // namespace kelDataHolderSnapshot
