/*
 * Lights fires as immigrants, either in place of individuals that burn or at points whose
 * environment state is listed. The two starters share one parameter set and one lighting routine;
 * they round their fire count at random and then spend a limited number of attempts on each fire.
 * The third rule has no count: it walks through the cells of the listed states and gives the
 * matching individuals found there a flammability draw. Parameter pointers start as null, so
 * initParameters must run before doImmigration can have an effect.
 */
#include "engine/environment/fireimmrules.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorglobals.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualimp.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"

#include <vector>

namespace Vantor {

namespace {

// Upper limit of the fire count and the rectangle bounds, below the largest float of about 3.4e38.
// A count this large still ends up as 32767 when it is rounded.
constexpr float kLargestFireimmrules = 1e37f;

// A null environment counts as unsuitable, so callers need no null test of their own before
// asking.
bool isDiscreteGrid(Environment* environment)
{
    return environment && environment->getEnvVariableType() == VARIABLE_DISCRETE &&
           environment->getLayerType() == LAYER_GRID;
}

// Fire steps 1 and 2: the fire, then the co-created individual.
void lightFire(ImmigrationRule& rule, SimulationSiteImp* site, const kelPosition& at,
               const SpeciesParameter* coSpecies)
{
    // The result is not looked at: the co-created individual is made even when no fire could be
    // created.
    rule.createImmigrant(site, at);
    // Both the parameter and the species it holds may be null; the fire then stands alone.
    if (Species* species = coSpecies ? coSpecies->getSpecies() : nullptr)
        site->createIndividual(species, at, GENDER_NONE, false);
}

// All three fire steps of the starters: the burn mark goes into the current
// grid only, so a reset of the environment takes it away.
void lightStartedFire(ImmigrationRule& rule, SimulationSiteImp* site, const kelPosition& at,
                      const FireStarterParameters& parameters)
{
    lightFire(rule, site, at, parameters.coSpecies);
    Environment* marked = parameters.coEnvironment->getEnvironment();
    // The cast also gives null for an unset environment, so in that case the fire is lit without a
    // burn mark.
    auto* discrete = dynamic_cast<DiscreteEnvironmentImp*>(marked);
    if (!discrete)
        return;
    const int index = discrete->getStateIndex(parameters.burnedState->getString());
    // A negative index means there is no state to write, and the grid stays as it is.
    if (index >= 0)
        site->setDiscreteEnvValueAtPoint(marked, short(index), false, at.x, at.y);
}

} // namespace

// The returned struct holds plain pointers to parameters that were added to the owner. Copying it
// is cheap, but the copies must not be used after the owner has deleted its parameters.
FireStarterParameters FireStarterParameters::declare(ParameterOwnerImp& owner,
                                                     bool withFlammabilities)
{
    FireStarterParameters p;
    p.fires = owner.addFloatParameter("Number of fires", true, 0.0f, kLargestFireimmrules, 0.0f);
    // Without the map the pointer stays null, so a rule that declares its parameters this way must
    // not read flammabilities.
    if (withFlammabilities)
        p.flammabilities =
            owner.addSpeciesNumberMapParameter("Flammabilities", true, 0.0f, 1.0f, false, 0.0f);
    p.coSpecies = owner.addSpeciesParameter("Co-created species");
    p.coEnvironment = owner.addEnvironmentParameter("Co-created environment");
    p.burnedState = owner.addStringParameter("Burned environment state", false, nullptr, "");
    p.constrain = owner.addBoolParameter("Constrain to rect?", false);
    p.minX = owner.addFloatParameter("Min X", true, 0.0f, kLargestFireimmrules, 0.0f);
    p.maxX = owner.addFloatParameter("Max X", true, 0.0f, kLargestFireimmrules, 0.0f);
    p.minY = owner.addFloatParameter("Min Y", true, 0.0f, kLargestFireimmrules, 0.0f);
    p.maxY = owner.addFloatParameter("Max Y", true, 0.0f, kLargestFireimmrules, 0.0f);
    p.burnEnvironment = owner.addEnvironmentParameter("Burn environment");
    p.burnedStates = owner.addStringVectorParameter("Burned environment states");
    return p;
}

// Reads the four parameters anew at each call, so changed bounds take effect at the next one. Min
// X 8 with Max X 3 gives the span from 3 to 8.
kelRect FireStarterParameters::rect() const
{
    return kelRect(minX->typedValue(), maxX->typedValue(), minY->typedValue(),
                   maxY->typedValue(), true);
}

FireStarterImmRule::~FireStarterImmRule()
{
    deleteOwnParameters();
}

// Called by the factory once the object is complete. The common parameters are already there from
// the base constructor, so the base version need not be called.
void FireStarterImmRule::initParameters()
{
    mParameters = FireStarterParameters::declare(*this, true);
}

void FireStarterImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    const FireStarterParameters& p = mParameters;
    // burnedStates is the last pointer that declare fills, so testing it stands for the whole set.
    if (!site || !p.burnedStates)
        return;
    // Drawn before the other early returns, so the random number is used up even when there turns
    // out to be nothing to burn. A count of 2.3 gives 2 or 3 fires.
    const int fires = stochasticRoundAlwaysDrawing(p.fires->typedValue());
    const auto& flammabilities = p.flammabilities->getNumbers();
    if (fires <= 0 || flammabilities.empty())
        return;
    std::vector<IndividualImp*> candidates;
    site->getAllIndividualsRandomOrder(candidates);
    if (candidates.empty())
        return;
    Environment* burn = p.burnEnvironment->getEnvironment();
    // An unset burn environment merely drops the state condition, but one that is set and is not a
    // discrete grid stops the rule.
    if (burn && !isDiscreteGrid(burn))
        return;
    const int attempts = placementAttempts();
    const bool constrained = p.constrain->typedValue();
    const kelRect rect = p.rect();
    const kelStringVector& burnedStates = p.burnedStates->getStrings();

    for (int fire = 0; fire < fires && !candidates.empty(); ++fire) {
        // A pick that fails any of the tests below uses up one attempt of this fire. A success
        // leaves this loop, so that one fire burns one individual.
        for (int attempt = 0; attempt < attempts && !candidates.empty(); ++attempt) {
            // Rejected candidates stay in the list and can be picked again, by this fire or a
            // later one.
            const unsigned k = kelTools::randomInt(unsigned(candidates.size()));
            IndividualImp* candidate = candidates[k];
            const auto found = flammabilities.find(candidate->getSpecies());
            if (found == flammabilities.end())
                continue;
            // The comparison is strict: a flammability of 0.25 passes with a draw of 0.1 and fails
            // with one of 0.25. Species missing from the map were sorted out before, without a
            // draw.
            if (!(found->second > kelTools::randomFloat()))
                continue;
            // Copied while the individual is alive, because the fire needs the point after the
            // kill.
            const kelPosition at = candidate->getPosition();
            if (constrained && !rect.contains(at))
                continue;
            if (burn && !mBurnedSet.holdsAt(site, burn, burnedStates, at.x, at.y))
                continue;
            site->killIndividual(candidate);
            // Keeps a later pick from reaching the killed individual. The new fire is not added,
            // so it cannot itself be picked during this call.
            candidates.erase(candidates.begin() + k);
            lightStartedFire(*this, site, at, p);
            break;
        }
    }
}

FireStarter2ImmRule::~FireStarter2ImmRule()
{
    deleteOwnParameters();
}

void FireStarter2ImmRule::initParameters()
{
    mParameters = FireStarterParameters::declare(*this, false);
}

void FireStarter2ImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    const FireStarterParameters& p = mParameters;
    if (!site || !p.burnedStates)
        return;
    const int fires = stochasticRoundAlwaysDrawing(p.fires->typedValue());
    if (fires <= 0)
        return;
    Environment* burn = p.burnEnvironment->getEnvironment();
    const kelStringVector& burnedStates = p.burnedStates->getStrings();
    // Here the burn environment is required, unlike in the other starter: the state is the sole
    // test a point has to pass, and with an empty list none could.
    if (!isDiscreteGrid(burn) || burnedStates.empty())
        return;
    const int attempts = placementAttempts();
    const kelRect area = p.constrain->typedValue() ? p.rect() : site->getLandscapeBounds();
    for (int fire = 0; fire < fires; ++fire) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            // Maps the draw linearly onto the area: with bounds 10 and 30 a draw of 0.25 gives 15.
            // Each attempt takes two draws, x before y, whether or not the point qualifies.
            const float x = area.min.x + kelTools::randomFloat() * (area.max.x - area.min.x);
            const float y = area.min.y + kelTools::randomFloat() * (area.max.y - area.min.y);
            if (mBurnedSet.holdsAt(site, burn, burnedStates, x, y)) {
                lightStartedFire(*this, site, kelPosition(x, y), p);
                break;
            }
        }
    }
}

BurnDiscEnvImmRule::~BurnDiscEnvImmRule()
{
    deleteOwnParameters();
}

// mBurnedStates must stay the last one declared, since doImmigration tests it alone to know that
// the others are set.
void BurnDiscEnvImmRule::initParameters()
{
    mFlammabilities =
        addSpeciesNumberMapParameter("Flammabilities", true, 0.0f, 1.0f, false, 0.0f);
    mCoSpecies = addSpeciesParameter("Co-created species");
    mBurnEnvironment = addEnvironmentParameter("Burn environment");
    mBurnedStates = addStringVectorParameter("Burned environment states");
}

void BurnDiscEnvImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    if (!site || !mBurnedStates)
        return;
    Environment* burn = mBurnEnvironment->getEnvironment();
    const auto& flammabilities = mFlammabilities->getNumbers();
    const kelStringVector& burnedStates = mBurnedStates->getStrings();
    // The grid layout is not tested here; an environment without a grid layer on this site is
    // caught by the null test further down.
    if (!burn || burn->getEnvVariableType() != VARIABLE_DISCRETE || flammabilities.empty() ||
        burnedStates.empty())
        return;
    // The map's keys as a list, so that the search in the individual grid is limited to flammable
    // species.
    std::vector<Species*> species;
    for (const auto& entry : flammabilities)
        species.push_back(entry.first);
    DiscreteGridEnvLayer* layer = site->getDiscreteGridLayer(burn);
    if (!layer)
        return;
    const float size = layer->getGridCellSize();
    std::vector<RowCol> cells;
    std::vector<IndividualImp*> found;
    for (const kelString& state : burnedStates) {
        // The buffers are reused from state to state and cell to cell; clearing them first keeps
        // earlier results out.
        cells.clear();
        layer->getRowColVecOfValue(state, cells);
        for (const RowCol& cell : cells) {
            const float x = layer->getXFromCol(cell.col);
            const float y = layer->getYFromRow(cell.row);
            found.clear();
            // The cell's square starts at its lowest corner: with a size of 2 and x at 4 it spans
            // 4 to 6.
            site->getIndividualGrid().getIndividualsInRect(kelRect(x, x + size, y, y + size, true),
                                                           found, species);
            for (IndividualImp* individual : found) {
                // Dead individuals are passed over before a draw is spent on them.
                if (!individual->isAlive())
                    continue;
                const auto entry = flammabilities.find(individual->getSpecies());
                if (entry == flammabilities.end() || !(entry->second > kelTools::randomFloat()))
                    continue;
                const kelPosition at = individual->getPosition();
                site->killIndividual(individual);
                // Only the fire and the co-created individual: no burn mark is set, so this rule
                // leaves the cell states alone.
                lightFire(*this, site, at, mCoSpecies);
            }
        }
    }
}

} // namespace Vantor
