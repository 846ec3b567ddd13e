// The shared steps of the population rules that run a life cycle through the
// states of a discrete trait and work on one two-allele locus: the site's own
// list of a species, the members in one state, the site traits named by
// text, rounding half up, and the creation of individuals of one genotype.
//
// A state "equals" a text only when the two are the same, letter case
// included. A site that keeps no list of a species counts as holding none.
#pragma once

#include "engine/rules/population/populationrule.h"

#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class LocusImp;
class SimulationSiteImp;
class SpeciesImp;
class Trait;

// out = the site's live individuals of the species, in the site's order.
void siteListOf(SimulationSite* site, Species* species, PopulationRule::IndividualVector& out);
// out = the members of in whose state of the trait is the text, in order.
void membersInState(const PopulationRule::IndividualVector& in, Trait* trait,
                    const kelString& state, PopulationRule::IndividualVector& out);
// The trait of that name on the site's model site, or null.
Trait* siteTraitNamed(SimulationSite* site, const kelString& name);
// The species' locus of that name, or null (also without a species).
LocusImp* locusNamed(Species* species, const kelString& name);
// The allele of a parameter text: its first character, the grave accent for
// an empty text.
char alleleOfText(const kelString& text);
// The integer part of x (x >= 0), plus 1 when its fraction is 0.5 or more.
int roundHalfUp(float x);

// Makes individuals of one species with a chosen genotype at one locus.
class GenotypeMaker
{
public:
    GenotypeMaker(SimulationSiteImp* site, SpeciesImp* species, LocusImp* locus)
        : mSite(site), mSpecies(species), mLocus(locus)
    {
    }

    // One individual at the position with allele copies (first, second), its
    // trait values initialised from them; null when the species made none.
    IndividualImp* makeAt(const kelPosition& position, char first, char second);
    // count of them at uniform positions of the site, each then put into the
    // stage state of the stage trait.
    void makeGroup(int count, char first, char second, Trait* stage, const kelString& state);

private:
    SimulationSiteImp* mSite;
    SpeciesImp* mSpecies;
    LocusImp* mLocus;
    std::vector<kelPosition> mPositions;
};

} // namespace Vantor
