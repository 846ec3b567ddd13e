// XYGenderMap: the map behind a species' genetic "Sex" trait. An individual
// whose two copies of the sex chromosome are both X is "Female", any other
// "Male". Made by the species when it gets a sex chromosome; it has no
// model-file children and reads none. The chromosome is the species'.
#pragma once

#include "engine/population/alleletotraitmap.h"

namespace Vantor {

class Chromosome;

class XYGenderMap : public AlleleToDiscTraitMap
{
public:
    explicit XYGenderMap(Chromosome* sexChromosome) : mChromosome(sexChromosome) {}
    XYGenderMap(const XYGenderMap& other) = default;
    ~XYGenderMap() override;

    kelString getTraitValue(IndividualImp* individual, SimulationSite* site) override;
    AlleleToTraitMapType getMapType() override { return MAP_XY_GENDER; }
    kelStringVector getTraitStates() override;
    // The chromosome is a sex chromosome.
    bool verifyMap() override;
    void addMapXMLElements(kelXMLElement*) override {}
    void loadFromXMLElements(kelXMLElement*, SpeciesImp*) override {}
    AlleleToDiscTraitMap* copyMap() const override { return new XYGenderMap(*this); }

    Chromosome* getChromosome() const { return mChromosome; }

private:
    Chromosome* mChromosome;
};

} // namespace Vantor
