/*
 * Decides, step by step, whether a model timer fires. Three of the rules only compare the step
 * with parameter values read again at each question. The loose one also carries a schedule from
 * call to call, so its firesAt changes state and expects to be asked in step order. That schedule
 * is what storeState writes and loadState brings back.
 */
#include "engine/core/timerkinds.h"

#include "engine/parameters/intparameter.h"
#include "toolkit/base/kelexception.h"
#include "toolkit/io/kelstreamable.h"
#include "toolkit/maths/random.h"

namespace Vantor {

FixedTimestepTimer::FixedTimestepTimer(kelString nickname, VisibleModel* model)
    : ModelTimer(kName, std::move(nickname), model), mTimestep(declare("Timestep", 0))
{
}

bool FixedTimestepTimer::firesAt(uint32_t timestep)
{
    return timestep == valueOf(mTimestep);
}

PeriodicTimer::PeriodicTimer(kelString nickname, VisibleModel* model)
    : ModelTimer(kName, std::move(nickname), model), mPeriod(declare("Timestep period", 1)),
      mFirst(declare("First timestep", 0))
{
}

bool PeriodicTimer::firesAt(uint32_t timestep)
{
    const uint32_t first = valueOf(mFirst);
    // Tested first because the unsigned subtraction below would wrap for an earlier step. With
    // first 3 and period 4 the timer fires at 3, 7 and 11.
    if (timestep < first)
        return false;
    const uint32_t period = valueOf(mPeriod);
    // Also keeps the remainder below from dividing by zero.
    if (period == 0)
        return timestep == first;
    return (timestep - first) % period == 0;
}

BlockTimer::BlockTimer(kelString nickname, VisibleModel* model)
    : ModelTimer(kName, std::move(nickname), model), mFirst(declare("First timestep", 0)),
      mLast(declare("Last timestep", 0))
{
}

bool BlockTimer::firesAt(uint32_t timestep)
{
    // Both ends count; a first step later than the last gives a timer that does not fire.
    return valueOf(mFirst) <= timestep && timestep <= valueOf(mLast);
}

LoosePeriodicTimer::LoosePeriodicTimer(kelString nickname, VisibleModel* model)
    : ModelTimer(kName, std::move(nickname), model), mMinLag(declare("Minimum timestep lag", 1)),
      mMaxLag(declare("Maximum timestep lag", 10)), mFirst(declare("First timestep", 0))
{
}

uint32_t LoosePeriodicTimer::drawLag(uint32_t minLag, uint32_t maxLag) const
{
    // Without this a minimum above the maximum would wrap span to a huge number.
    if (minLag >= maxLag)
        return minLag;
    const uint32_t span = maxLag - minLag;
    uint32_t k = uint32_t(kelTools::randomFloat() * float(span));
    // A k equal to span would give the maximum lag itself. Lags 1 and 10 give span 9, k from 0 to
    // 8 and so a lag of 1 to 9.
    if (k == span)
        k = 0;
    return minLag + k;
}

bool LoosePeriodicTimer::firesAt(uint32_t timestep)
{
    const uint32_t minLag = valueOf(mMinLag);
    const uint32_t maxLag = valueOf(mMaxLag);
    if (timestep == 0)
        mNextFire = valueOf(mFirst);
    // After a reset mLastFired is kNever, which wraps to act as step -1: a first step of 0 then
    // gives a gap of 1, which lags 1 and 10 accept.
    const uint32_t gap = mNextFire - mLastFired;
    if (gap < minLag || gap > maxLag) {
        mNextFire = mLastFired + drawLag(minLag, maxLag);
        if (timestep > mNextFire)
            mNextFire = timestep;
    }
    if (timestep != mNextFire)
        return false;
    mLastFired = timestep;
    // Counted from the step that fired, so the gap test accepts it at the next call while the lags
    // stay as they are and the minimum is not above the maximum.
    mNextFire = timestep + drawLag(minLag, maxLag);
    return true;
}

void LoosePeriodicTimer::resetRule()
{
    mLastFired = kNever;
    mNextFire = kNever;
}

void LoosePeriodicTimer::storeState(kelStreamable* out)
{
    const uint32_t state[2] = {mLastFired, mNextFire};
    out->writeUnsignedInts(state, 2);
}

bool LoosePeriodicTimer::loadState(kelStreamable* in)
{
    // Both values are read before either is changed, so a short record
    // leaves the schedule as it was.
    try {
        // The order matches storeState, and the cast restores kNever even when it is read as -1.
        const uint32_t lastFired = uint32_t(in->readInt());
        const uint32_t nextFire = uint32_t(in->readInt());
        mLastFired = lastFired;
        mNextFire = nextFire;
    } catch (const kelException&) {
        return false;
    }
    return true;
}

} // namespace Vantor
