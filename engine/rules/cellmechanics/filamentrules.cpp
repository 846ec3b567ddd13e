/*
 * Decides by random draws how filaments of linked monomers break, grow, shrink, get capped and
 * branch, and how a cell's mutation count rises. The growth rule works on one monomer per call: it
 * settles the minus end first, then lets capping, lack of clearance or capture stop the visit, and
 * only then treats the plus end and branching. Rates are divided by the timestep factor to become
 * chances per step. New monomers are made and linked back in one helper, and the caller adds the
 * forward link. Dying monomers are unlinked before they are killed.
 */
#include "engine/rules/cellmechanics/filamentrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/population/traitkinds.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

using namespace CellParts;

namespace {

// The upper bound for rates without a natural maximum; it still fits in a float, whose largest
// value is about 3.4e38.
constexpr float kNoLimit = 1e37f;
// The twist a new end monomer takes on: half a turn plus the filament's helix
// step, added to its neighbour's twist.
constexpr double kHalfTurnFilamentrules = 3.1415926538;
constexpr double kHelixStep = 0.2416609674692154;
// A branch leaves its mother at 70 degrees.
constexpr float kBranchAngle = 1.2217304706573486f;
// The sideways shift of a new end monomer, so that the filament's strands
// do not sit on one line.
constexpr float kEndShift = 1e-9f;

// The lower bound of 0 matters: the depolymerization rate is negated in Grow Filament, and a
// negative rate would turn that shrinkage into growth.
FloatParameter* ratePart(ParameterOwnerImp& owner, const char* name, float value)
{
    return owner.addFloatParameter(name, true, 0.0f, kNoLimit, value);
}

float distanceBetween(const kelPosition& a, const kelPosition& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// ---- Break Filament ----

BreakFilamentBehRule::BreakFilamentBehRule(kelString name, kelString nickname,
                                           VisibleModel* model, SpeciesImp* species)
    : DeathRule(std::move(name), std::move(nickname), model, species)
{
    BreakFilamentBehRule::initParameters();
}

BreakFilamentBehRule::~BreakFilamentBehRule() = default;

void BreakFilamentBehRule::initParameters()
{
    mTimestepFactor = addPlainFloat(*this, "Timestep factor", 1.0f);
    mBreakageRate = ratePart(*this, "Breakage rate", 0.0f);
    mPlus = addSpeciesTraitParameter("Plus neighbor trait");
    mMinus = addSpeciesTraitParameter("Minus neighbor trait");
    mBranch = addSpeciesTraitParameter("Branch neighbor trait");
}

bool BreakFilamentBehRule::doRule(IndividualImp* monomer, SimulationSiteImp* site)
{
    Species* species = getSpecies();
    Trait* plus = traitOfSpecies(mPlus, species, VARIABLE_INDIVIDUAL);
    Trait* minus = traitOfSpecies(mMinus, species, VARIABLE_INDIVIDUAL);
    Trait* branch = traitOfSpecies(mBranch, species, VARIABLE_INDIVIDUAL);
    if (!plus || !minus || !branch)
        return true;
    // The rate per unit of time becomes a chance per step: a rate of 0.5 with a factor of 100
    // breaks the monomer when the draw is below 0.005.
    const float q = mBreakageRate->getFloat() / mTimestepFactor->getFloat();
    // Written as a negated comparison so that a NaN, as from 0 / 0, also leaves the filament
    // whole.
    if (!(q > kelTools::randomFloat()))
        return true;
    // The neighbours are found through the monomer's own lists, so this has to come before the
    // kill. A plus neighbour or a branch that loses its minus link here has a free minus end from
    // then on.
    setLink(firstLink(monomer, plus), minus, nullptr);
    setLink(firstLink(monomer, minus), plus, nullptr);
    setLink(firstLink(monomer, branch), minus, nullptr);
    return kill(monomer, site);
}

// ---- Grow Filament ----

GrowFilamentBehRule::GrowFilamentBehRule(kelString name, kelString nickname, VisibleModel* model,
                                         SpeciesImp* species)
    : DeathRule(std::move(name), std::move(nickname), model, species), mFrom(1)
{
    GrowFilamentBehRule::initParameters();
}

GrowFilamentBehRule::~GrowFilamentBehRule() = default;

void GrowFilamentBehRule::initParameters()
{
    mTimestepFactor = addPlainFloat(*this, "Timestep factor", 1.0f);
    mPlusOnRate = ratePart(*this, "Plus on rate", 0.0f);
    mPlusOffRate = ratePart(*this, "Plus off rate", 0.0f);
    mMinusOnRate = ratePart(*this, "Minus on rate", 0.0f);
    mMinusOffRate = ratePart(*this, "Minus off rate", 0.0f);
    mCatastropheTimestep = addPlainFloat(*this, "Catastrophic depolymerization timestep", -1.0f);
    mDepolymerizationTrait = addSpeciesTraitParameter("Plus-end depolymerization trait");
    mDepolymerizationState =
        addStringParameter("Plus-end depolymerization trait state", false, nullptr, "");
    mDepolymerizationRate = ratePart(*this, "Plus-end depolymerization rate", 0.0f);
    mConcentration = addSiteTraitParameter("Concentration site trait");
    mPlus = addSpeciesTraitParameter("Plus neighbor trait");
    mMinus = addSpeciesTraitParameter("Minus neighbor trait");
    mBranch = addSpeciesTraitParameter("Branch neighbor trait");
    mOrientation = addSpeciesTraitParameter("Orientation trait");
    mOffset = addSpeciesTraitParameter("Offset trait");
    mMonomerOffset = addPlainFloat(*this, "Monomer offset", 0.0f);
    mCappingStateTrait = addSpeciesTraitParameter("Capping state trait");
    mCappedState = addStringParameter("Capped state", false, nullptr, "Capped");
    mCappingRate = ratePart(*this, "Capping rate", 0.01f);
    mCappingConcentration = addSiteTraitParameter("Capping protein concentration site trait");
    mCapDistanceDecay = addPlainFloat(*this, "Cap distance decay", 0.0f);
    mBranchingRate = addPlainFloat(*this, "Branching rate", 0.0f);
    mBranchingConcentration = addSiteTraitParameter("Branching protein concentration site trait");
    mBranchDistanceDecay = ratePart(*this, "Branch distance decay", 0.01f);
    mBranchingBuffer = addIntParameter("Branching buffer", true, 0, 32767, 2);
    mClearanceTrait = addSpeciesTraitParameter("Clearance trait");
    mMinimumClearance = ratePart(*this, "Minimum clearance", 0.0f);
    mCaptureTrait = addSpeciesTraitParameter("Capture trait");
    mCaptureState = addStringParameter("Capture state", false, nullptr, "Captured");
}

// The names accepted here have to match those listed by getInfoGetterUseNames. On an unknown name
// or a getter of the wrong kind an error is added and the earlier binding stays in place.
void GrowFilamentBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                        kelStringVector& errors)
{
    IndividualGetter** slot = nullptr;
    if (useName == "Branch activator getter")
        slot = &mBranchActivator;
    else if (useName == "Capping suppressing getter")
        slot = &mCappingSuppressor;
    else if (useName == "Plus-end capture target getter")
        slot = &mCaptureTarget;
    if (!slot) {
        errors.push_back("Unrecognized name '" + useName + "' for the info getter in Grow Filament rule");
        return;
    }
    IndividualGetter* individuals = asIndividualGetter(getter);
    if (!individuals) {
        errors.push_back("Getter for Grow Filament rule was not the right kind of info getter");
        return;
    }
    *slot = individuals;
}

std::vector<RuleBaseOld::GetterBinding> GrowFilamentBehRule::getInfoGetterUseNames()
{
    return {{"Branch activator getter", mBranchActivator},
            {"Capping suppressing getter", mCappingSuppressor},
            {"Plus-end capture target getter", mCaptureTarget}};
}

// Without a usable site trait the concentration counts as 0, which cancels the on rates and leaves
// only the off rates at work.
float GrowFilamentBehRule::getConcentration(SimulationSiteImp* site)
{
    Trait* trait = siteQuantTrait(mConcentration, site);
    return trait ? site->getQuantTraitValue(trait) : 0.0f;
}

// Null means either that no getter is bound or that it found nobody; callers that must tell these
// apart test the getter first. The one-element mFrom is reused by each call, so its content is
// valid only for the current query.
IndividualImp* GrowFilamentBehRule::pickFor(IndividualGetter* getter, IndividualImp* monomer,
                                            SimulationSiteImp* site)
{
    if (!getter)
        return nullptr;
    mFrom[0] = monomer->getPosition();
    return static_cast<IndividualImp*>(getter->getIndividual(site, mFrom, monomer));
}

// A bound activator getter replaces the concentration: the rate falls off with distance from the
// activator, and with none found there is no branching. For a rate of 2, a decay of 0.01 and a
// distance of 100 the result is 2 * exp(-1), about 0.74. Without a getter the rate is multiplied
// by the protein concentration, or used as it is when no such site trait is set. The caller
// divides by the timestep factor.
float GrowFilamentBehRule::getBranchingRate(IndividualImp* monomer, SimulationSiteImp* site)
{
    if (mBranchActivator) {
        IndividualImp* activator = pickFor(mBranchActivator, monomer, site);
        if (!activator)
            return 0.0f;
        const float d = distanceBetween(activator->getPosition(), monomer->getPosition());
        return mBranchingRate->getFloat() * std::exp(-mBranchDistanceDecay->getFloat() * d);
    }
    float rate = mBranchingRate->getFloat();
    if (rate > 0.0f) {
        if (Trait* protein = siteQuantTrait(mBranchingConcentration, site))
            rate *= site->getQuantTraitValue(protein);
    }
    return rate;
}

// True means the monomer is capped, whether from before or just now, and ends the caller's visit.
// The existing state is tested ahead of the plus link, so a capped monomer stays capped even if it
// has a plus neighbour. Only a free plus end can become capped here, and nothing in this rule
// removes a cap.
bool GrowFilamentBehRule::tryCapping(IndividualImp* monomer, SimulationSiteImp* site,
                                     Trait* plusTrait, float timestepFactor)
{
    Trait* capping = traitOfSpecies(mCappingStateTrait, monomer->getSpecies(), VARIABLE_DISCRETE);
    if (!capping)
        return false;
    const int capped = mCapped.indexFor(capping, mCappedState->getString());
    if (capped != DiscreteTrait::kNoValue && monomer->getDiscreteStateIndex(capping) == capped)
        return true;
    if (firstLink(monomer, plusTrait))
        return false;
    float k = mCappingRate->getFloat();
    if (!(k > 0.0f))
        return false;
    k = k / timestepFactor;
    if (Trait* protein = siteQuantTrait(mCappingConcentration, site))
        k *= site->getQuantTraitValue(protein);
    // A suppressor lowers the chance most when it is near: the factor is 0 at distance 0 and
    // approaches 1 far away. With a decay of 0.01 and a distance of 100 it is 1 - exp(-1), about
    // 0.63. With the default decay of 0 the factor is 0 at any distance, so a suppressor that is
    // found blocks capping entirely.
    if (IndividualImp* suppressor = pickFor(mCappingSuppressor, monomer, site)) {
        const float d = distanceBetween(suppressor->getPosition(), monomer->getPosition());
        k *= 1.0f - std::exp(-mCapDistanceDecay->getFloat() * d);
    }
    if (kelTools::randomFloat() < k) {
        monomer->setDiscreteStateIndex(capping, capped);
        return true;
    }
    return false;
}

// A species without the clearance trait is not restricted. The comparison is strict, so a
// clearance equal to the minimum still blocks the monomer.
bool GrowFilamentBehRule::hasClearance(IndividualImp* monomer)
{
    Trait* clearance = traitOfSpecies(mClearanceTrait, getSpecies(), VARIABLE_QUANTITATIVE);
    if (!clearance)
        return true;
    return monomer->getQuantTraitValue(clearance) > mMinimumClearance->getFloat();
}

// Finding a target also changes it: its capture trait is set when that trait exists and a state is
// named. The target is returned even when nothing was marked, and that alone ends the monomer's
// visit.
IndividualImp* GrowFilamentBehRule::captureTarget(IndividualImp* monomer, SimulationSiteImp* site)
{
    IndividualImp* target = pickFor(mCaptureTarget, monomer, site);
    if (!target)
        return nullptr;
    Trait* capture = traitOfSpecies(mCaptureTrait, target->getSpecies(), VARIABLE_DISCRETE);
    const kelString state = mCaptureState->getString();
    if (capture && !state.isEmpty())
        target->setDiscreteStateIndex(capture, mCaptured.indexFor(capture, state));
    return target;
}

// Also used on the monomers behind the plus end, where it decides how far a multiple loss may run.
// Without the marker trait the answer is false, and the ordinary on and off rates apply.
bool GrowFilamentBehRule::isPlusEndDepolymerizing(IndividualImp* monomer)
{
    Trait* marker = traitOfSpecies(mDepolymerizationTrait, getSpecies(), VARIABLE_DISCRETE);
    return marker && mDepolymerizing.heldBy(monomer, marker, mDepolymerizationState->getString());
}

// Looks at up to count neighbours in one direction and not at the monomer itself, whose branch the
// caller has already tested. With a count of 2 a branch on the third neighbour does not matter.
// Reaching the end of the filament counts as free, and so does a count of 0.
bool GrowFilamentBehRule::hasNoBranchWithin(IndividualImp* monomer, int count,
                                            Trait* neighborTrait, Trait* branchTrait)
{
    IndividualImp* current = monomer;
    for (int i = 0; i < count; ++i) {
        IndividualImp* next = firstLink(current, neighborTrait);
        if (!next)
            return true;
        if (firstLink(next, branchTrait))
            return false;
        current = next;
    }
    return true;
}

// Links the new monomer to the old one but not the reverse, so the caller must set the forward
// link when the result is not null. backTrait is the new monomer's list that leads back to "from":
// plus for growth at the minus end, minus for growth at the plus end or for a branch.
IndividualImp* GrowFilamentBehRule::addMonomer(IndividualImp* from, SimulationSiteImp* site,
                                               const kelPosition& at, Trait* backTrait,
                                               float angle, float twist)
{
    // Tested before creation, so that a position outside the landscape leaves nothing to undo.
    if (!site->getLandscapeBounds().contains(at))
        return nullptr;
    IndividualImp* made = createPart(site, getSpecies(), at);
    if (!made)
        return nullptr;
    setLink(made, backTrait, from);
    made->setQuantTraitValue(mOrientation->getTrait(), angle);
    made->setQuantTraitValue(mOffset->getTrait(), twist);
    return made;
}

// Removes up to count monomers, starting at the plus end and moving along the minus links. The
// first goes unconditionally; each further one must carry the depolymerizing state, so with a
// count of 3 and an unmarked second monomer only one is lost. The result is false because the
// monomer being visited is among the dead.
bool GrowFilamentBehRule::shrinkPlusEnd(IndividualImp* monomer, SimulationSiteImp* site,
                                        int count, Trait* plusTrait, Trait* minusTrait,
                                        Trait* branchTrait)
{
    IndividualImp* x = monomer;
    while (x) {
        // Read before the kill, because the walk goes on from this neighbour after x is gone.
        IndividualImp* minus = firstLink(x, minusTrait);
        setLink(minus, plusTrait, nullptr);
        setLink(firstLink(x, branchTrait), minusTrait, nullptr);
        kill(x, site);
        --count;
        x = count > 0 && minus && isPlusEndDepolymerizing(minus) ? minus : nullptr;
    }
    return false;
}

bool GrowFilamentBehRule::doRule(IndividualImp* m, SimulationSiteImp* site)
{
    Species* species = getSpecies();
    Trait* plusTrait = traitOfSpecies(mPlus, species, VARIABLE_INDIVIDUAL);
    Trait* minusTrait = traitOfSpecies(mMinus, species, VARIABLE_INDIVIDUAL);
    Trait* branchTrait = traitOfSpecies(mBranch, species, VARIABLE_INDIVIDUAL);
    if (!plusTrait || !minusTrait || !branchTrait)
        return true;

    const float f = mTimestepFactor->getFloat();
    Trait* offset = traitOfSpecies(mOffset, species, VARIABLE_QUANTITATIVE);
    const float w = offset ? m->getQuantTraitValue(offset) : 0.0f;
    const float theta = m->getQuantTraitValue(mOrientation->getTrait());
    const kelPosition p = m->getPosition();
    // Length comes from the named trait of the species, not from a parameter of this rule. A new
    // monomer is placed one full length from this one's centre, so equal monomers meet end to end.
    const float length = m->getQuantTraitValue(mParts.of(m->getSpecies()).length);
    const float h = float(double(length) * 0.5);
    IndividualImp* plus = firstLink(m, plusTrait);
    IndividualImp* minus = firstLink(m, minusTrait);
    IndividualImp* branch = firstLink(m, branchTrait);
    // The twist builds up from monomer to monomer and is not wrapped to one turn: starting from 0,
    // the next values are about 3.383 and 6.767.
    const float twist = float(double(w) + kHalfTurnFilamentrules + kHelixStep);
    const float cosTheta = std::cos(theta);
    const float sinTheta = std::sin(theta);

    // Minus end.
    if (!minus) {
        const float c = getConcentration(site);
        // Positive net means loss and negative net means gain. With an off rate of 1, an on rate
        // of 0.5, a concentration of 10 and a factor of 100, net is (1 - 5) / 100 = -0.04, a 4
        // percent chance to grow. Since net has one sign, a single draw serves both tests.
        const float net = (mMinusOffRate->getFloat() - mMinusOnRate->getFloat() * c) / f;
        const float u = kelTools::randomFloat();
        // A negative step never comes (-1, the default, means never).
        const double catastrophe = std::trunc(double(mCatastropheTimestep->getFloat()));
        // The limit is cut to a whole step and must be exceeded: 100.7 becomes 100 and takes
        // effect from step 101. From then on a free minus end is lost on each visit, whatever the
        // rates say.
        const bool catastrophic = catastrophe >= 0.0 && double(site->getTimestep()) > catastrophe;
        if (net > u || catastrophic) {
            // Both the plus neighbour and the branch lose their way back, so each starts its own
            // filament with a free minus end.
            setLink(plus, minusTrait, nullptr);
            setLink(branch, minusTrait, nullptr);
            return kill(m, site);
        }
        if (net < 0.0f && -net > u) {
            const float full = 2.0f * h;
            const kelPosition at(p.x - (full * cosTheta + kEndShift * std::sin(twist)),
                                 p.y - (full * sinTheta - kEndShift * std::cos(twist)));
            if (IndividualImp* made = addMonomer(m, site, at, plusTrait, theta, twist))
                setLink(m, minusTrait, made);
        }
    }

    // These three tests come after the minus end on purpose: a capped, crowded or captured monomer
    // can still gain or lose at its minus end, but does nothing at its plus end and does not
    // branch.
    if (tryCapping(m, site, plusTrait, f))
        return true;
    if (!hasClearance(m))
        return true;
    if (captureTarget(m, site))
        return true;

    // Plus end.
    if (!plus) {
        float q;
        // A marked end ignores the concentration: q cannot be positive, so it only shrinks or
        // stays.
        if (isPlusEndDepolymerizing(m)) {
            q = float(-double(mDepolymerizationRate->getFloat()) / double(f));
        } else {
            const float c = getConcentration(site);
            q = (mPlusOnRate->getFloat() * c - mPlusOffRate->getFloat()) / f;
        }
        const float u = kelTools::randomFloat();
        // Growth adds at most one monomer per visit, even when q is above 1, while the loss below
        // can take several.
        if (q > u) {
            const kelPosition at(p.x + (length * cosTheta + kEndShift * std::sin(twist)),
                                 p.y + (length * sinTheta - kEndShift * std::cos(twist)));
            if (IndividualImp* made = addMonomer(m, site, at, minusTrait, theta, twist))
                setLink(m, plusTrait, made);
        } else if (q < 0.0f) {
            const float k = -q;
            // Past any filament's length: the walk below stops at its end.
            int count = k >= 1e9f ? 1000000000 : int(k);
            // The fraction is settled by chance so that the mean loss matches k: for k = 2.3 the
            // count is 2, or 3 when the draw is below 0.3.
            if (k - float(count) > u)
                ++count;
            if (count < 1)
                return true;
            return shrinkPlusEnd(m, site, count, plusTrait, minusTrait, branchTrait);
        }
    }

    // Branching.
    if (!branch) {
        // Reached by inner monomers as well as by a plus end that has just grown or stayed as it
        // was. A rate of 0 returns before a random number is drawn.
        const float r = getBranchingRate(m, site) / f;
        if (!(r > 0.0f) || !(r > kelTools::randomFloat()))
            return true;
        const int buffer = mBranchingBuffer->getInt();
        // Both directions must be clear, which keeps branches more than the buffer apart along the
        // filament. The lists are read afresh, so a monomer added earlier in this visit is
        // included.
        if (!hasNoBranchWithin(m, buffer, plusTrait, branchTrait) ||
            !hasNoBranchWithin(m, buffer, minusTrait, branchTrait))
            return true;
        const float side = kelTools::randomFloat() < 0.5f ? theta - kBranchAngle
                                                          : theta + kBranchAngle;
        // The branch starts half a length from the mother's centre, in its own direction and with
        // twist 0. For an angle of 0, a length of 10 and the +70 degree side, the offset is about
        // (1.71, 4.70). The mother becomes its minus neighbour, so the branch has no free minus
        // end while that link lasts.
        const kelPosition at(p.x + h * std::cos(side), p.y + h * std::sin(side));
        if (IndividualImp* made = addMonomer(m, site, at, minusTrait, side, 0.0f))
            setLink(m, branchTrait, made);
    }
    return true;
}

// ---- Add Cell Mutations ----

AddCellMutationsBehRule::AddCellMutationsBehRule(kelString name, kelString nickname,
                                                 VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    initParameters();
}

AddCellMutationsBehRule::~AddCellMutationsBehRule() = default;

void AddCellMutationsBehRule::initParameters()
{
    mTrait = addSpeciesTraitParameter("Trait");
    mLowRate = addPlainFloat(*this, "Low mutation rate", 0.0f);
    mHighRate = addPlainFloat(*this, "High mutation rate", 0.0f);
    mRateTrait = addSpeciesTraitParameter("Mutation rate trait");
}

bool AddCellMutationsBehRule::doRule(IndividualImp* cell, SimulationSiteImp*)
{
    // The trait is looked up on the cell's own species, and a cell without a matching quantitative
    // trait is left unchanged.
    Trait* count = traitOfSpecies(mTrait, cell->getSpecies(), VARIABLE_QUANTITATIVE);
    if (!count)
        return true;
    static const kelString kMutant("Mutant");
    const float v = cell->getQuantTraitValue(count);
    // The state of the rate trait selects the rate: cells in the "Mutant" state use the high one,
    // all others the low one. The rule only reads this state.
    const bool mutant = mMutant.heldBy(cell, mRateTrait->getTrait(), kMutant);
    const float rate = mutant ? mHighRate->getFloat() : mLowRate->getFloat();
    // At most one mutation is added per call, and the rate is used directly as the chance per
    // step: 0.02 adds 1 when the draw is below 0.02. No timestep factor is applied, unlike in the
    // filament rules.
    if (rate > kelTools::randomFloat())
        cell->setQuantTraitValue(count, v + 1.0f);
    return true;
}

} // namespace Vantor
