// kelCloneableObject: an object that can hand out an independent copy of
// itself through a base pointer.
//
// Data packets keep lists of such objects and copy them without knowing their
// concrete class (positions, individuals), which is why the copy is a virtual
// operation here. The copy belongs to the caller.
#pragma once

class kelCloneableObject
{
public:
    virtual ~kelCloneableObject() = default;
    // A new, independent copy owned by the caller.
    virtual kelCloneableObject* clone() const = 0;
};
