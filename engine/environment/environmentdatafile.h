// EnvironmentDataFile: the XML data file that an environment rule names in
// its "File name" parameter, looked for in the model's experiment folder and
// then in its lab folder.
//
// The name comes from a downloaded model file, so it may only lead to a file
// inside one of those folders: an absolute name or one with a ".." part is
// refused, and the resolved path (links followed) must lie in the folder.
// Every refusal and a file found in neither folder is told to the user
// (kelTools::alert, title "MODEL ERROR").
//
// The number readers convert a child's text with checking, so a malformed
// number makes the caller skip the element instead of raising.
#pragma once

#include "toolkit/text/kelstring.h"

#include <memory>

class kelXMLDocument;
class kelXMLElement;

namespace Vantor {

class VisibleModel;

class EnvironmentDataFile
{
public:
    EnvironmentDataFile();
    ~EnvironmentDataFile();

    // False (after telling the user) when the name is refused or no folder
    // holds a readable XML file of that name.
    bool load(VisibleModel* model, const kelString& fileName, const kelString& ruleName);
    // The root element after a successful load (its tag is not checked).
    kelXMLElement* getRoot() const;

    // The float of the child's text; false when the child is missing or its
    // text is not a number.
    static bool readFloat(const kelXMLElement* parent, const char* tag, float& out);
    // The child's text read as true or false (kelString::toBool: no reading
    // is fixed for these keys, so first letter t/T/y/Y, f/F/n/N false);
    // false, and out unchanged, when the child is missing or its text reads
    // as neither.
    static bool readBool(const kelXMLElement* parent, const char* tag, bool& out);
    // Tells the user that an element of the file was skipped.
    static void reportSkipped(const kelString& ruleName, const kelString& fileName,
                              const kelString& element, int position, const char* reason);

private:
    std::unique_ptr<kelXMLDocument> mDocument;
};

} // namespace Vantor
