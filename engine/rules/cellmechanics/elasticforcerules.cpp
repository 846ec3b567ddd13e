/*
 * Adds forces and torques to the parts' running totals, and lets the membrane chain change its own
 * segments on the way. The membrane rule visits each live segment that has a plus neighbour and
 * does one of three things: insert a segment into a wide gap, remove the segment itself, or apply
 * the link spring and the optional outward push. The thermal rule draws random displacements from
 * drag and turns them into forces. The rules share the two spring helpers and the per-species
 * trait lookup. Nothing here moves an existing part or resets a total, so contributions from
 * several rules add up.
 */
#include "engine/rules/cellmechanics/elasticforcerules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualimp.h"
#include "engine/rules/population/populationcull.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

using namespace CellParts;

namespace {

// F = (d / |d|) (|d| k), zero when the two points coincide.
void springForce(const kelPosition& from, const kelPosition& to, float k, float& fx, float& fy)
{
    // The force grows linearly with distance and points from "from" to "to". With from (0, 0), to
    // (3, 4) and k = 2, the distance is 5, the magnitude 10 and the force (6, 8).
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // Without this exit the division below would be 0 / 0, and the NaN would stay in the part's
    // accumulators.
    if (dist == 0.0f) {
        fx = fy = 0.0f;
        return;
    }
    const float magnitude = dist * k;
    fx = dx / dist * magnitude;
    fy = dy / dist * magnitude;
}

// Tests force and torque together, so that a part receives its whole thermal kick or none of it.
bool finite(float a, float b, float c)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

} // namespace

// ---- Calculate Elastic Forces ----

CalculateElasticForcesPopRule::CalculateElasticForcesPopRule(kelString name, kelString nickname,
                                                             VisibleModel* model, Species* species)
    : PopulationRule(std::move(name), std::move(nickname), model, species)
{
    mTranslational = addPlainFloat(*this, "Translational constant", 0.0f);
    mTorsional = addPlainFloat(*this, "Torsional constant", 0.0f);
    mOrientation = addSpeciesTraitParameter("Orientation trait");
}

CalculateElasticForcesPopRule::~CalculateElasticForcesPopRule()
{
    deleteOwnParameters();
}

bool CalculateElasticForcesPopRule::doRule(IndividualVector&, SimulationSite*)
{
    return true;
}

// The pair of forces sums to zero, so a link never pushes the two parts as a whole. Each torque is
// taken about the part's own centre: a force of (0, 2) at a point 3 to the right of the centre
// gives 3 * 2 = 6, which is counterclockwise. The caller supplies centres and attachment points,
// so they must come from the same positions.
void CalculateElasticForcesPopRule::applyLinkSpring(IndividualImp* a, IndividualImp* b,
                                                    const kelPosition& centreA,
                                                    const kelPosition& centreB,
                                                    const kelPosition& attachA,
                                                    const kelPosition& attachB, float k,
                                                    PartTraitCache& parts)
{
    float fx = 0.0f, fy = 0.0f;
    springForce(attachA, attachB, k, fx, fy);
    const NamedTraits& ta = parts.of(a->getSpecies());
    const NamedTraits& tb = parts.of(b->getSpecies());
    addForce(a, ta, fx, fy);
    addTorque(a, ta, torqueAt(attachA, centreA, fx, fy));
    addForce(b, tb, -fx, -fy);
    addTorque(b, tb, torqueAt(attachB, centreB, -fx, -fy));
}

// Only the part receives a force here; the fixed point takes up the reaction, so an anchor can
// shift the total momentum where a link cannot.
void CalculateElasticForcesPopRule::applyAnchorSpring(IndividualImp* a, const kelPosition& centreA,
                                                      const kelPosition& attachA,
                                                      const kelPosition& fixed, float k,
                                                      PartTraitCache& parts)
{
    float fx = 0.0f, fy = 0.0f;
    springForce(attachA, fixed, k, fx, fy);
    const NamedTraits& ta = parts.of(a->getSpecies());
    addForce(a, ta, fx, fy);
    addTorque(a, ta, torqueAt(attachA, centreA, fx, fy));
}

// ---- Calculate Membrane Elastic Forces ----

CalculateMembraneElasticForcesPopRule::CalculateMembraneElasticForcesPopRule(
    kelString name, kelString nickname, VisibleModel* model, Species* species)
    : CalculateElasticForcesPopRule(std::move(name), std::move(nickname), model, species)
{
    mPlus = addSpeciesTraitParameter("Plus neighbor trait");
    mMinus = addSpeciesTraitParameter("Minus neighbor trait");
    mTrackTraits = addSpeciesTraitVectorParameter("Track traits");
    mForceCurve = addBoolParameter("Force curve?", false);
    mCurveX = addPlainFloat(*this, "Curve center x", 0.0f);
    mCurveY = addPlainFloat(*this, "Curve center y", 0.0f);
    mRadius = addPlainFloat(*this, "Radius", 0.0f);
    mCurveForce = addFloatParameter("Constant curve force", true, 0.0f, 1e37f, 0.0f);
    mAddThreshold = addFloatParameter("Add segment threshold", true, 0.0f, 1e37f, 1.05f);
    mSubtractThreshold = addFloatParameter("Subtract segment threshold", true, 0.0f, 1e37f, 2.1f);
}

CalculateMembraneElasticForcesPopRule::~CalculateMembraneElasticForcesPopRule() = default;

// The three results are usable only when this returns true; on false some of them may be null. The
// rule then does nothing at all, rather than walking a chain it can follow in one direction only.
bool CalculateMembraneElasticForcesPopRule::getNeighborTraits(Trait*& plus, Trait*& minus,
                                                              Trait*& orientation)
{
    Species* species = getSpecies();
    orientation = traitOfSpecies(mOrientation, species, VARIABLE_QUANTITATIVE);
    plus = traitOfSpecies(mPlus, species, VARIABLE_INDIVIDUAL);
    minus = traitOfSpecies(mMinus, species, VARIABLE_INDIVIDUAL);
    return orientation && plus && minus;
}

// The new segment takes a discrete state only where both of its neighbours agree on it. Where they
// differ it keeps the state it was created with, so a boundary between two differently marked
// stretches is not moved by an insertion.
void CalculateMembraneElasticForcesPopRule::copyTrackTraits(IndividualImp* from, IndividualImp* to,
                                                            IndividualImp* made)
{
    // The track traits must belong to the rule's own species, since their states are written to a
    // segment made from that species.
    if (mTrackTraits->getSpecies() != getSpecies())
        return;
    for (Trait* trait : mTrackTraits->getTraits()) {
        if (!trait || trait->getTraitType() != VARIABLE_DISCRETE)
            continue;
        if (sameDiscreteState(from, to, trait))
            made->setDiscreteStateIndex(trait, from->getDiscreteStateIndex(trait));
    }
}

bool CalculateMembraneElasticForcesPopRule::doRule(IndividualVector& individuals,
                                                   SimulationSite* site)
{
    Trait *plusTrait = nullptr, *minusTrait = nullptr, *orientation = nullptr;
    if (!getNeighborTraits(plusTrait, minusTrait, orientation))
        return true;
    SimulationSiteImp* imp = runningSiteOf(site);
    const float k = mTranslational->getFloat();
    for (IndividualImp* i : individuals) {
        if (!i->isAlive())
            continue;
        // A link is handled from its minus side only, so its spring is applied once and not once
        // from each end. The last segment of an open chain is skipped as i, but still gets its
        // share as the j of the segment before it.
        IndividualImp* j = firstLink(i, plusTrait);
        if (!j)
            continue;
        IndividualImp* m = firstLink(i, minusTrait);
        const Geometry gi = geometryOf(i, mParts.of(i->getSpecies()), orientation);
        const Geometry gj = geometryOf(j, mParts.of(j->getSpecies()), orientation);
        const kelPosition ei = gi.plusEnd();
        const kelPosition sj = gj.minusEnd();
        const float gx = sj.x - ei.x, gy = sj.y - ei.y;
        const float gap = std::sqrt(gx * gx + gy * gy);

        // The gap runs from this segment's plus end to the neighbour's minus end, not between
        // centres. With length 10 and the default threshold 1.05, a gap of 11 exceeds 10.5 and
        // gets a segment at its midpoint, turned along the gap.
        if (gap > mAddThreshold->getFloat() * gi.length) {
            IndividualImp* made = createPart(imp, mSpeciesImp.of(getSpecies()),
                                             kelPosition(ei.x + gx * 0.5f, ei.y + gy * 0.5f));
            // Nothing has been relinked yet, so a failed creation leaves the chain as it was; the
            // stretched link gets no spring in this pass.
            if (!made)
                continue;
            made->setQuantTraitValue(orientation, float(std::atan2(double(gy), double(gx))));
            // All four writes belong together: they turn i - j into i - made - j in both
            // directions. Leaving one out would make the plus and minus walks see different
            // chains.
            setLink(i, plusTrait, made);
            setLink(made, minusTrait, i);
            setLink(made, plusTrait, j);
            setLink(j, minusTrait, made);
            copyTrackTraits(i, j, made);
            continue;
        }
        if (m) {
            // Removal compares the distance between the centres of the two neighbours with this
            // segment's length. It needs a minus neighbour, so the first segment of an open chain
            // is never removed here.
            const kelPosition pm = m->getPosition();
            const float dx = gj.centre.x - pm.x, dy = gj.centre.y - pm.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float u = kelTools::randomFloat();
            // The random factor blurs the limit, so that segments under equal compression do not
            // all go in the same pass. With the default 2.1 and a draw of 0.4 the limit is 1.2 *
            // 2.1 = 2.52 lengths.
            const float threshold =
                float((double(u) * 0.5 + 1.0) * double(mSubtractThreshold->getFloat()));
            if (threshold * gi.length > d) {
                // The neighbours are joined to each other before the kill, which closes the chain
                // over the segment. No spring is applied to the new link in this visit.
                setLink(j, minusTrait, m);
                setLink(m, plusTrait, j);
                imp->killIndividual(i);
                continue;
            }
        }
        applyLinkSpring(i, j, gi.centre, gj.centre, ei, sj, k, mParts);
        if (mForceCurve->getBool()) {
            // The push points away from the curve centre and has the same strength anywhere inside
            // the radius. For an offset of (3, 4), radius 10 and force 2 it is (1.2, 1.6). It acts
            // at the segment's centre and so adds no torque. The default radius of 0 switches it
            // off.
            const float vx = gi.centre.x - mCurveX->getFloat();
            const float vy = gi.centre.y - mCurveY->getFloat();
            const float r = std::sqrt(vx * vx + vy * vy);
            // A segment on the centre itself has no outward direction.
            if (mRadius->getFloat() > r && r > 0.0f) {
                const float push = mCurveForce->getFloat();
                addForce(i, mParts.of(i->getSpecies()), push * vx / r, push * vy / r);
            }
        }
    }
    return true;
}

// ---- Apply Brownian Forces ----

ApplyBrownianForcesPopRule::ApplyBrownianForcesPopRule(kelString name, kelString nickname,
                                                       VisibleModel* model, Species* species)
    : PopulationRule(std::move(name), std::move(nickname), model, species)
{
    initParameters();
}

ApplyBrownianForcesPopRule::~ApplyBrownianForcesPopRule()
{
    deleteOwnParameters();
}

void ApplyBrownianForcesPopRule::initParameters()
{
    mTranslationalDrag = addSpeciesTraitParameter("Translational drag trait");
    mRotationalDrag = addSpeciesTraitParameter("Rotational drag trait");
    mAttenuation = addSpeciesTraitParameter("Brownian attenuation trait");
    mOrientation = addSpeciesTraitParameter("Orientation trait");
    mTimestepFactor = addPlainFloat(*this, "Timestep factor", 1.0f);
}

bool ApplyBrownianForcesPopRule::doRule(IndividualVector& individuals, SimulationSite*)
{
    Species* species = getSpecies();
    Trait* drag = traitOfSpecies(mTranslationalDrag, species, VARIABLE_POSITION);
    Trait* rotational = traitOfSpecies(mRotationalDrag, species, VARIABLE_QUANTITATIVE);
    Trait* attenuation = traitOfSpecies(mAttenuation, species, VARIABLE_QUANTITATIVE);
    Trait* orientation = traitOfSpecies(mOrientation, species, VARIABLE_QUANTITATIVE);
    if (!drag || !rotational || !attenuation || !orientation)
        return true;
    const float f = mTimestepFactor->getFloat();
    for (IndividualImp* i : individuals) {
        // The drag trait holds two values: x for motion along the part's axis and y for motion
        // across it. Thermal energy divided by drag gives the diffusion constant for each
        // direction.
        const kelPosition gamma = i->getPositionTraitValue(drag);
        const float dx = kThermalEnergy / gamma.x;
        const float dy = kThermalEnergy / gamma.y;
        const float gammaR = i->getQuantTraitValue(rotational);
        const float dr = kThermalEnergy / gammaR;
        const float att = i->getQuantTraitValue(attenuation);
        // The factor f acts as steps per unit of time, so one step lasts 1 / f and the spread is
        // sqrt(2 D / f). With D = 8 and f = 4 it is 2.
        const float nx = kelTools::randomGaussian(0.0f, std::sqrt(2.0f * dx / f));
        const float ny = kelTools::randomGaussian(0.0f, std::sqrt(2.0f * dy / f));
        const float nr = kelTools::randomGaussian(0.0f, std::sqrt(2.0f * dr / f));
        // Displacement times drag times f is the force that produces that displacement in one
        // step: a draw of 2 with f = 4 gives 8 * gamma, and 8 * gamma / gamma / 4 is 2 again. A
        // rule that moves the parts must use the same drag and factor for this to hold.
        const float along = nx * gamma.x * f;
        const float across = ny * gamma.y * f;
        const float tau = nr * gammaR * f;
        const float theta = i->getQuantTraitValue(orientation);
        const float c = std::cos(theta), s = std::sin(theta);
        // Turns the force from the part's own axes into the site's. At an angle of 90 degrees a
        // push along the axis becomes +y and a push across it becomes -x. The attenuation scales
        // the result linearly, after the draws.
        const float fx = att * (c * along - s * across);
        const float fy = att * (c * across + s * along);
        // A part without positive drag has no thermal motion to give.
        if (!finite(fx, fy, tau * att))
            continue;
        const NamedTraits& named = mParts.of(i->getSpecies());
        addForce(i, named, fx, fy);
        addTorque(i, named, tau * att);
    }
    return true;
}

} // namespace Vantor
