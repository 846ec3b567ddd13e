/*
 * Owns the calculators in a name table reached through one global pointer. Construction and
 * destruction are both re-entrant: a calculator's constructor calls back to register and its
 * destructor calls back to be forgotten, so the pointer and table are updated before objects are
 * built or deleted.
 */
#include "toolkit/maths/kelcalculatormanager.h"

#include "toolkit/maths/kelcalculator.h"
#include "toolkit/maths/kelchisquarecalculator_2var3obs.h"
#include "toolkit/maths/keldivisioncalculator.h"
#include "toolkit/maths/kelftestcalculator.h"
#include "toolkit/maths/kelmultiplicationcalculator.h"
#include "toolkit/maths/kelttestcalculator.h"

namespace {
kelCalculatorManager* sInstance = nullptr;
}

kelCalculatorManager* kelCalculatorManager::instance()
{
    if (sInstance)
        return sInstance;
    // Must be set before the calculators are built: their constructors call instance(), which
    // would otherwise recurse without end.
    sInstance = new kelCalculatorManager;
    // Each calculator registers itself with the manager as it is built.
    new kelChiSquareCalculator_2var3obs;
    new kelTTestCalculator;
    new kelFTestCalculator;
    new kelMultiplicationCalculator;
    new kelDivisionCalculator;
    return sInstance;
}

kelCalculator* kelCalculatorManager::findCalculator(const kelString& name)
{
    if (name.isEmpty() || !sInstance)
        return nullptr;
    const auto it = sInstance->mCalculators.find(name);
    return it == sInstance->mCalculators.end() ? nullptr : it->second;
}

void kelCalculatorManager::destroyInstance()
{
    delete sInstance;
    sInstance = nullptr;
}

void kelCalculatorManager::forgetCalculator(kelCalculator* calculator)
{
    if (!sInstance)
        return;
    auto& table = sInstance->mCalculators;
    // Searches by pointer, not by name, because a replaced calculator shares its name with its
    // successor, whose entry must stay.
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it->second == calculator) {
            table.erase(it);
            return;
        }
    }
}

void kelCalculatorManager::registerCalculator(const kelString& name, kelCalculator* calculator)
{
    kelCalculator*& entry = mCalculators[name];
    kelCalculator* previous = entry;
    entry = calculator;
    if (previous && previous != calculator)
        delete previous;  // its destructor finds no entry of its own any more
}

kelCalculatorManager::~kelCalculatorManager()
{
    // Emptying the table first keeps this loop's iterators valid: sInstance is still set while
    // destroyInstance() deletes the manager, so each calculator's destructor searches mCalculators
    // and would erase its own entry.
    std::map<kelString, kelCalculator*> owned;
    owned.swap(mCalculators);
    for (auto& entry : owned)
        delete entry.second;
}
