/*
 * Searches a site for individuals by area: a circle, a fixed rectangle, a square around a
 * position, a block of grid cells, or the surroundings of a segment. The first four are templates
 * over a single-species or a several-species getter; the last is for several species only. Each
 * class adds its own parameters to those of its base, collects candidates from the site's grid or
 * from the site itself, and hands them to the base's finishSearch together with the caller's
 * result list. When a needed input is missing, the search returns early and leaves that list
 * untouched.
 */
#include "engine/population/areasearchgetters.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/population/individualgrid.h"
#include "engine/population/individualimp.h"
#include "engine/population/individualsearch.h"
#include "toolkit/geometry/kelrect.h"

#include <type_traits>

namespace Vantor {

using namespace IndividualSearch;

namespace {

// Of the several-species searches only the circular one applies the
// environment-state filter; the single-species ones always do.
template <typename Base>
constexpr bool appliesEnvironment(bool circular)
{
    // So with circular false the result is true for SingleSpecIndividualGetter and false for
    // MultiSpecIndividualGetter.
    return circular || std::is_same<Base, SingleSpecIndividualGetter>::value;
}

FloatParameter* declareDistance(ParameterOwnerImp& owner, FloatParameter* declared)
{
    // A parameter that was declared earlier is kept, so running initParameters again does not add
    // a second "Search distance".
    return declared ? declared : owner.addFloatParameter("Search distance", false, 0.0f, 0.0f, 0.0f);
}

} // namespace

template <typename Base>
CircularSearch<Base>::CircularSearch(kelString name, kelString nickname, VisibleModel* model)
    : Base(std::move(name), std::move(nickname), model)
{
    // The qualified call is not dispatched virtually: it runs this class's version, which calls
    // the base's in turn.
    CircularSearch::initParameters();
}

template <typename Base>
void CircularSearch<Base>::initParameters()
{
    // The base goes first, so its parameters are declared ahead of the distance.
    Base::initParameters();
    mDistance = declareDistance(*this, mDistance);
}

template <typename Base>
void CircularSearch<Base>::searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                                             const std::vector<kelPosition>& fromPositions,
                                             Individual* focal)
{
    const float radius = mDistance->getFloat();
    const std::vector<Species*>& species = this->speciesToSearch();
    IndividualGrid* grid = gridOf(site);
    // This test has to precede the search, since front() on an empty vector is undefined and the
    // grid pointer may be null. A radius of zero or less finds nobody.
    if (radius <= 0.0f || species.empty() || fromPositions.empty() || !grid)
        return;
    std::vector<IndividualImp*> inCircle;
    // Only the first position is the centre; further ones are ignored.
    grid->getIndividualsWithinDistance(fromPositions.front(), radius, inCircle, species);
    std::vector<Individual*> candidates;
    // The grid fills a vector of IndividualImp pointers while finishSearch takes Individual
    // pointers; the two vector types do not convert, so the entries are copied over.
    appendAll(inCircle, candidates);
    // Reached even with no candidates, unlike in the rectangle searches below, which skip
    // finishSearch then.
    this->finishSearch(site, candidates, found, focal, appliesEnvironment<Base>(true));
}

template <typename Base>
FixedRectSearch<Base>::FixedRectSearch(kelString name, kelString nickname, VisibleModel* model)
    : Base(std::move(name), std::move(nickname), model)
{
    FixedRectSearch::initParameters();
}

template <typename Base>
void FixedRectSearch<Base>::initParameters()
{
    Base::initParameters();
    // Each corner value has its own guard, so a repeated call adds only those still missing.
    if (!mLowerLeftX)
        mLowerLeftX = this->addFloatParameter("Lower left x value", false, 0.0f, 0.0f, 0.0f);
    if (!mLowerLeftY)
        mLowerLeftY = this->addFloatParameter("Lower left y value", false, 0.0f, 0.0f, 0.0f);
    if (!mUpperRightX)
        mUpperRightX = this->addFloatParameter("Upper right x value", false, 0.0f, 0.0f, 0.0f);
    if (!mUpperRightY)
        mUpperRightY = this->addFloatParameter("Upper right y value", false, 0.0f, 0.0f, 0.0f);
}

namespace {

// The individuals of the species inside the closed rectangle, when it has
// an area.
void searchRect(SimulationSite* site, const kelRect& rect, const std::vector<Species*>& species,
                std::vector<Individual*>& candidates)
{
    IndividualGrid* grid = gridOf(site);
    // Written as a negated "greater than" so that a NaN extent is refused too, as every comparison
    // with NaN is false. A rectangle from x = 2 to x = 2 has no width and yields no candidates.
    if (!(rect.max.x - rect.min.x > 0.0f) || !(rect.max.y - rect.min.y > 0.0f) ||
        species.empty() || !grid)
        return;
    std::vector<IndividualImp*> inRect;
    grid->getIndividualsInRect(rect, inRect, species);
    appendAll(inRect, candidates);
}

} // namespace

template <typename Base>
void FixedRectSearch<Base>::searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                                              const std::vector<kelPosition>&, Individual* focal)
{
    // kelRect takes both x bounds before the y bounds, so the upper right x comes second. The
    // rectangle comes from the parameters alone; the positions passed in play no part.
    const kelRect rect(mLowerLeftX->getFloat(), mUpperRightX->getFloat(), mLowerLeftY->getFloat(),
                       mUpperRightY->getFloat(), true);
    std::vector<Individual*> candidates;
    searchRect(site, rect, this->speciesToSearch(), candidates);
    if (!candidates.empty())
        this->finishSearch(site, candidates, found, focal, appliesEnvironment<Base>(false));
}

template <typename Base>
FloatRectSearch1<Base>::FloatRectSearch1(kelString name, kelString nickname, VisibleModel* model)
    : Base(std::move(name), std::move(nickname), model)
{
    FloatRectSearch1::initParameters();
}

template <typename Base>
void FloatRectSearch1<Base>::initParameters()
{
    Base::initParameters();
    mDistance = declareDistance(*this, mDistance);
}

template <typename Base>
void FloatRectSearch1<Base>::searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                                               const std::vector<kelPosition>& fromPositions,
                                               Individual* focal)
{
    // The distance is half the side of the square: 5 around the point (10, 20) covers x from 5 to
    // 15 and y from 15 to 25.
    const float half = mDistance->getFloat();
    if (half <= 0.0f || fromPositions.empty())
        return;
    const kelPosition& p = fromPositions.front();
    const kelRect rect(p.x - half, p.x + half, p.y - half, p.y + half, true);
    std::vector<Individual*> candidates;
    searchRect(site, rect, this->speciesToSearch(), candidates);
    if (!candidates.empty())
        this->finishSearch(site, candidates, found, focal, appliesEnvironment<Base>(false));
}

template <typename Base>
FloatRectSearch2<Base>::FloatRectSearch2(kelString name, kelString nickname, VisibleModel* model)
    : Base(std::move(name), std::move(nickname), model)
{
    FloatRectSearch2::initParameters();
}

template <typename Base>
void FloatRectSearch2<Base>::initParameters()
{
    Base::initParameters();
    if (!mCells)
        mCells = this->addIntParameter("Grid search distance", true, 0, 32767, 0);
}

template <typename Base>
void FloatRectSearch2<Base>::searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                                               const std::vector<kelPosition>& fromPositions,
                                               Individual* focal)
{
    const std::vector<Species*>& species = this->speciesToSearch();
    SimulationSiteImp* imp = implementationOf(site);
    // Unlike the searches by distance, this one does not refuse a value of 0; it is passed on to
    // the site.
    if (species.empty() || fromPositions.empty() || !imp)
        return;
    std::vector<IndividualImp*> inBlock;
    // The site does this search, not the grid directly, and the reach is a whole number from "Grid
    // search distance" instead of a length.
    imp->getIndividualsNearCell(fromPositions.front(), mCells->getInt(), species, inBlock);
    std::vector<Individual*> candidates;
    appendAll(inBlock, candidates);
    this->finishSearch(site, candidates, found, focal, appliesEnvironment<Base>(false));
}

// The member templates are defined in this file, so other files can link only to the
// instantiations listed here. A search over another base needs its own line.
template class CircularSearch<SingleSpecIndividualGetter>;
template class CircularSearch<MultiSpecIndividualGetter>;
template class FixedRectSearch<SingleSpecIndividualGetter>;
template class FixedRectSearch<MultiSpecIndividualGetter>;
template class FloatRectSearch1<SingleSpecIndividualGetter>;
template class FloatRectSearch1<MultiSpecIndividualGetter>;
template class FloatRectSearch2<SingleSpecIndividualGetter>;
template class FloatRectSearch2<MultiSpecIndividualGetter>;

TrajectoryMultiSpecIndivGetter::TrajectoryMultiSpecIndivGetter(kelString name,
                                                               kelString nickname,
                                                               VisibleModel* model)
    : MultiSpecIndividualGetter(std::move(name), std::move(nickname), model)
{
    TrajectoryMultiSpecIndivGetter::initParameters();
}

void TrajectoryMultiSpecIndivGetter::initParameters()
{
    MultiSpecIndividualGetter::initParameters();
    mDistance = declareDistance(*this, mDistance);
}

void TrajectoryMultiSpecIndivGetter::searchIndividuals(SimulationSite* site,
                                                       std::vector<Individual*>& found,
                                                       const std::vector<kelPosition>& fromPositions,
                                                       Individual* focal)
{
    const float width = mDistance->getFloat();
    const std::vector<Species*>& species = speciesToSearch();
    IndividualGrid* grid = gridOf(site);
    // A segment needs two end points, so a single position gives no result; the test also guards
    // the indexing of positions 0 and 1 below.
    if (width <= 0.0f || fromPositions.size() < 2 || species.empty() || !grid)
        return;
    std::vector<IndividualImp*> nearSegment;
    // Positions after the second are ignored, so a longer path is searched along its first segment
    // only.
    grid->getIndividualsNearSegment(fromPositions[0], fromPositions[1], width, nearSegment, species);
    std::vector<Individual*> candidates;
    appendAll(nearSegment, candidates);
    // The false leaves the environment-state filter off, as for the other several-species searches
    // that are not circular.
    finishSearch(site, candidates, found, focal, false);
}

} // namespace Vantor
