// Finding the files that rules read (number series, temperature series,
// correlation tables): a model names them relative to its experiment folder,
// else to its lab folder. A name is used only when it stays inside the
// folder: absolute names, drive letters, empty, "." and ".." segments are refused, and a
// path that leaves the folder through a link is refused too.
#pragma once

#include "toolkit/text/kelstring.h"

namespace Vantor {

class VisibleModel;

namespace RuleFile {

// folder + "/" + name when the name is acceptable and the path lies inside
// the folder; otherwise empty.
kelString pathInFolder(const kelString& folder, const kelString& name);
// The text of the file in the experiment folder, else in the lab folder;
// false (text empty) when neither gives a readable file with some text.
bool readText(VisibleModel* model, const kelString& name, kelString& text);
// The first of the two paths whose file exists; empty when none does.
kelString findExisting(VisibleModel* model, const kelString& name);

} // namespace RuleFile
} // namespace Vantor
