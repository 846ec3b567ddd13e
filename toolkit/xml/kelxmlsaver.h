// kelXMLSaver: the face every persistent class shows to the XML writer.
//
// makeXMLRepresentation builds a new element tree describing the object; the
// caller owns it (and usually adds it to a parent element or a document).
#pragma once

class kelXMLElement;

class kelXMLSaver
{
public:
    virtual ~kelXMLSaver() = default;
    virtual kelXMLElement* makeXMLRepresentation() = 0;
};
