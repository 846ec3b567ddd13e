/*
 * Gives calculators their common plumbing: registration for the object's lifetime, and text or
 * number access to the data holders. Derived classes read inputs, compute, then write through
 * these helpers.
 */
#include "toolkit/maths/kelcalculator.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/maths/kelcalculatormanager.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/values/valuetext.h"

kelCalculator::kelCalculator(const kelString& name) : mName(name)
{
    // Runs before the derived constructor, so the manager may only store the pointer here;
    // calculate() is still pure virtual.
    kelCalculatorManager::instance()->registerCalculator(name, this);
}

kelCalculator::~kelCalculator() { kelCalculatorManager::forgetCalculator(this); }

kelString kelCalculator::inputText(const char* holder)
{
    return kelDataHolder::getDataHolderValue(holder, kelString());
}

double kelCalculator::inputNumber(const char* holder) { return inputText(holder).toDouble(); }

int kelCalculator::truncated(double value) { return kelValueText::truncateToInt(value); }

int kelCalculator::significantFigures(const char* holder)
{
    const kelString text = inputText(holder);
    return text.isEmpty() ? 3 : kelTools::kFiguresRange.cut(text, holder);
}

void kelCalculator::writeOutput(const char* holder, const kelString& value)
{
    kelDataHolder::setDataHolderValue(holder, value, kelString());
}

void kelCalculator::writeNumber(const char* holder, double value, int figures)
{
    // The narrowing to float leaves about seven meaningful digits, even for results computed in
    // double.
    writeOutput(holder, kelTools::formatSignificant(float(value), figures));
}
