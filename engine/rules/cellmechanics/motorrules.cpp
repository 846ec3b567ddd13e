/*
 * Drives two-headed motors along a filament lying at one y value. A dimer links two motors, and
 * each motor links a head, a neck and a tail. The motor rule joins these parts with springs and
 * binds or releases heads, the dimer rule ties the two motors together, and the hydrolysis rule
 * moves the heads through their nucleotide states. The rules talk to each other through traits on
 * the heads: the binding position, where x = -1 means unbound, and the hydrolysis state.
 * NeckMarkers keeps one displayed marker per motor and follows the deaths of both.
 */
#include "engine/rules/cellmechanics/motorrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorglobals.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/population/populationcull.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"

#include <algorithm>

#include <cmath>

namespace Vantor {

using namespace CellParts;

namespace {

// A head in "ATP" pulls its neck down to this half length.
constexpr float kCockedNeckHalf = 1e-9f;
// Values written to a head's Brownian attenuation trait in each run of the motor rule: the first
// while it is bound in a state other than "ADP", the second otherwise.
constexpr float kBoundAttenuation = 0.05f;
constexpr float kFreeAttenuation = 0.8f;
// How near the filament line a head's plus end must come to bind.
constexpr float kBindingReach = 1e-9f;
// Stands in both coordinates of the binding position of a free head, though the tests look at x
// alone. Other code here asks for x < 0 or x > 0, so real binding sites need a positive x.
constexpr float kUnbound = -1.0f;
// The watch spring turns a bound head toward -1.5708 radians.
constexpr float kWatchAngle = 1.5708f;
// A re-bound "ATP" head lands one step from its partner.
constexpr float kStepLength = 8e-9f;
// Chance per step that a head without a binding site is set to "ADP", the one state in which it
// can bind again.
constexpr float kUnboundToADP = 0.01f;

// A head's nucleotide by its place among the three states; -1 for any other.
enum Nucleotide { kHoldsADP, kHoldsATP, kHoldsADPPi };

// The order must match the Nucleotide enum: positions in this list are compared with the enum's
// values, and the enum's values are used to look up the state to set.
const kelStringVector& nucleotides()
{
    static const kelStringVector states = {kADP, kATP, kADPPi};
    return states;
}

// Adds a float setting limited to the range 0 to 1, for comparison with a random draw.
FloatParameter* probability(ParameterOwnerImp& owner, const char* name, float value)
{
    return owner.addFloatParameter(name, true, 0.0f, 1.0f, value);
}

} // namespace

// ---- Neck markers ----

NeckMarkers::~NeckMarkers()
{
    // Takes this object off the listener list of every motor and marker it still follows; one that
    // outlived it would otherwise report its death to a destroyed object. The markers themselves
    // are not killed.
    for (auto& entry : mByMotor) {
        static_cast<IndividualImp*>(entry.first)->removeListener(this);
        if (entry.second.marker)
            entry.second.marker->removeListener(this);
    }
    for (Held& orphan : mOrphans)
        orphan.marker->removeListener(this);
}

// Returns the motor's marker moved to the given point, reusing the present one while its site and
// species still fit and creating one otherwise. Null means that none could be created.
IndividualImp* NeckMarkers::markerFor(IndividualImp* motor, SimulationSiteImp* site,
                                      SpeciesImp* species, const kelPosition& at)
{
    auto found = mByMotor.find(motor);
    if (found != mByMotor.end() && found->second.marker && found->second.site == site &&
        found->second.marker->getSpecies() == species) {
        site->moveIndividualTo(found->second.marker, at);
        return found->second.marker;
    }
    // Created before the old record is touched, so a failure leaves the motor with the marker it
    // had.
    IndividualImp* marker = createPart(site, species, at);
    if (!marker)
        return nullptr;
    if (found != mByMotor.end() && found->second.marker) {
        // A marker left in another site (or of a replaced species) goes.
        mMotorOfMarker.erase(found->second.marker);
        // The old marker is not killed here, since it may stand in another site; it waits until
        // removeOrphans runs for its own site. It is still listened to, so its death in the
        // meantime drops it from the list.
        mOrphans.push_back(found->second);
    }
    motor->addListener(this);
    marker->addListener(this);
    // The two maps mirror each other: one leads from motor to marker, the other back. Both must
    // change together, or a death would be looked up in a stale entry.
    mByMotor[motor] = Held{marker, site};
    mMotorOfMarker[marker] = motor;
    return marker;
}

// Kills the waiting markers that stand in the given site and keeps the rest. With one orphan in
// site A and one in site B, a call for A kills the first and puts the second back on the list.
void NeckMarkers::removeOrphans(SimulationSiteImp* site)
{
    if (mOrphans.empty())
        return;
    std::vector<Held> orphans;
    // The list is emptied into a local one first, because the loop puts orphans of other sites
    // back into the member while it walks.
    orphans.swap(mOrphans);
    for (Held& orphan : orphans) {
        if (orphan.site != site) {
            mOrphans.push_back(orphan);
            continue;
        }
        // Stops listening before the kill, so that this death does not come back to individualDied
        // for a marker already taken off the list.
        orphan.marker->removeListener(this);
        site->killIndividual(orphan.marker);
    }
}

// Sorts a death into one of three cases: a motor, a marker in use or a marker waiting to be
// removed. Each case drops the pointers to the dead individual, since later steps would follow
// them.
void NeckMarkers::individualDied(Individual* dead)
{
    auto motor = mByMotor.find(dead);
    if (motor != mByMotor.end()) {
        if (IndividualImp* marker = motor->second.marker) {
            mMotorOfMarker.erase(marker);
            // The marker of a dead motor is queued rather than killed inside the death notice; the
            // next removeOrphans for its site takes it away.
            mOrphans.push_back(motor->second);
        }
        mByMotor.erase(motor);
        return;
    }
    auto marker = mMotorOfMarker.find(dead);
    if (marker != mMotorOfMarker.end()) {
        auto owner = mByMotor.find(marker->second);
        // The motor lives on without its marker, so its entry stays with a null marker and
        // markerFor makes a new one when next asked.
        if (owner != mByMotor.end())
            owner->second.marker = nullptr;
        mMotorOfMarker.erase(marker);
        return;
    }
    for (auto it = mOrphans.begin(); it != mOrphans.end(); ++it) {
        if (it->marker == dead) {
            // The erase invalidates the iterator, so the search has to end here.
            mOrphans.erase(it);
            return;
        }
    }
}

// ---- Calculate Motor Protein Elastic Forces ----

CalculateMotorProteinElasticForcesPopRule::CalculateMotorProteinElasticForcesPopRule(
    kelString name, kelString nickname, VisibleModel* model, Species* species)
    : CalculateElasticForcesPopRule(std::move(name), std::move(nickname), model, species)
{
    mHead = addSpeciesTraitParameter("Head trait");
    mNeck = addSpeciesTraitParameter("Neck trait");
    mTail = addSpeciesTraitParameter("Tail trait");
    mCockedStateTrait = addSpeciesTraitParameter("Head cocked state trait");
    mCockedStates = addStringVectorParameter("Head cocked states");
    mRelaxedStates = addStringVectorParameter("Head relaxed states");
    mMotorSpring = addPlainFloat(*this, "Motor translational spring", 0.0f);
    mFixedPointSpring = addPlainFloat(*this, "Motor fixed-point translational spring", 0.0f);
    mHeadNeckWatchSpring = addPlainFloat(*this, "Motor head-neck watch spring", 0.0f);
    mFixedPointWatchSpring = addPlainFloat(*this, "Motor fixed-point watch spring", 0.0f);
    mOwnerTraitName = addStringParameter("Motor owner trait name", false, nullptr, "");
    mRandomCockedAngle = addBoolParameter("Use random direction for cocked angle?", false);
    mFilamentY = addPlainFloat(*this, "Filament y value", 0.0f);
    mBindingPosition = addSpeciesTraitParameter("Binding position trait");
    mHydrolysisState = addSpeciesTraitParameter("Hydrolysis state trait");
    mADPPiToADP = probability(*this, "ADPPi-to-ADP probability", 0.2f);
    mAttenuation = addSpeciesTraitParameter("Brownian attenuation trait");
    mNonADPUnbindRate = probability(*this, "Non-ADP unbind rate", 0.0f);
    mTimestepFactor = addPlainFloat(*this, "Timestep factor", 1.0f);
    mNeckHeadPoint = addSpeciesTraitParameter("Neck-head attach point trait");
    mNeckTailPoint = addSpeciesTraitParameter("Neck-tail attach point trait");
    mNeckOrientation = addSpeciesTraitParameter("Neck orientation trait");
    mNeckLength = addSpeciesTraitParameter("Neck length trait");
    mMinimumRenderingTimestep =
        addFloatParameter("Minimum rendering timestep", true, 0.0f, 1e37f, 0.0f);
}

CalculateMotorProteinElasticForcesPopRule::~CalculateMotorProteinElasticForcesPopRule() = default;

// The links to head, neck and tail must belong to the rule's own species, while the last three
// traits sit on the heads and may belong to any species. The traits of the neck marker are not
// asked for, as the marker can do without them.
bool CalculateMotorProteinElasticForcesPopRule::getMotorTraits()
{
    Species* species = getSpecies();
    return traitOfSpecies(mHead, species, VARIABLE_INDIVIDUAL) &&
           traitOfSpecies(mNeck, species, VARIABLE_INDIVIDUAL) &&
           traitOfSpecies(mTail, species, VARIABLE_INDIVIDUAL) &&
           ofAnySpecies(mBindingPosition, VARIABLE_POSITION) &&
           ofAnySpecies(mHydrolysisState, VARIABLE_DISCRETE) &&
           ofAnySpecies(mAttenuation, VARIABLE_QUANTITATIVE);
}

// Shows the neck as a marker halfway between a, the head's minus end, and b, the tail's plus end.
// For a = (0, 0) and b = (3, 4) it stands at (1.5, 2) with length 5. The minimum timestep loses
// its fraction, so a setting of 2.7 lets markers appear from timestep 2.
void CalculateMotorProteinElasticForcesPopRule::addNeckMarker(IndividualImp* motor,
                                                              const kelPosition& a,
                                                              const kelPosition& b,
                                                              SimulationSiteImp* site)
{
    // Compared in double so that the whole range of the setting keeps its
    // meaning (no conversion of large values to an integer type).
    if (double(site->getTimestep()) < std::trunc(double(mMinimumRenderingTimestep->getFloat())))
        return;
    // Without a "Marker" species in the model nothing is drawn, while the forces are still
    // calculated.
    if (!mMarkerSpecies)
        return;
    // The marker stands in the site even when a part's end reaches past
    // its border; its traits still give the neck's exact points.
    kelPosition at = a.midpointWith(b);
    const kelRect bounds = site->getLandscapeBounds();
    at.x = std::min(std::max(at.x, bounds.min.x), bounds.max.x);
    at.y = std::min(std::max(at.y, bounds.min.y), bounds.max.y);
    IndividualImp* marker = mMarkers.markerFor(motor, site, mMarkerSpecies, at);
    if (!marker)
        return;
    // Each of the marker's traits is optional and is written only when its species has it.
    Species* species = marker->getSpecies();
    if (Trait* t = traitOfSpecies(mNeckHeadPoint, species, VARIABLE_POSITION))
        marker->setPositionTraitValue(t, a);
    if (Trait* t = traitOfSpecies(mNeckTailPoint, species, VARIABLE_POSITION))
        marker->setPositionTraitValue(t, b);
    if (Trait* t = traitOfSpecies(mNeckLength, species, VARIABLE_QUANTITATIVE)) {
        const float dx = a.x - b.x, dy = a.y - b.y;
        marker->setQuantTraitValue(t, std::sqrt(dx * dx + dy * dy));
    }
    // The angle is that of the line from the head's end to the tail's end; swapping the points
    // would turn it by half a circle.
    if (Trait* t = traitOfSpecies(mNeckOrientation, species, VARIABLE_QUANTITATIVE))
        marker->setQuantTraitValue(t, VantorGlobals::getAngleWithXAxis(b.x - a.x, b.y - a.y));
}

// For each motor with all three parts, updates the marker and the head's attenuation, adds the two
// springs that join the parts, then draws for binding or release and holds a bound head to its
// site. Positions are not changed here, only forces and traits, apart from the marker's.
bool CalculateMotorProteinElasticForcesPopRule::doRule(IndividualVector& individuals,
                                                       SimulationSite* simulationSite)
{
    if (!getMotorTraits())
        return true;
    SimulationSiteImp* site = runningSiteOf(simulationSite);
    // Done once per run before new markers are placed, so markers of motors that died since the
    // last run go even when no motor is left in the list.
    mMarkers.removeOrphans(site);
    mMarkerSpecies = mSpeciesImp.of(getModel() ? getModel()->getSpecies("Marker") : nullptr);
    const float kM = mMotorSpring->getFloat();
    const float kF = mFixedPointSpring->getFloat();
    const float kW = mFixedPointWatchSpring->getFloat();
    const float yF = mFilamentY->getFloat();
    Trait* binding = mBindingPosition->getTrait();
    Trait* hydrolysis = mHydrolysisState->getTrait();
    Trait* attenuation = mAttenuation->getTrait();
    const kelPosition unbound(kUnbound, kUnbound);
    const DiscreteStateMatch nucleotide(hydrolysis, nucleotides());

    for (IndividualImp* m : individuals) {
        IndividualImp* h = firstLink(m, mHead->getTrait());
        IndividualImp* n = firstLink(m, mNeck->getTrait());
        IndividualImp* t = firstLink(m, mTail->getTrait());
        if (!h || !n || !t)
            continue;
        const NamedTraits& headTraits = mParts.of(h->getSpecies());
        const Geometry head = geometryOf(h, headTraits);
        const kelPosition headPlus = head.plusEnd();
        const kelPosition headMinus = head.minusEnd();
        // A state outside the three gives -1, which the tests below treat like any state other
        // than "ADP".
        const int s = nucleotide.positionIn(h);
        // A copy taken before the draws below. All later tests use it, so a head that binds in
        // this run feels its anchor from the next run on, and one that lets go is still held for
        // the rest of this one.
        const kelPosition b = h->getPositionTraitValue(binding);

        const Geometry neck = geometryOf(n, mParts.of(n->getSpecies()));
        // In "ATP" the neck's attachment points move in toward its centre. A neck 8e-9 long
        // normally has them 4e-9 from the centre, in "ATP" 1e-9, so the springs draw head and tail
        // closer.
        const float neckHalf = s == kHoldsATP ? kCockedNeckHalf : neck.length / 2.0f;
        const kelPosition neckPlus = neck.plusEnd(neckHalf);
        const kelPosition neckMinus = neck.minusEnd(neckHalf);
        const Geometry tail = geometryOf(t, mParts.of(t->getSpecies()));
        const kelPosition tailPlus = tail.plusEnd();

        addNeckMarker(m, headMinus, tailPlus, site);

        const bool isADP = s == kHoldsADP;
        // A head in "ADP" does not count as bound here even while it still has a binding site, so
        // it gets the free attenuation.
        const bool bound = !isADP && b.x != kUnbound;
        h->setQuantTraitValue(attenuation, bound ? kBoundAttenuation : kFreeAttenuation);

        // The parts form a chain: the head's minus end is tied to the neck's plus end, and the
        // neck's minus end to the tail's plus end, both with the same spring constant.
        applyLinkSpring(n, h, neck.centre, head.centre, neckPlus, headMinus, kM, mParts);
        applyLinkSpring(t, n, tail.centre, neck.centre, tailPlus, neckMinus, kM, mParts);

        // Only a free "ADP" head whose plus end is near the line can bind. It binds at the x it
        // has reached, with y set exactly to the filament's.
        if (isADP && b.x < 0.0f && std::fabs(headPlus.y - yF) < kBindingReach) {
            if (kelTools::randomFloat() < 1.0f)
                h->setPositionTraitValue(binding, kelPosition(headPlus.x, yF));
        }
        // An "ADP" head that was bound when the run began lets go with a chance of one half. One
        // that has just bound above is not tested, because b still holds its unbound value.
        if (isADP && b.x != kUnbound) {
            if (kelTools::randomFloat() < 0.5f)
                h->setPositionTraitValue(binding, unbound);
        }
        // Heads in other states let go at the rate set; at its default of 0 they stay bound.
        if (!isADP && b.x != kUnbound) {
            if (kelTools::randomFloat() < mNonADPUnbindRate->getFloat())
                h->setPositionTraitValue(binding, unbound);
        }
        if (b.x != kUnbound) {
            addTorque(h, headTraits, (head.angle + kWatchAngle) * kW);
            // Pulls the plus end to the site stored in b; together with the torque above, this
            // holds both the place and the tilt of the head.
            applyAnchorSpring(h, head.centre, headPlus, b, kF, mParts);
        }
    }
    return true;
}

// ---- Calculate Motor Dimer Elastic Forces ----

CalculateMotorDimerElasticForcesPopRule::CalculateMotorDimerElasticForcesPopRule(
    kelString name, kelString nickname, VisibleModel* model, Species* species)
    : CalculateElasticForcesPopRule(std::move(name), std::move(nickname), model, species)
{
    mMotorA = addSpeciesTraitParameter("Motor A trait");
    mMotorB = addSpeciesTraitParameter("Motor B trait");
    mHead = addSpeciesTraitParameter("Head trait");
    mNeck = addSpeciesTraitParameter("Neck trait");
    mTail = addSpeciesTraitParameter("Tail trait");
    mDimerSpring = addPlainFloat(*this, "Motor dimer translational spring", 0.0f);
    mNeckTorsionalSpring = addPlainFloat(*this, "Motor dimer neck torsional spring", 0.0f);
    mNeckAngle = addPlainFloat(*this, "Motor dimer neck angle", 0.0f);
    mOwnerTraitName = addStringParameter("Motor owner trait name", false, nullptr, "");
    mFilamentY = addPlainFloat(*this, "Filament y value", 0.0f);
    mBindingPosition = addSpeciesTraitParameter("Binding position trait");
}

CalculateMotorDimerElasticForcesPopRule::~CalculateMotorDimerElasticForcesPopRule() = default;

// Joins the two motors of each dimer by springs between their necks and tails. A dimer lacking one
// of these four parts is passed over, and without the needed traits the rule does nothing.
bool CalculateMotorDimerElasticForcesPopRule::doRule(IndividualVector& individuals,
                                                     SimulationSite*)
{
    Species* species = getSpecies();
    Trait* motorA = traitOfSpecies(mMotorA, species, VARIABLE_INDIVIDUAL);
    Trait* motorB = traitOfSpecies(mMotorB, species, VARIABLE_INDIVIDUAL);
    if (!motorA || !motorB || !traitOfSpecies(mHead, species, VARIABLE_INDIVIDUAL) ||
        !traitOfSpecies(mNeck, species, VARIABLE_INDIVIDUAL) ||
        !traitOfSpecies(mTail, species, VARIABLE_INDIVIDUAL) ||
        !ofAnySpecies(mBindingPosition, VARIABLE_POSITION))
        return true;
    const float k = mDimerSpring->getFloat();
    Trait* neckTrait = mNeck->getTrait();
    Trait* tailTrait = mTail->getTrait();
    for (IndividualImp* d : individuals) {
        IndividualImp* a = firstLink(d, motorA);
        IndividualImp* b = firstLink(d, motorB);
        IndividualImp* neckA = firstLink(a, neckTrait);
        IndividualImp* tailA = firstLink(a, tailTrait);
        IndividualImp* neckB = firstLink(b, neckTrait);
        IndividualImp* tailB = firstLink(b, tailTrait);
        if (!neckA || !tailA || !neckB || !tailB)
            continue;
        // All four shapes are read before the first spring is applied, so each spring works from
        // the same positions.
        const Geometry na = geometryOf(neckA, mParts.of(neckA->getSpecies()));
        const Geometry nb = geometryOf(neckB, mParts.of(neckB->getSpecies()));
        const Geometry ta = geometryOf(tailA, mParts.of(tailA->getSpecies()));
        const Geometry tb = geometryOf(tailB, mParts.of(tailB->getSpecies()));
        // The necks are tied at their minus ends only, which leaves them free to swing apart. The
        // tails are tied at both ends, which also keeps them side by side. The three springs share
        // one constant.
        applyLinkSpring(neckA, neckB, na.centre, nb.centre, na.minusEnd(), nb.minusEnd(), k,
                        mParts);
        applyLinkSpring(tailA, tailB, ta.centre, tb.centre, ta.minusEnd(), tb.minusEnd(), k,
                        mParts);
        applyLinkSpring(tailA, tailB, ta.centre, tb.centre, ta.plusEnd(), tb.plusEnd(), k, mParts);
    }
    return true;
}

// ---- Hydrolyze Heads ----

HydrolyzeHeadsBehRule::HydrolyzeHeadsBehRule(kelString name, kelString nickname,
                                             VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    initParameters();
}

HydrolyzeHeadsBehRule::~HydrolyzeHeadsBehRule() = default;

void HydrolyzeHeadsBehRule::initParameters()
{
    mMotorA = addSpeciesTraitParameter("Motor A trait");
    mMotorB = addSpeciesTraitParameter("Motor B trait");
    mHead = addSpeciesTraitParameter("Head trait");
    mFilamentY = addPlainFloat(*this, "Filament y value", 0.0f);
    mBindingPosition = addSpeciesTraitParameter("Binding position trait");
    mHydrolysisState = addSpeciesTraitParameter("Hydrolysis state trait");
    mStepsBound = addSpeciesTraitParameter("Steps head bound trait");
    mADPToATP = probability(*this, "ADP-to-ATP probability", 0.2f);
    mATPToADPPi = probability(*this, "ATP-to-ADPPi probability", 0.2f);
    mADPPiToADP = probability(*this, "ADPPi-to-ADP probability", 0.2f);
    mTimestepFactor = addPlainFloat(*this, "Timestep factor", 1.0f);
    mPolarMotion = addBoolParameter("Polar motion", true);
}

// Advances the nucleotide states of a dimer's two heads by one step. Which change a head may make
// depends on whether it leads or trails, which keeps the heads out of phase so that they take
// turns.
bool HydrolyzeHeadsBehRule::doRule(IndividualImp* d, SimulationSiteImp*)
{
    Species* species = getSpecies();
    Trait* motorA = traitOfSpecies(mMotorA, species, VARIABLE_INDIVIDUAL);
    Trait* motorB = traitOfSpecies(mMotorB, species, VARIABLE_INDIVIDUAL);
    Trait* headTrait = ofAnySpecies(mHead, VARIABLE_INDIVIDUAL);
    Trait* binding = ofAnySpecies(mBindingPosition, VARIABLE_POSITION);
    Trait* state = ofAnySpecies(mHydrolysisState, VARIABLE_DISCRETE);
    Trait* steps = ofAnySpecies(mStepsBound, VARIABLE_QUANTITATIVE);
    if (!motorA || !motorB || !headTrait || !binding || !state || !steps)
        return true;
    // Two links deep: from the dimer to a motor, then from the motor to its head.
    IndividualImp* headA = firstLink(firstLink(d, motorA), headTrait);
    IndividualImp* headB = firstLink(firstLink(d, motorB), headTrait);
    if (!headA || !headB)
        return true;

    // Values of one head as they were at the start of the step. Both heads are judged from these
    // copies, so a change to the first does not affect the choice made for the second.
    struct Head
    {
        IndividualImp* part;
        kelPosition binding;
        int state;
        float steps;
        bool leads;
    };
    const DiscreteStateMatch& nucleotide = mNucleotides.matchFor(state, nucleotides());
    Head heads[2] = {
        {headA, headA->getPositionTraitValue(binding), nucleotide.positionIn(headA),
         headA->getQuantTraitValue(steps), false},
        {headB, headB->getPositionTraitValue(binding), nucleotide.positionIn(headB),
         headB->getQuantTraitValue(steps), false}};
    // Writes the new state to the individual and leaves the copy in Head alone. The enum value is
    // a place in nucleotides(), which indexAt turns into the trait's own state index.
    auto setNucleotide = [&](IndividualImp* head, Nucleotide to) {
        head->setDiscreteStateIndex(state, nucleotide.indexAt(size_t(to)));
    };
    Head& a = heads[0];
    Head& b = heads[1];

    // When both heads are bound in "ATP", the one bound for fewer steps is set down one step from
    // the other, and on a tie head A moves. The sign of delta keeps their order: with A at 100e-9
    // for 5 steps and B at 84e-9 for 2, delta is -8e-9 and B lands at 92e-9, still behind A.
    if (b.state == kHoldsATP && b.binding.x > 0.0f && a.state == kHoldsATP && a.binding.x > 0.0f) {
        const float delta = a.binding.x > b.binding.x ? -kStepLength : kStepLength;
        if (a.steps > b.steps)
            headB->setPositionTraitValue(binding, kelPosition(a.binding.x + delta, a.binding.y));
        else
            headA->setPositionTraitValue(binding, kelPosition(b.binding.x - delta, b.binding.y));
    }

    // The head with the larger x leads, so a bound head leads one whose x is -1. At equal x, B
    // leads.
    a.leads = a.binding.x > b.binding.x;
    // Without polar motion a coin toss in each step picks the leader, so the direction along the
    // filament has no say in which head may change.
    if (!mPolarMotion->getBool())
        a.leads = kelTools::randomFloat() < 0.5f;
    b.leads = !a.leads;

    for (Head& head : heads) {
        if (head.binding.x < 0.0f) {
            if (kelTools::randomFloat() < kUnboundToADP)
                setNucleotide(head.part, kHoldsADP);
            // The count restarts when the head is free, so it measures the current stay on the
            // filament only.
            head.part->setQuantTraitValue(steps, 0.0f);
            continue;
        }
        head.part->setQuantTraitValue(steps, head.steps + 1.0f);
        // A leading head can only go from "ADP" to "ATP"; a trailing one goes from "ATP" to
        // "ADPPi" and then to "ADP". In other pairings, such as a leading head in "ATP", the head
        // waits until the lead changes. A chance of 0.2 means about 5 steps of waiting on average.
        if (head.leads && head.state == kHoldsADP) {
            if (kelTools::randomFloat() < mADPToATP->getFloat())
                setNucleotide(head.part, kHoldsATP);
        } else if (!head.leads && head.state == kHoldsATP) {
            if (kelTools::randomFloat() < mATPToADPPi->getFloat())
                setNucleotide(head.part, kHoldsADPPi);
        } else if (!head.leads && head.state == kHoldsADPPi) {
            // Back in "ADP" the trailing head can be released by the motor force rule, which draws
            // for that with a chance of one half.
            if (kelTools::randomFloat() < mADPPiToADP->getFloat())
                setNucleotide(head.part, kHoldsADP);
        }
    }
    return true;
}

} // namespace Vantor
