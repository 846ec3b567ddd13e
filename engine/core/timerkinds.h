// The four kinds of model timer.
//
// Only the loosely periodic timer keeps run-time state (when it last fired and
// when it fires next); resetRule clears it. The others answer from the time
// step and their parameters alone. All time-step arithmetic is unsigned 32-bit
// with wrap-around, as stored runs expect.
#pragma once

#include "engine/core/modeltimer.h"

namespace Vantor {

// Fires at "Timestep" only.
class FixedTimestepTimer : public ModelTimer
{
public:
    static constexpr const char* kName = "Fixed Timestep";
    FixedTimestepTimer(kelString nickname, VisibleModel* model);
    bool firesAt(uint32_t timestep) override;

private:
    IntParameter* mTimestep;
};

// Fires from "First timestep" on, every "Timestep period" steps. A period of
// 0 has no multiples: the timer then fires at the first time step only.
class PeriodicTimer : public ModelTimer
{
public:
    static constexpr const char* kName = "Periodic";
    PeriodicTimer(kelString nickname, VisibleModel* model);
    bool firesAt(uint32_t timestep) override;

private:
    IntParameter* mPeriod;
    IntParameter* mFirst;
};

// Fires at every step from "First timestep" to "Last timestep".
class BlockTimer : public ModelTimer
{
public:
    static constexpr const char* kName = "Timestep Block";
    BlockTimer(kelString nickname, VisibleModel* model);
    bool firesAt(uint32_t timestep) override;

private:
    IntParameter* mFirst;
    IntParameter* mLast;
};

// Fires at "First timestep", then after gaps drawn between the minimum and the
// maximum lag (the maximum itself is never drawn). A schedule that no longer
// fits the lags (at the start, after a parameter change or a load) is drawn
// anew; a time step already past the new schedule fires at once.
class LoosePeriodicTimer : public ModelTimer
{
public:
    static constexpr const char* kName = "Loosely Periodic";
    static constexpr uint32_t kNever = 0xFFFFFFFFu;

    LoosePeriodicTimer(kelString nickname, VisibleModel* model);
    bool firesAt(uint32_t timestep) override;
    void resetRule() override;
    void storeState(kelStreamable* out) override;
    bool loadState(kelStreamable* in) override;

    uint32_t getLastFired() const { return mLastFired; }
    uint32_t getNextFire() const { return mNextFire; }

private:
    uint32_t drawLag(uint32_t minLag, uint32_t maxLag) const;

    IntParameter* mMinLag;
    IntParameter* mMaxLag;
    IntParameter* mFirst;
    uint32_t mLastFired = kNever;
    uint32_t mNextFire = kNever;
};

} // namespace Vantor
