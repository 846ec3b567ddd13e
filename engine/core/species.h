// Species: the published face of a species definition, as far as the engine
// core reaches one through the interface: its name, its trait definitions (the
// TraitOwner part) and the gametes it makes of an individual.
//
// An interface without data; the species subsystem implements it (SpeciesImp).
// Operations a class does not implement raise VantorException "Illegal call of
// interface method".
#pragma once

#include "engine/core/traitowner.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <vector>

namespace Vantor {

class Individual;

class Species : public TraitOwner, public kelXMLSaver
{
public:
    ~Species() override;

    kelXMLElement* makeXMLRepresentation() override;

    virtual kelString getName();
    // count new gametes of the individual, not yet placed in any site; the
    // caller owns them.
    virtual std::vector<Individual*> makeGametes(Individual* individual, int count);

protected:
    Species() = default;
};

} // namespace Vantor
