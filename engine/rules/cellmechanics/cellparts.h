// The shared vocabulary of the cell-mechanics rules. Every part of the small
// mechanical cell (a monomer, a motor head, a membrane segment) is an
// ordinary individual; what the rules need of it are its centre, its
// "Length" and "Orientation", the "Force" and "Torque" accumulators and the
// individual traits that link it to its neighbours (only the first element of
// such a list counts; an empty list is no neighbour).
//
// The traits read by name are found once per species (PartTraitCache), so
// no rule searches a trait by name while it walks its parts. The ends of a
// part are computed in single precision from centre, length and angle.
#pragma once

#include "engine/core/trait.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Vantor {

class Individual;
class IndividualImp;
class ModelSite;
class SimulationSiteImp;
class SiteTraitParameter;
class Species;
class SpeciesImp;
class SpeciesTraitParameter;

namespace CellParts {

// kT near room temperature, in joules: models of the pack work in SI units.
constexpr float kThermalEnergy = 4.12e-21f;

// The traits the pack reads and writes by name on a part's species; null for
// a name the species does not define.
struct NamedTraits
{
    Trait* length = nullptr;
    Trait* orientation = nullptr;
    Trait* force = nullptr;
    Trait* torque = nullptr;
};

// NamedTraits per species, found on first use and again when the species'
// traits change (a trait added, removed or renamed while editing: its
// traits stamp).
class PartTraitCache
{
public:
    const NamedTraits& of(Species* species);

private:
    struct Entry
    {
        Species* species;
        uint64_t traitsStamp;
        NamedTraits traits;
    };
    std::vector<Entry> mEntries;
};

// The "set species" check of a species-trait parameter: its trait when the
// parameter names some species and the trait is of the kind, else null. (The
// own- and focal-species checks are traitOfSpecies of traitrulesupport.h.)
Trait* ofAnySpecies(SpeciesTraitParameter* parameter, VariableType kind);

// The quantitative site trait the parameter names when it belongs to the
// site's model site; otherwise null.
Trait* siteQuantTrait(SiteTraitParameter* parameter, SimulationSiteImp* site);

// The first individual of the part's list in the trait; null for an empty
// list or no trait.
IndividualImp* firstLink(IndividualImp* part, Trait* trait);
// The part's list in the trait becomes {to}, or the empty list for null.
void setLink(IndividualImp* part, Trait* trait, Individual* to);

// The centre, length and angle of a part, read through the cached traits.
struct Geometry
{
    kelPosition centre;
    float length = 0.0f;
    float angle = 0.0f;

    // centre + half * (cos angle, sin angle), and the same backwards.
    kelPosition plusEnd(float half) const;
    kelPosition minusEnd(float half) const;
    kelPosition plusEnd() const { return plusEnd(length / 2.0f); }
    kelPosition minusEnd() const { return minusEnd(length / 2.0f); }
};
// The angle comes from the given orientation trait (the part's "Orientation"
// when null).
Geometry geometryOf(IndividualImp* part, const NamedTraits& traits, Trait* orientation = nullptr);

// The torque of force (fx, fy) applied at point a of a part centred at p.
inline float torqueAt(const kelPosition& a, const kelPosition& p, float fx, float fy)
{
    return (a.x - p.x) * fy - (a.y - p.y) * fx;
}

// Adds to the part's "Force" and "Torque"; nothing when its species lacks
// the trait.
void addForce(IndividualImp* part, const NamedTraits& traits, float fx, float fy);
void addTorque(IndividualImp* part, const NamedTraits& traits, float torque);

// A new part of the species at the position, made through the site with no
// gender and not a gamete; null when the species made none.
IndividualImp* createPart(SimulationSiteImp* site, SpeciesImp* species, const kelPosition& at);

// The nucleotide states of a motor head.
extern const kelString kADP;
extern const kelString kATP;
extern const kelString kADPPi;

} // namespace CellParts
} // namespace Vantor
