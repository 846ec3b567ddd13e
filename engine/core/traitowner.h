// TraitOwner: the published face of a container of trait definitions (the
// model, each model site, each species).
//
// An interface without data. Every operation has a default body that raises
// VantorException "Illegal call of interface method", so a class answers only
// the operations it implements and a caller that reaches another one learns it
// at once instead of getting a made-up answer.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <vector>

class kelXMLElement;

namespace Vantor {

class Trait;

class TraitOwner
{
public:
    virtual ~TraitOwner();

    virtual Trait* getTrait(kelString name);
    virtual std::vector<Trait*> getAllTraits();
    virtual int getNumberOfTraits();
    virtual bool isTraitEditable(kelString name);
    virtual bool changeTraitIndex(kelString name, int index);
    virtual bool changeTraitIndex(int from, int to);
    virtual bool changeTraitName(kelString oldName, kelString newName);
    virtual void removeTrait(int index);
    virtual void removeTrait(kelString name);
    virtual bool hasTrait(Trait* trait);
    virtual void addTraitXMLElements(kelXMLElement* parent);
    // Changes whenever a definition is added, removed or renamed, and no two
    // owners share one, so that a trait found by name may be kept while it
    // holds. Unlike the others this has a body that answers: 0, an owner
    // that keeps no stamp, whose names are then looked up every time.
    virtual uint64_t getTraitsStamp();

protected:
    TraitOwner() = default;
    TraitOwner(const TraitOwner&) = default;
    TraitOwner& operator=(const TraitOwner&) = default;
};

} // namespace Vantor
