/*
 * Places new parts into a site from parameter values and getter results, and ties them together
 * through traits that hold individuals. Each doImmigration first returns without effect if its
 * parameters are undeclared or a needed site, trait, species or getter is unset. It then creates
 * parts through createPart, whose null answer has to be tested before the part is used. A part's
 * length can be read only once the part exists, so spacing is worked out after the first creation.
 */
#include "engine/rules/cellmechanics/cellimmigrationrules.h"

#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

using namespace CellParts;

namespace {

constexpr double kHalfTurn = 3.1415926538;
// More monomers than any strand of a lab: a strand of parts of (nearly) no
// length ends here instead of filling the memory.
constexpr int kMostMonomers = 32767;
// The "Id" states of a motor dimer's two tails.
const kelString kTailA("A");
const kelString kTailB("B");

kelString noGetterText(const kelString& ruleName, const kelString& useName)
{
    return "There is no info getter used in the immigration rule " + ruleName + " with the tag " +
           useName;
}

SpeciesImp* speciesOf(SpeciesTraitParameter* parameter)
{
    return dynamic_cast<SpeciesImp*>(parameter->getSpecies());
}

} // namespace

// ---- Create Linked Strand ----

CreateLinkedStrandImmRule::CreateLinkedStrandImmRule(kelString name, kelString nickname,
                                                     VisibleModel* model, Species* species)
    : ImmigrationRule(std::move(name), std::move(nickname), model, species)
{
}

CreateLinkedStrandImmRule::~CreateLinkedStrandImmRule() = default;

void CreateLinkedStrandImmRule::initParameters()
{
    mPlus = addSpeciesTraitParameter("Plus neighbor trait");
    mMinus = addSpeciesTraitParameter("Minus neighbor trait");
    mMinusX = addPlainFloat(*this, "Minus end X", 0.0f);
    mMinusY = addPlainFloat(*this, "Minus end Y", 0.0f);
    mPlusX = addPlainFloat(*this, "Plus end X", 0.0f);
    mPlusY = addPlainFloat(*this, "Plus end Y", 0.0f);
    mOrientation = addSpeciesTraitParameter("Orientation trait");
    mFixEnds = addBoolParameter("Fix ends?", false);
    mMoveState = addSpeciesTraitParameter("Move state trait");
    mFixedState = addStringParameter("Fixed state", false, nullptr, "");
    mCurve = addBoolParameter("Curve strand?", false);
    // The default radius is negative, which layArc turns down, so a strand with the curve switched
    // on but no radius given comes out straight.
    mArcRadius = addPlainFloat(*this, "Arc radius", -1.0f);
}

// Steps from the minus end to the plus end by one length, with the first centre half a length in,
// so that neighbours touch. With ends (0,0) and (10,0) and length 2 the count is 5 and the centres
// lie at x = 1, 3, 5, 7 and 9. Returns the last part made, which is first itself when nothing was
// added.
IndividualImp* CreateLinkedStrandImmRule::layStraight(IndividualImp* first, SimulationSiteImp* site,
                                                      Trait* plus, Trait* minus,
                                                      Trait* orientation, float length)
{
    const float mX = mMinusX->getFloat(), mY = mMinusY->getFloat();
    const float pX = mPlusX->getFloat(), pY = mPlusY->getFloat();
    const float chordX = pX - mX, chordY = pY - mY;
    const float chord = float(std::sqrt(double(chordX) * chordX + double(chordY) * chordY));
    const float phi = float(std::atan2(double(chordY), double(chordX)));
    if (orientation)
        first->setQuantTraitValue(orientation, phi);
    const float dx = std::cos(phi) * length;
    const float dy = std::sin(phi) * length;
    kelPosition at(float(mX + 0.5 * dx), float(mY + 0.5 * dy));
    site->moveIndividualTo(first, at);
    // The count is rounded, so the strand may stop short of the plus point or pass it: a chord of
    // 9.2 with length 2 gives 4.6, hence 5 parts reaching 10. A length of zero or less leaves the
    // single first part, as do two equal end points.
    const int count =
        length > 0.0f ? std::min(kelTools::roundToInt(chord / length), kMostMonomers) : 1;
    IndividualImp* previous = first;
    for (int i = 1; i < count; ++i) {
        at = kelPosition(at.x + dx, at.y + dy);
        IndividualImp* next = createPart(site, mSpeciesImp.of(getSpecies()), at);
        if (!next)
            break;
        // Both directions are set here, because setLink writes just the one it is given.
        setLink(next, minus, previous);
        setLink(previous, plus, next);
        if (orientation)
            next->setQuantTraitValue(orientation, phi);
        previous = next;
    }
    return previous;
}

// Spreads the parts evenly by angle over an arc of at most half a circle and returns the last one.
// A null answer comes before anything is created or moved, so the caller can still lay the same
// first part straight. With ends (0,0) and (0,6), radius 5 and length 1, the ratio is 0.6, the
// sweep 1.287 and the arc 6.43 long, giving 6 parts. The centre lies at (-4,3), so the arc bulges
// to the right of the chord.
IndividualImp* CreateLinkedStrandImmRule::layArc(IndividualImp* first, SimulationSiteImp* site,
                                                 Trait* plus, Trait* minus, Trait* orientation,
                                                 float length)
{
    const float mX = mMinusX->getFloat(), mY = mMinusY->getFloat();
    const float pX = mPlusX->getFloat(), pY = mPlusY->getFloat();
    const float chordX = pX - mX, chordY = pY - mY;
    const float chord = float(std::sqrt(double(chordX) * chordX + double(chordY) * chordY));
    const float radius = mArcRadius->getFloat();
    const float ratio = chord / (2.0f * std::fabs(radius));
    // No circle of this radius passes through both ends.
    if (!(ratio <= 1.0f) || !(length > 0.0f))
        return nullptr;
    const float sweep = 2.0f * float(std::asin(double(ratio)));
    // The sweep is never negative, so a negative radius brings the count to 0 or below and the arc
    // is refused.
    const int count = kelTools::roundToInt(sweep * radius / length);
    if (count < 1 || count > kMostMonomers)
        return nullptr;
    const float step = sweep / float(count);
    const float cy = float((double(pY) + mY) * 0.5);
    const float cxMid = float((double(pX) + mX) * 0.5);
    const float h = float(std::sqrt(double(radius) * radius - double(chord) * chord * 0.25));
    const float a0 = float(-double(sweep) * 0.5);
    // The chord's own frame: e2 along the chord, e1 to its right; the arc's
    // centre lies h to the chord's left. A chord pointing up the y axis
    // gives the plain frame (e1 = x, e2 = y).
    const float ux = chord > 0.0f ? chordX / chord : 0.0f;
    const float uy = chord > 0.0f ? chordY / chord : 1.0f;
    const float e1x = uy, e1y = -ux;
    const float e2x = ux, e2y = uy;
    const float cx = cxMid - h * e1x;
    const float cyc = cy - h * e1y;
    IndividualImp* previous = first;
    float psi = 0.0f;
    // The first part stays centred on the minus end itself, and the last is centred one step
    // before the plus end.
    for (int i = 1; i < count; ++i) {
        const float a = float(i) * step + a0;
        const float ca = std::cos(a) * radius, sa = std::sin(a) * radius;
        const kelPosition at(ca * e1x + sa * e2x + cx, ca * e1y + sa * e2y + cyc);
        IndividualImp* next = createPart(site, mSpeciesImp.of(getSpecies()), at);
        if (!next)
            break;
        setLink(next, minus, previous);
        setLink(previous, plus, next);
        const kelPosition from = previous->getPosition();
        // A part's direction is known only once its successor is placed, so it is set on previous,
        // pointing from centre to centre.
        psi = float(std::atan2(double(at.y) - from.y, double(at.x) - from.x));
        if (orientation)
            previous->setQuantTraitValue(orientation, psi);
        previous = next;
    }
    // In a strand of two or more, the last part has no successor and takes over the direction of
    // the link before it.
    if (orientation)
        previous->setQuantTraitValue(orientation, psi);
    return previous;
}

void CreateLinkedStrandImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t)
{
    // initParameters sets all parameters together, so one pointer tells whether they can be used.
    if (!mPlus || !modelSite)
        return;
    SimulationSiteImp* site = modelSite->getSimulationSiteImp();
    Species* species = getSpecies();
    Trait* plus = traitOfSpecies(mPlus, species, VARIABLE_INDIVIDUAL);
    Trait* minus = traitOfSpecies(mMinus, species, VARIABLE_INDIVIDUAL);
    // Both link traits are required, and a trait of another species counts as missing; the
    // orientation trait is optional.
    if (!site || !plus || !minus)
        return;
    Trait* orientation = traitOfSpecies(mOrientation, species, VARIABLE_QUANTITATIVE);
    IndividualImp* first = createPart(site, mSpeciesImp.of(species),
                                      kelPosition(mMinusX->getFloat(), mMinusY->getFloat()));
    if (!first)
        return;
    // A null moveState switches the fixing off as a whole, whether by the setting or because the
    // trait does not fit.
    Trait* moveState = mFixEnds->getBool() ? traitOfSpecies(mMoveState, species, VARIABLE_DISCRETE)
                                           : nullptr;
    const int fixed = mFixed.indexFor(moveState, mFixedState->getString());
    if (moveState)
        first->setDiscreteStateIndex(moveState, fixed);
    // The length of the first part sets the spacing of the whole strand; the lengths of later
    // parts are not read.
    const float length = first->getQuantTraitValue(mParts.of(species).length);
    IndividualImp* last = nullptr;
    if (mCurve->getBool())
        last = layArc(first, site, plus, minus, orientation, length);
    if (!last)
        last = layStraight(first, site, plus, minus, orientation, length);
    // The far end is known only after the laying; in a strand of one it is the first part again.
    if (moveState)
        last->setDiscreteStateIndex(moveState, fixed);
}

// ---- Create Motor Dimer ----

CreateMotorDimerImmRule::CreateMotorDimerImmRule(kelString name, kelString nickname,
                                                 VisibleModel* model, Species* species)
    : ImmigrationRule(std::move(name), std::move(nickname), model, species)
{
}

CreateMotorDimerImmRule::~CreateMotorDimerImmRule() = default;

void CreateMotorDimerImmRule::initParameters()
{
    mMotorA = addSpeciesTraitParameter("Motor A trait");
    mMotorB = addSpeciesTraitParameter("Motor B trait");
    mHead = addSpeciesTraitParameter("Head trait");
    mNeck = addSpeciesTraitParameter("Neck trait");
    mTail = addSpeciesTraitParameter("Tail trait");
    mHeadMotor = addSpeciesTraitParameter("Motor trait (head)");
    mNeckMotor = addSpeciesTraitParameter("Motor trait (neck)");
    mTailMotor = addSpeciesTraitParameter("Motor trait (tail)");
    mHeadAX = addPlainFloat(*this, "Head A x position", 0.0f);
    mHeadAY = addPlainFloat(*this, "Head A y position", 0.0f);
    mHeadBX = addPlainFloat(*this, "Head B x position", 0.0f);
    mHeadBY = addPlainFloat(*this, "Head B y position", 0.0f);
    mHeadOrientation = addPlainFloat(*this, "Head orientation", 0.0f);
}

// Builds backwards against the orientation: heads at the given points, necks behind heads, tails
// behind necks, then the motors and the dimer that link them. With orientation 0, a head of length
// 4 at (0,0), a neck of length 2 and a tail of length 6, the neck is centred at (-3,0) and the
// tail at (-7,0), so the parts touch end to end. A part that cannot be made ends the work, and
// those made before it stay in the site.
void CreateMotorDimerImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t)
{
    if (!mMotorA || !modelSite)
        return;
    SimulationSiteImp* site = modelSite->getSimulationSiteImp();
    SpeciesTraitParameter* const links[] = {mMotorA, mMotorB,   mHead,     mNeck,
                                            mTail,   mHeadMotor, mNeckMotor, mTailMotor};
    // All eight links are checked before the first part is created, so an incomplete setup adds
    // nothing.
    for (SpeciesTraitParameter* link : links) {
        if (!link->getSpecies() || !link->getTrait())
            return;
    }
    // A link trait belongs to the species that carries it: the motor trait of the head names the
    // head species, and the head trait names the motor species.
    SpeciesImp* headSpecies = speciesOf(mHeadMotor);
    SpeciesImp* neckSpecies = speciesOf(mNeckMotor);
    SpeciesImp* tailSpecies = speciesOf(mTailMotor);
    SpeciesImp* motorSpecies = speciesOf(mHead);
    SpeciesImp* dimerSpecies = speciesOf(mMotorA);
    if (!site || !headSpecies || !neckSpecies || !tailSpecies || !motorSpecies || !dimerSpecies)
        return;

    const float theta = mHeadOrientation->getFloat();
    auto orient = [this, theta](IndividualImp* part) {
        part->setQuantTraitValue(mParts.of(part->getSpecies()).orientation, theta);
    };
    auto lengthOf = [this](IndividualImp* part) {
        return part->getQuantTraitValue(mParts.of(part->getSpecies()).length);
    };

    IndividualImp* headA =
        createPart(site, headSpecies, kelPosition(mHeadAX->getFloat(), mHeadAY->getFloat()));
    IndividualImp* headB =
        createPart(site, headSpecies, kelPosition(mHeadBX->getFloat(), mHeadBY->getFloat()));
    if (!headA || !headB)
        return;
    orient(headA);
    orient(headB);
    const float headLength = lengthOf(headA);

    // The neck's length decides where it goes but can be read only from an existing part, so it is
    // created at the origin and then moved. The second neck reuses that length.
    IndividualImp* neckA = createPart(site, neckSpecies, kelPosition(0.0f, 0.0f));
    if (!neckA)
        return;
    const float neckLength = lengthOf(neckA);
    const double d1 = (double(neckLength) + headLength) * 0.5;
    const float ox = float(std::cos(theta) * d1), oy = float(std::sin(theta) * d1);
    const kelPosition pA = headA->getPosition(), pB = headB->getPosition();
    site->moveIndividualTo(neckA, kelPosition(pA.x - ox, pA.y - oy));
    orient(neckA);
    IndividualImp* neckB = createPart(site, neckSpecies, kelPosition(pB.x - ox, pB.y - oy));
    if (!neckB)
        return;
    orient(neckB);

    IndividualImp* tailA = createPart(site, tailSpecies, kelPosition(0.0f, 0.0f));
    if (!tailA)
        return;
    const float tailLength = lengthOf(tailA);
    const double d2 = (double(tailLength) + neckLength) * 0.5;
    const float tx = float(std::cos(theta) * d2), ty = float(std::sin(theta) * d2);
    const kelPosition nA = neckA->getPosition(), nB = neckB->getPosition();
    site->moveIndividualTo(tailA, kelPosition(nA.x - tx, nA.y - ty));
    orient(tailA);
    IndividualImp* tailB = createPart(site, tailSpecies, kelPosition(nB.x - tx, nB.y - ty));
    if (!tailB)
        return;
    orient(tailB);

    // A tail species without this trait gets no marking of which tail is which.
    if (Trait* id = mId.in(tailSpecies, "Id")) {
        tailA->setDiscreteStateIndex(id, mIdA.indexFor(id, kTailA));
        tailB->setDiscreteStateIndex(id, mIdB.indexFor(id, kTailB));
    }

    // The motor stands at its head's position and is linked both ways with its three parts, but
    // only after it is known to exist.
    auto makeMotor = [&](IndividualImp* head, IndividualImp* neck,
                         IndividualImp* tail) -> IndividualImp* {
        IndividualImp* motor = createPart(site, motorSpecies, head->getPosition());
        if (!motor)
            return nullptr;
        setLink(motor, mHead->getTrait(), head);
        setLink(motor, mNeck->getTrait(), neck);
        setLink(motor, mTail->getTrait(), tail);
        setLink(head, mHeadMotor->getTrait(), motor);
        setLink(neck, mNeckMotor->getTrait(), motor);
        setLink(tail, mTailMotor->getTrait(), motor);
        return motor;
    };
    IndividualImp* motorA = makeMotor(headA, neckA, tailA);
    IndividualImp* motorB = makeMotor(headB, neckB, tailB);
    if (!motorA || !motorB)
        return;
    // The dimer is put at the origin and tied to the pair by its two links; the motors get no link
    // back here.
    IndividualImp* dimer = createPart(site, dimerSpecies, kelPosition(0.0f, 0.0f));
    if (!dimer)
        return;
    setLink(dimer, mMotorA->getTrait(), motorA);
    setLink(dimer, mMotorB->getTrait(), motorB);
}

// ---- Spawn Nearby ----

SpawnNearbyImmRule::SpawnNearbyImmRule(kelString name, kelString nickname, VisibleModel* model,
                                       Species* species)
    : ImmigrationRule(std::move(name), std::move(nickname), model, species)
{
}

SpawnNearbyImmRule::~SpawnNearbyImmRule() = default;

void SpawnNearbyImmRule::initParameters()
{
    mDistance = addPlainFloat(*this, "Distance offset", 0.0f);
    mAngle = addPlainFloat(*this, "Angle offset (from orientation)", 0.0f);
    mSetOrientation = addBoolParameter("Set orientation?", false);
}

void SpawnNearbyImmRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                       kelStringVector& errors)
{
    if (useName != "Location getter") {
        errors.push_back(noGetterText(getRuleName(), useName));
        return;
    }
    mLocation = getter;
    // A getter of another kind is still kept and reported by getInfoGetterUseNames, but leaves
    // this pointer null, and doImmigration then does nothing.
    mLocationIndividuals = asIndividualGetter(getter);
}

std::vector<RuleBaseOld::GetterBinding> SpawnNearbyImmRule::getInfoGetterUseNames()
{
    return {{"Location getter", mLocation}};
}

// Places one new part at the distance d against the direction psi from each found one. A part at
// (10,5) with orientation 0, no angle offset and distance 3 gives (7,5).
void SpawnNearbyImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t)
{
    if (!mDistance || !modelSite || !mLocationIndividuals)
        return;
    SimulationSiteImp* site = modelSite->getSimulationSiteImp();
    if (!site)
        return;
    const std::vector<Individual*>& found =
        mLocationIndividuals->findIndividuals(site, mNoPositions, nullptr);
    // Positions and angles are copied out before anything is created, so that new parts can
    // neither disturb the list being walked nor become sources themselves in this call.
    mFoundAt.clear();
    mFoundAngles.clear();
    for (Individual* individual : found) {
        auto* part = static_cast<IndividualImp*>(individual);
        mFoundAngles.push_back(part->getQuantTraitValue(mParts.of(part->getSpecies()).orientation));
        mFoundAt.push_back(part->getPosition());
    }
    const float d = mDistance->getFloat();
    const float alpha = mAngle->getFloat();
    SpeciesImp* species = mSpeciesImp.of(getSpecies());
    for (size_t i = 0; i < mFoundAt.size(); ++i) {
        const float psi = mFoundAngles[i] + alpha;
        const kelPosition at(mFoundAt[i].x - std::cos(psi) * d, mFoundAt[i].y - std::sin(psi) * d);
        IndividualImp* made = createPart(site, species, at);
        // With a positive distance, half a turn from psi makes the new part point away from the
        // one it was placed behind.
        if (made && mSetOrientation->getBool())
            made->setQuantTraitValue(mParts.of(made->getSpecies()).orientation,
                                     float(double(psi) - kHalfTurn));
    }
}

// ---- Repeated Nucleation ----

RepeatedNucleationImmRule::RepeatedNucleationImmRule(kelString name, kelString nickname,
                                                     VisibleModel* model, Species* species)
    : ImmigrationRule(std::move(name), std::move(nickname), model, species), mPoint(1)
{
}

RepeatedNucleationImmRule::~RepeatedNucleationImmRule() = default;

void RepeatedNucleationImmRule::initParameters()
{
    mXs = addDoubleVectorParameter("X positions", false, 0, 0.0, 0.0);
    mYs = addDoubleVectorParameter("Y positions", false, 0, 0.0, 0.0);
    mProbability = addFloatParameter("Nucleation probability", true, 0.0f, 1.0f, 0.0f);
}

void RepeatedNucleationImmRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                              kelStringVector& errors)
{
    if (useName != "Neighbor getter") {
        errors.push_back(noGetterText(getRuleName(), useName));
        return;
    }
    IndividualGetter* individuals = asIndividualGetter(getter);
    // Unlike in Spawn Nearby, a getter of another kind is refused with an error, and the earlier
    // binding stays in force.
    if (!individuals) {
        errors.push_back("Neighbor getter for Repeated Nucleation rule was not the right kind of "
                         "info getter");
        return;
    }
    mNeighbors = individuals;
}

std::vector<RuleBaseOld::GetterBinding> RepeatedNucleationImmRule::getInfoGetterUseNames()
{
    return {{"Neighbor getter", mNeighbors}};
}

void RepeatedNucleationImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t)
{
    if (!mXs || !modelSite || !mNeighbors)
        return;
    SimulationSiteImp* site = modelSite->getSimulationSiteImp();
    if (!site)
        return;
    const std::vector<double>& xs = mXs->getValues();
    const std::vector<double>& ys = mYs->getValues();
    // Coordinates are paired by index and surplus ones ignored: 3 x values with 2 y values give 2
    // points.
    const size_t n = std::min(xs.size(), ys.size());
    const float p = mProbability->getFloat();
    SpeciesImp* species = mSpeciesImp.of(getSpecies());
    for (size_t k = 0; k < n; ++k) {
        // The getter takes a list of positions, so the one-element vector sized in the constructor
        // is reused for each point.
        mPoint[0] = kelPosition(float(xs[k]), float(ys[k]));
        if (mNeighbors->findIndividuals(site, mPoint, nullptr).empty()) {
            // The random number is drawn only for a point where nobody was found, so occupied
            // points use up none.
            if (p > kelTools::randomFloat())
                createPart(site, species, mPoint[0]);
        }
        mNeighbors->resetGetter();
    }
}

} // namespace Vantor
