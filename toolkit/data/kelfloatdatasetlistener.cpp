/*
 * Supplies reactions that do nothing, for listeners that override only some, and a destructor that
 * detaches the listener from its sets.
 */
#include "toolkit/data/kelfloatdatasetlistener.h"

#include "toolkit/data/kelfloatdataset.h"

kelFloatDataSetListener::~kelFloatDataSetListener()
{
    // removeListener edits mSets, so work on a copy.
    const std::vector<kelFloatDataSet*> sets = mSets;
    for (kelFloatDataSet* set : sets)
        set->removeListener(this);
}

void kelFloatDataSetListener::dataSetChanged(int, kelFloatDataSet*) {}

void kelFloatDataSetListener::dataSetDestroyed(kelFloatDataSet*) {}
