// SalmonMetaParameter: the salmon models' per-species block of
// quantitative-genetics parameters, made from a species' "SalmonTraitParameters"
// element. The salmon models give it its parameters; until then the block
// keeps a copy of the element it was made from and writes that back, so a
// saved model keeps its salmon settings.
//
// Ownership: the species owns the block and registers it with the model as a
// parameter owner. The block keeps its species, not owned.
#pragma once

#include "engine/parameters/parameterownerimp.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <memory>

namespace Vantor {

class Species;

class SalmonMetaParameter : public ParameterOwnerImp, public kelXMLSaver
{
public:
    SalmonMetaParameter(kelString name, VisibleModel* model, const kelXMLElement* element,
                        Species* species);
    ~SalmonMetaParameter() override;

    Species* getSpecies() const { return mSpecies; }
    // A copy of the element read ("SalmonTraitParameters" when none).
    kelXMLElement* makeXMLRepresentation() override;

private:
    std::unique_ptr<kelXMLElement> mElement;
    Species* mSpecies;
};

} // namespace Vantor
